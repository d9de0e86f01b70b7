#include "ValueList.h"

#include <cmath>

namespace qy {

TAdvChartValueList::TAdvChartValueList(const QString& name) : m_name(name) {}

void TAdvChartValueList::SetValueCount(int count, bool recalculate)
{
    m_values.resize(count > 0 ? static_cast<size_t>(count) : 0, 0.0);
    if (recalculate)
        RecalcStats();
    else
        m_statsStale = true;
}

void TAdvChartValueList::RecalcStats()
{
    m_minimum = m_maximum = m_total = m_totalAbs = 0;
    const size_t n = m_values.size();
    size_t i = 0;
    while (i < n && m_values[i] == kMissingValue)
        ++i;
    if (i < n) {
        double lo = m_values[i], hi = lo, total = lo, totalAbs = std::fabs(lo);
        // Without branches: a missing value changes neither extreme and adds
        // -0.0 to the totals, which leaves every sum as it was (a total of
        // -0.0 too). The sums keep their order, so they are the same to the bit.
        for (++i; i < n; ++i) {
            const double v = m_values[i];
            const bool present = v != kMissingValue;
            lo = present && v < lo ? v : lo;
            hi = present && v > hi ? v : hi;
            total += present ? v : -0.0;
            totalAbs += present ? std::fabs(v) : -0.0;
        }
        m_minimum = lo;
        m_maximum = hi;
        m_total = total;
        m_totalAbs = totalAbs;
    }
    m_statsStale = false;
}

} // namespace qy
