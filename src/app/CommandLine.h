#pragma once
// The program's command line: which road to take and what it carries.
//
//   -b<index>   run batch configuration <index> of a project with no window
//   -p<path>    the project file of the batch road
//   -m          windowed road without the start-up notice
//
// Switches are case-sensitive and matched anywhere inside an item.

#include <QString>
#include <QStringList>

namespace qy {

struct TCommandLine
{
    bool Batch = false;      // the whole text holds "-b"
    bool SkipNotice = false; // the whole text holds "-m"
    int BatchIndex = -1;     // -1 when the batch item carries no integer
    QString ProjectPath;     // empty when no "-p" item was given
    // Windowed road: the first item that is not a switch (a project to open).
    QString OpenPath;
};

// Reads the command-line text (without the program path). Items are split as
// comma text: blanks and commas separate, a double quote at the start of an
// item groups up to its closing quote.
TCommandLine ParseCommandLine(const QString& text);

// Rebuilds the command-line text from the arguments the system split
// (without the program path): an argument holding a blank, comma or quote is
// quoted as a whole, so it stays one item.
QString JoinArguments(const QStringList& arguments);

// The usage line of the batch road.
QString BatchUsage();

// Writes the text on standard error, ending it with its own line break.
void WriteErrorLine(const QString& text);

// The file name of the windowed program, which lives beside the batch
// program: the batch road loads no window library, so the windows are a
// program of their own that the command hands over to.
QString WindowProgramName();

// A write past the process's file-size limit (ulimit -f) would end the
// program at once with SIGXFSZ, leaving ".part" files and no message; with
// the signal ignored the write fails with its error (EFBIG) and is reported
// as a full disk is. Both programs call this first.
void IgnoreFileSizeLimitSignal();

// Whether a window can be shown: a platform was chosen, or a display is
// there; and what the program says when none can.
bool DisplayAvailable();
QString NoDisplayText();

} // namespace qy
