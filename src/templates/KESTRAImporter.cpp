/*
 * Reads the first sheet of a workbook into rows of text, finds the row of column names and groups
 * the other rows into soil records, one layer per row. Run keeps the order: the rows must be read
 * before the header can be found, and the header must be known before layers are built, because a
 * layer pairs its cells with the names. The steps share the rows, the header, the records and the
 * problem text as members. A finished record turns itself into a plain table of texts for the soil
 * import.
 */
#include "KESTRAImporter.h"

#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/RegularFile.h"
#include "core/Tools.h"
#include "data/Workbook.h"

#include <QFileInfo>

namespace qy {

namespace {
// The columns of a row that are read: a soil export has a few dozen.
constexpr int kMaxColumns = 1024;

// The form in which soil names are compared: " Red Clay" and "red clay " give the same key. Blanks
// inside the name are kept and do count.
QString Key(const QString& text)
{
    return text.toLower().trimmed();
}

// The first blank-separated word; a double-quoted part counts as one word.
QString FirstWord(const QString& text)
{
    // The quotes stay in the result: "bulk density" g/cc gives "bulk density" with its quotes. A
    // leading blank gives an empty word, and an unclosed quote takes in the rest of the text.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (text[i] == QLatin1Char(' ') && !quoted)
            return text.left(i);
    }
    return text;
}
} // namespace

// ---- Layer and record -----------------------------------------------------------------

KESTRAImporter::Layer::Layer(const QStringList& row, const QStringList& header)
{
    // Stops at the shorter of the two lists, so a short row simply lacks its last variables. Cells
    // under a blank heading are dropped.
    for (qsizetype i = 0; i < header.size() && i < row.size(); ++i) {
        const QString name = header[i].trimmed();
        if (!name.isEmpty())
            m_variables.push_back({name, row[i]});
    }
}

// The caller must pass the name in lower case. Of two columns with the same name the first wins,
// and the pointer is valid only while the layer's variables stay unchanged.
const KESTRAImporter::Variable* KESTRAImporter::Layer::Find(const QString& lowerName) const
{
    for (const Variable& v : m_variables)
        if (v.name.toLower() == lowerName)
            return &v;
    return nullptr;
}

// Tries the full name first, then its first word: "Depth (cm)" falls back to a column "depth". The
// fallback is for a missing column only; text that is not a number gives 0.0, just as a missing
// column does.
double KESTRAImporter::Layer::GetValue(const QString& column) const
{
    const QString key = column.toLower();
    const Variable* v = Find(key);
    if (!v)
        v = Find(FirstWord(key));
    return v ? ParseDouble(v->value.trimmed()).value_or(0.0) : 0.0;
}

// Unlike GetValue it has no fallback to the first word, and it returns the cell untrimmed.
QString KESTRAImporter::Layer::GetText(const QString& column) const
{
    const Variable* v = Find(column.toLower());
    return v ? v->value : QString();
}

bool KESTRAImporter::Record::AddLayer(const QStringList& row, const QStringList& header)
{
    m_layers.emplace_back(row, header);
    return true;
}

double KESTRAImporter::Record::GetLayerValue(const QString& column, int layer) const
{
    return layer >= 0 && layer < GetLayerCount() ? m_layers[static_cast<size_t>(layer)].GetValue(column) : 0.0;
}

QString KESTRAImporter::Record::GetLayerText(const QString& column, int layer) const
{
    return layer >= 0 && layer < GetLayerCount() ? m_layers[static_cast<size_t>(layer)].GetText(column) : QString();
}

TSoilImportRecord KESTRAImporter::Record::ToSoilImportRecord() const
{
    // The header is the union of the layers' names in order of appearance, since short rows lack
    // their last columns. If one layer has Name and Depth and the next also BD, the header gets
    // three names and the first layer an empty third cell, so all rows match the header's length.
    TSoilImportRecord record;
    for (const Layer& layer : m_layers)
        for (const Variable& v : layer.GetVariables())
            if (!record.header.contains(v.name, Qt::CaseInsensitive))
                record.header << v.name;
    for (const Layer& layer : m_layers) {
        QStringList row;
        for (const QString& name : record.header)
            row << layer.GetText(name);
        record.layers << row;
    }
    return record;
}

// ---- Importer --------------------------------------------------------------------------

KESTRAImporter::KESTRAImporter(const QString& fileName) : m_fileName(fileName) {}

TResult KESTRAImporter::Run()
{
    if (!ReadFirstSheet())
        return TResult::Failure(m_problem);
    if (!FindHeaderRow())
        return TResult::Failure(QStringLiteral("The workbook ") + m_fileName +
                                QStringLiteral(" holds no soils: no row of its first sheet begins with \"name\"."));
    BuildRecords();
    if (m_records.empty())
        return TResult::Failure(QStringLiteral("The workbook ") + m_fileName +
                                QStringLiteral(" holds no soils: no row of its first sheet names a soil and a "
                                               "first value."));
    return TResult::Success();
}

bool KESTRAImporter::ReadFirstSheet()
{
    m_problem.clear();
    if (!QFileInfo(NativeFilePath(m_fileName)).isFile()) {
        m_problem = RegularFileProblem(NativeFilePath(m_fileName));
        return false;
    }
    QString error;
    const std::optional<TWorkbook> book = CreateWorkbookReader(m_fileName)->Read(m_fileName, error);
    if (!book || book->sheets.empty()) {
        m_problem = QStringLiteral("error reading excel file ") + m_fileName +
                    (error.isEmpty() ? QString() : QLatin1Char('\n') + error);
        // This failure is both shown at once and returned through Run; a path that is not a
        // regular file is only returned.
        ShowWarning(m_problem);
        return false;
    }
    const TWorksheet& sheet = book->sheets.front();
    m_rows.clear();
    // Rows without cells are left out: they would neither be the header nor
    // give a layer. A row's items end at its last cell.
    for (const auto& [row, cells] : sheet.rows) {
        QStringList items;
        for (const auto& [column, text] : cells) {
            // Counted from the sheet's first used column, so a table that starts further right
            // still has its names at index 0. With first column 2, cells in columns 2 and 5 land
            // at 0 and 3, with two empty texts between.
            const int at = column - sheet.firstColumn;
            // Keeps one stray cell far to the right from filling the row with empty texts. Leaving
            // the loop relies on the cells coming in ascending column order.
            if (at >= kMaxColumns)
                break;
            while (items.size() < at)
                items << QString();
            items << text;
        }
        m_rows.push_back(items);
    }
    return true;
}

bool KESTRAImporter::FindHeaderRow()
{
    // The first match wins. Letter case is ignored, but blanks around the word are not.
    for (const QStringList& row : m_rows)
        if (!row.isEmpty() && row.first().toLower() == QLatin1String("name")) {
            m_header = row;
            return true;
        }
    return false;
}

bool KESTRAImporter::BuildRecords()
{
    for (const QStringList& row : m_rows) {
        // Guards the access to the second cell below.
        if (row.size() < 2)
            continue;
        const QString key = Key(row[0]);
        // Header rows are recognised by their key, not their position, so a repeated heading
        // further down is skipped too.
        if (key == QLatin1String("name") || key.isEmpty() || Key(row[1]).isEmpty())
            continue;
        // Rows of one soil need not be adjacent. The record keeps the name as its first row spells
        // it.
        if (Record* record = FindRecord(key)) {
            record->AddLayer(row, m_header);
        } else {
            m_records.push_back(std::make_unique<Record>(m_fileName, row[0]));
            m_records.back()->AddLayer(row, m_header);
        }
    }
    return true;
}

// Expects a text already passed through Key. The records are held by unique_ptr, so the returned
// pointer survives growth of the list, which keeps ownership.
KESTRAImporter::Record* KESTRAImporter::FindRecord(const QString& key) const
{
    for (const auto& record : m_records)
        if (Key(record->GetName()) == key)
            return record.get();
    return nullptr;
}

} // namespace qy
