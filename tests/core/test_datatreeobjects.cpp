// Per-layer vector, data table, day-and-month, date sequence, file and data
// container nodes.

#include "FakeTreeView.h"
#include "TreeTestHelpers.h"
#include "core/DataContainerTreeObject.h"
#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/FileTreeObject.h"
#include "core/InputDataTreeObject.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/Toolbox.h"
#include "core/VectorTreeObject.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {
// Builds a hit from a column number alone; the other fields keep their defaults. The menu, hint
// and open calls below pick their target from this column.
THitInfo Column(int c)
{
    THitInfo h;
    h.column = c;
    return h;
}

// The nodes are given the address of d, so a test declares its LayerDescriptor before its nodes.
// Locals are destroyed in reverse order, and the descriptor then outlives them.
struct LayerDescriptor
{
    LayerDescriptor() { d.SetKey(QStringLiteral("LayerDepth")); }
    TVectorToolbox<double> d{QStringLiteral("Layer Depth (Cumulative)"), 20000, 1, QStringLiteral("mm")};
};
} // namespace

// ---- Per-layer vector --------------------------------------------------------------------------

TEST(OptVectorTreeObject, CountElementsAndStoredFlags)
{
    LayerDescriptor ld;
    auto node = CreateOptVectorTreeObject(nullptr, &ld.d, 3);
    // A dash stands for an element that has no value yet. Elements start at column 1 and the units
    // follow the last one, so three elements put "mm" in column 4.
    EXPECT_EQ(node->GetColumnText(1), "-");
    EXPECT_EQ(node->GetColumnText(4), "mm");
    EXPECT_FALSE(node->GetStored());
    for (int i = 0; i < 3; ++i)
        node->SetElement(i, 100.0 * (i + 1));
    EXPECT_TRUE(node->GetStored());
    EXPECT_FALSE(node->GetModified()) << "first values are defaults";
    EXPECT_EQ(node->GetValueText(), "100,200,300");

    // Growing keeps the old values and adds elements that are not stored, which makes the whole
    // node count as not stored. The last editable column follows the count, here 5.
    node->SetCount(5);
    EXPECT_EQ(node->GetValue(2), 300);
    EXPECT_FALSE(node->GetElementStored(3));
    EXPECT_FALSE(node->GetStored()) << "every element must be stored";
    EXPECT_EQ(node->GetLastEditableColumn(), 5);
    // Dropping back to two elements removes the ones without a value, so the node counts as stored
    // again, and the units move to column 3.
    node->SetCount(2);
    EXPECT_TRUE(node->GetStored());
    EXPECT_EQ(node->GetColumnText(3), "mm");

    // Typing: the first value of an element is its default, then modified.
    node->SetCount(3);
    int changes = 0;
    node->SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });
    // Column 3 is element index 2. Its earlier 300 went with SetCount(2), so 12.5 is a first value
    // again and becomes the default as well. Unlike the SetElement calls above, typing marks the
    // node modified even then.
    EXPECT_TRUE(node->AcceptEditedText(QStringLiteral("12.5"), 3));
    EXPECT_EQ(node->GetValue(2), 12.5);
    EXPECT_EQ(node->GetDefaultElement(2), 12.5);
    EXPECT_TRUE(node->GetModified());
    // A layer's value keeps within the limits; a letter or a number beyond
    // them is refused with the range, and the layer keeps its value.
    {
        MessageCapture capture;
        EXPECT_FALSE(node->AcceptEditedText(QStringLiteral("-3"), 3));
        EXPECT_FALSE(node->AcceptEditedText(QStringLiteral("x"), 3));
        EXPECT_EQ(node->GetValue(2), 12.5);
        // Both refusals give a message, the negative number first and the letter second, so
        // value(1) is the text for "x".
        EXPECT_EQ(capture.Texts().size(), 2);
        EXPECT_TRUE(capture.Texts().value(1).contains(QStringLiteral("(x) is not a number from ")))
            << capture.Texts().value(1).toStdString();
    }
    EXPECT_TRUE(node->AcceptEditedText(QStringLiteral("3"), 3));
    EXPECT_EQ(node->GetValue(2), 3);
    // With three elements column 4 shows the units and takes no text. The handler has therefore
    // run twice, for 12.5 and for 3; refused input does not reach it.
    EXPECT_FALSE(node->AcceptEditedText(QStringLiteral("1"), 4));
    EXPECT_EQ(changes, 2);

    // The quiet flag keeps a stored element's change from marking the node.
    node->SetModified(false);
    node->SetQuiet(true);
    node->SetElement(0, 150);
    EXPECT_FALSE(node->GetModified());
    // Setting the count ends the quiet state, even though the count was 3 already. Code that wants
    // quiet changes has to set the flag after SetCount.
    node->SetCount(3);
    EXPECT_FALSE(node->GetQuiet());

    // Element 0 is 150 against a default of 100 and element 2 is 3 against 12.5. Making the node
    // read-only turns the answer to false although those values have not changed.
    EXPECT_TRUE(node->AnyDiffersFromDefault());
    node->SetReadOnly(true);
    EXPECT_FALSE(node->AnyDiffersFromDefault());
}

// Writes a vector, reads it into a node of another size, then feeds in older and damaged forms.
// Element index 1 is "value2" in the XML, as the attribute numbers start at 1.
TEST(OptVectorTreeObject, XmlKeepsFullPrecisionAndReadsOlderForms)
{
    LayerDescriptor ld;
    TOptVectorTreeObject<double> node(nullptr, &ld.d, 2);
    node.SetElement(0, 150.46);
    // The first call sets the default and the second the value, so element 1 gets a "default2"
    // attribute. Element 0 was set once, equals its default and gets none. 0.123456789 is written
    // rounded, as 0.12345679.
    node.SetElement(1, 0.05);
    node.SetElement(1, 0.123456789);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Soil");
    node.WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root), "<Soil><LayerDepth Count=\"2\" value1=\"150.46\" value2=\"0.12345679\" "
                               "default2=\"0.05\" Units=\"mm\"/></Soil>");
    EXPECT_EQ(node.GetColumnText(1), "150") << "the display stays adaptive";

    // Starts with three elements on purpose: the Count of 2 in the XML has to shrink it.
    TOptVectorTreeObject<double> back(nullptr, &ld.d, 3);
    back.ExtractFromXML(doc, root);
    EXPECT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetValue(0), 150.46);
    EXPECT_EQ(back.GetDefaultElement(1), 0.05);
    EXPECT_TRUE(back.GetStored());
    // DiffersFromDefault takes a column, while GetDefaultElement takes an index. Column 2 is index
    // 1, with 0.12345679 against 0.05; column 1 is index 0, where value and default agree.
    EXPECT_TRUE(back.DiffersFromDefault(2));
    EXPECT_FALSE(back.DiffersFromDefault(1));

    // The count is the one expected after reading, and 2 also marks the case that must throw. In
    // that case the huge Count is cut to 2, as the element has two attributes, Count and value1;
    // value1 is read as 5 and the search for value2 then fails.
    struct Case
    {
        const char* xml;
        int count;
        double first;
    };
    const Case cases[] = {
        {"<Soil><LayerDepth>7</LayerDepth></Soil>", 3, 7},                    // a single older value
        {"<Soil><LayerDepth/></Soil>", 0, 0},                                 // nothing: no elements
        {"<Soil><LayerDepth Count=\"-4\"/></Soil>", 0, 0},                    // negative count
        {"<Soil><LayerDepth Count=\"99999999\" value1=\"5\"/></Soil>", 2, 5}, // bounded by the attributes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document in;
        LoadXml(in, c.xml);
        TOptVectorTreeObject<double> n(nullptr, &ld.d, 3);
        if (c.count == 2) {
            EXPECT_THROW(n.ExtractFromXML(in, in.document_element()), EConvertError) << "value2 is missing";
            // The elements read before the exception keep their new values; a failed read does not
            // put the old ones back.
            EXPECT_EQ(n.GetValue(0), c.first);
            continue;
        }
        n.ExtractFromXML(in, in.document_element());
        EXPECT_EQ(n.GetCount(), c.count);
        // Holds for the empty vectors too: reading an element with no values still marks the node
        // as stored.
        EXPECT_TRUE(n.GetStored());
        // The single older value fills the node's three elements, so the last one is checked, and
        // it becomes their default as well. With a count of 0 there is no element to ask.
        if (c.count > 0) {
            EXPECT_EQ(n.GetValue(2), c.first);
            EXPECT_EQ(n.GetDefaultElement(2), c.first);
        }
    }
}

// Follows the line that reports a changed value, first without and then with the date and user of
// the change. The index in that line starts at 0.
TEST(OptVectorTreeObject, ChangedParameterLine)
{
    LayerDescriptor ld;
    TOptVectorTreeObject<double> node(nullptr, &ld.d, 3);
    // Gives 100, 300 and 300: the extra 100 makes the default of element 1 differ from a plain
    // 100, 200, 300 row. As first values are defaults, nothing counts as changed yet.
    for (int i = 0; i < 3; ++i)
        node.SetElement(i, 100.0 * (i + 1) + (i == 1 ? 100 : 0));
    EXPECT_EQ(node.GetChangedParameterText(), "");
    node.SetElement(1, 350);
    EXPECT_EQ(node.GetChangedParameterText(), "   * Layer Depth (Cumulative): Index[1]: 300 to 350 mm ");
    node.SetLastModified(QStringLiteral("05/03/2013"));
    node.SetModifiedBy(QStringLiteral("ann"));
    EXPECT_EQ(node.GetChangedParameterText(),
              "   * Layer Depth (Cumulative): Index[1]: 300 to 350 mm  (05/03/2013 by ann)");
    // Column 2 is element index 1, so the hint shows that element's default of 300 and not its
    // present 350.
    EXPECT_EQ(node.GetHint(0, 0, Column(2)),
              "Modified by: ann\nLast modified: 05/03/2013\nDefault Value: 300 mm");
}

// ---- Data table -----------------------------------------------------------------------------------

TEST(InputDataTreeObject, CountPointsAndNodesStayInStep)
{
    TInputDataToolbox d(QStringLiteral("Green cover"));
    d.SetKey(QStringLiteral("GreenCover"));
    auto table = CreateInputDataTreeObject(nullptr, &d);
    EXPECT_EQ(table->GetColumnText(1), "<double-click to edit>");
    // An empty table already has two fixed child rows, one of them the data count. The points come
    // after them, so point i is child i + 2.
    EXPECT_EQ(table->GetChildCount(), 2);

    FakeTreeView tree;
    table->ConnectToTree(&tree);
    // Pretends that a cell is being edited, so that the table has to close the edit before it
    // changes its rows. An updateDepth of 0 afterwards shows that each begin of an update was
    // matched by an end.
    tree.editing = true;
    table->SetCount(5);
    EXPECT_EQ(tree.editsEnded, 1) << "an open edit ends before rows are added";
    EXPECT_EQ(tree.updateDepth, 0);
    table->SetX(1, 7);
    EXPECT_EQ(table->GetDataCountNode()->GetValue(), 5);
    EXPECT_TRUE(table->GetStored());
    // Two fixed rows and five points make seven objects in the tree; after shrinking to two points
    // there are four.
    EXPECT_EQ(tree.ObjectsUnder(table->GetNode()).size(), 7u);
    EXPECT_EQ(table->GetChild(3), table->GetPoint(1));
    // Shrinking cuts points from the end, so point 1 keeps its x of 7. An index outside the table,
    // above or below, gives a null pointer instead of an exception.
    table->SetCount(2);
    EXPECT_EQ(table->GetX(1), 7);
    EXPECT_EQ(table->GetPoint(2), nullptr);
    EXPECT_EQ(table->GetPoint(-1), nullptr);
    EXPECT_EQ(tree.ObjectsUnder(table->GetNode()).size(), 4u);
    EXPECT_EQ(table->GetChildCount(), 4);

    // Typing in the "Data count" row resizes the table and tells the owner.
    int changes = 0;
    // The handler is set on the table, but the edit happens in its count row. Going from two to
    // three points must reach the handler once.
    table->SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });
    EXPECT_TRUE(table->GetDataCountNode()->AcceptEditedText(QStringLiteral("3"), 1));
    EXPECT_EQ(table->GetCount(), 3);
    EXPECT_EQ(changes, 1);

    // A table without points is not stored, and writing it gives a null node. The date sequence
    // further down hands back the parent in the same situation.
    table->SetCount(0);
    EXPECT_FALSE(table->GetStored());
    pugi::xml_document doc;
    EXPECT_FALSE(table->WriteToXML(doc, doc.append_child("R")));

    // Without an OnOpen handler the action reports that nothing was opened. With one, the handler
    // gets the table itself.
    EXPECT_FALSE(table->ExecuteOpenAction(0, 0, Column(1)));
    TInputDataTreeObject* opened = nullptr;
    table->OnOpen = [&](TInputDataTreeObject* t) { opened = t; };
    EXPECT_TRUE(table->ExecuteOpenAction(0, 0, Column(1)));
    EXPECT_EQ(opened, table.get());
}

TEST(InputDataTreeObject, XmlRoundTripAndDefensiveReading)
{
    TInputDataToolbox d(QStringLiteral("Crop factor"));
    d.SetKey(QStringLiteral("CropFactor"));
    TInputDataTreeObject table(nullptr, &d);
    table.SetCount(2);
    // The rows hold x, y, z and w, and w is written as the attribute "a". The z of 0.000000004
    // comes out as 0, both in the text of the point and in the XML.
    const double values[2][4] = {{1, 2, 3, 4}, {120, 80.5, 0.000000004, -3}};
    for (int i = 0; i < 2; ++i) {
        table.SetX(i, values[i][0]);
        table.SetY(i, values[i][1]);
        table.SetZ(i, values[i][2]);
        table.SetW(i, values[i][3]);
    }
    EXPECT_EQ(table.GetPoint(1)->GetColumnText(1), "120, 80.5, 0, -3");
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    table.WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root), "<R><CropFactor Count=\"2\"><Data x=\"1\" y=\"2\" z=\"3\" a=\"4\"/>"
                               "<Data x=\"120\" y=\"80.5\" z=\"0\" a=\"-3\"/></CropFactor></R>");

    TInputDataTreeObject back(nullptr, &d);
    back.ExtractFromXML(doc, root);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetW(0), 4);
    EXPECT_EQ(back.GetY(1), 80.5);
    EXPECT_TRUE(back.GetStored());

    // The cases share the table "back", so each starts from what the one before left, and their
    // order matters. The first two leave the two points of the round trip, with a last w of -3.
    // The third shrinks to one point whose missing "a" keeps the old w of 4. The last has a huge
    // Count but a single Data child, as Note is not counted, so one point results.
    struct Case
    {
        const char* xml;
        int count;
        double lastW;
    };
    const Case cases[] = {
        {"<R><CropFactor/></R>", 2, -3}, // no Count: unchanged
        {"<R><CropFactor Count=\"-5\"><Data x=\"1\" y=\"1\" z=\"1\"/></CropFactor></R>", 2, -3},
        {"<R><CropFactor Count=\"1\"><Data x=\"9\" y=\"9\" z=\"9\"/><Data x=\"8\" y=\"8\" z=\"8\"/>"
         "</CropFactor></R>",
         1, 4}, // extra children ignored, "a" missing
        {"<R><CropFactor Count=\"1000000000\"><Note/><Data x=\"9\" y=\"9\" z=\"9\" "
         "a=\"6\"/></CropFactor></R>",
         1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document in;
        LoadXml(in, c.xml);
        back.ExtractFromXML(in, in.document_element());
        EXPECT_EQ(back.GetCount(), c.count);
        EXPECT_EQ(back.GetW(back.GetCount() - 1), c.lastW);
    }
}

// Checks the limit of the summary and its rounding, and that a table not connected to a tree adds
// no lines.
TEST(InputDataTreeObject, SummaryListsTwentyPoints)
{
    TInputDataToolbox d(QStringLiteral("Nitrate"));
    d.SetKey(QStringLiteral("Nitrate"));
    TInputDataTreeObject table(nullptr, &d);
    // GetCaptions gives access to the table's own list. The empty first caption is left out of the
    // summary line, and the one with spaces is put in quotes.
    table.GetCaptions() << QString() << QStringLiteral("Day") << QStringLiteral("N03 (kg/ha)");
    table.SetCount(25);
    table.SetY(0, 1.26);
    QStringList lines;
    table.GetSummaryText(lines);
    EXPECT_TRUE(lines.isEmpty()) << "only a shown table is summarised";

    FakeTreeView tree;
    table.ConnectToTree(&tree);
    table.GetSummaryText(lines);
    // Three heading lines (name, stars, captions), twenty points, then the note on the rest and
    // the closing stars make 25 lines. The note counts 25 - 20 = 5 points.
    ASSERT_EQ(lines.size(), 3 + 20 + 2);
    EXPECT_EQ(lines[0], "   Nitrate   (25 points)");
    EXPECT_EQ(lines[1], "   ***************************************");
    EXPECT_EQ(lines[2], "   Day,\"N03 (kg/ha)\"");
    // The y of 1.26 is rounded to 1.3 here, and values that were not set appear as 0.
    EXPECT_EQ(lines[3], "   0,1.3,0,0");
    EXPECT_EQ(lines[23], "   ...plus 5 more datapoints");
    EXPECT_EQ(lines[24], lines[1]);
}

// ---- Day and month ---------------------------------------------------------------------------------

TEST(DayMonthTreeObject, DayOfYearInTheLeapYear)
{
    TDateToolbox d(QStringLiteral("Planting date"));
    d.SetKey(QStringLiteral("PlantDate"));
    auto node = CreateDayMonthTreeObject(nullptr, &d);
    EXPECT_EQ(node->GetColumnText(1), "1");
    EXPECT_EQ(node->GetColumnText(2), "Jan");
    EXPECT_EQ(node->GetDayOfYear(), 1);

    // One call and the date expected after it. The node is not reset between steps, so each row
    // starts from the date in the row before.
    struct Step
    {
        char op; // d: SetDay, m: SetMonth, y: SetDayOfYear
        int arg;
        int day, month, dayOfYear;
    };
    // From 31 January, month 2 gives 28 February, day 59, yet day 29 can then be set and is day
    // 60. Day 31 is cut to the month's last day and day 0 is raised to 1: 1 April is 31 + 29 + 31
    // + 1 = 92. Month 13 changes nothing. Day of year 0 ends on 31 December, day 366.
    const Step steps[] = {
        {'d', 31, 31, 1, 31},    {'m', 2, 28, 2, 59},   {'d', 29, 29, 2, 60},  {'d', 31, 29, 2, 60},
        {'m', 4, 29, 4, 120},    {'d', 31, 30, 4, 121}, {'m', 13, 30, 4, 121}, {'d', 0, 1, 4, 92},
        {'y', 366, 31, 12, 366}, {'y', 60, 29, 2, 60},  {'y', 0, 31, 12, 366},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.op << s.arg);
        if (s.op == 'd')
            node->SetDay(s.arg);
        else if (s.op == 'm')
            node->SetMonth(s.arg);
        else
            node->SetDayOfYear(s.arg);
        EXPECT_EQ(node->GetDay(), s.day);
        EXPECT_EQ(node->GetMonth(), s.month);
        EXPECT_EQ(node->GetDayOfYear(), s.dayOfYear);
        // The day of the year must agree with the day and month after every step, whichever setter
        // was used, counted as in the leap year 2000.
        EXPECT_EQ(node->GetDayOfYear(), TDayMonthTreeObject::DayOfYear2000(node->GetMonth(), node->GetDay()));
    }
    EXPECT_TRUE(node->GetStored());
}

TEST(DayMonthTreeObject, DefaultsResetMenuAndChangedLine)
{
    TDateToolbox d(QStringLiteral("Planting date"));
    d.SetKey(QStringLiteral("PlantDate"));
    TDayMonthTreeObject node(nullptr, &d);
    // Makes the starting date, 1 January, the default. The changed line and ResetToDefault further
    // down both refer to it.
    node.MakeValueDefault();
    EXPECT_FALSE(node.DiffersFromDefault(1));
    int changes = 0;
    node.SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });
    EXPECT_TRUE(node.AcceptEditedText(QStringLiteral("15"), 1));
    // Typing the value that is already there is not a change: it returns false and does not call
    // the handler.
    EXPECT_FALSE(node.AcceptEditedText(QStringLiteral("15"), 1));

    TPopupMenuModel menu;
    TPoint point;
    // The month in column 2 is picked from a menu. The day in column 1 has none and is typed.
    EXPECT_FALSE(node.CreateMenu(menu, point, Column(1)));
    ASSERT_TRUE(node.CreateMenu(menu, point, Column(2)));
    EXPECT_EQ(menu.items.size(), 12u);
    EXPECT_EQ(menu.sideBarCaption, "Months");
    menu.items[2].Click(); // "Mar"
    EXPECT_EQ(node.GetMonth(), 3);
    // One call for the typed day and one for the menu click; the repeated 15 added none.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(node.DiffersFromDefault(1));
    node.SetLastModified(QStringLiteral("12/03/2014"));
    node.SetModifiedBy(QStringLiteral("user1"));
    EXPECT_EQ(node.GetChangedParameterText(), "   * Planting date: 1 Jan to 15 Mar (12/03/2014 by user1)");
    EXPECT_EQ(node.GetValueText(), "15 Mar");
    EXPECT_EQ(node.GetExportText(), "15 3");

    node.AllowNone = true;
    ASSERT_TRUE(node.CreateMenu(menu, point, Column(2)));
    // The twelve months with "None" and a separator in front. The menu object is used again, so
    // CreateMenu must replace the earlier items, or there would be 26.
    ASSERT_EQ(menu.items.size(), 14u);
    EXPECT_EQ(menu.items[0].caption, "None");
    EXPECT_EQ(menu.items[1].caption, "-");
    EXPECT_FALSE(menu.items[1].onClick);
    const bool modified = node.GetModified();
    // Choosing "None" switches the date off and leaves the modified flag as it was. A date that is
    // switched off has no changed line, although 15 March still differs from the default.
    menu.items[0].Click();
    EXPECT_FALSE(node.DateEnabled);
    EXPECT_EQ(node.GetColumnText(1), "-");
    EXPECT_EQ(node.GetModified(), modified);
    EXPECT_EQ(node.GetChangedParameterText(), "");

    node.ResetToDefault();
    EXPECT_EQ(node.GetDay(), 1);
    EXPECT_EQ(node.GetMonth(), 1);
    EXPECT_FALSE(node.DiffersFromDefault(1));
}

TEST(DayMonthTreeObject, Xml)
{
    TDateToolbox d(QStringLiteral("Window end"));
    d.SetKey(QStringLiteral("WindowEnd"));
    TDayMonthTreeObject node(nullptr, &d);
    node.SetMonth(7);
    node.DateEnabled = false;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    node.WriteToXML(doc, root);
    // A date that is switched off is still written with its day and month, so they are there when
    // it is switched on again.
    EXPECT_EQ(Serialize(root), "<R><WindowEnd Enabled=\"false\" Day=\"1\" Month=\"7\"/></R>");

    MessageCapture capture;
    struct Case
    {
        const char* xml;
        bool enabled;
        int day, month;
        bool reported;
    };
    // Every case starts from 10 June, switched off. "TRUE" is read regardless of letter case, and
    // a missing Enabled leaves the date off. With month 13 the day is still taken, giving 5 June
    // and one report. Without the element the date stays as it was.
    const Case cases[] = {
        {"<R><WindowEnd Enabled=\"TRUE\" Day=\"15\" Month=\"3\"/></R>", true, 15, 3, false},
        {"<R><WindowEnd Day=\"0\" Month=\"2\"/></R>", false, 10, 2, false},  // Day 0 keeps the day
        {"<R><WindowEnd Day=\"31\" Month=\"4\"/></R>", false, 30, 4, false}, // clamped to the month
        {"<R><WindowEnd Day=\"5\" Month=\"13\"/></R>", false, 5, 6, true},   // no such month: kept
        {"<R/>", false, 10, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // The capture lives through the whole loop and keeps adding up, so a case counts the
        // reports added since this point.
        const std::size_t before = capture.Reports().size();
        pugi::xml_document in;
        LoadXml(in, c.xml);
        TDayMonthTreeObject n(nullptr, &d);
        n.DateEnabled = false;
        n.SetMonth(6);
        n.SetDay(10);
        // Cleared because the setters above may have set the flag; the check after reading then
        // shows that ExtractFromXML sets it, even when the element is absent.
        n.SetStored(false);
        n.ExtractFromXML(in, in.document_element());
        EXPECT_EQ(n.DateEnabled, c.enabled);
        EXPECT_EQ(n.GetDay(), c.day);
        EXPECT_EQ(n.GetMonth(), c.month);
        EXPECT_EQ(n.GetDayOfYear(), TDayMonthTreeObject::DayOfYear2000(c.month, c.day));
        EXPECT_TRUE(n.GetStored());
        EXPECT_EQ(capture.Reports().size() - before, c.reported ? 1u : 0u);
    }
}

// ---- Date sequence ---------------------------------------------------------------------------------

TEST(DateArrayTreeObject, TextPairsAndInvalidEntries)
{
    TDateVectorToolbox d(QStringLiteral("Planting dates"), 0, 0, QString());
    d.SetKey(QStringLiteral("PlantingDates"));
    auto node = CreateDateArrayTreeObject(nullptr, &d);
    EXPECT_EQ(node->GetColumnText(1), "0 dates <dble-click to edit>");
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    // An empty sequence writes nothing and hands back the parent node it was given.
    EXPECT_EQ(node->WriteToXML(doc, root), root);

    node->SetText(QStringLiteral("01/02/2000,15/03/2000"));
    EXPECT_EQ(node->Dates.size(), 2u);
    // Values stays empty as long as the entries are plain dates, and GetText then writes them
    // without quotes.
    EXPECT_TRUE(node->Values.empty());
    EXPECT_TRUE(node->GetStored());
    EXPECT_EQ(node->GetText(), "01/02/2000,15/03/2000");

    // One entry with a value is enough to give every date one, so the first date gets 0 and Values
    // matches Dates in length. A pair contains a comma, so it is quoted in the comma-separated
    // text; the editor lines hold one pair each and need no quotes.
    node->SetText(QStringLiteral("01/02/2000,\"15/03/2000,4.5\""));
    EXPECT_EQ(node->Values, (std::vector<double>{0, 4.5}));
    EXPECT_EQ(node->GetText(), "\"01/02/2000,0\",\"15/03/2000,4.5\"");
    EXPECT_EQ(node->GetEditorLines(),
              (QStringList{QStringLiteral("01/02/2000,0"), QStringLiteral("15/03/2000,4.5")}));

    // A space before the comma is accepted, and a line without a value gets 0.
    node->SetEditorLines({QStringLiteral("15/03/2000 ,4"), QStringLiteral("20/03/2000")});
    ASSERT_EQ(node->Dates.size(), 2u);
    EXPECT_EQ(node->Dates[0], EncodeDate(2000, 3, 15));
    EXPECT_EQ(node->Values, (std::vector<double>{4, 0}));

    MessageCapture capture;
    // 31 February does not exist and "abc" is no date. Each is dropped with its own warning, while
    // the valid dates around them are kept.
    node->SetText(QStringLiteral("01/02/2000,31/02/2000,abc,03/02/2000"));
    EXPECT_EQ(node->Dates.size(), 2u);
    ASSERT_EQ(capture.Messages().size(), 2u);
    EXPECT_EQ(capture.Messages()[0].first, TMessageKind::Warning);
    EXPECT_EQ(capture.Messages()[0].second,
              "31/02/2000 is not a valid entry, and therefore wont be stored by "
              "Quillaby.\n(Remember to use \"dd/mm/yyyy\" format)");

    // Setting an empty text clears the dates but does not mark the node as stored. Reading an
    // empty element, below, clears them and does mark it.
    node->SetStored(false);
    node->SetText(QString());
    EXPECT_TRUE(node->Dates.empty());
    EXPECT_FALSE(node->GetStored());

    pugi::xml_document in;
    LoadXml(in, "<R><PlantingDates/></R>");
    node->SetText(QStringLiteral("01/02/2000"));
    node->SetStored(false);
    node->ExtractFromXML(in, in.document_element());
    EXPECT_TRUE(node->Dates.empty());
    EXPECT_TRUE(node->GetStored());
}

TEST(DateArrayTreeObject, XmlAndEditor)
{
    TDateVectorToolbox d(QStringLiteral("Irrigation"), 0, 0, QString());
    d.SetKey(QStringLiteral("Irrigation"));
    TDateArrayTreeObject node(nullptr, &d);
    node.SetText(QStringLiteral("\"01/02/2000,2.5\",\"15/03/2000,3\""));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    node.WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root), "<R><Irrigation>\"01/02/2000,2.5\",\"15/03/2000,3\"</Irrigation></R>");
    TDateArrayTreeObject back(nullptr, &d);
    back.ExtractFromXML(doc, root);
    EXPECT_EQ(back.Values, (std::vector<double>{2.5, 3}));

    EXPECT_FALSE(node.ExecuteOpenAction(0, 0, Column(1))) << "no tree to open an editor";
    FakeTreeView tree;
    node.ConnectToTree(&tree);
    int changes = 0;
    node.SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });
    // Stands in for the editor dialog: it adds a line to the node and returns true, as if the user
    // had accepted. The node must then be marked modified and call its handler once.
    tree.dateSequenceAnswer = [](TDateArrayTreeObject& n) {
        QStringList lines = n.GetEditorLines();
        lines << QStringLiteral("01/04/2000,1");
        n.SetEditorLines(lines);
        return true;
    };
    EXPECT_TRUE(node.ExecuteOpenAction(0, 0, Column(1)));
    EXPECT_EQ(node.Dates.size(), 3u);
    EXPECT_TRUE(node.GetModified());
    EXPECT_EQ(changes, 1);

    tree.dateSequenceAnswer = [](TDateArrayTreeObject&) { return false; };
    EXPECT_FALSE(node.ExecuteOpenAction(0, 0, Column(1)));
    MessageCapture capture;
    // The written return type is needed, as a body that does nothing but throw would otherwise
    // return void. The node must catch the exception, show one message and return false, as it
    // does after a cancel.
    tree.dateSequenceAnswer = [](TDateArrayTreeObject&) -> bool { throw std::runtime_error("x"); };
    EXPECT_FALSE(node.ExecuteOpenAction(0, 0, Column(1)));
    EXPECT_EQ(capture.Texts(),
              QStringList{QStringLiteral("There was an error in editing the date sequence.")});
    EXPECT_EQ(changes, 1);
    // The tree is declared after the node and is therefore destroyed first, so the node is
    // detached while the tree still exists.
    node.DisconnectFromTree();
}

// ---- File node and data container ---------------------------------------------------------------------

TEST(FileTreeObject, ReferenceDescriptionAndXml)
{
    auto file = CreateFileTreeObject(nullptr, QStringLiteral("Logo Filename"), QStringLiteral("LogoURI"));
    EXPECT_EQ(file->GetImageIndex(1), 1);
    EXPECT_EQ(file->GetImageIndex(0), -1);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Project");
    EXPECT_EQ(file->WriteToXML(doc, root), root) << "an empty reference writes nothing";

    // Column 0 takes no text. Text in column 1 becomes the file name, and the part after the last
    // backslash becomes the description.
    file->SetColumnText(0, QStringLiteral("ignored"));
    file->SetColumnText(1, QStringLiteral("C:\\Data\\clay.soil"));
    EXPECT_TRUE(file->GetStored());
    EXPECT_EQ(file->GetDescription(), "clay.soil");
    file->WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root),
              "<Project><LogoURI href=\"C:\\Data\\clay.soil\" Description=\"clay.soil\"/></Project>");
    file->SetDescription(QStringLiteral("Clay"));
    EXPECT_EQ(file->GetSummaryValue(), "Clay   < C:\\Data\\clay.soil >");

    TFileTreeObject back(nullptr, QStringLiteral("Logo Filename"), QStringLiteral("LogoURI"));
    // An old comment that must go: the element read next has no comment, so the field is emptied.
    back.SetComments(QStringLiteral("old"));
    back.ExtractFromXML(doc, root);
    EXPECT_EQ(back.GetFileName(), "C:\\Data\\clay.soil");
    // The XML was written before the description became "Clay", so the automatic one comes back.
    EXPECT_EQ(back.GetDescription(), "clay.soil");
    EXPECT_EQ(back.GetComments(), "");

    pugi::xml_document empty;
    LoadXml(empty, "<Project><Other/></Project>");
    back.SetComments(QStringLiteral("c"));
    // Without a LogoURI element the file name and comments are cleared and the node still counts
    // as stored.
    back.ExtractFromXML(empty, empty.document_element());
    EXPECT_EQ(back.GetFileName(), "");
    EXPECT_EQ(back.GetComments(), "");
    EXPECT_EQ(back.GetDescription(), "clay.soil") << "the description stays";
    EXPECT_TRUE(back.GetStored());

    TFileTreeObject copy(nullptr, QStringLiteral("c"), QStringLiteral("c"));
    copy.CopyFrom(file.get());
    EXPECT_EQ(copy.GetFileName(), file->GetFileName());
    EXPECT_EQ(copy.GetDescription(), "Clay");
    // A node of another kind: copying from it must leave the file name alone.
    TTextTreeObject notAFile(nullptr, QStringLiteral("t"), QStringLiteral("t"));
    copy.CopyFrom(&notAFile);
    EXPECT_EQ(copy.GetFileName(), file->GetFileName());

    EXPECT_FALSE(copy.ExecuteOpenAction(0, 0, Column(1)));
    int opened = 0;
    // Even with a handler, column 0 opens nothing; column 1, which holds the file, does.
    copy.OnOpen = [&](TFileTreeObject*) { ++opened; };
    EXPECT_FALSE(copy.ExecuteOpenAction(0, 0, Column(0)));
    EXPECT_TRUE(copy.ExecuteOpenAction(0, 0, Column(1)));
    EXPECT_EQ(opened, 1);
}

namespace {
struct Steps : IProgressSteps
{
    void StepIt() override { ++steps; }
    int steps = 0;
};
// Records what the container reports while it reads. The starting count of -1 would show that
// SetStepItemCount was not called.
struct Status : ILoadStatus
{
    void SetStepItemCount(int c) override { count = c; }
    void SetStepItemProgress(int i) override { progress.push_back(i); }
    int count = -1;
    std::vector<int> progress;
};
} // namespace

TEST(DataContainerTreeObject, CountsWritingAndHandlers)
{
    std::unique_ptr<TDataContainerTreeObject> folder(CreateDataContainerTreeObject(
        nullptr, QStringLiteral("Soil Templates"), QStringLiteral("SoilTemplates")));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetColumnText(1), "(Empty)");
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Project");
    EXPECT_EQ(folder->WriteToXML(doc, root), root);

    // Passing the folder as the parent is what adds the node to it; no further call is needed
    // before the text says "(1 File)".
    auto* a = new TFileTreeObject(folder.get(), QStringLiteral("a"), QStringLiteral("Template"));
    a->SetFileName(QStringLiteral("a.soil"));
    EXPECT_EQ(folder->GetColumnText(1), "(1 File)");
    // This entry never gets a file name. It counts as a file in the folder's text, but the XML
    // below has one Template, as an empty reference writes nothing.
    auto* b = new TFileTreeObject(folder.get(), QStringLiteral("b"), QStringLiteral("Template"));
    EXPECT_EQ(folder->GetColumnText(1), "(2 Files)");
    folder->SetLastSourcePath(QStringLiteral("/data"));
    folder->WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root),
              "<Project><SoilTemplates LastSourcePath=\"/data\">"
              "<Template href=\"a.soil\" Description=\"a.soil\"/></SoilTemplates></Project>");

    folder->RemoveData(folder.get()); // not a child
    EXPECT_EQ(folder->GetChildCount(), 2);
    folder->RemoveData(b);
    EXPECT_EQ(folder->GetChildCount(), 1);

    // Only file entries with an "href" become children; reading twice adds twice.
    std::vector<pugi::xml_node> passed;
    // The handler creates an empty node. The container then reads the entry into it, which is how
    // the last child gets its "c.soil".
    folder->OnCreateFileObject = [&](TDataContainerTreeObject* c, const QString& text, pugi::xml_node entry) {
        EXPECT_TRUE(text.isEmpty());
        passed.push_back(entry);
        return new TFileTreeObject(c, QString(), QStringLiteral("Template"));
    };
    pugi::xml_document in;
    LoadXml(in, "<SoilTemplates LastSourcePath=\"/x\"><Template href=\"b.soil\"/><Template/>"
                "<Template href=\"\"/><Template href=\"c.soil\"/></SoilTemplates>");
    Status status;
    EXPECT_TRUE(folder->ExtractFromXML(in, in.document_element(), &status, false));
    EXPECT_EQ(folder->GetLastSourcePath(), "/x");
    // The count covers the four entries, but progress is reported for the two that become
    // children, at positions 0 and 3. An href that is empty is skipped like a missing one.
    EXPECT_EQ(status.count, 4);
    EXPECT_EQ(status.progress, (std::vector<int>{0, 3}));
    EXPECT_EQ(folder->GetChildCount(), 3);
    EXPECT_EQ(passed.size(), 2u);
    // The status may be null. Two more children join the three already there, as reading does not
    // clear the folder first.
    folder->ExtractFromXML(in, in.document_element(), nullptr, false);
    EXPECT_EQ(folder->GetChildCount(), 5);
    EXPECT_EQ(static_cast<TFileTreeObject*>(folder->GetChild(4))->GetFileName(), "c.soil");

    Steps steps;
    folder->DeleteChildren(&steps);
    EXPECT_EQ(steps.steps, 5);
    EXPECT_EQ(folder->GetChildCount(), 0);

    // The popup menu needs both the label and column 0. Column() leaves onLabel unset, so the
    // first try fails.
    THitInfo hit = Column(0);
    EXPECT_FALSE(folder->CanShowPopupMenu({}, hit));
    hit.onLabel = true;
    EXPECT_TRUE(folder->CanShowPopupMenu({}, hit));
    hit.column = 1;
    EXPECT_FALSE(folder->CanShowPopupMenu({}, hit));
}

TEST(DataContainerTreeObject, FolderAndObjectEntries)
{
    TCaptionTreeObject project(nullptr, QStringLiteral("Project"), QStringLiteral("Project"));
    auto* sims =
        CreateDataContainerTreeObject(&project, QStringLiteral("Simulations"), QStringLiteral("Simulations"));
    // These count the calls of the handlers, not the nodes made: the second object is declined, so
    // two calls give one child, next to the folder.
    int folders = 0, objects = 0;
    sims->OnCreateFolderObject = [&](TDataContainerTreeObject* c) {
        ++folders;
        return new TCaptionTreeObject(c, QStringLiteral("Folder"), QStringLiteral("Folder"));
    };
    sims->OnCreateObject = [&](TDataContainerTreeObject* c) -> TCustomContainerTreeObject* {
        ++objects;
        return objects == 1 ? new TTextTreeObject(c, QStringLiteral("S"), QStringLiteral("SimulationObject"))
                            : nullptr; // a handler may decline
    };
    pugi::xml_document in;
    LoadXml(in, "<Project><Simulations><Folder/><SimulationObject>run 1</SimulationObject>"
                "<SimulationObject/></Simulations></Project>");
    // The status of the reading is told the percent read as each entry is read.
    struct TReadProgress : ILoadStatus
    {
        void SetStepItemCount(int) override {}
        void SetStepItemProgress(int) override {}
        // Of three entries, 0, 1 and 2 are done when the next one is read: 0, 33 and 66 percent,
        // rounded down. The declined entry counts as well, and 100 is not reported.
        void SetReadProgress(int percent) override { read.push_back(percent); }
        std::vector<int> read;
    } status;
    const std::vector<int>& progress = status.read;
    sims->ExtractFromXML(in, in.document_element(), &status, true);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(objects, 2);
    ASSERT_EQ(sims->GetChildCount(), 2);
    EXPECT_EQ(static_cast<TTextTreeObject*>(sims->GetChild(1))->GetText(), "run 1");
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66}));

    // Reading from the container's own element works too.
    sims->ExtractFromXML(in, in.document_element().child("Simulations"), nullptr, false);
    EXPECT_EQ(folders, 2);

    MessageCapture capture;
    sims->OnCreateObject = [](TDataContainerTreeObject*) -> TCustomContainerTreeObject* {
        throw std::runtime_error("broken entry");
    };
    // The exception does not leave ExtractFromXML; it becomes a report and a false result. Two
    // entries would throw, yet there is one report, so the first failure ends the reading.
    EXPECT_FALSE(sims->ExtractFromXML(in, in.document_element(), nullptr, false));
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].GetMessage(),
              "There was an error extracting from XML in the DataContainerTreeObject.");
    EXPECT_EQ(capture.Reports()[0].GetCallingUnit(), "DataContainerTreeObject");
    // The project caption does not own its children: the folder is freed here.
    delete sims;
    // Deleting a container also takes it out of its parent's list, so the project holds no
    // dangling pointer.
    EXPECT_EQ(project.GetChildCount(), 0);
}

// ---- A whole template-like tree -----------------------------------------------------------------------

namespace {
// Every node kind under one root, as a data template builds them.
struct MixedTree
{
    // Parents are created before their children, since each node is given its parent when it is
    // made. The keys become the element names, so two MixedTree objects can read each other's XML.
    MixedTree()
    {
        depth.SetKey(QStringLiteral("Depth"));
        count.SetKey(QStringLiteral("Count"));
        horizons.SetKey(QStringLiteral("HorizonCount"));
        soil.SetKey(QStringLiteral("SoilType"));
        irrigate.SetKey(QStringLiteral("Irrigate"));
        layers.SetKey(QStringLiteral("LayerDepth"));
        cover.SetKey(QStringLiteral("GreenCover"));
        plant.SetKey(QStringLiteral("PlantDate"));
        dates.SetKey(QStringLiteral("PestDates"));

        root = std::make_unique<TCaptionTreeObject>(nullptr, QStringLiteral("Template"),
                                                    QStringLiteral("Template"));
        group =
            std::make_unique<TCaptionTreeObject>(root.get(), QStringLiteral("Soil"), QStringLiteral("Soil"));
        real = CreateOptValueTreeObject<double>(group.get(), &depth);
        whole = CreateOptValueTreeObject<int>(group.get(), &count);
        integer = CreateIntTreeObject(group.get(), &horizons);
        choice = CreateOptionsMenuTreeObject(group.get(), &soil);
        yesNo = CreateBooleanMenuTreeObject(group.get(), &irrigate);
        vector = CreateOptVectorTreeObject(group.get(), &layers, 3);
        table = CreateInputDataTreeObject(group.get(), &cover);
        dayMonth = CreateDayMonthTreeObject(group.get(), &plant);
        sequence = CreateDateArrayTreeObject(group.get(), &dates);
        text = CreateTextTreeObject(root.get(), QStringLiteral("Notes"), QStringLiteral("Notes"));
        file = CreateFileTreeObject(root.get(), QStringLiteral("Chart"), QStringLiteral("CoverChart"));
    }

    // Values are set twice where a default should be written too, as the first one becomes the
    // default. Other values are hard to write as text: tiny numbers, quotes, commas, angle
    // brackets and backslashes.
    void Fill()
    {
        real->SetValue(0.5);
        // The sum is not exactly 0.3 in binary but is written as "0.3", so the tree that reads it
        // holds the plain 0.3.
        real->SetValue(0.1 + 0.2);
        real->SetSource(2);
        whole->SetValue(3);
        integer->SetValue(4);
        integer->SetValue(5);
        integer->SetComments(QStringLiteral("from the survey"));
        choice->SetSelectedIndex(2);
        yesNo->SetSelectedIndex(1);
        for (int i = 0; i < 3; ++i)
            vector->SetElement(i, 150.46 * (i + 1));
        // Element 2 had 451.38 as its first value, which stays as its default while the value
        // becomes 0.000123.
        vector->SetElement(2, 0.000123);
        table->SetCount(2);
        table->SetX(1, 120);
        table->SetW(1, 600);
        dayMonth->SetDay(15);
        dayMonth->SetMonth(3);
        dayMonth->SetLastModified(QStringLiteral("12/03/2014"));
        sequence->SetText(QStringLiteral("\"01/02/2000,2.5\",\"15/03/2000,1E-7\""));
        text->SetText(QStringLiteral("north field, \"east\" <edge>"));
        file->SetFileName(QStringLiteral("$(QUILLABY)\\charts\\cover.png"));
    }

    // Declared before soil, which takes its address.
    const QStringList options{QStringLiteral("Sand"), QStringLiteral("Loam"), QStringLiteral("Clay")};
    TValueToolbox<double> depth{QStringLiteral("Depth"), 1000, 0, QStringLiteral("mm")};
    TValueToolbox<int> count{QStringLiteral("Count"), 10, 0};
    TValueToolbox<int> horizons{QStringLiteral("Number of Horizons"), 10, 2};
    TOptionsToolbox soil{QStringLiteral("Soil"), &options};
    TBooleanOptionsToolbox irrigate{QStringLiteral("Irrigate")};
    TVectorToolbox<double> layers{QStringLiteral("Layer Depth"), 20000, 0, QStringLiteral("mm")};
    TInputDataToolbox cover{QStringLiteral("Green cover")};
    TDateToolbox plant{QStringLiteral("Planting date")};
    TDateVectorToolbox dates{QStringLiteral("Pesticide dates"), 0, 0, QString()};

    // Members are destroyed in reverse order: the nodes go first, then group, then root, and the
    // descriptors above last. Moving a node above its parent or its descriptor would break that.
    std::unique_ptr<TCaptionTreeObject> root, group;
    std::unique_ptr<TOptValueTreeObject<double>> real;
    std::unique_ptr<TOptValueTreeObject<int>> whole;
    std::unique_ptr<TIntTreeObject> integer;
    std::unique_ptr<TOptionsMenuTreeObject> choice;
    std::unique_ptr<TBooleanMenuTreeObject> yesNo;
    std::unique_ptr<TOptVectorTreeObject<double>> vector;
    std::unique_ptr<TInputDataTreeObject> table;
    std::unique_ptr<TDayMonthTreeObject> dayMonth;
    std::unique_ptr<TDateArrayTreeObject> sequence;
    std::unique_ptr<TTextTreeObject> text;
    std::unique_ptr<TFileTreeObject> file;
};
} // namespace

TEST(TreeObjectXml, EveryNodeKindRoundTripsByteForByte)
{
    MixedTree first;
    first.Fill();
    pugi::xml_document out1;
    // The root has no parent element, so an empty node is passed and the document itself receives
    // the Template element.
    first.root->WriteToXML(out1, pugi::xml_node());
    const std::string bytes1 = Serialize(out1);

    // Not filled, so every value found in it after reading must come from the XML.
    MixedTree second;
    pugi::xml_document in;
    LoadXml(in, bytes1.c_str());
    // The parent of the document element is the document. A node looks for its own element below
    // the node it is given, so passing Template itself would be one level too deep.
    second.root->ExtractFromXML(in, in.document_element().parent());
    EXPECT_EQ(second.real->GetValue(), 0.3);
    EXPECT_EQ(second.vector->GetValue(0), 150.46);
    EXPECT_EQ(second.table->GetW(1), 600);
    EXPECT_EQ(second.sequence->Values[1], 1E-7);
    EXPECT_EQ(second.text->GetText(), first.text->GetText());
    EXPECT_EQ(second.file->GetFileName(), first.file->GetFileName());

    pugi::xml_document out2;
    second.root->WriteToXML(out2, pugi::xml_node());
    // Comparing the whole text also covers what is not checked one by one above, such as defaults,
    // comments and the modification date.
    EXPECT_EQ(Serialize(out2), bytes1);
    EXPECT_NE(bytes1.find("<Depth default=\"0.5\" Source=\"INFILT\">0.3</Depth>"), std::string::npos)
        << bytes1;
}
