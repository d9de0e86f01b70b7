#pragma once
// TTALOStandardWithFAO56: the reader of the daily station files of the TALO
// climate-data service in their space-delimited text form with an FAO-56
// reference-evapotranspiration column. A file gives seven daily series, in
// this fixed order (the climate binding takes them by position): maximum and
// minimum temperature, rainfall, pan evaporation, solar radiation, vapour
// pressure and FAO-56 evapotranspiration.

#include "ArrayObject.h"
#include "FileModule.h"
#include "PeriodMath.h"
#include "TextLines.h"

#include <QStringList>
#include <array>
#include <optional>
#include <string_view>
#include <vector>
#include <memory>

namespace qy {

class TTALOStandardWithFAO56 final : public TCustomFileModule
{
public:
    // The service's web address, the second of the recognition markers.
    static const char* const kWebAddress;
    static constexpr int kSeriesCount = 7;

    explicit TTALOStandardWithFAO56(TFileManager* fileManager);

    bool CanOpen(const QString& fileName) override;
    bool Load(TCustomDataFileTreeObject* node) override;
    TTimeSeriesTreeObject* ExtractSelectedData(TCustomDataFileTreeObject* node, const QString& seriesName,
                                               int index) override;
    bool LoadStructure(TCustomDataFileTreeObject* node) override;
    bool Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series) override;
    int GetFileKind(const QString& fileName) override;
    TTimeSeriesTreeObject* GetTimeSeries(int index) override;

private:
    void FindDataBlock(int& first, int& last) const;
    QString CollectComments(int first) const;
    void BuildStructure(TCustomDataFileTreeObject* node, int first);
    // Reads one data line; false when the line fails or lies past what the
    // runs need (m_stoppedAt then names it): reading stops there.
    bool ReadLine(int lineIndex);
    // The rest of ReadLine for a row dated `date` that is not the day after
    // the row before with every value in rows the columns have.
    bool ReadOtherRow(int lineIndex, std::string_view line, double date, const double* values, int valueCount);
    // Whether a row dated `date` is the day after the row before, dated
    // `previous`, in a daily read.
    bool IsNextDay(double previous, double date) const;
    // Takes where the columns' values lie now (see m_dateColumn).
    void TakeColumns();
    // Where the read of lines [first, last] may stop, from the thread's
    // TRecordReadLimit: nowhere without one.
    void StartReadLimit(int first, int last);
    // The date of the last row among lines [from, last]; none when none is a row.
    std::optional<double> LastRowDate(int from, int last) const;

    QStringList m_tokens;
    TCustomDataFileTreeObject* m_node = nullptr;
    int m_rowIndex = -1;
    TTextLines m_text;
    // The value columns of the series being filled, in series order.
    std::vector<TDataArrayObject*> m_values;
    // Their first value lists, which a row writes straight into (the lists
    // stay while the read grows them).
    std::vector<TAdvChartValueList*> m_lists;
    // The read's stop: rows dated after m_stopAfter are not read once every
    // series filled from its neighbours has a value (bits by series in
    // m_seenSeries); m_stoppedAt is the line it stopped at, -1 when none.
    double m_stopAfter = 0;
    int m_expectedLast = 0;
    unsigned m_seenSeries = 0;
    int m_stoppedAt = -1;
    // Where a row's values go, taken again whenever the columns may have
    // moved (grown by the read, a gap filled, progress reported): the date
    // column's values and its rows, each series' (none without a list) and
    // the fewest rows of them.
    double* m_dateColumn = nullptr;
    int m_dateRows = 0;
    std::array<double*, kSeriesCount> m_seriesColumns{};
    int m_seriesRows = 0;
    // The month of the row read last, which the next is mostly in.
    period::TMonthDayNumbers m_rowMonth;
};

std::unique_ptr<TTALOStandardWithFAO56> CreateTALOStandardWithFAO56(TFileManager* fileManager);

} // namespace qy
