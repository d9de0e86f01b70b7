// The tree-object base, the formatted layer with its XML convention, the
// container and the caption, anchor, check, text and header nodes.

#include "FakeTreeView.h"
#include "TreeTestHelpers.h"
#include "core/CaptionTreeObjects.h"
#include "core/ContainerTreeObject.h"
#include "core/Toolbox.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// A container whose own text decides filtering and counting, like the
// countable node kinds of later subsystems.
class CountedNode : public TCustomContainerTreeObject
{
public:
    // The one string goes in as both name and key, so a test can find or tell apart these nodes by
    // either.
    CountedNode(TCustomContainerTreeObject* parent, const QString& name)
        : TCustomContainerTreeObject(parent, name, name)
    {
    }
    bool CanConnectFilteredToTree(const QString& filter) const override
    {
        // The node's own name decides and its children are not consulted. Case is ignored, so
        // "app" matches Apple but not Pear.
        return GetName().contains(filter, Qt::CaseInsensitive);
    }
    bool AcceptsFilter(const QString& filter) const override
    {
        // The node's own name is tried first. When it does not match, the base class still gets
        // its say, so a rejected name alone does not rule the node out.
        return CanConnectFilteredToTree(filter) || TCustomContainerTreeObject::AcceptsFilter(filter);
    }
    void GetObjectCount(TFilterCounts& counts) override
    {
        // The node adds itself here and leaves the rest of the subtree to the base class. Without
        // the base call, anything below it would be missing from the total.
        ++counts.Total;
        TCustomContainerTreeObject::GetObjectCount(counts);
    }
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override
    {
        // Total is raised before the filter is tested, so rejected nodes are counted too. That
        // gives Total 2 and Shown 0 when neither of two nodes matches.
        ++counts.Total;
        if (CanConnectFilteredToTree(filter)) {
            ++counts.Shown;
            // A match goes through the plain connection, not the filtered one, so this method does
            // not pass the filter on to the children. A node that does not match returns without
            // touching the tree or visiting what is below it.
            TCustomContainerTreeObject::ConnectToTree(tree);
        }
    }
};

} // namespace

// ---- Base: connection, texts, ownership ----------------------------------------

TEST(TreeObjectBase, ColumnsSummaryAndCheckBoxes)
{
    TCustomTreeObject plain(nullptr, QStringLiteral("Slope"));
    // Column -1 stands for the name just as column 0 does. A plain object has no value, so column
    // 1 is empty.
    EXPECT_EQ(plain.GetColumnText(-1), "Slope");
    EXPECT_EQ(plain.GetColumnText(0), "Slope");
    EXPECT_EQ(plain.GetColumnText(1), "");

    TestLeaf leaf(nullptr, QStringLiteral("Slope"), QStringLiteral("S"));
    leaf.value = QStringLiteral("5");
    QStringList lines;
    leaf.GetSummaryText(lines);
    // A summary line is three spaces, the name, a colon, four spaces and then the value from the
    // next column.
    EXPECT_EQ(lines, QStringList{QStringLiteral("   Slope:    5")});

    FakeTreeView tree;
    // The state is set while there is neither a node nor a check box, so the object itself has to
    // remember it. It reaches the node later, when SetCheckType turns the node into a check box.
    leaf.SetCheckState(kCheckStateChecked);
    leaf.ConnectToTree(&tree);
    ASSERT_TRUE(leaf.IsConnected());
    EXPECT_EQ(leaf.GetCheckType(), kCheckTypeNone);
    leaf.SetCheckType(kCheckTypeCheckBox);
    EXPECT_EQ(leaf.GetNode()->checkType, kCheckTypeCheckBox);
    EXPECT_EQ(leaf.GetNode()->checkState, kCheckStateChecked) << "a new check box carries the stored state";
    // The node is changed behind the object's back. GetCheckType must therefore ask the node while
    // connected, and not return the type that SetCheckType was last given.
    leaf.GetNode()->checkType = kCheckTypeTriState;
    EXPECT_EQ(leaf.GetCheckType(), kCheckTypeTriState) << "the connected node's type is read";
}

TEST(TreeObjectBase, SummaryStopsAtFirstEmptyColumn)
{
    // The columns have a hole at 2: "N", "5", empty, "x". The summary walks them from the left and
    // ends at the hole, so "x" in column 3 never appears in the line.
    class Cols : public TCustomTreeObject
    {
    public:
        using TCustomTreeObject::TCustomTreeObject;
        QString GetColumnText(int c) const override
        {
            static const char* texts[] = {"N", "5", "", "x"};
            return c >= 0 && c < 4 ? QString::fromLatin1(texts[c]) : QString();
        }
    } node(nullptr, QStringLiteral("N"));
    QStringList lines;
    node.GetSummaryText(lines);
    EXPECT_EQ(lines.value(0), "   N:    5");
}

TEST(TreeObjectBase, DestructionDeletesNodeAndFreedNodesClearLinks)
{
    // The tree is declared outside the block so that it outlives both objects, whose destructors
    // delete their nodes from it. At the closing brace the leaf goes before the root, as it was
    // declared later.
    FakeTreeView tree;
    {
        TCustomContainerTreeObject root(nullptr, QStringLiteral("Root"), QStringLiteral("R"));
        TestLeaf a(&root, QStringLiteral("A"), QStringLiteral("A"));
        root.ConnectToTree(&tree);
        EXPECT_EQ(tree.NodeCount(), 2);
        EXPECT_EQ(a.GetNode()->parent, root.GetNode());

        // Clearing the view frees the nodes: the objects forget them.
        tree.Clear();
        EXPECT_FALSE(root.IsConnected());
        EXPECT_EQ(a.GetNode(), nullptr);

        // Reconnected, then the container dies first: its node and the
        // child's node go, and the child no longer points at either.
        root.ConnectToTree(&tree);
    }
    EXPECT_EQ(tree.NodeCount(), 0);

    TestLeaf lone(nullptr, QStringLiteral("L"), QStringLiteral("L"));
    // Nodes have already been freed by the steps above, so the count is remembered here and
    // compared with itself instead of with zero.
    const int before = tree.freed;
    {
        TestLeaf unconnected(nullptr, QStringLiteral("U"), QString());
    }
    EXPECT_EQ(tree.freed, before) << "an unconnected object touches no view";
}

TEST(TreeObjectBase, ChildAndParentLifetimesLeaveNoDanglingLinks)
{
    // Raw pointers let the test pick the order of destruction. Children made this way are listed
    // by the container but not owned by it, so deleting the root leaves A and C alive and the test
    // deletes them itself.
    auto* root = new TCustomContainerTreeObject(nullptr, QStringLiteral("Root"), QStringLiteral("R"));
    auto* a = new TestLeaf(root, QStringLiteral("A"), QStringLiteral("A"));
    auto* b = new TestLeaf(root, QStringLiteral("B"), QStringLiteral("B"));
    auto* c = new TestLeaf(root, QStringLiteral("C"), QStringLiteral("C"));
    // Taking out the middle child shifts the one after it: C moves from place 2 to place 1, both
    // in the list and in its own index.
    delete b;
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChild(1), c);
    EXPECT_EQ(c->GetIndex(), 1) << "siblings are re-indexed";

    delete root;
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(c->GetParent(), nullptr);
    // Setting the flag climbs to the parent, so a parent pointer left over from the deleted root
    // would be followed here.
    a->SetModified(true); // no parent to reach any more
    delete a;
    delete c;

    TCustomContainerTreeObject folder(nullptr, QStringLiteral("F"), QStringLiteral("F"));
    new TestLeaf(&folder, QStringLiteral("x"), QStringLiteral("x"));
    new TestLeaf(&folder, QStringLiteral("y"), QStringLiteral("y"));
    folder.DeleteChildren();
    EXPECT_EQ(folder.GetChildCount(), 0);
}

TEST(TreeObjectBase, AContainerOwnsTheChildrenHandedToItAndHandsThemBack)
{
    // A leaf that notes its destruction.
    struct NotedLeaf : TestLeaf
    {
        NotedLeaf(TCustomContainerTreeObject* parent, const QString& name, QString* gone)
            : TestLeaf(parent, name, name), gone(gone)
        {
        }
        // Each destructor appends its name to a string shared by the whole test, so the string
        // records which leaves died and in what order. The string must outlive the leaves, which
        // is why it is declared before the containers that hold them.
        ~NotedLeaf() override { *gone += GetName(); }
        QString* gone;
    };
    QString gone;
    FakeTreeView tree;
    auto root = std::make_unique<TCustomContainerTreeObject>(nullptr, QStringLiteral("Root"), QStringLiteral("R"));
    // The constructor has already entered the leaf in the root's list, so AddChild must take over
    // ownership without listing it a second time. The raw pointer it returns keeps the leaf's own
    // type and stays usable while the container holds the object.
    NotedLeaf* a = root->AddChild(std::make_unique<NotedLeaf>(root.get(), QStringLiteral("A"), &gone));
    // This leaf is listed under the root but never handed over, so it remains the test's to
    // delete. It sits between owned children to show that the two kinds can mix in one list.
    auto* plain = new NotedLeaf(root.get(), QStringLiteral("P"), &gone);
    NotedLeaf* b = root->AddChild(std::make_unique<NotedLeaf>(root.get(), QStringLiteral("B"), &gone));
    NotedLeaf* c = root->AddChild(std::make_unique<NotedLeaf>(root.get(), QStringLiteral("C"), &gone));
    ASSERT_EQ(root->GetChildCount(), 4) << "a child made under its owner keeps its one place";
    EXPECT_EQ(root->GetChild(2), b);
    EXPECT_TRUE(root->OwnsChild(a));
    EXPECT_FALSE(root->OwnsChild(plain));
    EXPECT_EQ(root->TakeChild(plain), nullptr) << "a child the container does not own is not handed out";
    EXPECT_EQ(plain->GetParent(), root.get());

    // Moving a node to another folder: take here, add there.
    TCustomContainerTreeObject folder(nullptr, QStringLiteral("F"), QStringLiteral("F"));
    new TestLeaf(&folder, QStringLiteral("first"), QStringLiteral("first"));
    // Taking a child detaches it and passes ownership to the returned pointer, so b stays valid in
    // between. With A, P, B and C in the list, removing B leaves three and moves C from place 3 to
    // place 2.
    std::unique_ptr<TCustomTreeObject> taken = root->TakeChild(b);
    ASSERT_EQ(taken.get(), b);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_FALSE(root->OwnsChild(b));
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(c->GetIndex(), 2) << "the children that stay are renumbered";
    EXPECT_EQ(folder.AddChild(std::move(taken)), b);
    EXPECT_EQ(b->GetParent(), &folder);
    EXPECT_EQ(b->GetIndex(), 1);
    EXPECT_TRUE(folder.OwnsChild(b));

    // A node under another parent handed over leaves that parent.
    NotedLeaf* d = folder.AddChild(std::make_unique<NotedLeaf>(root.get(), QStringLiteral("D"), &gone));
    EXPECT_EQ(d->GetParent(), &folder);
    EXPECT_EQ(root->IndexOfChild(d), -1);
    EXPECT_EQ(folder.GetChild(2), d);

    // An owned child deleted by another hand leaves its owner, which does
    // not delete it again.
    delete a;
    EXPECT_EQ(gone, QStringLiteral("A"));
    EXPECT_FALSE(root->OwnsChild(a));

    root->ConnectToTree(&tree);
    // Three nodes are the root, P and C: A has been deleted, and B and D are now in the folder,
    // which is not connected.
    EXPECT_EQ(tree.NodeCount(), 3);
    // Of the two children left, C is owned and dies with the root, so the record grows from "A" to
    // "AC". P survives as an object, yet its node is gone and its parent link is cleared.
    root.reset();
    EXPECT_EQ(gone, QStringLiteral("AC")) << "the owned child goes with its container, the plain one stays";
    EXPECT_EQ(tree.NodeCount(), 0) << "and every node went with its object";
    EXPECT_EQ(plain->GetParent(), nullptr);
    delete plain;

    // The folder lists "first", B and D. Going from the end deletes D before B, which adds "DB" to
    // the "ACP" recorded so far. The leaf "first" is not a noting leaf and leaves no trace in the
    // string.
    folder.DeleteChildren();
    EXPECT_EQ(gone, QStringLiteral("ACPDB")) << "deleting the children, last first, deletes the owned ones once";
    EXPECT_EQ(folder.GetChildCount(), 0);
}

TEST(TreeObjectBase, MovingAChildToAnotherContainerMovesItsOwnership)
{
    auto from = std::make_unique<TCustomContainerTreeObject>(nullptr, QStringLiteral("From"), QStringLiteral("F"));
    auto to = std::make_unique<TCustomContainerTreeObject>(nullptr, QStringLiteral("To"), QStringLiteral("T"));
    to->AddChild(std::make_unique<TestLeaf>(to.get(), QStringLiteral("first"), QStringLiteral("first")));
    TestLeaf* owned = from->AddChild(std::make_unique<TestLeaf>(from.get(), QStringLiteral("O"), QStringLiteral("O")));
    auto* plain = new TestLeaf(from.get(), QStringLiteral("P"), QStringLiteral("P"));

    // Each move appends at the end of the target, so the order of the two calls gives "first", O,
    // P. The move keeps the kind of ownership: O changes owner, while P has none before and none
    // after.
    MoveChildTo(*owned, *to);
    MoveChildTo(*plain, *to);
    EXPECT_EQ(from->GetChildCount(), 0);
    ASSERT_EQ(to->GetChildCount(), 3);
    EXPECT_EQ(to->GetChild(1), owned);
    EXPECT_EQ(to->GetChild(2), plain);
    EXPECT_EQ(owned->GetParent(), to.get());
    EXPECT_EQ(plain->GetIndex(), 2);
    EXPECT_TRUE(to->OwnsChild(owned)) << "an owned child is owned by the container it moved to";
    EXPECT_FALSE(to->OwnsChild(plain)) << "a plain child still belongs to whoever made it";

    // Had the old container kept any claim on O, this reset would delete a child that the new
    // container now lists and owns.
    from.reset(); // deletes nothing that moved
    EXPECT_EQ(to->GetChild(1), owned);
    to.reset();   // deletes the owned child; the plain one is left to its maker
    EXPECT_EQ(plain->GetParent(), nullptr);
    delete plain;
}

TEST(TreeObjectBase, AChildIsFoundAtItsPlaceWhateverItsNumberSays)
{
    // A simulation's number is its identifier, not its place: the container
    // finds every child where it is.
    TCustomContainerTreeObject root(nullptr, QStringLiteral("R"), QStringLiteral("R"));
    TCustomContainerTreeObject other(nullptr, QStringLiteral("O"), QStringLiteral("O"));
    std::vector<TestLeaf*> leaves;
    for (const char* name : {"A", "B", "C", "D"})
        leaves.push_back(root.AddChild(
            std::make_unique<TestLeaf>(&root, QString::fromLatin1(name), QString::fromLatin1(name))));
    TestLeaf* stranger = other.AddChild(std::make_unique<TestLeaf>(&other, QStringLiteral("S"), QStringLiteral("S")));
    const int numbers[] = {2, 0, 17, -1}; // A claims C's place, B its own, C and D none
    // SetIndex overwrites the stored number without moving the child in the list. A lookup
    // trusting the number would answer 2 for A, where C sits, and 17 for C, which is past the end
    // of a list of four. The container has to compare the entry itself and search when it differs.
    for (std::size_t i = 0; i < leaves.size(); ++i)
        leaves[i]->SetIndex(numbers[i]);
    // 1 is a valid place in the root, held by B. The number alone would make the stranger look
    // like a child of the root, so the pointer must be compared as well.
    stranger->SetIndex(1);
    for (std::size_t i = 0; i < leaves.size(); ++i)
        EXPECT_EQ(root.IndexOfChild(leaves[i]), static_cast<int>(i)) << leaves[i]->GetName().toStdString();
    EXPECT_EQ(root.IndexOfChild(stranger), -1) << "a child of another container is not found by its number";
    EXPECT_FALSE(root.OwnsChild(stranger));

    // A child handed over again stays owned once, in its one place.
    EXPECT_EQ(root.AddChild(std::unique_ptr<TestLeaf>(leaves[1])), leaves[1]);
    EXPECT_EQ(root.GetChildCount(), 4);
    EXPECT_TRUE(root.OwnsChild(leaves[1]));
    // B's number, 0, does not match its place, 1, so removal cannot go by the number either.
    // Afterwards C is found at place 1 instead of 2, although its own number was set to 17.
    std::unique_ptr<TCustomTreeObject> taken = root.TakeChild(leaves[1]);
    ASSERT_EQ(taken.get(), leaves[1]);
    EXPECT_FALSE(root.OwnsChild(leaves[1]));
    EXPECT_EQ(root.TakeChild(leaves[1]), nullptr) << "a child handed back is not handed back twice";
    EXPECT_EQ(root.IndexOfChild(leaves[2]), 1) << "the children after it moved up";
    EXPECT_EQ(other.AddChild(std::move(taken)), leaves[1]);
    EXPECT_TRUE(other.OwnsChild(leaves[1]));
    EXPECT_EQ(other.IndexOfChild(leaves[1]), 1);
    EXPECT_EQ(root.IndexOfChild(leaves[1]), -1);
}

// ---- Formatted layer ------------------------------------------------------------------
TEST(FormatTreeObject, ModifiedFlagsAndHandlers)
{
    TCustomContainerTreeObject root(nullptr, QStringLiteral("Root"), QStringLiteral("R"));
    TCustomContainerTreeObject group(&root, QStringLiteral("G"), QStringLiteral("G"));
    TestLeaf leaf(&group, QStringLiteral("Leaf"), QStringLiteral("L"));

    // Writing back the present name and check state is not a change, so neither the leaf nor its
    // ancestors get flagged.
    leaf.SetName(QStringLiteral("Leaf"));
    leaf.SetCheckState(0);
    EXPECT_FALSE(leaf.GetModified());
    EXPECT_FALSE(root.GetModified());

    // A real change sets the flag on the leaf and carries it up through the group to the root.
    leaf.SetName(QStringLiteral("Other"));
    EXPECT_TRUE(leaf.GetModified());
    EXPECT_TRUE(group.GetModified());
    EXPECT_TRUE(root.GetModified());

    leaf.SetModified(false);
    EXPECT_TRUE(group.GetModified()) << "false does not propagate";

    leaf.SetModified(false);
    // The group has to be cleared separately because clearing the leaf stays with the leaf. With
    // both clean, the check state below can be seen to raise the flag on each of them again.
    group.SetModified(false);
    leaf.SetCheckState(kCheckStateChecked);
    EXPECT_TRUE(leaf.GetModified());
    EXPECT_TRUE(group.GetModified());

    int first = 0, second = 0;
    // The handler is set on the root but fired from the leaf two levels down, so setting it must
    // hand it on through the group. The second call finds a handler already in place and leaves
    // it, so the counts end at 1 and 0.
    root.SetChangeHandler([&](TCustomFormatTreeObject*) { ++first; });
    root.SetChangeHandler([&](TCustomFormatTreeObject*) { ++second; });
    leaf.FireParameterChange();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "the first handler is kept, on every descendant";
}

TEST(FormatTreeObject, HintsReportValuesKeysAndCursor)
{
    TestLeaf leaf(nullptr, QStringLiteral("N"), QStringLiteral("Key"));
    THitInfo col0;
    col0.column = 0;
    leaf.SetModifiedBy(QStringLiteral("ann"));
    // The comments decide whether there is a hint at all; an author's name by itself gives none.
    // With comments set, the author and date come before them on lines of their own, and an empty
    // author leaves out its line.
    EXPECT_EQ(leaf.GetHint(0, 0, col0), "") << "no comments, no hint";
    leaf.SetComments(QStringLiteral("note"));
    EXPECT_EQ(leaf.GetHint(0, 0, col0), "Modified by: ann\nnote");
    leaf.SetModifiedBy(QString());
    EXPECT_EQ(leaf.GetHint(0, 0, col0), "note");
    leaf.SetLastModified(QStringLiteral("05/03/2013"));
    leaf.SetModifiedBy(QStringLiteral("ann"));
    EXPECT_EQ(leaf.GetHint(0, 0, col0), "Modified by: ann\nLast modified: 05/03/2013\nnote");

    col0.onNormalIcon = true;
    EXPECT_EQ(leaf.GetCursor(col0, 0, 0), kCursorHelp);
    EXPECT_EQ(leaf.GetImageIndex(0), 0);

    leaf.value = QStringLiteral("7");
    EXPECT_EQ(leaf.GetReportValue(), "7");
    // Hiding the leaf changes what it reports, not what it holds: the value is still "7" while the
    // report says "na".
    leaf.SetVisible(false);
    EXPECT_EQ(leaf.GetReportValue(), "na");
    EXPECT_EQ(leaf.GetExportText(), "KeyUndefined");
    // Keys are compared without regard to case, and a key that is not found gives null.
    EXPECT_EQ(leaf.FindByKey(QStringLiteral("kEY")), &leaf);
    EXPECT_EQ(leaf.FindByKey(QStringLiteral("Other")), nullptr);

    // The capture has to exist before the call, so that the error message CopyFrom sends ends up
    // in its list.
    MessageCapture capture;
    leaf.CopyFrom(&leaf);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].first, TMessageKind::Error);
    EXPECT_EQ(capture.Messages()[0].second, "copy method not implement yet for this type.");
}

TEST(FormatTreeObject, XmlConventionWriting)
{
    TValueToolbox<double> descriptor(QStringLiteral("Slope"), 100, 0, QStringLiteral("%"));
    descriptor.SetKey(QStringLiteral("SlopeKey"));
    TCustomContainerTreeObject holder(nullptr, QStringLiteral("H"), QStringLiteral("H"));

    // The leaf is bound to a descriptor, from which it takes its name. It is given a key of its
    // own below, but the element is still named after the descriptor's key: SlopeKey, not OwnKey.
    TestLeaf bound(&holder, &descriptor);
    EXPECT_EQ(bound.GetName(), "Slope");
    bound.SetKey(QStringLiteral("OwnKey"));
    bound.value = QStringLiteral("5");
    bound.SetStored(true);
    // Blank stamps are left out, but the others are written as they are. The comment "  x " keeps
    // its spaces in the attribute, while the author of three spaces produces no attribute.
    bound.SetComments(QStringLiteral("  x "));
    bound.SetModifiedBy(QStringLiteral("   "));
    bound.SetLastModified(QStringLiteral("01/02/2003"));

    TestLeaf checked(&holder, QStringLiteral("C"), QStringLiteral("C"));
    checked.SetStored(true);
    checked.SetCheckType(kCheckTypeCheckBox);
    checked.SetCheckState(kCheckStateChecked);
    TestLeaf unchecked(&holder, QStringLiteral("U"), QStringLiteral("U"));
    unchecked.SetStored(true);
    unchecked.SetCheckType(kCheckTypeTriState);
    // The Checked attribute is present because the node has a check type. Its value is "true" for
    // the checked state, and state 1 on this tri-state box is written as "false".
    unchecked.SetCheckState(1);
    TestLeaf unstored(&holder, QStringLiteral("N"), QStringLiteral("N"));
    // This leaf is stored but does not save its own element. Having no children to write either,
    // it adds nothing and hands back the parent it was given.
    TestLeaf notOwn(&holder, QStringLiteral("O"), QStringLiteral("O"));
    notOwn.SetStored(true);
    notOwn.SetSavesOwnElement(false);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    for (auto* n : {&bound, &checked, &unchecked, &unstored, &notOwn})
        n->WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root), "<Root><SlopeKey Comments=\"  x \" LastModified=\"01/02/2003\">5</SlopeKey>"
                               "<C Checked=\"true\"/><U Checked=\"false\"/></Root>");
    EXPECT_EQ(notOwn.WriteToXML(doc, root), root) << "nothing written: the parent is returned";

    pugi::xml_document rootDoc;
    checked.WriteToXML(rootDoc, pugi::xml_node());
    EXPECT_STREQ(rootDoc.document_element().name(), "C") << "without a parent: the document's root";
}

TEST(FormatTreeObject, XmlConventionReading)
{
    pugi::xml_document doc;
    // A has an attribute spelled "True", B has no text, and C has a child element instead of text,
    // so each covers a different reading rule.
    LoadXml(doc, "<Root><A Checked=\"True\" Comments=\"c\">text</A><B Checked=\"true\"/>"
                 "<C ModifiedBy=\"bob\"><Sub/></C></Root>");
    pugi::xml_node root = doc.document_element();

    struct Case
    {
        const char* key;
        const char* value;
        int checkType;
        int checkState;
        const char* comments;
    };
    const Case cases[] = {
        {"A", "text", kCheckTypeCheckBox, kCheckStateUnchecked, "c"}, // only exactly "true" ticks
        {"B", "", kCheckTypeCheckBox, kCheckStateChecked, ""},
        {"C", "", kCheckTypeNone, 0, ""},       // child elements: no text
        {"Missing", "", kCheckTypeNone, 0, ""}, // created empty
    };
    for (const Case& c : cases) {
        TestLeaf leaf(nullptr, QStringLiteral("n"), QString::fromLatin1(c.key));
        // The leaf starts with leftovers, so an empty expected value proves that reading
        // overwrites what was there even when the element has nothing to offer.
        leaf.value = QStringLiteral("old");
        leaf.SetComments(QStringLiteral("old comments"));
        // The element is looked up under the root by the leaf's key and returned. For "Missing"
        // the lookup adds an empty element to the document, so reading can change the tree it
        // reads from, and the leaf still counts as stored.
        const pugi::xml_node e = leaf.ExtractFromXML(doc, root);
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(e.name(), c.key);
        EXPECT_EQ(leaf.value, QString::fromLatin1(c.value));
        EXPECT_EQ(leaf.GetCheckType(), c.checkType);
        EXPECT_EQ(leaf.GetCheckState(), c.checkState);
        EXPECT_EQ(leaf.GetComments(), QString::fromLatin1(c.comments)) << "stamps are cleared first";
        EXPECT_TRUE(leaf.GetStored());
    }
    EXPECT_TRUE(root.child("Missing")) << "the lookup added the missing element";
    EXPECT_TRUE(root.child("C").child("Sub"));

    // A parent bearing the node's name is the node's own element; an empty name too.
    TestLeaf same(nullptr, QStringLiteral("n"), QStringLiteral("A"));
    // The element A has no child named A. Without this rule the lookup would add a new empty A
    // inside it and read that one instead of "text".
    EXPECT_EQ(same.ExtractFromXML(doc, root.child("A")), root.child("A"));
    EXPECT_EQ(same.value, "text");
    TestLeaf empty(nullptr, QStringLiteral("n"), QString());
    EXPECT_EQ(empty.ExtractFromXML(doc, root.child("A")), root.child("A"));
}

TEST(FormatTreeObject, AttributeAndTaggedValueHelpers)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("E");
    EXPECT_EQ(ReadXMLAttribute(pugi::xml_node(), QStringLiteral("a")), "");
    EXPECT_EQ(ReadXMLAttribute(e, QStringLiteral("a")), "");
    WriteXMLAttribute(e, QStringLiteral("a"), QStringLiteral("1"));
    // The second write replaces the value. Appending instead would leave two attributes of the
    // same name on the element.
    WriteXMLAttribute(e, QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_EQ(Serialize(e), "<E a=\"2\"/>");

    // K is opened but not closed on the first line and complete on the second. The search ends at
    // the first line holding the tag, so the default comes back and the 3 on the next line is not
    // considered.
    const QStringList lines{QStringLiteral("x <K>open"), QStringLiteral("<K>3</K>"),
                            QStringLiteral("<J>4</J>")};
    EXPECT_EQ(GetTaggedValue(lines, QStringLiteral("K"), QStringLiteral("d")), "d")
        << "the first line with the tag decides";
    EXPECT_EQ(GetTaggedValue(lines, QStringLiteral("J"), QStringLiteral("d")), "4");
    EXPECT_EQ(GetTaggedValue(lines, QStringLiteral("Q"), QStringLiteral("d")), "d");
}

// ---- Container ----------------------------------------------------------------------------

TEST(ContainerTreeObject, MoveChildKeepsListNodesAndIndicesInStep)
{
    struct Case
    {
        int newIndex;
        const char* order;
    };
    // The index is the place A should end up in: 1 gives BAC and 2 gives BCA. The child count, 3,
    // is still accepted and means the end, while 4 and -1 are out of range and leave the order
    // alone.
    const Case cases[] = {{2, "BCA"}, {3, "BCA"}, {1, "BAC"}, {0, "ABC"}, {4, "ABC"}, {-1, "ABC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newIndex);
        FakeTreeView tree;
        TCustomContainerTreeObject root(nullptr, QStringLiteral("R"), QStringLiteral("R"));
        TestLeaf a(&root, QStringLiteral("A"), QStringLiteral("A"));
        TestLeaf b(&root, QStringLiteral("B"), QStringLiteral("B"));
        TestLeaf cc(&root, QStringLiteral("C"), QStringLiteral("C"));
        // The tree is connected before the move, so MoveChild has to shift the view node along
        // with the list entry. The loops below compare the list, the stored indices and the node
        // order.
        root.ConnectToTree(&tree);
        root.MoveChild(&a, c.newIndex);
        QString order, nodes;
        for (int i = 0; i < root.GetChildCount(); ++i) {
            order += root.GetChild(i)->GetName();
            EXPECT_EQ(root.GetChild(i)->GetIndex(), i);
        }
        for (TCustomTreeObject* o : tree.ObjectsUnder(root.GetNode()))
            nodes += o->GetName();
        EXPECT_EQ(order, QString::fromLatin1(c.order));
        EXPECT_EQ(nodes, order);
    }
    TCustomContainerTreeObject empty(nullptr, QStringLiteral("E"), QString());
    EXPECT_EQ(empty.GetChildCount(), 0);
    EXPECT_EQ(empty.GetChild(-1), nullptr);
    EXPECT_EQ(empty.GetChild(0), nullptr);
    EXPECT_EQ(empty.IndexOfChild(&empty), -1);
}

TEST(ContainerTreeObject, ConnectionExpansionAndOtherTrees)
{
    FakeTreeView first, second;
    TCustomContainerTreeObject parent(nullptr, QStringLiteral("P"), QStringLiteral("P"));
    TCustomContainerTreeObject child(&parent, QStringLiteral("C"), QStringLiteral("C"));
    // There is no node yet, so the flag has to be kept in the object and applied once the child's
    // node has been created along with its parent's.
    child.SetExpanded(true);
    parent.ConnectToTree(&first);
    EXPECT_EQ(child.GetNode()->parent, parent.GetNode());
    EXPECT_TRUE(child.GetNode()->expanded) << "the flag is restored after connection";
    child.SetExpanded(false);
    EXPECT_FALSE(child.GetExpanded());

    first.DeleteNode(child.GetNode()); // the view frees the node: the child forgets it
    EXPECT_FALSE(child.IsConnected());
    // The parent is still connected, but to the first view. Its node cannot serve as a parent in
    // the second view, so the child's node is made at the top level there.
    child.ConnectToTree(&second);
    ASSERT_EQ(second.Roots().size(), 1u) << "a parent in another view puts the node at the root";
    EXPECT_EQ(second.Roots()[0]->data, &child);

    TCustomContainerTreeObject hidden(nullptr, QStringLiteral("X"), QStringLiteral("X"));
    hidden.SetConnectable(false);
    hidden.ConnectToTree(&second);
    EXPECT_FALSE(hidden.IsConnected());
}

TEST(ContainerTreeObject, FilteredConnectionCountsWhatItDoesNotShow)
{
    TCustomContainerTreeObject folder(nullptr, QStringLiteral("Folder"), QStringLiteral("F"));
    CountedNode apple(&folder, QStringLiteral("Apple"));
    CountedNode pear(&folder, QStringLiteral("Pear"));

    FakeTreeView tree;
    TFilterCounts counts;
    // Neither child accepts the filter, so the folder itself is not connected either and the tree
    // stays empty. Total is 2 because the counted nodes add themselves; the folder adds nothing.
    folder.ConnectFilteredToTree(&tree, QStringLiteral("zzz"), counts);
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_EQ(counts.Total, 2);
    EXPECT_EQ(counts.Shown, 0);
    EXPECT_EQ(counts.Active, 0);

    // The counts accumulate across calls, so they are reset before the next pass; otherwise Total
    // would reach 4.
    counts = {};
    folder.ConnectFilteredToTree(&tree, QStringLiteral("app"), counts);
    // The two nodes are Apple and the folder above it, which is needed to hold it. Shown is 1,
    // since the folder does not count itself.
    EXPECT_EQ(tree.NodeCount(), 2);
    EXPECT_EQ(counts.Total, 2);
    EXPECT_EQ(counts.Shown, 1);
    EXPECT_TRUE(apple.IsConnected());
    EXPECT_FALSE(pear.IsConnected());
}

TEST(ContainerTreeObject, XmlWritingRules)
{
    TValueToolbox<double> descriptor(QStringLiteral("D"), 1, 0);
    descriptor.SetKey(QStringLiteral("DescKey"));

    // A stored container with a stored child: value in "text", child inside.
    TTextTreeObject a(nullptr, QStringLiteral("A"), QStringLiteral("A"));
    // Setting a text also marks the node as stored, so no separate call is needed before writing.
    // As A has a child, its value goes into the "text" attribute, while the childless B writes its
    // value as element text.
    a.SetText(QStringLiteral("va"));
    TTextTreeObject b(&a, QStringLiteral("B"), QStringLiteral("B"));
    b.SetText(QStringLiteral("vb"));
    // No state is set after this, so the attribute is written as "false" and not omitted.
    a.SetCheckType(kCheckTypeCheckBox);
    a.SetComments(QStringLiteral("c"));

    // Empty own key writes nothing, even stored and bound.
    TCustomContainerTreeObject noKey(nullptr, &descriptor);
    noKey.SetKey(QString());
    noKey.SetStored(true);
    TTextTreeObject lost(&noKey, QStringLiteral("L"), QStringLiteral("L"));
    lost.SetText(QStringLiteral("x"));

    // Not stored, does not save its own element, has children: element with
    // the children only. Bound: named after the descriptor.
    TCustomContainerTreeObject group(nullptr, &descriptor);
    group.SetKey(QStringLiteral("Own"));
    group.SetSavesOwnElement(false);
    TTextTreeObject g1(&group, QStringLiteral("G1"), QStringLiteral("G1"));
    g1.SetText(QStringLiteral("1"));

    // Not stored and saving its own element: nothing, children neither.
    TCustomContainerTreeObject plain(nullptr, QStringLiteral("P"), QStringLiteral("P"));
    TTextTreeObject p1(&plain, QStringLiteral("P1"), QStringLiteral("P1"));
    p1.SetText(QStringLiteral("1"));

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    EXPECT_TRUE(a.WriteToXML(doc, root));
    // A null node tells the caller that nothing was written. The stored child goes unwritten along
    // with its container, which is why "x" is absent from the result below.
    EXPECT_FALSE(noKey.WriteToXML(doc, root));
    EXPECT_TRUE(group.WriteToXML(doc, root));
    EXPECT_FALSE(plain.WriteToXML(doc, root));
    EXPECT_EQ(Serialize(root), "<Root><A text=\"va\" Checked=\"false\" Comments=\"c\"><B>vb</B></A>"
                               "<DescKey><G1>1</G1></DescKey></Root>");

    // Reading accepts the value as "text" attribute or as element text.
    pugi::xml_document in;
    LoadXml(in, "<Root><A text=\"from attribute\"><B>inner</B></A><P>from text</P></Root>");
    // B is read through A, as its child. This element has no Comments attribute, so the comment
    // set earlier is cleared and not kept.
    a.ExtractFromXML(in, in.document_element());
    EXPECT_EQ(a.GetText(), "from attribute");
    EXPECT_EQ(b.GetText(), "inner");
    EXPECT_TRUE(a.GetComments().isEmpty());
    TTextTreeObject p(nullptr, QStringLiteral("P"), QStringLiteral("P"));
    p.ExtractFromXML(in, in.document_element());
    EXPECT_EQ(p.GetText(), "from text");
}

TEST(ContainerTreeObject, ForwardingOperations)
{
    TCustomContainerTreeObject root(nullptr, QStringLiteral("Root"), QStringLiteral("Root"));
    TCaptionTreeObject section(&root, QStringLiteral("Section"), QStringLiteral("Sec"));
    TTextTreeObject text(&section, QStringLiteral("Name"), QStringLiteral("NameKey"));
    // The container's own key matches "root" with case ignored, so it is returned before any child
    // is looked at. The next search goes down through the section to reach the text node.
    EXPECT_EQ(root.FindByKey(QStringLiteral("root")), &root) << "the container itself first";
    EXPECT_EQ(root.FindByKey(QStringLiteral("namekey")), &text);

    text.SetStored(true);
    root.ClearStored();
    EXPECT_FALSE(text.GetStored());

    std::vector<QString> fired;
    root.SetOnChange([&](TCustomFormatTreeObject* n) { fired.push_back(n->GetName()); });
    text.SetOnChange([&](TCustomFormatTreeObject* n) { fired.push_back(n->GetName()); });
    // The container's own handler runs before its children are visited. The section has no handler
    // of its own, but the call still passes through it to the text node below.
    root.FireChange();
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("Root"), QStringLiteral("Name")}));

    root.SetFontColours(0x0000FF, 0x00FF00);
    EXPECT_EQ(text.GetCaptionColour(), 0x0000FFu);

    FakeTreeView tree;
    root.ConnectToTree(&tree);
    // Expansion works upwards from the node, so the section and the root both open. Hiding the
    // root's children next makes the section's node invisible.
    text.ExpandParents();
    EXPECT_TRUE(section.GetExpanded());
    EXPECT_TRUE(root.GetExpanded());
    root.SetShowChildren(false);
    EXPECT_FALSE(section.GetNode()->visible);

    root.SetCheckType(kCheckTypeCheckBox);
    // The toggle starts from unticked and ticks the root, then passes the state down. The text
    // node takes it although it has no check type itself.
    root.ToggleCheckState();
    EXPECT_EQ(root.GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(text.GetCheckState(), kCheckStateChecked) << "applied down the subtree";
}

// ---- Caption, anchor, check, text and header nodes ----------------------------------------

TEST(CaptionTreeObjects, AnchorsShareParentNodeAndElement)
{
    FakeTreeView tree;
    auto anchorA = CreateAnchorTreeObject(nullptr, QStringLiteral("Report"), QStringLiteral("Report"));
    auto anchorB = CreateAnchorTreeObject(nullptr, QStringLiteral("Report"), QStringLiteral("Report"));
    TTextTreeObject t1(anchorA.get(), QStringLiteral("T1"), QStringLiteral("T1"));
    TTextTreeObject t2(anchorB.get(), QStringLiteral("T2"), QStringLiteral("T2"));
    t1.SetText(QStringLiteral("one"));
    t2.SetText(QStringLiteral("two"));
    // An anchor makes no node of its own. With no parent above it, its child is connected at the
    // top level, so the two roots are the text nodes and not the anchors.
    anchorA->ConnectToTree(&tree);
    anchorB->ConnectToTree(&tree);
    ASSERT_EQ(tree.Roots().size(), 2u) << "the anchors' children are roots";
    EXPECT_EQ(tree.Roots()[0]->data, &t1);

    // Under a connected parent the children go under that parent's node.
    TCaptionTreeObject heading(nullptr, QStringLiteral("Heading"), QStringLiteral("H"));
    TAnchorTreeObject inner(&heading, QStringLiteral("In"), QStringLiteral("In"));
    TTextTreeObject t3(&inner, QStringLiteral("T3"), QStringLiteral("T3"));
    heading.ConnectToTree(&tree);
    EXPECT_EQ(t3.GetNode()->parent, heading.GetNode());

    const int nodes = tree.NodeCount();
    // The text node below this anchor outlives it and keeps its node, so the node count must not
    // drop when the anchor is destroyed.
    anchorB.reset();
    EXPECT_EQ(tree.NodeCount(), nodes) << "an anchor deletes no node";

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Project");
    auto a1 = CreateAnchorTreeObject(nullptr, QStringLiteral("A"), QStringLiteral("Shared"));
    auto a2 = CreateAnchorTreeObject(nullptr, QStringLiteral("A"), QStringLiteral("Shared"));
    TTextTreeObject x(a1.get(), QStringLiteral("X"), QStringLiteral("X"));
    TTextTreeObject y(a2.get(), QStringLiteral("Y"), QStringLiteral("Y"));
    x.SetText(QStringLiteral("1"));
    y.SetText(QStringLiteral("2"));
    a1->WriteToXML(doc, root);
    // The first anchor created the Shared element; the second finds it by key and writes into it.
    // Always adding a new element would give two Shared elements with one child each.
    a2->WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root), "<Project><Shared><X>1</X><Y>2</Y></Shared></Project>");
}

TEST(CaptionTreeObjects, CaptionWithoutKeyWritesNothing)
{
    auto caption = CreateCaptionTreeObject(nullptr, QStringLiteral("Heading"), QString());
    TTextTreeObject t(caption.get(), QStringLiteral("T"), QStringLiteral("T"));
    t.SetText(QStringLiteral("v"));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    // The child is stored but has no element to go into, so it is lost with its caption. Reading
    // below is more lenient: without a key, the children look directly in the parent element.
    EXPECT_FALSE(caption->WriteToXML(doc, root));
    EXPECT_EQ(Serialize(root), "<R/>");

    // With no key the caption's children read from the parent element itself.
    pugi::xml_document in;
    LoadXml(in, "<R><T>w</T></R>");
    caption->ExtractFromXML(in, in.document_element());
    EXPECT_EQ(t.GetText(), "w");

    TPaintFont font;
    caption->SetPaintFont(font, 2);
    EXPECT_TRUE(font.bold);
}

TEST(CaptionTreeObjects, TextNodeDashRoundTripAndFlags)
{
    TTextTreeObject text(nullptr, QStringLiteral("Notes"), QStringLiteral("Notes"));
    // An empty text is shown as a dash in the value column and drawn in silver.
    EXPECT_EQ(text.GetColumnText(1), "-");
    TPaintFont font;
    text.SetPaintFont(font, 1);
    EXPECT_EQ(font.colour, kColourSilver);

    text.SetText(QString()); // same text: nothing changes
    EXPECT_FALSE(text.GetStored());
    EXPECT_FALSE(text.GetModified());
    // Setting the same text again left the node unstored, so the flag is set by hand to get the
    // empty value written at all.
    text.SetStored(true);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    text.WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root), "<R><Notes>-</Notes></R>");
    TTextTreeObject back(nullptr, QStringLiteral("Notes"), QStringLiteral("Notes"));
    back.ExtractFromXML(doc, root);
    // The dash does not turn back into an empty text: what was written for an empty node comes
    // back as the literal "-".
    EXPECT_EQ(back.GetText(), "-");

    int changes = 0;
    back.SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });
    // Column 0 holds the name and refuses edits. The refused call must not fire the handler
    // either, so the single change counted below belongs to the edit in column 1. An accepted edit
    // also stamps a ten-character date.
    EXPECT_FALSE(back.AcceptEditedText(QStringLiteral("x"), 0));
    EXPECT_TRUE(back.AcceptEditedText(QStringLiteral("typed"), 1));
    EXPECT_EQ(back.GetText(), "typed");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(back.GetLastModified().size(), 10);

    TTextTreeObject copy(nullptr, QStringLiteral("C"), QStringLiteral("C"));
    // Assign carries over the text and the stored flag, but the copy does not count as modified.
    copy.Assign(&back);
    EXPECT_EQ(copy.GetText(), "typed");
    EXPECT_TRUE(copy.GetStored());
    EXPECT_FALSE(copy.GetModified());
}

TEST(CaptionTreeObjects, HeaderAndCheckNodes)
{
    const QStringList captions{QStringLiteral("Layer"), QStringLiteral("Top")};
    auto header = CreateHeaderTreeObject(nullptr, &captions, QStringLiteral("Captions"));
    EXPECT_EQ(header->GetColumnText(0), "Layer");
    EXPECT_EQ(header->GetColumnText(1), "Top");
    EXPECT_EQ(header->GetColumnText(2), "");
    EXPECT_EQ(header->GetColumnText(-1), "");
    // A header stays stored whatever is asked of it, and it adds no line to a summary. Columns
    // past either end of the caption list are empty.
    header->ClearStored();
    EXPECT_TRUE(header->GetStored());
    QStringList lines;
    header->GetSummaryText(lines);
    EXPECT_TRUE(lines.isEmpty());

    TInputDataToolbox descriptor(QStringLiteral("Plot"));
    descriptor.SetKey(QStringLiteral("Plot"));
    TCheckTreeObject check(nullptr, QStringLiteral("Plot"));
    EXPECT_EQ(check.GetCheckType(), kCheckTypeTriState);
    pugi::xml_document doc;
    LoadXml(doc, "<R><Plot>1</Plot></R>");
    // Without a descriptor the node returns a null element and leaves its state alone, although
    // the document does hold a matching Plot element.
    EXPECT_FALSE(check.ExtractFromXML(doc, doc.document_element())) << "no descriptor: reads nothing";
    check.SetToolbox(&descriptor);
    check.ExtractFromXML(doc, doc.document_element());
    EXPECT_TRUE(check.GetChecked());
    // The same document is reused by overwriting the element's text. "1" ticks the node, "0"
    // unticks it, and "yes" cannot be converted, so an exception reaches the caller instead of a
    // silent default.
    doc.document_element().child("Plot").text().set("0");
    check.ExtractFromXML(doc, doc.document_element());
    EXPECT_FALSE(check.GetChecked());
    doc.document_element().child("Plot").text().set("yes");
    EXPECT_THROW(check.ExtractFromXML(doc, doc.document_element()), EConvertError);
}

TEST(TreeObjectXml, WriteReadWriteRoundTripIsByteIdentical)
{
    TValueToolbox<double> descriptor(QStringLiteral("Slope"), 100, 0);
    descriptor.SetKey(QStringLiteral("Slope"));
    const QStringList captions{QStringLiteral("a"), QStringLiteral("b")};

    // Both trees come from this one function, so they differ in content and not in structure. The
    // order of creation fixes the order of the children under the root: header, name, group. The
    // inner node has its own key but is written under the descriptor's key, Slope.
    auto build = [&](auto& holder) {
        holder.root =
            std::make_unique<TCaptionTreeObject>(nullptr, QStringLiteral("Site"), QStringLiteral("Site"));
        holder.header =
            std::make_unique<THeaderTreeObject>(holder.root.get(), &captions, QStringLiteral("Captions"));
        holder.name = std::make_unique<TTextTreeObject>(holder.root.get(), QStringLiteral("Name"),
                                                        QStringLiteral("Name"));
        holder.group = std::make_unique<TTextTreeObject>(holder.root.get(), QStringLiteral("Group"),
                                                         QStringLiteral("Group"));
        holder.inner = std::make_unique<TTextTreeObject>(holder.group.get(), QStringLiteral("Inner"),
                                                         QStringLiteral("Own"));
        holder.inner->SetToolbox(&descriptor);
    };
    // Members are destroyed from the last to the first, so the inner node goes before its group
    // and the root goes last.
    struct Holder
    {
        std::unique_ptr<TCaptionTreeObject> root;
        std::unique_ptr<THeaderTreeObject> header;
        std::unique_ptr<TTextTreeObject> name, group, inner;
    } first, second;
    build(first);
    // Angle brackets, the ampersand and quotes are included because they must be escaped on
    // writing and restored on reading for the two outputs to match.
    first.name->SetText(QStringLiteral("Field <7> & \"east\""));
    first.name->SetComments(QStringLiteral("checked by ann"));
    first.group->SetText(QStringLiteral("g"));
    first.group->SetCheckType(kCheckTypeCheckBox);
    first.group->SetCheckState(kCheckStateChecked);
    first.inner->SetText(QStringLiteral("12.5"));
    first.inner->SetLastModified(QStringLiteral("05/03/2013"));

    pugi::xml_document out1;
    first.root->WriteToXML(out1, pugi::xml_node());
    const std::string bytes1 = Serialize(out1);

    build(second);
    second.name->SetStored(true);
    second.group->SetStored(true);
    second.inner->SetStored(true);
    pugi::xml_document in;
    LoadXml(in, bytes1.c_str());
    pugi::xml_node top = in.document_element();
    // The parent of the top element is the document node, so the root looks for its Site element
    // from one level above, matching the way it was written without a parent.
    second.root->ExtractFromXML(in, top.parent());
    pugi::xml_document out2;
    second.root->WriteToXML(out2, pugi::xml_node());
    EXPECT_EQ(Serialize(out2), bytes1);
    // Two equal outputs could both lack the same thing. This pins down one full element: the
    // descriptor's key as its name, the date stamp and the value.
    EXPECT_NE(bytes1.find("<Slope LastModified=\"05/03/2013\">12.5</Slope>"), std::string::npos) << bytes1;
}

TEST(ContainerChange, AHandlerThatDeletesLaterChildrenDoesNotLeaveThemVisited)
{
    TCustomContainerTreeObject root(nullptr, QStringLiteral("Root"), QStringLiteral("R"));
    auto* first = new TCustomContainerTreeObject(&root, QStringLiteral("A"), QStringLiteral("A"));
    auto* second = new TCustomContainerTreeObject(&root, QStringLiteral("B"), QStringLiteral("B"));
    int secondVisits = 0;
    second->SetOnChange([&](TCustomFormatTreeObject*) { ++secondVisits; });
    // The first child's handler takes its sibling away, as a simulation
    // drops an unlinked option.
    first->SetOnChange([&](TCustomFormatTreeObject*) { delete second; });
    root.FireChange();
    EXPECT_EQ(secondVisits, 0);
    EXPECT_EQ(root.GetChildCount(), 1);
    // The container does not own a child made with plain new, so the test deletes the remaining
    // one itself.
    delete first;
}
