#pragma once
// Restricts the calling thread (and the threads it starts) to its first
// `count` allowed processors for the scope's lifetime, then restores its
// previous set. Linux only.

#include <sched.h>

namespace qy::test {

class ProcessorAffinityScope
{
public:
    explicit ProcessorAffinityScope(int count)
    {
        CPU_ZERO(&m_saved);
        m_ok = sched_getaffinity(0, sizeof(m_saved), &m_saved) == 0 && CPU_COUNT(&m_saved) >= count;
        if (!m_ok)
            return;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &m_saved)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        m_ok = sched_setaffinity(0, sizeof(narrowed), &narrowed) == 0;
    }
    ~ProcessorAffinityScope()
    {
        if (m_ok)
            sched_setaffinity(0, sizeof(m_saved), &m_saved);
    }
    ProcessorAffinityScope(const ProcessorAffinityScope&) = delete;
    ProcessorAffinityScope& operator=(const ProcessorAffinityScope&) = delete;

    // False when the process has fewer processors than asked or the set could not be changed.
    bool Applied() const { return m_ok; }

private:
    cpu_set_t m_saved;
    bool m_ok = false;
};

} // namespace qy::test
