#pragma once
// The texts and decisions of the batch window that need no window: the
// time-stamp label, the large-file question, the end-of-run report and the
// count of a configuration's rows in the batch tree's filter bar.

#include "core/Formats.h"

#include <QString>

namespace qy {

class TBatchFormatSettings;

// "Last run on dd/mm/yyyy at h:nn", or "This batch process has not been run"
// for a timestamp of 0.
QString BatchTimeStampText(TDateTime timestamp);

// Daily runs that write one file per output or one combined file pass
// through large temporary files first: the user is asked before they start.
bool BatchNeedsLargeFileWarning(const TBatchFormatSettings& format);
QString BatchLargeFileWarningText();

// The end-of-run report: "Finished 00hrs 12mins 07secs", where the results
// are, and the question whether to show them. Only the hours past whole days
// are shown.
QString BatchCompletionReportText(qint64 elapsedSeconds, const QString& outputFolder);

// What the window says after STOP.
QString BatchCancelledText(int finished, int total);

} // namespace qy
