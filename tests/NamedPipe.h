#pragma once
// A named pipe (mkfifo) in a test, where a file is expected, and a guard
// that keeps a wrong reader from hanging the test: a reader that opens the
// pipe waits for a writer, so after `bound` the guard opens the writer side
// and closes it again, which lets such a reader go on (to an empty read)
// and the test fail on WaitedOn() instead of never ending.
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TNamedPipe
{
public:
    explicit TNamedPipe(const QString& path, std::chrono::milliseconds bound = std::chrono::seconds(5))
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_guard = std::thread([this, bound] { Guard(bound); });
    }
    ~TNamedPipe()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_guard.join();
        ::unlink(m_path.constData());
    }
    TNamedPipe(const TNamedPipe&) = delete;
    TNamedPipe& operator=(const TNamedPipe&) = delete;

    bool Made() const { return m_made; }
    // The guard had to open the writer side: something waited on the pipe.
    bool WaitedOn() const { return m_waitedOn.load(); }

private:
    void Guard(std::chrono::milliseconds bound)
    {
        const auto until = std::chrono::steady_clock::now() + bound;
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(50));
            if (m_stop || std::chrono::steady_clock::now() < until)
                continue;
            // Succeeds only while a reader has the pipe open (or waits to).
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_waitedOn = true;
                ::close(fd);
            }
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_waitedOn{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false; // guarded by m_lock
    std::thread m_guard;
};
