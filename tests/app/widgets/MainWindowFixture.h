#pragma once
// The main window over a copy of the example project, in a program folder
// of its own with its own user settings, opened as the program opens it.

#include "WidgetTestSupport.h"
#include "app/widgets/MainForm.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "project/SwitchedPrompts.h"
#include "project/widgets/SaveNotificationForm.h"
#include "templates/widgets/DataTemplateNavigator.h"

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qy::test {

inline bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
    return true;
}

// Depth-first search of a model for the first row whose object satisfies `match`.
inline QModelIndex FindRow(const TTreeModel& model, const std::function<bool(TCustomTreeObject*)>& match,
                           const QModelIndex& parent = {})
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        if (match(model.ObjectAt(index)))
            return index;
        const QModelIndex below = FindRow(model, match, index);
        if (below.isValid())
            return below;
    }
    return {};
}

// The row of a tree object in the tree, its parents opened and the row
// scrolled into view.
inline QModelIndex ShownRow(TTreeView& tree, TCustomTreeObject* object)
{
    const QModelIndex index = tree.GetTreeModel()->IndexOf(object->GetNode());
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        tree.expand(p);
    tree.scrollTo(index);
    QCoreApplication::processEvents();
    return index;
}

// A point on the caption of a row, past its check box.
inline QPoint OnRowCaption(const TTreeView& tree, const QModelIndex& index)
{
    const QRect cell = tree.visualRect(index);
    return {cell.left() + tree.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 30, cell.center().y()};
}

// Calls `seen` at each paint of the widget it filters, before the widget paints.
class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(std::function<void()> seen) : m_seen(std::move(seen)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_seen();
        return false;
    }

private:
    std::function<void()> m_seen;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(CopyFolder(QStringLiteral(QY_EXAMPLE_DATA), dir.filePath(QStringLiteral("champion"))));
        // The program folder holds the report style sheets, as an installed program's does.
        ASSERT_TRUE(
            CopyFolder(QStringLiteral(QY_EXAMPLE_DATA "/../../Reports"), dir.filePath(QStringLiteral("Reports"))));
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
        standardPathsTestMode = QStandardPaths::isTestModeEnabled();
    }
    // Clicks input tab `page`, as a user does, and lets the page connect.
    void ClickInputTab(int page)
    {
        QTabBar* tabs = window->GetInputTabs();
        tabs->setCurrentIndex(page);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        QCoreApplication::processEvents();
    }
    // Opens the soil panel of the template navigator on the "Database" page.
    void OpenSoilsPanel()
    {
        TDataTemplateNavigator* navigator = window->GetNavigator();
        ASSERT_NE(navigator, nullptr);
        navigator->SetActivePanel(navigator->FindPanel(QStringLiteral("Soils")));
    }
    void TearDown() override
    {
        if (window) {
            // Closing asks whether to save an open project: the copy is left as it is.
            if (Program().GetNormalProject())
                WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
            window->close();
            window.reset();
        }
        // A save's notice goes by itself a moment later: one still showing
        // when the test ends goes with it.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<T_SaveNotificationForm*>(widget))
                delete widget;
        // A test that moved the user's folders into the test folders puts them back.
        QStandardPaths::setTestModeEnabled(standardPathsTestMode);
    }

    QString ProjectPath() const { return dir.filePath(QStringLiteral("champion/Champion.qyk")); }

    // Opens the window with the project (none: the start panel) and waits
    // for the second start-up stage.
    void Open(const QString& project)
    {
        TMainFormOptions options;
        options.rootDirectory = dir.path();
        options.settings = settings.get();
        options.projectToOpen = project;
        options.prompt = prompt;
        options.templatePrompt = templatePrompt;
        options.openUrl = [this](const QUrl& url) {
            openedUrls.push_back(url);
            return true;
        };
        window = std::make_unique<T_MainForm>(options);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->GetStartupStageRuns() == 1; }, 5000));
    }
    TProgramManager& Program() const { return *window->GetProgramManager(); }
    TQuillabyProject* Project() const { return Program().GetCurrentProject(); }
    TSimulationEngine& Engine() const { return *Program().GetSimulationEngine(); }
    // Waits until the engine has completed more passes than `passes` and rests.
    bool WaitForPass(std::uint64_t passes, int timeout = 300000) const
    {
        return QTest::qWaitFor([&] { return Engine().CompletedPasses() > passes; }, timeout);
    }
    // Waits for every run started so far to end.
    bool WaitForRest(std::uint64_t passes)
    {
        if (!WaitForPass(passes))
            return false;
        if (!QTest::qWaitFor([&] { return Engine().IsIdle() && !Program().CurrentManagerHasStatus(); }, 300000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    // Puts the program's help file in the program folder.
    bool InstallHelpFile() const
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Help")));
        return QFile::copy(QStringLiteral(QY_EXAMPLE_DATA "/../../Help/Quillaby.html"),
                           dir.filePath(QStringLiteral("Help/Quillaby.html")));
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    bool standardPathsTestMode = false;
    // What the window asks the user through.
    std::shared_ptr<TSwitchedProjectPrompt> prompt = std::make_shared<TSwitchedProjectPrompt>();
    // What its templates ask through; null: the headless prompt.
    std::shared_ptr<ITemplatePrompt> templatePrompt;
    std::unique_ptr<T_MainForm> window;
    // What the window asked the desktop to open.
    std::vector<QUrl> openedUrls;
};

// The project's questions asked in boxes, as in the running program, while
// it lives (the headless prompt answers them silently otherwise).
struct TWindowedPrompt
{
    explicit TWindowedPrompt(TSwitchedProjectPrompt& prompt) : m_prompt(prompt)
    {
        m_prompt.target = std::make_shared<TWidgetProjectPrompt>();
    }
    ~TWindowedPrompt() { m_prompt.target = nullptr; }
    TWindowedPrompt(const TWindowedPrompt&) = delete;
    TWindowedPrompt& operator=(const TWindowedPrompt&) = delete;

private:
    TSwitchedProjectPrompt& m_prompt;
};

// The main window with the windowed prompt for the whole test, the window's
// closing included.
class WindowedPromptTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        prompt->target = std::make_shared<TWidgetProjectPrompt>();
    }
    void TearDown() override
    {
        // The templates a test changed are left unsaved without a question.
        prompt->target = nullptr;
        MainWindowTest::TearDown();
    }
};

} // namespace qy::test
