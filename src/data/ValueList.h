#pragma once
// A chart value list: the contiguous values of one series at one time step
// (a data definition, in plain or cumulative form), with the statistics of its
// non-missing values. Lists are shared: a chart or analysis that draws from a
// list holds it, so the list outlives neither its column nor its viewers.

#include <QString>
#include <cstdint>
#include <cstring>
#include <new>
#include <memory>
#include <vector>

namespace qy {

class TDataDefinition;

// An allocator of whole cache lines: a list's values start on a line, so
// that values written out past the caches a line at a time fill whole lines.
// It allocates through the plain operator new, with room to move the start.
template <class T> struct TLineAlignedAllocator
{
    using value_type = T;
    static constexpr std::size_t kLine = 64;
    TLineAlignedAllocator() = default;
    template <class U> TLineAlignedAllocator(const TLineAlignedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n > (static_cast<std::size_t>(-1) - kLine) / sizeof(T))
            throw std::bad_array_new_length();
        char* raw = static_cast<char*>(::operator new(n * sizeof(T) + kLine));
        // At least one pointer's room before the start, where the block's own start is kept.
        char* start = raw + kLine - (reinterpret_cast<std::uintptr_t>(raw) % kLine);
        std::memcpy(start - sizeof(char*), &raw, sizeof(char*));
        return reinterpret_cast<T*>(start);
    }
    void deallocate(T* p, std::size_t) noexcept
    {
        char* raw;
        std::memcpy(&raw, reinterpret_cast<char*>(p) - sizeof(char*), sizeof(char*));
        ::operator delete(raw);
    }
    // An element made without a value is left as it is (the list fills the
    // new ones itself, in one pass, where an element at a time would be
    // stored one by one).
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U> bool operator==(const TLineAlignedAllocator<U>&) const noexcept { return true; }
};

class TAdvChartValueList
{
public:
    static constexpr int kMissingValue = -32768;

    explicit TAdvChartValueList(const QString& name = QString());
    virtual ~TAdvChartValueList() = default;

    const QString& GetName() const { return m_name; }

    // Length and count of the values: values up to the smaller length are kept,
    // new ones are 0. The statistics are recalculated when asked.
    virtual void SetValueCount(int count, bool recalculate);
    int Count() const { return static_cast<int>(m_values.size()); }
    double* Data() { return m_values.data(); }
    const double* Data() const { return m_values.data(); }
    double Value(int index) const { return m_values[static_cast<size_t>(index)]; }
    void SetValue(int index, double v) { m_values[static_cast<size_t>(index)] = v; }
    bool IsMissing(int index) const { return m_values[static_cast<size_t>(index)] == kMissingValue; }

    // Minimum, maximum, total and total of absolute values of the
    // non-missing values (all 0 when there is none).
    void RecalcStats();
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetTotal() const { return m_total; }
    double GetTotalAbs() const { return m_totalAbs; }
    bool StatsAreStale() const { return m_statsStale; }

    void SetDataDefinition(TDataDefinition* d) { m_definition = d; }
    TDataDefinition* GetDataDefinition() const { return m_definition; }
    void SetVariantFlag(bool flag) { m_variant = flag; }
    bool GetVariantFlag() const { return m_variant; }
    void SetOutOfDate(bool flag) { m_outOfDate = flag; }
    bool GetOutOfDate() const { return m_outOfDate; }
    // The definition's change counter when the list was last aggregated; -1
    // when it never was or has been invalidated.
    int GetDefinitionStamp() const { return m_stamp; }
    void SetDefinitionStamp(int stamp) { m_stamp = stamp; }
    void ResetDefinitionStamp() { m_stamp = -1; }
    int GetMissingValue() const { return kMissingValue; }
    void SetMissingCount(int n) { m_missingCount = n; }
    int GetMissingCount() const { return m_missingCount; }
    void SetGapCount(int n) { m_gapCount = n; }
    int GetGapCount() const { return m_gapCount; }

private:
    QString m_name;
    std::vector<double, TLineAlignedAllocator<double>> m_values;
    TDataDefinition* m_definition = nullptr;
    bool m_variant = false;
    int m_stamp = -1;
    bool m_outOfDate = true;
    int m_missingCount = 0;
    int m_gapCount = 0;
    double m_minimum = 0, m_maximum = 0, m_total = 0, m_totalAbs = 0;
    bool m_statsStale = true;
};

using TValueListPtr = std::shared_ptr<TAdvChartValueList>;

} // namespace qy
