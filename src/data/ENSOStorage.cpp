#include "ENSOStorage.h"

#include "DataFileTreeObject.h"
#include "PeriodMath.h"
#include "TimeSeriesTreeObject.h"
#include "core/Tools.h"

#include <QFileInfo>
#include <cmath>

namespace qy {

namespace {
// Mean month length in days, by which date spans are counted in months.
constexpr double kMeanMonthDays = 30.4375;
// The window of a year: six monthly values from the one that the span from
// 1 June back to the first value points at.
constexpr int kWindowMonths = 6;
// A window's mean SOI beyond these bounds is an El Nino (below) or a La Nina
// (above); the bounds themselves are neutral.
constexpr double kElNinoBelow = -5.0;
constexpr double kLaNinaAbove = 5.0;
} // namespace

TENSOStorage::TENSOStorage(TFileManager* fileManager, TCustomFileModule* fileModule, const QString& fileName)
    : m_fileManager(fileManager), m_fileModule(fileModule),
      m_node(std::make_unique<TCustomDataFileTreeObject>(fileManager, fileModule, fileName)), m_fileName(fileName)
{
}

TENSOStorage::~TENSOStorage() = default;

void TENSOStorage::Load()
{
    if (QFileInfo(NativeFilePath(m_fileName)).isFile() && m_node && m_node->LoadFromFile())
        Calculate();
}

TENSOState TENSOStorage::PhaseOf(double meanSOI)
{
    if (meanSOI < kElNinoBelow)
        return esElNino;
    if (meanSOI > kLaNinaAbove)
        return esLaNina;
    return esNeutral;
}

void TENSOStorage::Set(int year, int month, TENSOState state)
{
    const size_t row = static_cast<size_t>(year - m_firstYear);
    if (m_stateTable.size() <= row)
        m_stateTable.resize(row + 1);
    std::vector<TENSOState>& months = m_stateTable[row];
    if (months.empty())
        months.assign(12, esNone);
    months[static_cast<size_t>(month - 1)] = state;
}

void TENSOStorage::Calculate()
{
    m_stateTable.clear();
    if (!m_node || m_node->GetSeriesCount() == 0)
        return;
    TTimeSeriesTreeObject* series = m_node->GetTimeSeries(0);
    TDateArrayObject* dates = m_node->GetDateArray();
    if (!series || !dates)
        return;
    const TAdvChartValueList* values = series->GetValues()->GetFirstValueList();
    const TAdvChartValueList* when = dates->GetFirstValueList();
    if (!values || !when || values->Count() == 0 || when->Count() == 0)
        return;
    const long long n = values->Count();

    m_firstDate = when->Value(0);
    const TDateParts first = period::Decompose(m_firstDate);
    m_firstYear = first.year;
    const int firstWindowYear = first.month > 6 ? first.year + 1 : first.year;
    TENSOState previous = esNone;
    for (int year = firstWindowYear; year <= 9999; ++year) {
        const double span = (period::DayNumber(year, 6, 1) - m_firstDate) / kMeanMonthDays;
        const long long r = static_cast<long long>(std::trunc(span + 1));
        if (r >= n)
            break;
        if (r < 0 || r + kWindowMonths - 1 >= n)
            continue; // an incomplete window: nothing is written for its year
        double sum = 0;
        for (int k = 0; k < kWindowMonths; ++k)
            sum += values->Value(static_cast<int>(r + k));
        const TENSOState phase = PhaseOf(sum / kWindowMonths);
        for (int month = 4; month <= 12; ++month)
            Set(year, month, phase);
        for (int month = 1; month <= 3; ++month)
            Set(year, month, previous);
        previous = phase;
    }
}

TENSOState TENSOStorage::GetState(int year, int month) const
{
    if (year < m_firstYear || month < 1 || month > 12)
        return esNone;
    const size_t row = static_cast<size_t>(year - m_firstYear);
    if (row >= m_stateTable.size() || m_stateTable[row].size() < static_cast<size_t>(month))
        return esNone;
    return m_stateTable[row][static_cast<size_t>(month - 1)];
}

TENSOState TENSOStorage::GetStateAtDate(double date) const
{
    const TDateParts parts = period::Decompose(date);
    return GetState(parts.year, parts.month);
}

} // namespace qy
