#include "ValueList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qy {

TAdvChartValueList::TAdvChartValueList(const QString& name) : m_name(name) {}

void TAdvChartValueList::SetValueCount(int count, bool recalculate)
{
    const size_t kept = m_values.size();
    m_values.resize(count > 0 ? static_cast<size_t>(count) : 0);
    if (m_values.size() > kept)
        std::fill(m_values.begin() + static_cast<std::ptrdiff_t>(kept), m_values.end(), 0.0);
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
#if defined(__SSE2__)
        // Written out, as the compiler turns the selections below back into
        // branches, which guess wrong on a record's values. A missing value
        // takes part as +inf in the minimum and -inf in the maximum, which
        // leave either as it was: MINSD (MAXSD) answers its first operand
        // only when that is the smaller (larger). The totals are the two
        // halves of one register.
        const double* const values = m_values.data();
        const __m128d missing = _mm_set1_pd(kMissingValue);
        const __m128d noneBelow = _mm_set_sd(std::numeric_limits<double>::infinity());
        const __m128d noneAbove = _mm_set_sd(-std::numeric_limits<double>::infinity());
        const __m128d nothing = _mm_set1_pd(-0.0);
        // The first half as it is, the second without its sign.
        const __m128d valueAndMagnitude = _mm_castsi128_pd(_mm_set_epi64x(0x7FFFFFFFFFFFFFFF, -1));
        __m128d least = _mm_set_sd(lo), most = _mm_set_sd(hi);
        __m128d totals = _mm_set_pd(totalAbs, total);
        for (++i; i < n; ++i) {
            const __m128d v = _mm_load1_pd(values + i);
            const __m128d present = _mm_cmpneq_pd(v, missing);
            least = _mm_min_sd(_mm_or_pd(_mm_and_pd(present, v), _mm_andnot_pd(present, noneBelow)), least);
            most = _mm_max_sd(_mm_or_pd(_mm_and_pd(present, v), _mm_andnot_pd(present, noneAbove)), most);
            totals = _mm_add_pd(totals, _mm_or_pd(_mm_and_pd(present, _mm_and_pd(v, valueAndMagnitude)),
                                                  _mm_andnot_pd(present, nothing)));
        }
        lo = _mm_cvtsd_f64(least);
        hi = _mm_cvtsd_f64(most);
        total = _mm_cvtsd_f64(totals);
        totalAbs = _mm_cvtsd_f64(_mm_unpackhi_pd(totals, totals));
#else
        for (++i; i < n; ++i) {
            const double v = m_values[i];
            const bool present = v != kMissingValue;
            lo = present && v < lo ? v : lo;
            hi = present && v > hi ? v : hi;
            total += present ? v : -0.0;
            totalAbs += present ? std::fabs(v) : -0.0;
        }
#endif
        m_minimum = lo;
        m_maximum = hi;
        m_total = total;
        m_totalAbs = totalAbs;
    }
    m_statsStale = false;
}

} // namespace qy
