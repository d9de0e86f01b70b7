#pragma once
// TManagementHistory: how often each management event (a planting, a harvest,
// a tillage, a pesticide application, an irrigation, a planting condition met)
// fell on each day of the year over a run.

#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace qy {

inline constexpr int kManagementEventRows = 46;
inline constexpr int kDaysInHistoryYear = 365;

class TManagementHistory
{
public:
    // Room for every distinct event a run can have (seven kinds per crop for
    // ten crops, ten pesticides, tillage and irrigation), so that recording
    // never allocates during a run.
    static constexpr std::size_t kReservedEvents = 96;
    using TDayCounts = std::array<int, kDaysInHistoryYear>;

    TManagementHistory();
    // Counts one event on the given calendar day; 29 February counts as 1 March.
    void RecordEvent(int kind, int index, int day, int month, int year);
    void Clear();
    int EventCount() const { return static_cast<int>(Counts.size()); }
    // Entry `day` of count vector `event` (0 when out of range).
    double GetEventValue(int event, int day) const;
    // The text of the event's kind, with the crop number where the kind has one;
    // empty beyond the events or for an unknown kind.
    QString GetEventText(int event) const;

    // The day of the year (0 = 1 January, 0..364) of a calendar day; -1 when not a date.
    static int DayOfYear(int day, int month, int year);
    // The row of the event flags of an event (kinds 6 to 9 have one row per crop).
    // Inline: the output object asks it for every event of a run.
    static constexpr int FlagRow(int kind, int index)
    {
        if (kind >= 0 && kind <= 5)
            return kind;
        if (kind >= 6 && kind <= 9 && index >= 0)
            return kind + 4 * index;
        return -1;
    }

    std::vector<std::pair<int, int>> Events;
    std::vector<TDayCounts> Counts;

private:
    // Where each kind and index was last found in Events, so that the events
    // of a run, recorded every day, are found without a search. A hint only:
    // it is checked against Events before it is used.
    static constexpr int kHintKinds = 10, kHintIndices = 16;
    std::array<std::array<unsigned char, kHintIndices>, kHintKinds> m_place{};
    std::size_t Place(const std::pair<int, int>& event);
};

} // namespace qy
