/*
 * Turns raw values and dates into a derived series with one value per period, following a data
 * definition. ApplyDefinition fetches the raw and derived lists, picks the aggregator and calls
 * Walk, which lays windows over the raw values and has a window method store one result for each.
 * The double storage class holds the arithmetic, while the Tee class writes the results into the
 * lists. List pointers, the missing rule and the sort buffer are members shared by these steps, so
 * their order matters. The storage object owns its value lists, but the dates come from the owner.
 */
#include "TimeSeriesStorage.h"

#include "PeriodMath.h"
#include "core/ErrorReport.h"
#include "core/Notifier.h"

#include <algorithm>
#include <cmath>

namespace qy {

namespace {
// Stored in a list in place of a value and recognised with ==, so it must be tested for before a
// value enters any arithmetic.
constexpr double kMissing = TCustomTimeSeriesStorageObject::kMissingValue;

// Clears a flag when the scope ends, whatever the way out.
struct FlagGuard
{
    bool& flag;
    // The guard holds only a reference, so the flag must outlive it.
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};
} // namespace

// ---- TCustomTimeSeriesStorageObject ------------------------------------------

TCustomTimeSeriesStorageObject::TCustomTimeSeriesStorageObject(ITimeSeriesOwner* owner) : m_owner(owner) {}

TCustomTimeSeriesStorageObject::~TCustomTimeSeriesStorageObject() = default;

void TCustomTimeSeriesStorageObject::SetAggregation(int) {}

// Nothing is computed at this level: the lists are just marked as no longer modified, which keeps
// Recalculate from calling again.
void TCustomTimeSeriesStorageObject::ApplyDefinition(TDataDefinition*)
{
    SetDerivedListsModified(false);
}

void TCustomTimeSeriesStorageObject::InvalidateDependentLists(TAdvChartValueList*, TAdvChartValueList*) {}

double TCustomTimeSeriesStorageObject::GetValue(int index)
{
    TAdvChartValueList* list = GetData() ? m_data->GetCurrentValueList() : nullptr;
    if (!list || index < 0 || index >= list->Count())
        return 0;
    return list->Value(index);
}

bool TCustomTimeSeriesStorageObject::IsMissing(int) const
{
    return false;
}

// Values and dates are switched together here, as in UseDefinedLists and UseRawLists, because one
// index is used to read both. Switching only one of them would pair values with the dates of
// another list.
void TCustomTimeSeriesStorageObject::UpdateCurrentLists()
{
    if (GetData())
        m_data->SelectPrimaryList();
    if (TDateArrayObject* dates = GetDates())
        dates->SelectPrimaryList();
}

bool TCustomTimeSeriesStorageObject::CopyRawData(TCustomTimeSeriesStorageObject*)
{
    return false;
}

void TCustomTimeSeriesStorageObject::SetDefinition(TDataDefinition*) {}

// The array is created on first use, and a failure to create it gives null instead of an
// exception. That is why callers test the result before they touch m_data.
TDataArrayObject* TCustomTimeSeriesStorageObject::GetData()
{
    if (!m_data) {
        try {
            m_data = std::make_unique<TDataArrayObject>(this, QStringLiteral("data"));
        } catch (...) {
            return nullptr;
        }
    }
    return m_data.get();
}

// The dates belong to the owner, so a change made through this pointer reaches whatever else uses
// the owner's dates. Without an owner there are none.
TDateArrayObject* TCustomTimeSeriesStorageObject::GetDates() const
{
    return m_owner ? m_owner->GetDates() : nullptr;
}

void TCustomTimeSeriesStorageObject::UseDefinedLists()
{
    if (GetData())
        m_data->SelectDefaultDefinition();
    if (TDateArrayObject* dates = GetDates())
        dates->SelectDefaultDefinition();
}

void TCustomTimeSeriesStorageObject::UseRawLists()
{
    if (GetData())
        m_data->SelectFirstValueList();
    if (TDateArrayObject* dates = GetDates())
        dates->SelectFirstValueList();
}

double TCustomTimeSeriesStorageObject::GetDate(int index) const
{
    TDateArrayObject* dates = GetDates();
    TAdvChartValueList* list = dates ? dates->GetCurrentValueList() : nullptr;
    if (!list || index < 0 || index >= list->Count())
        return 0;
    return list->Value(index);
}

int TCustomTimeSeriesStorageObject::GetDateCount() const
{
    TDateArrayObject* dates = GetDates();
    TAdvChartValueList* list = dates ? dates->GetCurrentValueList() : nullptr;
    return list ? list->Count() : 0;
}

TDataDefinition* TCustomTimeSeriesStorageObject::GetRawDefinition()
{
    return GetData() ? m_data->GetFirstDataDefinition() : nullptr;
}

TDataDefinition* TCustomTimeSeriesStorageObject::GetCurrentDefinition()
{
    if (!GetData() || !m_data->GetCurrentValueList())
        return nullptr;
    return m_data->GetCurrentValueList()->GetDataDefinition();
}

void TCustomTimeSeriesStorageObject::SetDerivedListsModified(bool flag)
{
    if (GetData())
        m_data->MarkDependantListsOutOfDate(flag);
}

bool TCustomTimeSeriesStorageObject::IsCurrentListModified()
{
    return GetData() && m_data->GetCurrentListOutOfDate();
}

// Work is done only when the current list is marked out of date, so repeated calls cost little.
// The definition applied is the one attached to the current list.
void TCustomTimeSeriesStorageObject::Recalculate()
{
    if (IsCurrentListModified())
        if (TDataDefinition* d = GetCurrentDefinition())
            ApplyDefinition(d);
}

// ---- TTimeSeriesStorageObject<double> ---------------------------------------

TTimeSeriesStorageObject<double>::TTimeSeriesStorageObject(ITimeSeriesOwner* owner)
    : TCustomTimeSeriesStorageObject(owner)
{
}

// Chooses the arithmetic for Aggregate and whether missing values count against the permitted
// share. Totals and averages follow m_ignoreMissing, so that must be set before this call; the
// median, the extremes, percentiles and the strict total count them regardless.
void TTimeSeriesStorageObject<double>::SetAggregation(int mode)
{
    switch (mode) {
    case agTotal:
        m_aggregator = TAggregator::Sum;
        m_countMissing = !m_ignoreMissing;
        break;
    case agAverage:
    case agWindowAverage:
    case agWindowAverageRank:
        m_aggregator = TAggregator::Mean;
        m_countMissing = !m_ignoreMissing;
        break;
    // Each window first yields twelve times its mean; ToResidualMass later turns the finished list
    // into running departures from the average.
    case agResidualMass:
        m_aggregator = TAggregator::Mean12;
        m_countMissing = !m_ignoreMissing;
        break;
    case agMedian:
        m_aggregator = TAggregator::Median;
        m_countMissing = true;
        break;
    case agMinimum:
        m_aggregator = TAggregator::Minimum;
        m_countMissing = true;
        break;
    case agMaximum:
        m_aggregator = TAggregator::Maximum;
        m_countMissing = true;
        break;
    case agWindowPercentile:
        m_aggregator = TAggregator::Percentile;
        m_countMissing = true;
        break;
    case agStrictTotal:
        m_aggregator = TAggregator::Sum;
        m_countMissing = true;
        break;
    case agAnomaly: {
        m_aggregator = TAggregator::Anomaly;
        m_countMissing = false;
        // The raw list set by ApplyDefinition is preferred, with the first value list as the
        // fallback when none has been set yet.
        TAdvChartValueList* raw =
            m_rawValues ? m_rawValues : (GetData() ? m_data->GetFirstValueList() : nullptr);
        m_seriesMean = 0;
        if (raw && raw->Count() > 0) {
            double total = 0;
            for (int i = 0; i < raw->Count(); ++i)
                if (raw->Value(i) != kMissing)
                    total += raw->Value(i);
            m_seriesMean = total / raw->Count();
        }
        break;
    }
    default:
        break; // modes without an aggregator keep the previous one
    }
}

// Rebuilds the derived lists for a definition. The order is fixed: SetAggregation reads
// m_ignoreMissing and, for anomalies, m_rawValues, while Walk needs the first and last raw dates
// and the chosen aggregator.
void TTimeSeriesStorageObject<double>::ApplyDefinition(TDataDefinition* d)
{
    if (!d)
        return;
    FlagGuard busy(m_busy);
    m_ignoreMissing = d->GetIgnoreMissing();

    TDateArrayObject* dates = GetDates();
    TDataArrayObject* values = GetData();
    m_rawDates = dates ? dates->GetDependantValues(d, false) : nullptr;
    m_rawValues = values ? values->GetDependantValues(d, false) : nullptr;
    m_derivedDates = dates ? dates->GetValues(d, m_cumulative) : nullptr;
    m_derivedValues = values ? values->GetValues(d, m_cumulative) : nullptr;

    // When the derived list is the raw list itself there is nothing to derive, and going on would
    // write results over the input.
    if (!d->IsOutOfDate(m_derivedDates, m_derivedValues) || m_rawValues == m_derivedValues)
        return;

    SetAggregation(d->GetAggregation());

    if (m_rawValues && m_rawDates && m_rawDates->Count() > 0) {
        const int rawCount = m_rawDates->Count();
        m_firstRawDate = m_rawDates->Value(0);
        m_lastRawDate = m_rawDates->Value(rawCount - 1);
        // Both lists start with room for one result per raw value and are cut to the number
        // actually stored after the walk. Twelve monthly values summed by quarter, for instance,
        // begin with 12 places and end with 4.
        m_derivedDates->SetValueCount(rawCount, false);
        m_derivedValues->SetValueCount(rawCount, false);
        const int rawType = m_rawValues->GetDataDefinition()->GetPeriodType();
        const int stored = Walk(d, rawType, m_cumulative);
        m_derivedDates->SetValueCount(stored, true);
        m_derivedValues->SetValueCount(stored, true);

        // These two modes need the whole derived series, so they can run only after every window
        // is stored, and before the counts and statistics below are taken.
        if (d->GetAggregation() == agWindowAverageRank)
            ToPercentileRanks();
        else if (d->GetAggregation() == agResidualMass)
            ToResidualMass();

        // A gap is a run of neighbouring missing values, counted at its first element. The series
        // missing, 5, missing, missing, 7 has 3 missing values and 2 gaps.
        int missing = 0, gaps = 0;
        for (int i = 0; i < m_derivedValues->Count(); ++i) {
            if (m_derivedValues->Value(i) == kMissing) {
                ++missing;
                if (i == 0 || m_derivedValues->Value(i - 1) != kMissing)
                    ++gaps;
            }
        }
        m_derivedValues->SetMissingCount(missing);
        m_derivedValues->SetGapCount(gaps);
        m_derivedValues->RecalcStats();
    }

    if (TAdvChartValueList* current = values->GetCurrentValueList())
        current->SetOutOfDate(false);
    m_derivedDates->SetDefinitionStamp(d->GetChangeCount());
    m_derivedValues->SetDefinitionStamp(d->GetChangeCount());
    InvalidateDependentLists(m_derivedDates, m_derivedValues);
}

// Places window after window until one falls outside the raw dates, and returns how many results
// were stored. The window methods advance i through their reference parameter; the loop itself
// never does.
int TTimeSeriesStorageObject<double>::Walk(TDataDefinition* d, int rawType, bool cumulative)
{
    const int type = d->GetPeriodType();
    const int step = d->GetPeriodCount();
    // Weeks have no end-of-step rule, and a walk that does not advance would
    // never end: neither is aggregated.
    if (step <= 0 || type == ptWeek || rawType == ptWeek || type < ptSecond || type > ptYear ||
        rawType < ptSecond || rawType > ptYear)
        return 0;

    // A cumulative series begins at the first raw date itself, so the start and alignment timings
    // play no part in it.
    if (cumulative) {
        m_periodStart = m_firstRawDate;
        m_firstWindowDate = m_firstRawDate;
    } else {
        if (!FindFirstPeriod(d, rawType))
            return 0;
        SetFirstWindowDate(d);
    }

    const TPeriodTiming& len = *d->GetLengthTiming();
    const int lastIndex = m_rawDates->Count() - 1;
    const int firstUnit = period::UnitOf(m_firstRawDate, rawType);
    const int lastUnit = period::UnitOf(m_lastRawDate, rawType);
    int i = 0;
    for (;;) {
        // Each window start is computed from the first period start rather than from the previous
        // window, so no calendar adjustment carries over into later windows. The widening to long
        // long keeps the product from overflowing an int.
        const double x = period::Advance(m_periodStart, static_cast<long long>(step) * i, type);

        // Each later unit overwrites the end set by a shorter one, so the longest unit with a
        // nonzero length decides. A length of 3 months from 1 January advances 2 months to March
        // and ends with that month.
        double end = 0;
        if (len.GetSeconds() != 0)
            end = period::Advance(x, len.GetSeconds() - 1, ptSecond);
        if (len.GetMinutes() != 0)
            end = period::Advance(x, len.GetMinutes() - 1, ptMinute);
        if (len.GetHours() != 0)
            end = period::Advance(x, len.GetHours() - 1, ptHour);
        if (len.GetDays() != 0)
            end = period::EndOfUnit(period::Advance(x, len.GetDays() - 1, ptDay), ptDay);
        if (len.GetWeeks() != 0)
            end = period::EndOfUnit(period::Advance(x, len.GetWeeks() - 1, ptWeek), ptWeek);
        if (len.GetMonths() != 0)
            end = period::EndOfUnit(period::Advance(x, len.GetMonths() - 1, ptMonth), ptMonth);
        if (len.GetYears() != 0)
            end = period::EndOfUnit(period::Advance(x, len.GetYears() - 1, ptYear), ptYear);

        // The number of raw steps from the first raw date to the window start serves as the index
        // into the raw list. This relies on the raw list holding one entry per raw step, with
        // missing ones stored as such.
        const double startSpan = period::HalfUp(period::Span(m_firstRawDate, x, rawType));
        double length;
        // For hours and shorter the end is itself the last step, so one is added: 24 hourly values
        // have their end 23 hours after x, and 23 + 1 gives 24. For longer units the span runs
        // from the start of x's unit to the end of a unit and already covers the full length.
        if (rawType <= ptHour)
            length = period::HalfUp(period::Span(x, end, rawType)) + 1;
        else
            length = period::HalfUp(period::Span(period::StartOfUnit(x, rawType), end, rawType));
        // Tested while still a double, because converting a value beyond the int range is
        // undefined. The clamp below likewise keeps start + count from passing 2147483647.
        if (startSpan > 2147483647.0)
            break;
        const int start = static_cast<int>(startSpan);
        const int count = static_cast<int>(std::clamp(length, 0.0, 2147483647.0 - startSpan));

        // A window may start before the first raw date if both lie in the same raw unit. With
        // monthly data stamped 31 January, a window from 1 January still covers that value.
        const bool afterFirst = x >= m_firstRawDate || period::UnitOf(x, rawType) == firstUnit;
        const bool beforeLast = x <= m_lastRawDate || (static_cast<long long>(start) + count <= lastIndex &&
                                                       period::UnitOf(x, rawType) == lastUnit);
        if (!afterFirst || !beforeLast)
            break;

        // A window method that leaves the index alone ends the walk, since the same window would
        // otherwise be repeated forever. The base class versions, which only show a warning,
        // depend on this.
        const int before = i;
        if (cumulative)
            AggregateCumulativeWindow(d, i, count, start);
        else
            AggregateWindow(d, i, count, start);
        if (i == before)
            break;
    }
    return i;
}

// Finds where the first window starts and leaves it in m_periodStart; false means that no start
// was found near the first raw date. The anchor is the start timing placed in the year of that
// date, with a day or month of 0 read as 1.
bool TTimeSeriesStorageObject<double>::FindFirstPeriod(const TDataDefinition* d, int rawType)
{
    const TPeriodTiming& s = *d->GetStartTiming();
    const int type = d->GetPeriodType();
    const TDateParts first = period::Decompose(m_firstRawDate);
    TDateParts parts;
    parts.second = s.GetSeconds();
    parts.minute = s.GetMinutes();
    parts.hour = s.GetHours();
    parts.day = s.GetDays() == 0 ? 1 : s.GetDays();
    parts.month = s.GetMonths() == 0 ? 1 : s.GetMonths();
    parts.year = first.year;
    const double anchor = period::EndOfStep(parts, rawType);

    // The smallest k whose step from the anchor reaches the first raw date.
    const double target = period::HalfUp(m_firstRawDate);
    // The span only gives an estimate, lowered by 2 as a margin; the two loops then settle on the
    // exact k in either direction. With an anchor of 1 January, monthly periods and a first date
    // of 15 April, k becomes 4 (1 May), and stepping back one gives 1 April.
    long long k = 0;
    if (m_firstRawDate > anchor)
        k = std::max(0LL, static_cast<long long>(period::Span(anchor, m_firstRawDate, type)) - 2);
    while (k > 0 && period::HalfUp(period::Advance(anchor, k - 1, type)) >= target)
        --k;
    while (period::HalfUp(period::Advance(anchor, k, type)) < target)
        ++k;
    m_periodStart = k >= 1 ? period::Advance(anchor, k - 1, type) : anchor;

    const int firstUnit = period::UnitOf(m_firstRawDate, rawType);
    // From here the start moves by the full period count, not by single units, until it reaches
    // the first raw date or shares its raw unit. The year test bounds the search.
    while (!(m_periodStart >= m_firstRawDate || period::UnitOf(m_periodStart, rawType) == firstUnit)) {
        m_periodStart = period::Advance(m_periodStart, d->GetPeriodCount(), type);
        if (std::abs(period::Decompose(m_periodStart).year - first.year) > 2)
            return false;
    }
    return true;
}

// Sets the date shown for the first window. Parts shorter than the period type come from the
// alignment, the others from the period start: a monthly period starting 1 April with an alignment
// day of 15 passes on day 15, month 4. Needs m_periodStart, so FindFirstPeriod must run first.
void TTimeSeriesStorageObject<double>::SetFirstWindowDate(const TDataDefinition* d)
{
    const TPeriodTiming& a = *d->GetAlignmentTiming();
    const int type = d->GetPeriodType();
    const TDateParts start = period::Decompose(m_periodStart);
    TDateParts parts;
    parts.second = a.GetSeconds();
    parts.minute = type > ptMinute ? a.GetMinutes() : start.minute;
    parts.hour = type > ptHour ? a.GetHours() : start.hour;
    parts.day = type > ptDay ? (a.GetDays() == 0 ? 1 : a.GetDays()) : start.day;
    parts.month = type > ptMonth ? (a.GetMonths() == 0 ? 1 : a.GetMonths()) : start.month;
    parts.year = start.year + a.GetYears();
    m_firstWindowDate = period::EndOfStep(parts, type);

    // For these modes the date moves from the first to the last step of the window, so a window of
    // 12 months is dated 11 months later.
    const int mode = d->GetAggregation();
    if (mode == agWindowAverage || mode == agWindowAverageRank || mode == agResidualMass) {
        const TPeriodTiming& len = *d->GetLengthTiming();
        const std::pair<int, int> stretch[] = {{len.GetSeconds(), ptSecond}, {len.GetMinutes(), ptMinute},
                                               {len.GetHours(), ptHour},     {len.GetDays(), ptDay},
                                               {len.GetMonths(), ptMonth},   {len.GetYears(), ptYear}};
        for (const auto& [v, unit] : stretch)
            if (v > 0)
                m_firstWindowDate = period::Advance(m_firstWindowDate, v - 1, unit);
    }
}

double TTimeSeriesStorageObject<double>::WindowDate(const TDataDefinition* d, int index) const
{
    return period::Advance(m_firstWindowDate, static_cast<long long>(d->GetPeriodCount()) * index,
                           d->GetPeriodType());
}

// The caller passes the full window length as n and the missing values it counted, so places
// beyond the end of the raw list weigh in the share as well. Maximum works the same way.
double TTimeSeriesStorageObject<double>::Minimum(const double* v, int available, int n, int counted) const
{
    double lo = 999999999;
    for (int k = 0; k < available; ++k)
        if (v[k] != kMissing && v[k] < lo)
            lo = v[k];
    if (lo == 999999999)
        return 0;
    return static_cast<double>(counted) / n > m_maxMissingShare ? kMissing : lo;
}

double TTimeSeriesStorageObject<double>::Maximum(const double* v, int available, int n, int counted) const
{
    double hi = -999999999;
    for (int k = 0; k < available; ++k)
        if (v[k] != kMissing && v[k] > hi)
            hi = v[k];
    if (hi == -999999999)
        return 0;
    return static_cast<double>(counted) / n > m_maxMissingShare ? kMissing : hi;
}

// Reduces count raw values from index start to one number, or to missing. A window may reach past
// the end of the raw list: with 10 raw values, start 5 and count 12, only 5 are read and the other
// 7 count as missing.
double TTimeSeriesStorageObject<double>::Aggregate(const TDataDefinition* d, int start, int count)
{
    if (!m_rawValues || count <= 0 || m_aggregator == TAggregator::None)
        return kMissing;
    const int rawCount = m_rawValues->Count();
    const int available = start >= rawCount ? 0 : std::min(count, rawCount - start);
    const double* v = m_rawValues->Data() + (available > 0 ? start : 0);
    const int n = count;

    // An anomaly uses only the first value of the window, less the series mean that SetAggregation
    // worked out beforehand.
    if (m_aggregator == TAggregator::Anomaly) {
        if (available == 0 || v[0] == kMissing)
            return kMissing;
        return v[0] - m_seriesMean;
    }

    int missing = n - available; // values past the end of the list
    for (int k = 0; k < available; ++k)
        if (v[k] == kMissing)
            ++missing;
    const int counted = m_countMissing ? missing : 0;
    // The share must be exceeded, not just reached. With a limit of 0.25 and a window of 12, 3
    // missing values pass (0.25) and 4 do not.
    const bool overShare = static_cast<double>(counted) / n > m_maxMissingShare;

    TAggregator agg = m_aggregator;
    int p = 50;
    // Percentiles at or beyond the ends are plain extremes; the rest lose their fraction, so 62.9
    // is taken as 62. The preset 50 serves the median.
    if (agg == TAggregator::Percentile) {
        const double pd = d ? d->GetPercentile() : 0;
        if (pd <= 0)
            agg = TAggregator::Minimum;
        else if (pd >= 100)
            agg = TAggregator::Maximum;
        else
            p = static_cast<int>(std::trunc(pd));
    }

    switch (agg) {
    case TAggregator::Sum:
    case TAggregator::Mean:
    case TAggregator::Mean12: {
        if (overShare)
            return kMissing;
        double sum = 0;
        for (int k = 0; k < available; ++k)
            if (v[k] != kMissing)
                sum += v[k];
        if (agg == TAggregator::Sum)
            return sum;
        // Reached only when the permitted share is 1 or more, which lets a window of nothing but
        // missing values through; the test avoids a division by zero.
        if (counted == n)
            return 0;
        const double mean = sum / (n - counted);
        return agg == TAggregator::Mean12 ? mean * 12 : mean;
    }
    case TAggregator::Minimum:
        return Minimum(v, available, n, counted);
    case TAggregator::Maximum:
        return Maximum(v, available, n, counted);
    case TAggregator::Median:
    case TAggregator::Percentile: {
        // The buffer is shared with the statistics calls, so a median or percentile window
        // replaces whatever BeginStatistics had collected.
        m_sortedValues.clear();
        for (int k = 0; k < available; ++k)
            if (v[k] != kMissing)
                m_sortedValues.push_back(v[k]);
        if (overShare)
            return kMissing;
        return PercentileOfList(m_sortedValues, p);
    }
    default:
        return kMissing;
    }
}

// Sorts the caller's list in place unless told it is sorted already, then interpolates between the
// two neighbours of position (count - 1) * p / 100. For 10, 20, 30, 40, 50 and p = 30 the position
// is 1.2, the neighbours sit at 25 and 50 percent, and the result is 22.
double TTimeSeriesStorageObject<double>::PercentileOfList(std::vector<double>& values, int p, bool sorted)
{
    const size_t count = values.size();
    if (count <= 2)
        return count == 1 ? values[0] : kMissing;
    if (!sorted)
        std::sort(values.begin(), values.end());
    const double a = static_cast<double>(count - 1) * p * 0.01;
    if (a == std::trunc(a))
        return values[static_cast<size_t>(a)];
    const size_t lo = static_cast<size_t>(std::trunc(a));
    const size_t hi = lo + 1;
    const double xlo = 100.0 * static_cast<double>(lo) / static_cast<double>(count - 1);
    const double xhi = 100.0 * static_cast<double>(hi) / static_cast<double>(count - 1);
    const double slope = (values[hi] - values[lo]) / (xhi - xlo);
    return p * slope + values[hi] - xhi * slope;
}

void TTimeSeriesStorageObject<double>::InvalidateDependentLists(TAdvChartValueList* dateList,
                                                                TAdvChartValueList* valueList)
{
    if (GetData())
        m_data->ResetStampsAfter(valueList);
    if (TDateArrayObject* dates = GetDates())
        dates->ResetStampsAfter(dateList);
}

// Collects the derived values that are not missing, in ascending order. Percentile, Mean and
// StandardDeviation read this buffer, so they must be called between this and EndStatistics.
void TTimeSeriesStorageObject<double>::BeginStatistics()
{
    m_sortedValues.clear();
    if (!m_derivedValues || m_derivedValues->Count() == 0)
        return;
    m_inStatistics = true;
    for (int i = 0; i < m_derivedValues->Count(); ++i)
        if (m_derivedValues->Value(i) != kMissing)
            m_sortedValues.push_back(m_derivedValues->Value(i));
    std::sort(m_sortedValues.begin(), m_sortedValues.end());
}

void TTimeSeriesStorageObject<double>::EndStatistics()
{
    m_sortedValues.clear();
    m_inStatistics = false;
}

double TTimeSeriesStorageObject<double>::Percentile(double p)
{
    return PercentileOfList(m_sortedValues, static_cast<int>(std::trunc(p)), true);
}

double TTimeSeriesStorageObject<double>::Mean()
{
    if (m_sortedValues.empty())
        return 0;
    double total = 0;
    for (double v : m_sortedValues)
        total += v;
    return total / static_cast<double>(m_sortedValues.size());
}

// Divides by one less than the number of values, the sample form, which is why fewer than two
// values give 0. The mean is passed in so that it need not be computed again.
double TTimeSeriesStorageObject<double>::StandardDeviation(double mean)
{
    if (m_sortedValues.size() < 2)
        return 0;
    double sum = 0;
    for (double v : m_sortedValues)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / static_cast<double>(m_sortedValues.size() - 1));
}

// Replaces each value by its rank from 0 to 100 among all derived values. Equal values share the
// highest rank: in 10, 20, 20, 40 both 20s have rank 2 of 3, about 66.7. Ranks are looked up in
// the sorted copy, so overwriting the list on the way does no harm.
void TTimeSeriesStorageObject<double>::ToPercentileRanks()
{
    if (!m_derivedValues || m_derivedValues->Count() == 0)
        return;
    if (!m_inStatistics) {
        m_sortedValues.clear();
        for (int i = 0; i < m_derivedValues->Count(); ++i)
            if (m_derivedValues->Value(i) != kMissing)
                m_sortedValues.push_back(m_derivedValues->Value(i));
        std::sort(m_sortedValues.begin(), m_sortedValues.end());
    }
    const size_t m = m_sortedValues.size();
    for (int i = 0; i < m_derivedValues->Count(); ++i) {
        const double v = m_derivedValues->Value(i);
        if (v == kMissing)
            continue;
        const auto upper = std::upper_bound(m_sortedValues.begin(), m_sortedValues.end(), v);
        const double r = static_cast<double>(upper - m_sortedValues.begin()) - 1;
        // A single value has no spread to rank it in: it is its own maximum.
        m_derivedValues->SetValue(i, m > 1 ? r / ((static_cast<double>(m) - 1) * 0.01) : 100.0);
    }
    m_inStatistics = false;
}

// Replaces the values by the running sum of their departures from the mean. For 1, 2, missing, 6
// the mean is 3, the departures are -2, -1 and 3, and the list becomes -2, -3, missing, 0.
void TTimeSeriesStorageObject<double>::ToResidualMass()
{
    if (!m_derivedValues || m_derivedValues->Count() == 0)
        return;
    if (m_inStatistics) {
        m_inStatistics = false;
        return;
    }
    TAdvChartValueList& list = *m_derivedValues;
    const int n = list.Count();
    list.RecalcStats();
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (list.Value(i) != kMissing)
            ++k;
    if (k > 0) {
        const double mean = list.GetTotal() / k;
        for (int i = 0; i < n; ++i)
            if (list.Value(i) != kMissing)
                list.SetValue(i, list.Value(i) - mean);
    } else {
        for (int i = 0; i < n; ++i)
            list.SetValue(i, kMissing);
    }
    double a = 0;
    for (int i = 1; i < n; ++i) {
        const double v = list.Value(i);
        if (v == kMissing)
            continue;
        // Next to a missing value there is no previous sum in the list, so the last sum written by
        // this loop, kept in a, is used instead.
        const double nv = list.Value(i - 1) == kMissing ? v + a : v + list.Value(i - 1);
        list.SetValue(i, nv);
        a = nv;
    }
    m_inStatistics = false;
}

void TTimeSeriesStorageObject<double>::AggregateWindow(TDataDefinition*, int&, int, int)
{
    ShowWarning(QStringLiteral("Shouldn't directly use the TTimeSeriesStorageObject class"));
}

void TTimeSeriesStorageObject<double>::AggregateCumulativeWindow(TDataDefinition*, int&, int, int)
{
    ShowWarning(QStringLiteral("Shouldn't directly use the TTimeSeriesStorageObject class"));
}

// Copies the source's first lists, values and dates, into this object's first lists. False means
// that the source is of another kind or that a value list could not be had. The list members serve
// as working pointers and still refer to the source's lists until ApplyDefinition sets them again.
bool TTimeSeriesStorageObject<double>::CopyRawData(TCustomTimeSeriesStorageObject* source)
{
    auto* src = dynamic_cast<TTimeSeriesStorageObject<double>*>(source);
    if (!src || !src->GetData() || !GetData())
        return false;
    TDateArrayObject* srcDates = src->GetDates();
    TDateArrayObject* ownDates = GetDates();
    m_rawDates = srcDates ? srcDates->GetFirstValueList() : nullptr;
    m_rawValues = src->m_data->GetFirstValueList();
    m_derivedDates = ownDates ? ownDates->GetFirstValueList() : nullptr;
    m_derivedValues = m_data->GetFirstValueList();
    if (!m_rawValues || !m_derivedValues)
        return false;
    const int count = m_rawValues->Count();
    TDataDefinition* def = m_rawValues->GetDataDefinition();
    // The size must be set before Data() is taken, so that the copy has room and the pointer is
    // that of the resized list.
    m_derivedValues->SetValueCount(count, false);
    m_derivedValues->SetDataDefinition(def);
    std::copy(m_rawValues->Data(), m_rawValues->Data() + count, m_derivedValues->Data());
    // Two series under one owner share their dates, in which case there is nothing to copy.
    if (m_derivedDates && m_derivedDates != m_rawDates) {
        m_derivedDates->SetValueCount(count, false);
        m_derivedDates->SetDataDefinition(def);
        const int dateCount = m_rawDates ? std::min(count, m_rawDates->Count()) : 0;
        for (int i = 0; i < dateCount; ++i)
            m_derivedDates->SetValue(i, m_rawDates->Value(i));
    }
    return true;
}

// Both raw lists receive the same definition. ApplyDefinition later reads the raw period type from
// the one on the value list.
void TTimeSeriesStorageObject<double>::SetDefinition(TDataDefinition* definition)
{
    if (GetData())
        if (TAdvChartValueList* raw = m_data->GetFirstValueList())
            raw->SetDataDefinition(definition);
    if (TDateArrayObject* dates = GetDates())
        if (TAdvChartValueList* raw = dates->GetFirstValueList())
            raw->SetDataDefinition(definition);
}

// ---- TTeeTimeSeriesStorageObject --------------------------------------------

TTeeTimeSeriesStorageObject::TTeeTimeSeriesStorageObject(ITimeSeriesOwner* owner)
    : TTimeSeriesStorageObject<double>(owner)
{
}

// An index outside the list gives the missing marker here, where the base class gives 0.
double TTeeTimeSeriesStorageObject::GetValue(int index)
{
    TAdvChartValueList* list = GetData() ? m_data->GetCurrentValueList() : nullptr;
    if (!list || index < 0 || index >= list->Count())
        return kMissing;
    return list->Value(index);
}

// Reads m_data directly, so asking never creates the array; without data every index counts as
// missing.
bool TTeeTimeSeriesStorageObject::IsMissing(int index) const
{
    TAdvChartValueList* list = m_data ? m_data->GetCurrentValueList() : nullptr;
    if (!list || index < 0 || index >= list->Count())
        return true;
    return list->Value(index) == kMissing;
}

// The walk can yield more windows than there are raw values, for example when the periods are
// shorter than the raw steps, so the lists grow as needed. Both must have been set by
// ApplyDefinition.
void TTeeTimeSeriesStorageObject::EnsureRoom(int index)
{
    if (index >= m_derivedValues->Count())
        m_derivedValues->SetValueCount(index + 1, false);
    if (index >= m_derivedDates->Count())
        m_derivedDates->SetValueCount(index + 1, false);
}

// Count comes before start here but after it in Aggregate, and both are ints, so a swap would
// compile unnoticed. Raising the index is what lets Walk go on to the next window.
void TTeeTimeSeriesStorageObject::AggregateWindow(TDataDefinition* d, int& index, int count, int start)
{
    EnsureRoom(index);
    m_derivedDates->SetValue(index, WindowDate(d, index));
    m_derivedValues->SetValue(index, Aggregate(d, start, count));
    ++index;
}

void TTeeTimeSeriesStorageObject::AggregateCumulativeWindow(TDataDefinition* d, int& index, int count,
                                                            int start)
{
    EnsureRoom(index);
    m_derivedDates->SetValue(index, WindowDate(d, index));
    if (index == 0)
        m_runningTotal = 0;
    const double v = Aggregate(d, start, count);
    // A missing window is stored as missing but leaves the running total untouched: windows of 5,
    // missing and 3 give 5, missing and 8.
    if (v == kMissing) {
        m_derivedValues->SetValue(index, kMissing);
    } else {
        m_runningTotal += v;
        m_derivedValues->SetValue(index, m_runningTotal);
    }
    ++index;
}

} // namespace qy
