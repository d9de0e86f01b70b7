#pragma once
// CritSection: a thin owner of one mutex, with a scoped lock.

#include <mutex>

namespace qy {

class CritSection
{
public:
    CritSection() = default;
    CritSection(const CritSection&) = delete;
    CritSection& operator=(const CritSection&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    std::mutex& Native() { return m_mutex; }

private:
    std::mutex m_mutex;
};

// Enters the section on construction and leaves it on destruction.
class CritSectionLock
{
public:
    explicit CritSectionLock(CritSection& cs) : m_cs(cs) { m_cs.Enter(); }
    ~CritSectionLock() { m_cs.Leave(); }
    CritSectionLock(const CritSectionLock&) = delete;
    CritSectionLock& operator=(const CritSectionLock&) = delete;

private:
    CritSection& m_cs;
};

} // namespace qy
