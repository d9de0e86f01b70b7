/*
 * Composes the batch window's messages from plain values and decides whether a format calls for
 * the large-file question. The functions keep no state and can be called in any order.
 */
#include "batch/BatchWindowTexts.h"

#include "batch/BatchFormat.h"
#include "batch/BatchTypes.h"

#include <QDateTime>

namespace qy {

QString BatchTimeStampText(TDateTime timestamp)
{
    if (timestamp == 0)
        return QStringLiteral("This batch process has not been run");
    const QDateTime moment = DateTimeToQDateTime(timestamp);
    return QStringLiteral("Last run on ") + moment.date().toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" at ") + moment.time().toString(QStringLiteral("h:mm"));
}

// Both conditions must hold: a combined file with monthly steps needs no question, nor does a
// daily run with one file per simulation.
bool BatchNeedsLargeFileWarning(const TBatchFormatSettings& format)
{
    return (format.GetLayout() == kBatchPerOutput || format.GetLayout() == kBatchCombined) &&
           format.GetTimeStep() == kBatchDaily;
}

QString BatchLargeFileWarningText()
{
    return QStringLiteral("WARNING!! The format you have chosen can result in very large file-sizes.\n Note that "
                          "there will be a long pause at the end of the batch process while temporary-binary "
                          "files are converted to ASCII.\nClick OK to proceed.");
}

QString BatchCompletionReportText(qint64 elapsedSeconds, const QString& outputFolder)
{
    // A negative time counts as 0, and whole days are dropped: 90061 seconds are one day and 3661
    // seconds, shown as 01hrs 01mins 01secs.
    const qint64 seconds = qMax<qint64>(0, elapsedSeconds) % 86400;
    // Pads to two digits with a leading zero, so 7 becomes "07".
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("Finished ") + two(seconds / 3600) + QStringLiteral("hrs ") + two(seconds / 60 % 60) +
           QStringLiteral("mins ") + two(seconds % 60) + QStringLiteral("secs\nResults are saved in ") +
           outputFolder + QStringLiteral("\n\nShow new datafiles in the file manager???");
}

QString BatchCancelledText(int finished, int total)
{
    // Each arg() fills the lowest-numbered marker left, so the finished count must come before the
    // total.
    return QStringLiteral("Batch-process cancelled and reset.\n%1 of %2 simulations finished; their files are "
                          "complete.")
        .arg(finished)
        .arg(total);
}

} // namespace qy
