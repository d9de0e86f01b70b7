#pragma once
// TPredictorFileModule: the reader of monthly predictor and index files
// (climate indices given per month): either a table of one line per year and
// one column per month, January first, or one line per month with the date in
// one field ("yyyymm" under a header holding "Date") or in two (year, month).
// Every value is dated at the end of its month. The reader can read every
// series of a file or only one selected series (the base's load-all flag).
// The SOI file of the ENSO phases is read by it.

#include "FileModule.h"
#include "TextLines.h"

#include <QStringList>
#include <vector>
#include <memory>

namespace qy {

class TPredictorFileModule : public TCustomFileModule
{
public:
    explicit TPredictorFileModule(TFileManager* fileManager);

    // The name, lower-cased, contains "predictor" or "enso" (folders count).
    bool CanOpen(const QString& fileName) override;
    bool Load(TCustomDataFileTreeObject* node) override;
    TTimeSeriesTreeObject* ExtractSelectedData(TCustomDataFileTreeObject* node, const QString& seriesName,
                                               int index) override;
    bool ExtractAllData(TCustomDataFileTreeObject* node) override;
    bool LoadStructure(TCustomDataFileTreeObject* node) override;
    bool Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series) override;
    TTimeSeriesTreeObject* GetTimeSeries(int index) override;
    void SelectValueColumn() override;

    bool IsMonthTable() const { return m_monthTable; }
    int GetSelectedColumn() const { return m_selectedColumn; }

    // The date-time of the end of a month. Before 1900 the end value v is
    // mirrored to 2t - v - 2 (t = v truncated), which keeps it within its month.
    static double MonthEnd(int year, int month);

private:
    struct TBlock
    {
        int first = 0;
        int last = -1;
        long long rows = 0;
    };
    TBlock FindDataBlock();
    void SetSeriesCountAndColumn(int first);
    // Reads one data line; throws std::runtime_error when a date part fails.
    void ReadLine(int lineIndex);

    bool m_monthTable = false;
    bool m_dateField = false; // the header holds "Date": one date field
    QStringList m_tokens;
    TCustomDataFileTreeObject* m_node = nullptr;
    int m_rowCounter = -1;
    long long m_rowsExpected = 0;
    TTextLines m_text;
    std::vector<std::string_view> m_fields;
};

std::unique_ptr<TPredictorFileModule> CreatePredictorFileModule(TFileManager* fileManager);

} // namespace qy
