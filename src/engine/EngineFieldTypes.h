#pragma once
// The small value types of the engine record: per-layer inputs and state,
// dates that repeat every year, dated amounts and imported daily series.

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace qy {

inline constexpr int kMaxLayers = 10;
inline constexpr double kEngineMissing = -32768.0;

// A climate column as the day loop reads it: a column of the bound climate
// record, read where it lies (the record is never changed once bound and is
// shared by every simulation bound from it; the column holds it alive), or
// the engine's own values (given directly, or a record's column copied to
// have its missing values filled). The engine's own memory is kept when the
// column is emptied, so that the next copy allocates nothing.
class TClimateSeries
{
public:
    TClimateSeries() = default;
    TClimateSeries(const TClimateSeries& other) { *this = other; }
    TClimateSeries(TClimateSeries&& other) noexcept { *this = std::move(other); }
    TClimateSeries& operator=(const TClimateSeries& other)
    {
        if (this != &other) {
            m_own = other.m_own;
            m_keep = other.m_keep;
            Point(other.m_keep ? other.m_data : m_own.data(), other.m_size);
        }
        return *this;
    }
    TClimateSeries& operator=(TClimateSeries&& other) noexcept
    {
        if (this != &other) {
            // A vector moved keeps its buffer: a column of the engine's own
            // values still points at it.
            m_own = std::move(other.m_own);
            m_keep = std::move(other.m_keep);
            Point(m_keep ? other.m_data : m_own.data(), other.m_size);
            other.Point(nullptr, 0);
        }
        return *this;
    }
    TClimateSeries& operator=(const std::vector<double>& values)
    {
        assign(values.data(), values.data() + values.size());
        return *this;
    }

    double operator[](std::size_t i) const { return m_data[i]; }
    const double* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Reads `column` where it lies; `holder` owns it and is never changed.
    void Share(const std::vector<double>& column, std::shared_ptr<const void> holder)
    {
        m_keep = std::move(holder);
        Point(column.data(), column.size());
    }
    // Whether the column is read where another holder keeps it.
    bool IsShared() const { return m_keep != nullptr; }
    void assign(const double* first, const double* last)
    {
        m_keep.reset();
        m_own.assign(first, last);
        Point(m_own.data(), m_own.size());
    }
    void assign(std::size_t n, double value)
    {
        m_keep.reset();
        m_own.assign(n, value);
        Point(m_own.data(), m_own.size());
    }
    void clear()
    {
        m_keep.reset();
        m_own.clear();
        Point(m_own.data(), 0);
    }
    // The engine's own values, to be changed: a shared column is copied first.
    std::vector<double>& Own()
    {
        if (m_keep) {
            m_own.assign(m_data, m_data + m_size);
            m_keep.reset();
        }
        Point(m_own.data(), m_own.size());
        return m_own;
    }

private:
    void Point(const double* data, std::size_t size)
    {
        m_data = data;
        m_size = size;
    }

    std::vector<double> m_own;
    std::shared_ptr<const void> m_keep; // set while the column is shared
    const double* m_data = nullptr;
    std::size_t m_size = 0;
};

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
