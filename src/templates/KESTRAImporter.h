#pragma once
// KESTRAImporter: the reader of a soil-database workbook for the soil
// template's import. It takes the first sheet, finds the header row (first
// cell "name", in any case) and turns every further row into a layer of a
// soil record, grouping rows by the soil name in their first cell (letter
// case and surrounding blanks ignored). Values are looked up by column name.

#include "core/Result.h"
#include "templates/SoilDataTemplate.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qy {

class KESTRAImporter
{
public:
    struct Variable
    {
        QString name;  // the column's header cell, trimmed
        QString value; // the row's cell, as read
    };

    class Layer
    {
    public:
        // The variables of the row's columns that have a header.
        Layer(const QStringList& row, const QStringList& header);
        // The cell of the column read as a number (0 when it is none); a
        // column "X (unit)" that is missing is looked up as "X".
        double GetValue(const QString& column) const;
        // The cell of the column; empty when there is no such column.
        QString GetText(const QString& column) const;
        const std::vector<Variable>& GetVariables() const { return m_variables; }

    private:
        const Variable* Find(const QString& lowerName) const;
        std::vector<Variable> m_variables;
    };

    class Record
    {
    public:
        Record(const QString& fileName, const QString& name) : m_fileName(fileName), m_name(name) {}
        bool AddLayer(const QStringList& row, const QStringList& header);
        // 0 or empty for a layer index out of range.
        double GetLayerValue(const QString& column, int layer) const;
        QString GetLayerText(const QString& column, int layer) const;
        const QString& GetName() const { return m_name; }
        const QString& GetFileName() const { return m_fileName; }
        int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
        // The record as the soil template imports it.
        TSoilImportRecord ToSoilImportRecord() const;

    private:
        QString m_fileName;
        QString m_name;
        std::vector<Layer> m_layers;
    };

    explicit KESTRAImporter(const QString& fileName);

    // Reads the first sheet, finds the header and builds the records. A
    // failure says why, naming the file: a missing file, an unreadable one
    // (also shown as a warning), a sheet without a "name" header row, or
    // one that gives no soil.
    TResult Run();
    bool ReadFirstSheet();
    bool FindHeaderRow();
    bool BuildRecords();
    // The first record whose name, lower-cased and trimmed, is the key.
    Record* FindRecord(const QString& key) const;

    const std::vector<std::unique_ptr<Record>>& GetRecords() const { return m_records; }
    const QStringList& GetHeader() const { return m_header; }

private:
    QString m_fileName;
    QString m_problem; // why the first sheet could not be read
    std::vector<QStringList> m_rows;
    QStringList m_header;
    std::vector<std::unique_ptr<Record>> m_records;
};

} // namespace qy
