/*
 * Gathers the main window's decisions that can be computed from plain values: which input tabs
 * show, what the caption bar says and where its parts lie, which folder the program starts from,
 * and how panels and dialogs are sized and placed. The drawing is left to the caller.
 * TMainWindowOptions moves its fields to and from the settings through key tables, and
 * DetermineRootDirectory combines StartupCheckPasses with InstallationDirectoryQuestion and asks
 * the user through a callback.
 */
#include "MainWindowRules.h"

#include "core/SettingsTable.h"
#include "project/ProgramManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace qy {

// The flags stand in the page order of kInputPages, so a page added there needs a flag in each
// list here.
std::array<bool, kInputPageCount> VisibleInputTabs(TOutputPageKind kind)
{
    switch (kind) {
    case TOutputPageKind::Sensitivity:
        return {false, false, false, true, false};
    case TOutputPageKind::Batch:
        return {false, false, false, false, true};
    case TOutputPageKind::Report:
        return {true, true, false, false, false};
    case TOutputPageKind::Analysis:
    case TOutputPageKind::None:
        break;
    }
    return {true, true, true, false, false};
}

namespace {
constexpr TInputPageStyle kInputPages[kInputPageCount] = {
    {"Scenarios", 0xFFC082, 0xFF8000, 0xFF8000, false},
    {"Database", 0x48CBF7, 0x499FF5, 0x499FF5, true},
    {"Outputs", 0x00DD00, 0x008000, 0x008000, false},
    {"Sensitivity Analyses", 0xFF00FF, 0xFF00FF, 0xFF00FF, false},
    {"Batch Processes", 0xFF8080, 0xFF8080, 0xFF8080, false},
};

// Each entry holds two texts parted by '|', and OutputTabHint returns both together. The index is
// the output tab's number.
constexpr const char* kOutputTabHints[kOutputTabCount] = {
    "Generate report|View reports of selected simulations",
    "Explore time-series data|Explore time-series data",
    "View water-balance summaries|View annual, in-crop and in-fallow water balance summaries",
    "View monthly statistics|View the monthly statistics for selected time-series",
    "Generate probability distributions|Generate probability distributions for selected time-series",
    "Generate scatter-plots|Generate scatter-plots for by dragging and dropping time-series",
    "Run sensitivity analyses|Set up and run sensitivity analyses of selected parameters",
    "Run batch process|Create and run batch process",
};
} // namespace

const TInputPageStyle* InputPageStyle(int page)
{
    if (page < 0 || page >= kInputPageCount)
        return nullptr;
    return &kInputPages[page];
}

QString OutputTabHint(int tab)
{
    if (tab < 0 || tab >= kOutputTabCount)
        return {};
    return QString::fromLatin1(kOutputTabHints[tab]);
}

TCaptionBarAreas CaptionBarAreas(int width, int height)
{
    TCaptionBarAreas a;
    // A QRect built from two points includes both corners, hence the -1 terms. For width 805 the
    // bar spans 0 to 799, the progress bar 600 to 799 and the text 5 to 594, which leaves 595 to
    // 599 free.
    a.bar = QRect(QPoint(0, 0), QPoint(width - 5 - 1, height - 1));
    const int right = a.bar.left() + a.bar.width();
    // The progress bar takes the right-most 200 pixels; the text ends 5 before it.
    a.progress = QRect(QPoint(right - 200, 0), QPoint(right - 1, height - 1));
    a.text = QRect(QPoint(5, 0), QPoint(a.progress.left() - 5 - 1, height - 1));
    return a;
}

bool InVerificationHotZone(int x, int barWidth, int imageWidth)
{
    // With a bar of 800 and an image of 20 the limit is 778, so 779 is the first x inside.
    return x > barWidth - imageWidth - 2;
}

TCaptionBarContent CaptionBarContent(const TProgramManager& program, int fileProgress, int outputWidth,
                                     int outputHeight)
{
    TCaptionBarContent content;
    // The order sets the priority: loading files hides a manager's status, and a status hides the
    // output size. With none of them the content keeps its defaults.
    if (program.IsBusy() && fileProgress != 100) {
        content.kind = TCaptionBarContent::TKind::LoadingFiles;
        content.text = QStringLiteral("Loading attached datafiles");
        content.percent = fileProgress;
    } else if (program.CurrentManagerHasStatus()) {
        content.kind = TCaptionBarContent::TKind::Status;
        content.text = program.GetCurrentManagerStatusText();
        content.percent = program.GetCalculationProgress();
    } else if (IOutputManager* manager = program.GetCurrentAnalysisManager();
               manager && manager == program.GetAnalysisManager() &&
               program.GetAnalysisManager()->GetCurrentAnalysisIndex() >= 0) {
        // The condition can call the analysis manager without a null check of its own, because it
        // has just matched a non-null current manager.
        content.kind = TCaptionBarContent::TKind::OutputSize;
        content.text = QStringLiteral("Output Size: ") + QString::number(outputWidth) + QLatin1Char('x') +
                       QString::number(outputHeight);
    }
    return content;
}

bool TProgressCounter::SetPosition(int steps)
{
    m_position = steps;
    // With no known maximum there is no percentage, so each call reports a change and the division
    // is avoided.
    if (m_maximum <= 0)
        return true;
    // With a maximum of 200, step 3 gives 1.5, cut to 1, and step 5 gives 2.5, cut to 2. A call
    // that stays on the same whole percent returns false.
    const int percent = static_cast<int>(static_cast<double>(steps) / m_maximum * 100.0);
    if (percent == m_percent)
        return false;
    m_percent = percent;
    return true;
}

namespace {

// A missing key keeps what the window has (its design size, state and panel width).
constexpr TSettingsKey<TMainWindowOptions> kMainKeys[] = {
    {"Width", &TMainWindowOptions::width},
    {"Height", &TMainWindowOptions::height},
    {"WindowState", &TMainWindowOptions::windowState},
    {"InputPanelWidth", &TMainWindowOptions::inputPanelWidth},
    {"AutoloadLastProjectOnStartup", &TMainWindowOptions::autoloadLastProject},
};

constexpr TSettingsKey<TMainWindowOptions> kSimulationKeys[] = {
    {"Force2011CurveNoFn", &TMainWindowOptions::force2011CurveNoFn},
    {"TreatMissingAsZeros", &TMainWindowOptions::treatMissingAsZeros},
};

} // namespace

// Read and Write pass the same two tables, so an option listed there is both loaded and saved
// under one name.
void TMainWindowOptions::Read(QSettings& settings)
{
    LoadSettings(settings, QStringLiteral("Main"), kMainKeys, *this);
    LoadSettings(settings, QStringLiteral("Simulation"), kSimulationKeys, *this);
}

void TMainWindowOptions::Write(QSettings& settings) const
{
    SaveSettings(settings, QStringLiteral("Main"), kMainKeys, *this);
    SaveSettings(settings, QStringLiteral("Simulation"), kSimulationKeys, *this);
}

QString StartupNoticeText()
{
    return QStringList{
        QStringLiteral("Welcome to Quillaby V5.49.03 beta."),
        QStringLiteral("This is a beta version of the software and as such is still undergoing testing. It could, "
                       "and probably does, contain bugs and errors! Please report any problems to the Quillaby "
                       "support desk of the Tarnwick Authority."),
        QString(),
        QStringLiteral("THIS SOFTWARE PACKAGE IS PROVIDED \"AS IS\", WITHOUT WARRANTIES OF ANY KIND, EXPRESS OR "
                       "IMPLIED."),
        QString(),
        QStringLiteral("IN NO EVENT SHALL THE AUTHORS BE LIABLE FOR ANY DIRECT, SPECIAL, INDIRECT OR CONSEQUENTIAL "
                       "DAMAGES RESULTING FROM LOSS OF USE, DATA OR PROFITS."),
        QString(),
        QStringLiteral("Do you agree to this, and wish to continue using the program?")}
        .join(QLatin1Char('\n'));
}

namespace {
QString WithoutTrailingSeparator(QString path)
{
    // Takes off one separator at most and leaves a lone "/" as it is, since that would become
    // empty.
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}
} // namespace

QString InstallationDirectoryQuestion(const QString& startDirectory, const QString& installationDirectory,
                                      Qt::CaseSensitivity caseRule)
{
    const QString installation = WithoutTrailingSeparator(installationDirectory);
    // An empty answer means there is nothing to ask: no installation folder is known, or both
    // paths are the same text once a closing separator is gone, as with "/opt/q/" and "/opt/q".
    if (installation.isEmpty() || installation.compare(WithoutTrailingSeparator(startDirectory), caseRule) == 0)
        return {};
    return QStringLiteral("It appears you are running Quillaby from a different directory than that in which "
                          "Quillaby is installed. This could be because you have created a desktop short-cut "
                          "and have not specified the \"initial directory\".\n\nYour Quillaby startup directory "
                          "is:  ") +
           startDirectory + QStringLiteral("\nYour Quillaby \"installation\" directory is:  ") + installation +
           QStringLiteral("\n\nDo you wish for Quillaby to \"startup\" from the installation directory??");
}

// One program file found in the folder is enough; an empty list of names fails.
bool StartupCheckPasses(const QString& directory, const QStringList& programFileNames)
{
    const QDir folder(directory);
    for (const QString& name : programFileNames)
        if (!name.isEmpty() && QFileInfo(folder.filePath(name)).isFile())
            return true;
    return false;
}

QString DetermineRootDirectory(const QString& startDirectory, const QString& installationDirectory,
                               const QStringList& programFileNames,
                               const std::function<bool(const QString& question)>& ask)
{
    const bool startHoldsProgram = StartupCheckPasses(startDirectory, programFileNames);
    // The installation folder is unset or holds no program. The start folder wins if it holds one
    // or if no installation folder is set; otherwise the installation folder is returned although
    // neither passed the check.
    if (installationDirectory.isEmpty() || !StartupCheckPasses(installationDirectory, programFileNames))
        return startHoldsProgram || installationDirectory.isEmpty() ? startDirectory : installationDirectory;
    const QString question = InstallationDirectoryQuestion(startDirectory, installationDirectory);
    // Without a question, a start folder that holds the program, or a callback, there is no choice
    // to offer. The installation folder, known by now to hold the program, is taken.
    if (question.isEmpty() || !startHoldsProgram || !ask)
        return installationDirectory;
    return ask(question) ? installationDirectory : startDirectory;
}

int InputFilterFormHeight(int titleHeight, int rowsHeight, int mainWindowHeight)
{
    return std::min(titleHeight + rowsHeight + 6, mainWindowHeight);
}

QString HelpFilePath(const QString& rootDirectory)
{
    return QDir(rootDirectory).filePath(QStringLiteral("Help/Quillaby.html"));
}

QUrl HelpTopicUrl(const QString& rootDirectory, int topic)
{
    // Made absolute first, because a file URL built from a relative path does not locate the file.
    QUrl url = QUrl::fromLocalFile(QDir(rootDirectory).absoluteFilePath(QStringLiteral("Help/Quillaby.html")));
    // Topic 12 adds the fragment "topic-12"; 0 or less adds none.
    if (topic > 0)
        url.setFragment(QStringLiteral("topic-") + QString::number(topic));
    return url;
}

QString ExperimentalCurveNumberWarning()
{
    return QStringLiteral("WARNING! It is NOT recomended that you use the Experimental Curve Number Function - "
                          "You currently have this option turned on. Are you sure you wish to continue using "
                          "this Function??");
}

} // namespace qy

namespace qy {

int FitInputPanelWidth(int wanted, int total, int smallScreen, int minimum)
{
    // Without a usable total there is nothing to cap against, so only the minimum applies.
    if (total <= 0)
        return std::max(wanted, minimum);
    // The half on small screens stands over the minimum.
    const int cap = total <= smallScreen ? total / 2 : total;
    // The minimum is capped too, so it cannot push the panel past the cap. Total 800 with
    // smallScreen 1024, wanted 600 and minimum 450 gives a cap of 400 and the answer 400; with
    // total 1600, wanted 300 gives 450.
    return std::max(std::min(wanted, cap), std::min(minimum, cap));
}

} // namespace qy

namespace qy {

QPoint CentredDialogPosition(const QRect& dialog, const QRect& owner, const QRect& available)
{
    QPoint topLeft =
        owner.topLeft() + QPoint((owner.width() - dialog.width()) / 2, (owner.height() - dialog.height()) / 2);
    if (available.isValid()) {
        // right() and bottom() name the last pixel inside, hence the + 1. The left and top limits
        // come last, so a dialog too large for the area keeps its top left corner in view: 1200
        // wide in an area from 0 to 999, x is first held to -200 and then raised to 0.
        topLeft.setX(std::min(topLeft.x(), available.right() + 1 - dialog.width()));
        topLeft.setY(std::min(topLeft.y(), available.bottom() + 1 - dialog.height()));
        topLeft.setX(std::max(topLeft.x(), available.left()));
        topLeft.setY(std::max(topLeft.y(), available.top()));
    }
    return topLeft;
}

} // namespace qy
