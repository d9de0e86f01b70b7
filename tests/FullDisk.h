#pragma once
// A full disk for the length of a scope. While a TFullDisk lives, no file of
// this process can grow past `room` bytes: the write that would pass it fails
// (EFBIG, the way a full file system fails it with ENOSPC) instead of
// stopping the process. Files already longer than that are left as they are.
#include <csignal>
#include <sys/resource.h>

class TFullDisk
{
public:
    explicit TFullDisk(rlim_t room = 16)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};
