// A real template in the tree view: the clay soil of the example project,
// read from its file, shown, edited in place and repainted.

#include "WidgetTestSupport.h"
#include "templates/TemplateTestSupport.h"

#include "core/widgets/TreeEditor.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

// Loads a soil template from disk, connects it to a tree model and types a new layer depth through
// the view's editor. The edit is then checked at both ends: in the template's value and modified
// flag, and in the cell's decoration.
TEST(TemplateTreeWindow, ExampleSoilShowsAndEditsInPlace)
{
    // Declared first and so destroyed last: the view and the project's templates, which both use
    // the model, go before it. Its seven headers match the columns 0 to 6 sized below.
    TTreeModel model({QStringLiteral("Parameter"), QStringLiteral("Value"), QString(), QString(), QString(),
                      QString(), QString()});
    TTreeView view;
    view.SetTreeModel(&model);
    TServicesScope services;
    TTestProject project;
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("Clay"));
    ASSERT_TRUE(soil->LoadXMLTemplate(QStringLiteral(QY_EXAMPLE_DATA "/Clay.soil")));

    soil->ConnectToTree(&model);
    view.resize(760, 640);
    view.setColumnWidth(0, 300);
    for (int c = 1; c < 7; ++c)
        view.setColumnWidth(c, 64);
    view.expandAll();
    ASSERT_TRUE(ShowActive(view));
    const QModelIndex top = model.IndexOf(soil->GetNode());
    ASSERT_TRUE(top.isValid());
    EXPECT_EQ(top.data().toString(), soil->GetColumnText(0));
    EXPECT_GT(model.rowCount(top), 5);

    // The first layer depth is edited in place and reaches the template.
    TOptVectorTreeObject<double>* depth = soil->GetLayerDepthNode();
    ASSERT_TRUE(depth->IsConnected());
    const QModelIndex cell = model.IndexOf(depth->GetNode(), 1);
    ASSERT_TRUE(cell.isValid());
    view.setCurrentIndex(cell);
    TTreeCustomEditor* editor = view.OpenEditor();
    ASSERT_TRUE(editor);
    // Read before typing, so the test doesn't depend on the file's number. With an old depth of 10
    // the keys are "60" and 60 is expected, which also shows that typing replaces the old text.
    const double old = depth->GetValue(0);
    QTest::keyClicks(editor, QString::number(old + 50));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(depth->GetValue(0), old + 50);
    EXPECT_TRUE(soil->GetModified());
    EXPECT_FALSE(cell.data(Qt::DecorationRole).isNull()) << "marked as changed from its default";
    QTest::keyClick(editor, Qt::Key_Escape);
    // Moves the current cell off the edited depth and back to the template's top row before the
    // picture is taken.
    view.setCurrentIndex(model.IndexOf(soil->GetNode()));
    SaveScreenshot(view, QStringLiteral("soil_template_tree"));
}
