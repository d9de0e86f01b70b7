#pragma once
// TMemoryWatch: whether the process ran out of memory while one lived.
//
// A reader that builds a large tree (a project of many simulations) catches
// every exception at many levels and carries on with what it has; an
// allocation that fails part way would then leave a tree that looks whole
// but is not. While a watch lives, each failed allocation through operator
// new is counted before it throws std::bad_alloc as it always does, so the
// reader can tell, at its end, that what it read is incomplete and refuse
// it with the reason.
//
// The count is process-wide (an allocation may fail on any thread); watches
// may nest. Create and destroy a watch on one thread.

#include <new>

namespace qy {

class TMemoryWatch
{
public:
    TMemoryWatch();
    ~TMemoryWatch();
    TMemoryWatch(const TMemoryWatch&) = delete;
    TMemoryWatch& operator=(const TMemoryWatch&) = delete;

    // Some allocation failed since the watch began.
    bool RanOut() const;

private:
    std::new_handler m_previous;
    unsigned long m_start;
};

} // namespace qy
