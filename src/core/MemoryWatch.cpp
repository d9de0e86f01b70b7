/*
 * Counts failed allocations in a new-handler, so that a watch can compare the count with the one
 * it started from.
 */
#include "MemoryWatch.h"

#include <atomic>

namespace qy {

namespace {
std::atomic<unsigned long> g_failures{0};

void CountAndThrow()
{
    g_failures.fetch_add(1, std::memory_order_relaxed);
    throw std::bad_alloc();
}
} // namespace

TMemoryWatch::TMemoryWatch()
    : m_previous(std::set_new_handler(&CountAndThrow)), m_start(g_failures.load(std::memory_order_relaxed))
{
}

// Nested watches must end in reverse order, since each puts back the handler it found.
TMemoryWatch::~TMemoryWatch()
{
    std::set_new_handler(m_previous);
}

bool TMemoryWatch::RanOut() const
{
    return g_failures.load(std::memory_order_relaxed) != m_start;
}

} // namespace qy
