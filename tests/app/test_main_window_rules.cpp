// The main window's rules that need no window: the input tabs each page
// offers, the caption bar's hot zone, the progress box's percent, the window
// options in the user settings and the start-up checks.

#include "SettingsRoundTrip.h"
#include "app/MainWindowRules.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;

TEST(MainWindowRules, InputTabsOfferedPerOutputPage)
{
    struct Case
    {
        TOutputPageKind kind;
        // One flag per input tab, by tab index; Sensitivity, for example, shows just the tab at
        // index 3.
        std::array<bool, 5> visible;
    } cases[] = {
        {TOutputPageKind::Sensitivity, {false, false, false, true, false}},
        {TOutputPageKind::Batch, {false, false, false, false, true}},
        {TOutputPageKind::Report, {true, true, false, false, false}},
        {TOutputPageKind::Analysis, {true, true, true, false, false}},
        {TOutputPageKind::None, {true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(VisibleInputTabs(c.kind), c.visible);
    }
    // Only the Database page has the filter button; pages past the tabs have no style.
    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(InputPageStyle(page)->filterButton, page == 1) << page;
    // Both ends are checked, so a caller may pass an index that is out of range but must test the
    // result for null before using it.
    EXPECT_EQ(InputPageStyle(5), nullptr);
    EXPECT_EQ(InputPageStyle(-1), nullptr);
}

TEST(MainWindowRules, OutputTabHintsAreTheirOwnAndNoneBeyondTheTabs)
{
    EXPECT_EQ(OutputTabHint(7), QStringLiteral("Run batch process|Create and run batch process"));
    EXPECT_FALSE(OutputTabHint(6).isEmpty());
    EXPECT_NE(OutputTabHint(6), OutputTabHint(7));
    // Index 7 is the last tab with a hint; the next one gives an empty string rather than an
    // error.
    EXPECT_TRUE(OutputTabHint(8).isEmpty());
}

TEST(MainWindowRules, CaptionBarAreasAndTheVerificationHotZone)
{
    const TCaptionBarAreas a = CaptionBarAreas(800, 23);
    EXPECT_EQ(a.bar.width(), 795);
    EXPECT_EQ(a.progress.width(), 200);
    EXPECT_EQ(a.progress.right(), a.bar.right());
    EXPECT_EQ(a.text.left(), 5);
    // QRect::right() is left + width - 1, the last pixel inside. The + 1 steps to the first pixel
    // outside the text, and 5 more pixels of gap lead to the progress area.
    EXPECT_EQ(a.text.right() + 1 + 5, a.progress.left());
    // The right-most 22 pixels of an 800-pixel bar.
    EXPECT_FALSE(InVerificationHotZone(778, 800));
    EXPECT_TRUE(InVerificationHotZone(779, 800));
}

TEST(MainWindowRules, ProgressCounterRepaintsOnlyOnAChangedPercent)
{
    TProgressCounter counter;
    // A starting percent that no step below produces, so that an unwanted recalculation would
    // show.
    counter.SetPercent(12);
    // Without a maximum the shown percent stays.
    EXPECT_TRUE(counter.SetPosition(5));
    EXPECT_EQ(counter.GetPercent(), 12);
    // From here on the percent is position * 100 / maximum with the fraction dropped: 1 of 3 gives
    // 33 and 2 of 3 gives 66, not 67.
    counter.SetMaxValue(3);
    struct Step
    {
        int position;
        bool repaint;
        int percent;
    } steps[] = {{1, true, 33}, {1, false, 33}, {2, true, 66}, {3, true, 100}};
    // The steps share one counter and must run in this order. Position 1 repaints the first time
    // because 12 becomes 33, and not the second time because 33 stays 33.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        EXPECT_EQ(counter.SetPosition(s.position), s.repaint);
        EXPECT_EQ(counter.GetPercent(), s.percent);
    }
}

TEST(MainWindowRules, WindowOptionsRoundTripAndAbsentValuesKeepTheWindowsOwn)
{
    QTemporaryDir dir;
    // An ini file in the temporary folder keeps the test away from the real user settings.
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    TMainWindowOptions defaults;
    defaults.width = 1280;
    defaults.height = 646;
    defaults.inputPanelWidth = 380;
    TMainWindowOptions read = defaults;
    // The file is still empty, so Read must leave each field as it was. The window relies on this:
    // it fills in its own sizes first and then lets stored values replace them.
    read.Read(settings);
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.height, 646);
    EXPECT_EQ(read.inputPanelWidth, 380);
    EXPECT_TRUE(read.autoloadLastProject);

    TMainWindowOptions written;
    written.width = 1000;
    written.height = 700;
    written.windowState = TMainWindowOptions::Maximised;
    written.inputPanelWidth = 300;
    written.autoloadLastProject = false;
    written.treatMissingAsZeros = true;
    written.Write(settings);
    // The state is stored as a number. Changing the numeric value of Maximised would make existing
    // settings files mean another state.
    EXPECT_EQ(settings.value(QStringLiteral("Main/WindowState")).toInt(), 2);
    // Reading starts from defaults whose sizes differ from the written ones, so 1000, 700 and 300
    // can only have come from the file.
    TMainWindowOptions back = defaults;
    back.Read(settings);
    EXPECT_EQ(back.width, 1000);
    EXPECT_EQ(back.height, 700);
    EXPECT_EQ(back.windowState, TMainWindowOptions::Maximised);
    EXPECT_EQ(back.inputPanelWidth, 300);
    EXPECT_FALSE(back.autoloadLastProject);
    EXPECT_TRUE(back.treatMissingAsZeros);
    EXPECT_FALSE(back.force2011CurveNoFn);
}

TEST(MainWindowRules, InstallationQuestionAndStartupCheck)
{
    // One trailing separator is dropped; letter case counts where the file system's does.
    EXPECT_TRUE(InstallationDirectoryQuestion(QStringLiteral("c:\\program files\\quillaby"),
                                              QStringLiteral("C:\\Program Files\\Quillaby\\"), Qt::CaseInsensitive)
                    .isEmpty());
    EXPECT_TRUE(InstallationDirectoryQuestion(QStringLiteral("/opt/Quillaby"), QStringLiteral("/opt/Quillaby/"),
                                              Qt::CaseSensitive)
                    .isEmpty());
    EXPECT_FALSE(InstallationDirectoryQuestion(QStringLiteral("/opt/quillaby"), QStringLiteral("/opt/Quillaby"),
                                               Qt::CaseSensitive)
                     .isEmpty());
    // An empty result means there is nothing to ask, and that includes an installation folder that
    // isn't known.
    EXPECT_TRUE(InstallationDirectoryQuestion(QStringLiteral("/opt/quillaby"), QString()).isEmpty());
    // The folders are shown as they are spelt.
    const QString question =
        InstallationDirectoryQuestion(QStringLiteral("/home/Me"), QStringLiteral("/opt/Quillaby/"));
    // The separator is dropped from the displayed folder as well as for the comparison:
    // "/opt/Quillaby/" is shown as "/opt/Quillaby".
    EXPECT_TRUE(question.contains(QStringLiteral("Your Quillaby startup directory is:  /home/Me\n")));
    EXPECT_TRUE(question.contains(QStringLiteral("\"installation\" directory is:  /opt/Quillaby\n")));

    QTemporaryDir dir;
    const QStringList names{QStringLiteral("quillaby"), QStringLiteral("Quillaby.exe"),
                            QStringLiteral("Quillaby2010.exe")};
    // None of the names exists yet, so the check fails. Below, one file under the last name is
    // enough, and since it is empty, its presence counts and not its content.
    EXPECT_FALSE(StartupCheckPasses(dir.path(), names));
    QFile program(dir.filePath(QStringLiteral("Quillaby2010.exe")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    EXPECT_TRUE(StartupCheckPasses(dir.path(), names));
}

TEST(MainWindowRules, TheRootDirectoryIsTheInstallationUnlessTheStartFolderHoldsAProgramAndNoKeepsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two folders get a program file and one stays empty, because the choice of root depends on
    // whether the start folder holds a program.
    const QString installed = dir.filePath(QStringLiteral("bin")), copy = dir.filePath(QStringLiteral("copy")),
                  empty = dir.filePath(QStringLiteral("empty"));
    for (const QString& folder : {installed, copy, empty})
        ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& folder : {installed, copy}) {
        QFile program(folder + QStringLiteral("/quillaby-window"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }
    const QStringList names{QStringLiteral("quillaby-window")};
    struct Case
    {
        const char* name;
        QString start, installation;
        // What the question callback returns: true chooses the installation, false keeps the start
        // folder. It must have no effect when asked is false, as in the last case, where the
        // answer is Yes but the root stays the start folder.
        bool answer;
        bool asked;
        QString root;
    } cases[] = {
        {"started in the installation", installed, installed, false, false, installed},
        {"started in an empty folder: never asked, never ends", empty, installed, false, false, installed},
        {"a second copy, Yes", copy, installed, true, true, installed},
        {"a second copy, No", copy, installed, false, true, copy},
        {"no installation known", copy, QString(), true, false, copy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        // The callback runs inside DetermineRootDirectory, so asked is final once the call
        // returns. Checking that the text contains the start folder ensures the user can see which
        // copy is meant.
        const QString root = DetermineRootDirectory(c.start, c.installation, names, [&](const QString& question) {
            asked = true;
            EXPECT_TRUE(question.contains(c.start));
            return c.answer;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(root, c.root);
    }
}

TEST(MainWindowRules, ADialogIsCentredOnItsWindowAndKeptOnTheScreen)
{
    const QRect screen(0, 0, 1366, 768);
    struct Case
    {
        // Each position is owner corner + (owner size - dialog size) / 2, then limited to the
        // screen. Centred: 100 + (1000 - 400) / 2 = 400. Past the right edge: 1000 + 200 = 1200 is
        // pulled back to 1366 - 400 = 966. Above the top: -400 + 100 = -300 becomes 0.
        const char* name;
        QRect dialog, owner;
        QPoint expected;
    } cases[] = {
        {"centred", {0, 0, 400, 200}, {100, 80, 1000, 600}, {400, 280}},
        {"an odd difference rounds to the left", {0, 0, 401, 201}, {0, 0, 1000, 600}, {299, 199}},
        {"owner past the right edge", {0, 0, 400, 200}, {1000, 100, 800, 400}, {966, 200}},
        {"owner above the top", {0, 0, 400, 300}, {100, -400, 600, 500}, {200, 0}},
        {"larger than the screen: its top-left corner shows", {0, 0, 1500, 900}, {0, 0, 1366, 768}, {0, 0}},
    };
    // For a dialog larger than the screen the two limits conflict: 1366 - 1500 = -134 would keep
    // its right edge visible, 0 its left. The top-left limit has to win, or the start of the
    // dialog would be out of reach.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CentredDialogPosition(c.dialog, c.owner, screen), c.expected);
    }
    // Without a known screen the dialog is only centred.
    EXPECT_EQ(CentredDialogPosition({0, 0, 400, 200}, {1000, 100, 800, 400}, QRect()), QPoint(1200, 200));
}

TEST(MainWindowRules, EveryWindowOptionIsStoredUnderItsKey)
{
    TMainWindowOptions changed;
    changed.width = 1100;
    changed.height = 700;
    changed.windowState = TMainWindowOptions::Minimised;
    changed.inputPanelWidth = 320;
    changed.autoloadLastProject = false;
    changed.force2011CurveNoFn = true;
    changed.treatMissingAsZeros = true;
    // Keys and stored text are spelt out here because an absent key silently keeps the default: a
    // renamed key would lose the user's saved choice without any error. A new option needs a
    // changed value above and a line in this list.
    test::ExpectSettingsRoundTrip(changed,
                                  {{"Main/Width", "1100"},
                             {"Main/Height", "700"},
                             {"Main/WindowState", "1"},
                             {"Main/InputPanelWidth", "320"},
                             {"Main/AutoloadLastProjectOnStartup", "false"},
                             {"Simulation/Force2011CurveNoFn", "true"},
                             {"Simulation/TreatMissingAsZeros", "true"}},
                            changed, [](TMainWindowOptions& o, QSettings& s) { o.Read(s); },
                            [](const TMainWindowOptions& o, QSettings& s) { o.Write(s); });
}
