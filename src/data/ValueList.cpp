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
        for (++i; i < n; ++i) {
            const double v = m_values[i];
            if (v == kMissingValue)
                continue;
            if (v < lo)
                lo = v;
            else if (v > hi)
                hi = v;
            total += v;
            totalAbs += std::fabs(v);
        }
        m_minimum = lo;
        m_maximum = hi;
        m_total = total;
        m_totalAbs = totalAbs;
    }
    m_statsStale = false;
}

} // namespace qy
