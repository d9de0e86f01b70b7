/*
 * Tallies how often each kind-and-index pair falls on each of 365 days of the year. Recording
 * turns the date into a day slot, finds the pair's position through a remembered hint or, failing
 * that, a linear search that adds new pairs, and increments one counter. Events and Counts run in
 * parallel, so a position means the same pair in both, and the readers take that position.
 */
#include "ManagementHistory.h"

#include "core/ErrorReport.h"

#include <algorithm>

namespace qy {

namespace {
bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Out of the way of the daily recording.
[[gnu::cold, gnu::noinline]] void ReportNotADate()
{
    ReportMessage(QStringLiteral("error"));
}
} // namespace

TManagementHistory::TManagementHistory()
{
    Events.reserve(kReservedEvents);
    Counts.reserve(kReservedEvents);
}

namespace {
// In the daily recording's own code.
[[gnu::always_inline]] inline int DayOfYearOf(int day, int month, int year)
{
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Only a leap year's 29 February moves to 1 March, giving slot 31 + 28 = 59; in other years it
    // fails the range check below and yields -1.
    if (month == 2 && day == 29 && IsLeap(year)) {
        month = 3;
        day = 1;
    }
    // The month is tested first because it indexes kDaysIn.
    if (month < 1 || month > 12 || day < 1 || day > kDaysIn[month - 1])
        return -1;
    return kDaysBefore[month - 1] + day - 1;
}
} // namespace

int TManagementHistory::DayOfYear(int day, int month, int year)
{
    return DayOfYearOf(day, month, year);
}

// The event's place in Events, added where it is new, with room for its
// counts; its hint is renewed. Kept out of the daily recording's way.
[[gnu::noinline]] std::size_t TManagementHistory::Place(const std::pair<int, int>& event)
{
    auto it = std::find(Events.begin(), Events.end(), event);
    const std::size_t p = static_cast<std::size_t>(it - Events.begin());
    if (it == Events.end())
        Events.push_back(event);
    while (Counts.size() < p + 1)
        Counts.push_back(TDayCounts{});
    const auto [kind, index] = event;
    // Hints are single bytes, so positions above 255 are not remembered and such events are
    // searched for each time.
    if (kind >= 0 && kind < kHintKinds && index >= 0 && index < kHintIndices && p <= 0xFF)
        m_place[static_cast<std::size_t>(kind)][static_cast<std::size_t>(index)] = static_cast<unsigned char>(p);
    return p;
}

void TManagementHistory::RecordEvent(int kind, int index, int day, int month, int year)
{
    const int d = DayOfYearOf(day, month, year);
    if (d < 0) {
        ReportNotADate();
        return;
    }
    const std::pair<int, int> event(kind, index);
    // Starting past the end sends pairs outside the hint table straight to Place.
    std::size_t p = Events.size();
    if (kind >= 0 && kind < kHintKinds && index >= 0 && index < kHintIndices)
        p = m_place[static_cast<std::size_t>(kind)][static_cast<std::size_t>(index)];
    // An unset hint is 0, which is also a real position, so the stored pair must match before its
    // counter is used.
    if (p >= Events.size() || p >= Counts.size() || Events[p] != event)
        p = Place(event);
    ++Counts[p][static_cast<std::size_t>(d)];
}

void TManagementHistory::Clear()
{
    Events.clear();
    Counts.clear();
    // Zeroed hints are harmless while Events is empty, since position 0 is then out of range.
    m_place = {};
}

double TManagementHistory::GetEventValue(int event, int day) const
{
    if (event < 0 || event >= EventCount() || day < 0 || day >= kDaysInHistoryYear)
        return 0.0;
    return Counts[static_cast<std::size_t>(event)][static_cast<std::size_t>(day)];
}

QString TManagementHistory::GetEventText(int event) const
{
    if (event < 0 || event >= static_cast<int>(Events.size()))
        return QString();
    const auto [kind, index] = Events[static_cast<std::size_t>(event)];
    // Indices count from 0 but the text counts from 1: index 0 of kind 0 reads "Planting Crop 1".
    const QString number = QString::number(index + 1);
    switch (kind) {
    case 0:
        return QStringLiteral("Planting Crop ") + number;
    case 1:
        return QStringLiteral("Harvesting Crop ") + number;
    case 2:
        return QStringLiteral("Tillage");
    case 3:
        return QStringLiteral("Pesticide");
    case 4:
        return QStringLiteral("Irrigation");
    case 5:
        return QStringLiteral("Growth Crop ") + number;
    case 6:
        return QStringLiteral("Planting window: Crop ") + number;
    case 7:
        return QStringLiteral("Soil water switch Crop ") + number;
    case 8:
        return QStringLiteral("Fallow switch Crop ") + number;
    case 9:
        return QStringLiteral("Rainfall switch Crop ") + number;
    default:
        return QString();
    }
}

} // namespace qy
