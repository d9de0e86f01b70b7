/*
 * Passes the model's messages to the installed notifier, or to one that writes to standard error
 * when none is installed.
 */
#include "Notifier.h"

#include <QMutex>
#include <cstdio>

namespace qy {

namespace {
QMutex g_notifierMutex;
// Both callers hold g_notifierMutex while they read or replace this pointer.
std::shared_ptr<INotifier>& Installed()
{
    static std::shared_ptr<INotifier> notifier;
    return notifier;
}
TStdErrNotifier& Fallback()
{
    static TStdErrNotifier notifier;
    return notifier;
}
} // namespace

void TStdErrNotifier::ShowMessage(TMessageKind kind, const QString& text)
{
    const char* prefix = kind == TMessageKind::Error     ? "Error: "
                         : kind == TMessageKind::Warning ? "Warning: "
                                                         : "";
    // The temporary UTF-8 bytes live until the call ends, which is long enough for fprintf.
    std::fprintf(stderr, "%s%s\n", prefix, text.toUtf8().constData());
    std::fflush(stderr);
}

INotifier& Notifier()
{
    QMutexLocker lock(&g_notifierMutex);
    if (auto& n = Installed())
        return *n;
    return Fallback();
}

void SetNotifier(std::shared_ptr<INotifier> notifier)
{
    QMutexLocker lock(&g_notifierMutex);
    Installed() = std::move(notifier);
}

} // namespace qy
