#pragma once
// Shared pieces of the report tests: a program folder holding the shipped
// style sheets, the example project loaded into a headless program manager
// and run, a report window that records what it is given, and a reporter
// that collects error reports.

#include "core/ErrorReport.h"
#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "reports/ReportManager.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

namespace qy::test {

inline const QString kShippedReports = QStringLiteral(QY_REPORTS);
inline const QString kExampleProject = QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk");

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline std::string Xml(const pugi::xml_node& node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

class TRecordingView : public IReportView
{
public:
    void ShowReport(const QString& html) override
    {
        shown = html;
        ++shows;
    }
    void ShowPlainText(const QString& text) override
    {
        plain = text;
        ++plainShows;
    }
    void ClearReport() override
    {
        shown.clear();
        ++clears;
    }
    void UpdateReportTabs(const QStringList& styleSheets) override { tabs = styleSheets; }
    void SetActiveTab(int index) override { activeTab = index; }
    int GetTabCount() const override { return int(tabs.size()); }

    QString shown, plain;
    int shows = 0, plainShows = 0;
    int clears = 0;
    QStringList tabs;
    int activeTab = -1;
};

class TCollectingErrors : public IErrorReporter
{
public:
    TErrorChoice Report(const TErrorReport& report) override
    {
        reports << report.ComposeText();
        return TErrorChoice::Continue;
    }
    void Message(const QString& text) override { messages << text; }

    QStringList reports;
    QStringList messages;
};

// A program folder with the shipped style sheets under "Reports".
class ReportFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath("user.ini"), QSettings::IniFormat);
        ASSERT_TRUE(QDir(dir.path()).mkpath("Reports"));
        for (const QString& name : QDir(kShippedReports).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kShippedReports + "/" + name, dir.filePath("Reports/" + name)));
        errors = std::make_shared<TCollectingErrors>();
        SetErrorReporter(errors);
    }
    void TearDown() override { SetErrorReporter(nullptr); }

    TProgramManagerOptions Headless()
    {
        TProgramManagerOptions o;
        o.programDirectory = dir.path();
        o.settings = settings.get();
        return o;
    }
    QString Sheet(const QString& name) const { return dir.filePath("Reports/" + name); }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::shared_ptr<TCollectingErrors> errors;
};

// The example project, loaded and with the simulations chosen by `keep`
// (positions in the project's list) ticked and run; with `allSeries`
// every daily series is kept.
class ExampleReportTest : public ReportFolderTest
{
protected:
    void LoadAndRun(std::initializer_list<int> keep, bool allSeries = false)
    {
        pm = std::make_unique<TProgramManager>(Headless());
        ASSERT_TRUE(pm->LoadFromFile(kExampleProject, false));
        project = pm->GetCurrentProject();
        ASSERT_NE(project, nullptr);
        for (int i = 0; i < project->GetSimulationCount(); ++i)
            project->GetSimulation(i)->SetCheckState(kCheckStateUnchecked);
        for (int i : keep)
            project->GetSimulation(i)->SetCheckState(kCheckStateChecked);
        project->RebuildActiveSimulationLists();
        const auto& toRun = project->GetSimulationsToRun();
        ASSERT_EQ(toRun.size(), keep.size());
        // Loading and ticking make the program's own engine run the ticked
        // simulations on its thread: let it finish before and after this
        // engine runs the same nodes, so the two never run at once.
        const auto settle = [this] { Settle(); };
        settle();
        // The program's engine made their results current: this one runs them again.
        const auto outOfDate = [&toRun] {
            for (TSimulationObject* sim : toRun)
                sim->SetModified(true);
        };
        TSimulationEngine engine;
        engine.SetSimulationList(std::vector<ISimulationSource*>(toRun.begin(), toRun.end()));
        outOfDate();
        ASSERT_TRUE(engine.RunSimulations());
        if (allSeries) {
            // The output objects exist after the first run.
            for (TSimulationObject* sim : toRun)
                sim->GetVeldranOutputObject()->SelectAllSeries();
            settle();
            outOfDate();
            ASSERT_TRUE(engine.RunSimulations());
        }
        settle();
        manager = std::make_unique<TReportManager>(dir.path(), pm.get());
    }
    // Edits of the project (a template added, a link changed) make the
    // program's own engine run the ticked simulations again on its thread;
    // waits until it is done, so that nothing reads a simulation it binds.
    void Settle()
    {
        if (TSimulationEngine* own = pm->GetSimulationEngine()) {
            ASSERT_TRUE(own->WaitUntilIdle(120000));
        }
    }
    void TearDown() override
    {
        manager.reset();
        pm.reset();
        ReportFolderTest::TearDown();
    }
    pugi::xml_node Root() { return manager->GetXMLTransformer()->InputXML().document_element(); }

    std::unique_ptr<TProgramManager> pm;
    TQuillabyProject* project = nullptr;
    std::unique_ptr<TReportManager> manager;
};

} // namespace qy::test
