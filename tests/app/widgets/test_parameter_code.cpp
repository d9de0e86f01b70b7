// The parameter report quotes the engine: the engine's sources ship beside
// the program as its "Code" folder, and the help icon of a soil parameter
// shows the report with the model's code that uses the parameter.

#include "MainWindowFixture.h"
#include "core/FormatTreeObject.h"
#include "core/Toolbox.h"
#include "registry/ModelCodeRepository.h"
#include "reports/widgets/ReportForm.h"
#include "templates/widgets/DataTemplateNavigator.h"

#include <QTabBar>
#include <QTextEdit>

namespace qy::test {
namespace {

TEST(ShippedEngineCode, TheBuildPutsEveryEngineSourceBesideTheProgram)
{
    const QDir code(QStringLiteral(QY_BUILD_DIR "/src/app/Code"));
    QStringList shipped = code.entryList(QDir::Files, QDir::Name);
    QStringList named = TProgramManager::EngineSourceFileNames();
    named.sort();
    EXPECT_EQ(shipped, named) << "the build's list and the program's list name the same files";
    TModelCodeRepository repository;
    for (const QString& name : TProgramManager::EngineSourceFileNames()) {
        const std::size_t before = repository.GetSnippets().size();
        EXPECT_TRUE(repository.LoadSourceFile(code.filePath(name))) << name.toStdString();
        EXPECT_GT(repository.GetSnippets().size(), before) << name.toStdString() << " gives no snippet";
    }
}

class ParameterCodeTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The program folder holds the engine's sources, as the build and the installation ship them.
        ASSERT_TRUE(CopyFolder(QStringLiteral(QY_BUILD_DIR "/src/app/Code"), dir.filePath(QStringLiteral("Code"))));
    }
};

TEST_F(ParameterCodeTest, TheHelpIconOfASoilParameterShowsTheEngineCodeThatUsesIt)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));
    // The report page, then the soils of the "Database" page.
    QTabBar* tabs = window->GetOutputTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    auto* report = qobject_cast<T_ReportForm*>(window->GetOutputForm(0));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetActiveForm() == report; }, 5000));
    ClickInputTab(1);
    TDataTemplateNavigator* navigator = window->GetNavigator();
    TDataTemplatePanel* soils = navigator->FindPanel(QStringLiteral("Soils"));
    navigator->SetActivePanel(soils);
    TNavigatorTree* tree = soils->GetTree();
    TTreeModel* model = soils->GetTreeModel();
    ASSERT_GT(model->rowCount(), 0);
    const QModelIndex soil = model->index(0, 0);
    tree->expand(soil);
    QApplication::processEvents();
    ASSERT_GT(model->rowCount(soil), 0);
    // The soil's first parameter, its number of horizons: the engine calls it "LayerCount".
    const QModelIndex parameter = model->index(0, 0, soil);
    auto* node = dynamic_cast<TCustomFormatTreeObject*>(model->ObjectAt(parameter));
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->GetToolbox(), nullptr);
    const QString codeName = node->GetToolbox()->GetCodeName();
    ASSERT_EQ(codeName, QStringLiteral("LayerCount"));

    const QRect cell = tree->visualRect(parameter);
    QTest::mouseMove(tree->viewport(), QPoint(80, cell.center().y()));
    tree->viewport()->repaint();
    const QRect icon = tree->HelpIconRect();
    ASSERT_TRUE(icon.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(icon.center().x(), cell.center().y()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return report->Editor()->toPlainText().contains(QStringLiteral("Where the model uses them")); },
        20000))
        << report->Editor()->toPlainText().left(2000).toStdString();
    const QString text = report->Editor()->toPlainText();
    // The snippets are the engine's own method bodies that use the parameter.
    EXPECT_TRUE(text.contains(QStringLiteral("TVELDRANSimulation::"))) << text.left(3000).toStdString();
    const qsizetype code = text.indexOf(QStringLiteral("Where the model uses them"));
    EXPECT_TRUE(text.mid(code).contains(codeName));
    // Scrolled to the code, as a reader would.
    report->Editor()->moveCursor(QTextCursor::End);
    report->Editor()->find(QStringLiteral("Where the model uses them"), QTextDocument::FindBackward);
    report->Editor()->ensureCursorVisible();
    QTextCursor cursor = report->Editor()->textCursor();
    cursor.clearSelection();
    report->Editor()->setTextCursor(cursor);
    QApplication::processEvents();
    SaveScreenshot(*window, QStringLiteral("parameter_report_code"));
}

} // namespace
} // namespace qy::test
