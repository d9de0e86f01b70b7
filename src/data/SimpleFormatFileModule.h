#pragma once
// TSimpleFormatFileModule: the reader of plain column text files, one line per
// time step with a date in the first fields and one value column per series.
// Eleven kinds, told apart by the extension, the name and, for ".sim" and
// ".usr" files, the header line:
//   0 anything else (every line is skipped)   6 ".asc" day, month, year fields
//   1 ".sim"/".usr" dd/mm/yyyy                 7 ".tal" "|"-separated months
//   2 names containing "out." (dd/mm/yyyy)     8 ".mth" year and month fields
//   3 ".p51"/".dat" climate, yyyymmdd          9 ".wtd" yyyyddd
//   4 ".sim"/".usr" mm/yyyy                   10 ".sim"/".usr" yyyy-mm-ddThh
//   5 ".sim"/".usr" yyyy
// One instance serves every open file of these kinds; what it keeps between
// calls belongs to the load in progress.

#include "FileModule.h"
#include "TextLines.h"

#include <QStringList>
#include <string_view>
#include <vector>
#include <memory>

namespace qy {

class TDataArrayObject;

class TSimpleFormatFileModule : public TCustomFileModule
{
public:
    explicit TSimpleFormatFileModule(TFileManager* fileManager);

    bool CanOpen(const QString& fileName) override;
    bool Load(TCustomDataFileTreeObject* node) override;
    TTimeSeriesTreeObject* ExtractSelectedData(TCustomDataFileTreeObject* node, const QString& seriesName,
                                               int index) override;
    bool LoadStructure(TCustomDataFileTreeObject* node) override;
    bool Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series) override;
    // 2 ".sim"/".usr", 3 ".asc", 0 ".p51"/".dat", 6 ".wtd", 7 ".mth", 4 other
    // names containing "out.", -1 anything else.
    int GetFileKind(const QString& fileName) override;
    TTimeSeriesTreeObject* GetTimeSeries(int index) override;

    // The format kind of the last file read (0 to 10).
    int GetFormatKind() const { return m_kind; }

private:
    struct TBlock
    {
        int first = 0;
        int last = 0;
    };
    void SetFormatKind(const TCustomDataFileTreeObject* node);
    void ScanHeader();
    TBlock FindDataBlock() const;
    int FirstValueField(int first) const;
    char Delimiter() const { return m_kind == 7 ? '|' : ','; }
    int SeriesCountOf(int fieldCount) const;
    void SetPeriodTypeOf(int first);
    void BuildStructure(TCustomDataFileTreeObject* node, const TBlock& block);
    void NameSeries(TCustomDataFileTreeObject* node, int first);
    // The date of the split line; false when it has none.
    bool DateOf(std::string_view line, double& date) const;
    // Reads one data line; false when the line fails (reading stops there).
    bool ReadLine(int lineIndex, int firstValueField);

    int m_kind = 1;
    QStringList m_tokens;
    TCustomDataFileTreeObject* m_node = nullptr;
    int m_rowIndex = -1;
    TTextLines m_text;
    std::vector<std::string_view> m_fields;
    std::vector<TDataArrayObject*> m_values;
};

std::unique_ptr<TSimpleFormatFileModule> CreateSimpleFormatFileModule(TFileManager* fileManager);

} // namespace qy
