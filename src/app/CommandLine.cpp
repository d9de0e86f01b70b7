/*
 * Turns the command-line text into a TCommandLine and supplies the messages and platform checks
 * used around start-up. ParseCommandLine settles the batch question first, and then reads either a
 * path to open or the batch index and project path. JoinArguments produces text in the comma form
 * that ParseCommandLine splits.
 */
#include "CommandLine.h"

#include "core/Formats.h"

#include <csignal>
#include <cstdio>

namespace qy {

TCommandLine ParseCommandLine(const QString& text)
{
    TCommandLine cl;
    cl.Batch = text.contains(QLatin1String("-b"));
    cl.SkipNotice = text.contains(QLatin1String("-m"));
    if (!cl.Batch) {
        for (const QString& item : SplitCommaText(text)) {
            const QString trimmed = item.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('-'))) {
                cl.OpenPath = trimmed;
                break;
            }
        }
        // The windowed road ends here, with BatchIndex at -1 and ProjectPath empty.
        return cl;
    }

    QString batchItem, projectItem;
    // When a switch is repeated, the last item with it wins.
    for (const QString& item : SplitCommaText(text)) {
        if (item.contains(QLatin1String("-b")))
            batchItem = item.trimmed();
        else if (item.contains(QLatin1String("-p")))
            projectItem = item.trimmed();
    }
    if (batchItem.size() >= 2) {
        bool ok = false;
        // The two switch characters are cut off: "-b3" gives 3, while "-b" or "-bx" fails to
        // convert and gives -1.
        const int index = batchItem.mid(2).toInt(&ok);
        cl.BatchIndex = ok ? index : -1;
    }
    if (projectItem.size() >= 2)
        cl.ProjectPath = projectItem.mid(2);
    return cl;
}

QString JoinArguments(const QStringList& arguments)
{
    return JoinCommaText(arguments);
}

QString BatchUsage()
{
    return QStringLiteral("usage: quillaby -b<batch configuration index> -p<project file>   "
                          "(no blank after \"-b\" or \"-p\")");
}

void WriteErrorLine(const QString& text)
{
    QString line = text;
    if (!line.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void IgnoreFileSizeLimitSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

QString WindowProgramName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("quillaby-window.exe");
#else
    return QStringLiteral("quillaby-window");
#endif
}

bool DisplayAvailable()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // A platform set in QT_QPA_PLATFORM counts even without a display, since Qt can run on one
    // that needs none, such as offscreen.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

QString NoDisplayText()
{
    // mid(7) drops the leading "usage: ".
    return QStringLiteral("quillaby: there is no display to open the window on (DISPLAY is not set).\n") +
           QStringLiteral("To run a batch configuration without a window: ") + BatchUsage().mid(7);
}

} // namespace qy
