// The item model over tree objects: structure changes through the port,
// what the view reads of a node, check boxes, node lifetimes, updates and
// drag and drop.

#include "TreeFixture.h"
#include "WidgetTestSupport.h"
#include "core/TreeTestHelpers.h"

#include "core/TreeViewRules.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

QStringList RowTexts(const TTreeModel& model, const QModelIndex& parent)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row)
        texts << model.index(row, 0, parent).data().toString();
    return texts;
}

} // namespace

TEST(TreeModel, FollowsTheObjectsThroughThePort)
{
    TTreeFixture f;
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex root = f.Cell(f.root, 0);
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(RowTexts(f.model, root),
              (QStringList{"Depth", "Layers", "Layer depth", "Notes", "Ratio", "Bounded"}));

    // Texts of every column come from the object.
    EXPECT_EQ(f.Cell(f.depth, 1).data().toString(), "1.5");
    EXPECT_EQ(f.Cell(f.depth, 2).data().toString(), "m");
    EXPECT_EQ(f.Cell(f.layers, 3).data().toString(), "300");
    EXPECT_EQ(f.Cell(f.layers, 4).data().toString(), "mm");

    // A hidden node is not a row; shown again, it comes back in its place.
    f.notes.SetNodeVisible(false);
    EXPECT_EQ(RowTexts(f.model, root), (QStringList{"Depth", "Layers", "Layer depth", "Ratio", "Bounded"}));
    EXPECT_FALSE(f.Cell(f.notes, 0).isValid());
    f.notes.SetNodeVisible(true);
    EXPECT_EQ(RowTexts(f.model, root).at(3), "Notes");

    // Reordering children moves their rows.
    f.root.MoveChild(&f.ratio, 0);
    f.root.MoveChild(&f.depth, f.root.GetChildCount());
    EXPECT_EQ(RowTexts(f.model, root),
              (QStringList{"Ratio", "Layers", "Layer depth", "Notes", "Bounded", "Depth"}));

    // A node added to a shown container appears at once.
    {
        TTextTreeObject extra(&f.root, QStringLiteral("Extra"), QStringLiteral("Extra"));
        extra.ConnectToTree(&f.model);
        EXPECT_EQ(RowTexts(f.model, root).back(), "Extra");
        EXPECT_EQ(f.model.NodeCount(), 8);
    }
    // ... and its destruction takes its row out before the node is freed.
    EXPECT_EQ(f.model.rowCount(root), 6);
    EXPECT_EQ(f.model.NodeCount(), 7);
}

TEST(TreeModel, CellsShowImagesFontsHintsAndCheckBoxes)
{
    TTreeFixture f;
    // The marker shows when an editable value differs from its default.
    EXPECT_TRUE(f.Cell(f.depth, 1).data(Qt::DecorationRole).isNull());
    f.depth.SetValue(2.5);
    EXPECT_FALSE(f.Cell(f.depth, 1).data(Qt::DecorationRole).isNull());

    f.depth.SetFontColours(0x0000FF, 0xFF0000); // red caption, blue value
    EXPECT_EQ(f.Cell(f.depth, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(f.Cell(f.depth, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(f.Cell(f.layersCaption, 0).data(Qt::FontRole).value<QFont>().bold()) << "captions paint bold";

    // Comments: the note image and the hint over the caption.
    f.notes.SetComments(QStringLiteral("from the 2014 survey"));
    f.notes.SetModifiedBy(QStringLiteral("user1"));
    EXPECT_FALSE(f.Cell(f.notes, 0).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(f.Cell(f.notes, 0).data(Qt::ToolTipRole).toString(), "Modified by: user1\nfrom the 2014 survey");

    // Only editable cells are editable.
    EXPECT_TRUE(f.Cell(f.layers, 3).flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(f.Cell(f.layers, 4).flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(f.Cell(f.layersCaption, 1).flags().testFlag(Qt::ItemIsEditable));

    // A tick in the view reaches the object, a tick of the object the view.
    const QModelIndex check = f.Cell(f.layersCaption, 0);
    EXPECT_EQ(check.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(f.model.setData(check, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(f.layersCaption.GetCheckState(), kCheckStateChecked);
    f.layersCaption.SetCheckState(kCheckStateUnchecked);
    EXPECT_EQ(check.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(f.Cell(f.depth, 0).data(Qt::CheckStateRole).isNull()) << "no check box";
}

TEST(TreeModel, NodesNeverOutliveTheirObjectsNorObjectsTheirNodes)
{
    TCaptionTreeObject root(nullptr, QStringLiteral("Root"));
    auto child = std::make_unique<TTextTreeObject>(&root, QStringLiteral("Child"), QStringLiteral("Child"));
    {
        TTreeModel model({QStringLiteral("Name"), QStringLiteral("Value")});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        root.ConnectToTree(&model);
        ASSERT_TRUE(child->IsConnected());
        // The persistent index of a destroyed object's row goes invalid.
        const QPersistentModelIndex row = model.IndexOf(child->GetNode());
        child.reset();
        EXPECT_FALSE(row.isValid());
        EXPECT_EQ(model.NodeCount(), 1);

        // Clearing the model frees every node; the objects forget them.
        model.Clear();
        EXPECT_FALSE(root.IsConnected());
        root.ConnectToTree(&model);
        EXPECT_TRUE(root.IsConnected());
    }
    // The model is gone: the object kept no link to its node.
    EXPECT_FALSE(root.IsConnected());
}

TEST(TreeModel, UpdatesResetTheModelAndKeepExpandedNodes)
{
    TTreeFixture f;
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    f.view.collapseAll();
    f.root.SetExpanded(true); // the object asks; the view follows
    EXPECT_TRUE(f.view.isExpanded(f.Cell(f.root, 0)));
    f.view.collapse(f.Cell(f.root, 0)); // the user collapses; the object hears
    EXPECT_FALSE(f.root.GetExpanded());
    f.view.expand(f.Cell(f.root, 0));
    EXPECT_TRUE(f.root.GetExpanded());

    int resets = 0;
    QObject::connect(&f.model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    f.model.BeginUpdate();
    f.model.BeginUpdate();
    f.model.Clear();
    f.root.ConnectToTree(&f.model);
    f.model.EndUpdate();
    EXPECT_EQ(resets, 0) << "nested updates reset once, at the end of the outer one";
    f.model.EndUpdate();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(f.view.isExpanded(f.Cell(f.root, 0)));
    EXPECT_EQ(f.model.rowCount(f.Cell(f.root, 0)), 6);
}

TEST(TreeModel, DropsMoveAChildWithinItsContainer)
{
    TTreeFixture f;
    f.model.SetDragMoveEnabled(true);
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex root = f.Cell(f.root, 0);
    TCaptionTreeObject elsewhere(nullptr, QStringLiteral("Elsewhere"));
    TTextTreeObject stranger(&elsewhere, QStringLiteral("Stranger"), QStringLiteral("Stranger"));
    elsewhere.ConnectToTree(&f.model);

    struct Case
    {
        const char* name;
        TCustomTreeObject* dragged;
        int row;        // the row the drop lies above; the row count: below the last
        bool onTarget;  // dropped on the row itself
        QStringList order;
    };
    const Case cases[] = {
        {"Depth above Notes", &f.depth, 3, false,
         {"Layers", "Layer depth", "Depth", "Notes", "Ratio", "Bounded"}},
        {"Bounded on Layers", &f.bounded, 0, true,
         {"Bounded", "Layers", "Layer depth", "Depth", "Notes", "Ratio"}},
        {"Bounded below the last", &f.bounded, 6, false,
         {"Layers", "Layer depth", "Depth", "Notes", "Ratio", "Bounded"}},
        {"a node of another container stays", &stranger, 0, false,
         {"Layers", "Layer depth", "Depth", "Notes", "Ratio", "Bounded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMimeData> data(f.model.mimeData({f.Cell(*c.dragged, 0)}));
        ASSERT_TRUE(data);
        if (c.onTarget)
            f.model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, f.model.index(c.row, 0, root));
        else
            f.model.dropMimeData(data.get(), Qt::MoveAction, c.row, 0, root);
        EXPECT_EQ(RowTexts(f.model, root), c.order);
    }
    EXPECT_EQ(stranger.GetParent(), &elsewhere);
}
