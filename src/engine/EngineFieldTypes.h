#pragma once
// The small value types of the engine record: per-layer inputs and state,
// dates that repeat every year, dated amounts and imported daily series.

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace qy {

inline constexpr int kMaxLayers = 10;
inline constexpr double kEngineMissing = -32768.0;

// A per-layer input with the number of values the template supplied.
struct TLayerInput
{
    std::array<double, kMaxLayers> v{};
    int count = 0;

    void Set(const double* values, int n)
    {
        count = n < 0 ? 0 : (n > kMaxLayers ? kMaxLayers : n);
        v.fill(0.0);
        for (int i = 0; i < count; ++i)
            v[static_cast<std::size_t>(i)] = values[i];
    }
    void Set(const std::vector<double>& values) { Set(values.data(), static_cast<int>(values.size())); }
    double operator[](int i) const { return v[static_cast<std::size_t>(i)]; }
};

// Per-layer state (one entry per layer, or LayerCount + 1 where stated).
using TLayerArray = std::array<double, kMaxLayers + 1>;

// A day and month that repeats every year.
struct TDayMonth
{
    int day = 1;
    int month = 1;
};

// Dates with an amount each (two parallel lists).
struct TDatedAmounts
{
    std::vector<double> dates;
    std::vector<double> amounts;
};

// A daily series, copied from an imported data file at binding: one value per
// day from the first date. A series that was not found is not set.
struct TDailySeries
{
    bool set = false;
    double firstDate = 0.0;
    std::vector<double> values;

    static constexpr std::size_t kDaysAhead = 32;

    // The value on the day of `date`; missing outside the series or when not set.
    double ValueAt(double date) const
    {
        if (!set)
            return kEngineMissing;
        const double index = std::trunc(date) - std::trunc(firstDate);
        if (index < 0 || index >= static_cast<double>(values.size()))
            return kEngineMissing;
        const std::size_t i = static_cast<std::size_t>(index);
        // A run reads the series a day at a time, a day's work apart: the
        // values some days ahead are fetched now, a cache line's worth at a time.
        if (i % (64 / sizeof(double)) == 0 && i + kDaysAhead < values.size())
            __builtin_prefetch(values.data() + i + kDaysAhead);
        return values[i];
    }
};

} // namespace qy
