#pragma once
// The main window's rules that need no window: which input tabs each output
// page offers and how each input page is presented, the output tabs' hints,
// the caption bar's areas, the progress box's percent, and the window
// options kept in the per-user settings. The widgets in widgets/ only apply
// them.

#include "core/Tools.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <functional>

class QSettings;

namespace qy {

class TProgramManager;

// The kind of output manager that is current.
enum class TOutputPageKind
{
    None,
    Report,
    Analysis,
    Sensitivity,
    Batch
};

inline constexpr int kInputPageCount = 5;
inline constexpr int kOutputTabCount = 8;

// Which of the five input tabs ("Scenarios", "Database", "Outputs",
// "Sensitivity Analyses", "Batch Processes") a page offers.
std::array<bool, kInputPageCount> VisibleInputTabs(TOutputPageKind kind);

// How an input page is presented: the selected tab's gradient, the tabs' text
// colour (0xBBGGRR) and whether the filter button shows.
struct TInputPageStyle
{
    const char* caption;
    TColor gradientFrom;
    TColor gradientTo;
    TColor textColour;
    bool filterButton;
};
// Null outside 0 to 4.
const TInputPageStyle* InputPageStyle(int page);

// The hint of an output tab ("tooltip|long hint"); empty outside 0 to 7.
QString OutputTabHint(int tab);

// The areas of the caption bar of the given size: the bar R (5 pixels short
// of the right edge), the progress area P at its right end and the text area
// T left of it.
struct TCaptionBarAreas
{
    QRect bar, progress, text;
};
TCaptionBarAreas CaptionBarAreas(int width, int height);
// The verification hot zone: the right-most (image width + 2) pixels.
bool InVerificationHotZone(int x, int barWidth, int imageWidth = 20);

// What the caption bar shows at its right, the first that applies: the
// data files being loaded (while the program is busy and their progress is
// not 100), the current output manager's status with the calculation
// progress, or the size of the current analysis's display area.
struct TCaptionBarContent
{
    enum class TKind
    {
        Nothing,
        LoadingFiles,
        Status,
        OutputSize
    };
    TKind kind = TKind::Nothing;
    QString text;
    int percent = 0;
};
TCaptionBarContent CaptionBarContent(const TProgramManager& program, int fileProgress, int outputWidth,
                                     int outputHeight);

// The progress box's percent: a maximum of steps and the position.
class TProgressCounter
{
public:
    void SetMaxValue(int steps) { m_maximum = steps; }
    int GetMaxValue() const { return m_maximum; }
    // Stores the position; true when the shown percent changed (the bar
    // then repaints). Without a maximum the percent stays and the answer is
    // true: the bar repaints as it is.
    bool SetPosition(int steps);
    bool StepIt() { return SetPosition(m_position + 1); }
    int GetPosition() const { return m_position; }
    // Sets the shown percent directly (the sensitivity pass's messages).
    void SetPercent(int percent) { m_percent = percent; }
    int GetPercent() const { return m_percent; }

private:
    int m_maximum = 0;
    int m_position = 0;
    int m_percent = 0;
};

// The main window's options in the per-user settings, sections "Main" and
// "Simulation". Values absent from the settings keep what the window has.
struct TMainWindowOptions
{
    enum TState
    {
        Normal = 0,
        Minimised = 1,
        Maximised = 2
    };
    int width = 640;
    int height = 480;
    int windowState = Normal;
    int inputPanelWidth = 0;
    bool autoloadLastProject = true;
    bool force2011CurveNoFn = false;
    bool treatMissingAsZeros = false;

    void Read(QSettings& settings);
    // Writes the size as given: the caller passes the normal size while the
    // window is maximised or minimised.
    void Write(QSettings& settings) const;
    bool operator==(const TMainWindowOptions&) const = default;
};

// The start-up notice's text (shown with Yes and No before the window opens).
QString StartupNoticeText();

// How the file system compares file names.
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// The question asked when the program starts in another folder than the
// one it is installed in; empty when no question is needed (no
// installation folder known, or the two folders are the same but for one
// trailing separator). Folders are compared as the file system does: letter case counts except on
// Windows. The question shows both folders as they are spelt.
QString InstallationDirectoryQuestion(const QString& startDirectory, const QString& installationDirectory,
                                      Qt::CaseSensitivity caseRule = kFileNameCase);
// Whether one of the program's file names is in the folder.
bool StartupCheckPasses(const QString& directory, const QStringList& programFileNames);

// The folder the program starts from: the installation directory (the
// folder of the running executable, which always holds the program), unless
// the program is started in another folder that holds a copy of the program
// of its own. Only then does the choice mean something: `ask` is asked the
// installation-directory question, and No keeps the start folder. The
// answer is not kept, and a folder that holds no program is never chosen,
// so that no start from another folder ends the program.
QString DetermineRootDirectory(const QString& startDirectory, const QString& installationDirectory,
                               const QStringList& programFileNames,
                               const std::function<bool(const QString& question)>& ask);

// The program's help file: "Help/Quillaby.html" in the root directory (an
// HTML file, which every desktop opens; its topics are anchors "topic-N").
QString HelpFilePath(const QString& rootDirectory);
// The address that opens the help file at a topic; 0 opens its start.
QUrl HelpTopicUrl(const QString& rootDirectory, int topic);

// The question that confirms the experimental curve-number function (asked
// at start-up and when it is turned on; only Yes keeps it on).
QString ExperimentalCurveNumberWarning();

// The height of the input filter form: the title bar, the rows shown and 6
// pixels, at most the main window's height.
int InputFilterFormHeight(int titleHeight, int rowsHeight, int mainWindowHeight);

} // namespace qy

namespace qy {

// The credits form's animation, one step per tick: the heading's red level
// runs between 100 and 255 in steps of 5, turning at either end, and the
// bullet shows its pictures in turn.
class TCreditsAnimation
{
public:
    explicit TCreditsAnimation(int pictureCount) : m_pictures(pictureCount) {}
    void Tick()
    {
        m_level += m_step;
        if (m_level >= 255 || m_level <= 100)
            m_step = -m_step;
        if (m_pictures > 0)
            m_picture = (m_picture + 1) % m_pictures;
    }
    int GetHeadingLevel() const { return m_level; }
    int GetPicture() const { return m_picture; }

private:
    int m_pictures;
    int m_level = 150;
    int m_step = 5;
    int m_picture = 0;
};

} // namespace qy

namespace qy {

// The input panel's width in a work area `total` pixels wide: the width
// wanted, but on screens up to `smallScreen` pixels wide (1366 at 96 pixels
// per inch) never more than half the area, so that the output page keeps at
// least half; never below `minimum` (but for that half) nor beyond the area.
int FitInputPanelWidth(int wanted, int total, int smallScreen, int minimum);

} // namespace qy

namespace qy {

// Where a dialog of the frame `dialog` stands over its owner's frame `owner`:
// the top-left corner that puts the two centres together, moved as little
// as needed to keep the dialog on the screen area `available` (its top-left
// corner first, when the dialog is larger than the area).
QPoint CentredDialogPosition(const QRect& dialog, const QRect& owner, const QRect& available);

} // namespace qy
