// Numeric value nodes, limit children, the integer node and choice nodes.

#include "FakeTreeView.h"
#include "TreeTestHelpers.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// The caller owns the descriptor and must keep the holder alive for as long as a node uses it,
// since nodes receive only its address. The key set here is also the element name the nodes read
// and write in XML.
std::unique_ptr<TValueToolbox<double>> RealDescriptor(double upper = 10, double lower = 0,
                                                      const QString& units = QStringLiteral("m"))
{
    auto d = std::make_unique<TValueToolbox<double>>(QStringLiteral("Depth"), upper, lower, units);
    d->SetKey(QStringLiteral("Depth"));
    return d;
}

// Fills in only the column of a hit, which is the part that the hint and menu tests vary.
THitInfo Column(int c)
{
    THitInfo h;
    h.column = c;
    return h;
}

} // namespace

// ---- Real and integer value nodes ---------------------------------------------------------------

TEST(OptValueTreeObject, FirstValueIsDefaultLaterChangesMarkModified)
{
    TValueToolbox<double> d(QStringLiteral("Depth"), 10, 0, QStringLiteral("m"));
    d.SetKey(QStringLiteral("Depth"));
    // The node gets a real parent so that the test can see a change being passed up to the group.
    TCustomContainerTreeObject group(nullptr, QStringLiteral("G"), QStringLiteral("G"));
    auto node = CreateOptValueTreeObject<double>(&group, &d);
    // Before the first value the cell text is the mark "-", while the display text already gives
    // the number 0.
    EXPECT_EQ(node->GetColumnText(1), "-");
    EXPECT_EQ(node->GetDisplayColumnText(1), "0");
    EXPECT_FALSE(node->GetStored());

    // The first value sets the value and the default together and marks the node as stored. It
    // does not count as a modification.
    node->SetValue(2.5);
    EXPECT_EQ(node->GetDefaultValue(), 2.5);
    EXPECT_TRUE(node->GetStored());
    EXPECT_FALSE(node->GetModified());
    EXPECT_EQ(node->GetColumnText(1), "2.5");
    EXPECT_EQ(node->GetColumnText(2), "m");
    EXPECT_FALSE(node->DiffersFromDefault(1));

    node->SetValue(3);
    EXPECT_TRUE(node->GetModified());
    EXPECT_TRUE(group.GetModified());
    EXPECT_EQ(node->GetDefaultValue(), 2.5);
    // The answer is the same for column 7 as it would be for the value column: it comes from
    // comparing 3 with the default 2.5.
    EXPECT_TRUE(node->DiffersFromDefault(7));

    // The flag is cleared first, so that whatever it shows afterwards can come only from the next
    // call.
    node->SetModified(false);
    node->SetValue(3);
    EXPECT_FALSE(node->GetModified()) << "an equal value changes nothing";

    // Going back to 2.5 is itself a change from 3, so the flag cleared above is set again.
    node->ResetToDefault();
    EXPECT_EQ(node->GetValue(), 2.5);
    EXPECT_TRUE(node->GetModified());
    node->SetValue(4);
    // The default moves up to the current 4. Value and default then agree, and the
    // changed-parameter line becomes empty.
    node->MakeValueDefault();
    EXPECT_FALSE(node->DiffersFromDefault(1));
    EXPECT_EQ(node->GetChangedParameterText(), "");
}

TEST(OptValueTreeObject, TypingOutsideTheLimitsOrNotANumberIsRefusedWithTheRange)
{
    auto dHolder = RealDescriptor(10, 0);
    auto& d = *dHolder;
    MessageCapture capture;
    TOptValueTreeObject<double> node(nullptr, &d);
    node.SetValue(5);
    // A running total that is not reset between rows, so each row's expected count includes the
    // changes before it.
    int changes = 0;
    node.SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });

    struct Case
    {
        const char* typed;
        bool accepted;
        double value;
        int changes;
        const char* message; // the refusal's wording, or none
    };
    // All rows act on one node in this order, and a refused row expects the value left by the row
    // before. Moving a row means working out the later values and counts again.
    const Case cases[] = {
        {"12", false, 5, 0, "The value you have entered for \"Depth\" (12) is not a number from 0 to 10 m.\n"
                            "It has not been stored: the value stays 5."},
        {"10", true, 10, 1, nullptr},    // the limits themselves pass
        {"0", true, 0, 2, nullptr},
        {"-3", false, 0, 2, "The value you have entered for \"Depth\" (-3) is not a number from 0 to 10 m.\n"
                            "It has not been stored: the value stays 0."},
        {"", true, 0, 2, nullptr},       // empty: accepted, nothing changes
        {"-", true, 0, 2, nullptr},      // the mark of a node without a value: the same
        {"7.25", true, 7.25, 3, nullptr},
        {"7a", false, 7.25, 3, "The value you have entered for \"Depth\" (7a) is not a number from 0 to 10 m.\n"
                               "It has not been stored: the value stays 7.25."},
        {"7.25", true, 7.25, 3, nullptr}, // the current value: no handler, no stamp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages pile up over the rows, so each row compares with the count taken just before
        // its own typing.
        const std::size_t before = capture.Messages().size();
        EXPECT_EQ(node.AcceptEditedText(QString::fromLatin1(c.typed), 1), c.accepted);
        EXPECT_EQ(node.GetValue(), c.value);
        EXPECT_EQ(changes, c.changes);
        if (c.message) {
            // This must stop the test when it fails, because the next lines read the last message
            // and an empty list has none.
            ASSERT_EQ(capture.Messages().size(), before + 1);
            EXPECT_EQ(capture.Messages().back().first, TMessageKind::Warning);
            EXPECT_EQ(capture.Messages().back().second, QString::fromLatin1(c.message));
        } else {
            EXPECT_EQ(capture.Messages().size(), before);
        }
    }
    // In column 2 even a number within the limits is refused. No message goes with it, as the
    // total of three further down confirms.
    EXPECT_FALSE(node.AcceptEditedText(QStringLiteral("3"), 2));
    // Accepted typing has stamped the node with a date of ten characters, in the length of
    // "05/03/2013".
    EXPECT_EQ(node.GetLastModified().size(), 10);

    // Reading a value beyond a limit still clamps it, silently.
    TOptValueTreeObject<double> read(nullptr, &d);
    read.ReadTaggedValue({QStringLiteral("<Depth>12</Depth>")}, QStringLiteral("Depth"), false);
    EXPECT_EQ(read.GetValue(), 10);
    // The three messages are the refusals of 12, -3 and 7a. Clamping 12 to 10 while reading added
    // none.
    EXPECT_EQ(capture.Messages().size(), 3u);

    // A lower limit above the upper one: the upper limit is tested first.
    auto oddHolder = RealDescriptor(1, 5);
    auto& odd = *oddHolder;
    TOptValueTreeObject<double> oddNode(nullptr, &odd);
    // 9 is above the upper limit 1 and becomes 1, and the lower limit 5 is not applied afterwards.
    // 0 is not above 1, so the lower limit is tested and gives 5.
    oddNode.SetDisplayValue(9);
    EXPECT_EQ(oddNode.GetValue(), 1);
    oddNode.SetDisplayValue(0);
    EXPECT_EQ(oddNode.GetValue(), 5);
}

TEST(OptValueTreeObject, IntegerTypingComparesBeforeTruncation)
{
    TValueToolbox<int> d(QStringLiteral("Count"), 10, 0, QStringLiteral("n"));
    d.SetKey(QStringLiteral("Count"));
    TOptValueTreeObject<int> node(nullptr, &d);
    node.SetValue(2);
    int changes = 0;
    node.SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });
    // The typed 2.9 is compared with the current 2 as a real number, so it counts as a change: the
    // flag is set and the handler runs. Only then is it cut to 2, which leaves the stored value as
    // it was.
    EXPECT_TRUE(node.AcceptEditedText(QStringLiteral("2.9"), 1));
    EXPECT_EQ(node.GetValue(), 2);
    EXPECT_TRUE(node.GetModified());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(node.GetColumnText(1), "2");
    EXPECT_EQ(node.GetHint(0, 0, Column(1)),
              "Last modified: " + node.GetLastModified() + "\nDefault Value: 2 n");

    pugi::xml_document doc;
    LoadXml(doc, "<R><Count>2.5</Count></R>");
    // Reading is stricter than typing: a fraction in the element of an integer node throws instead
    // of being cut to a whole number.
    EXPECT_THROW(node.ExtractFromXML(doc, doc.document_element()), EConvertError);
}

TEST(OptValueTreeObject, FailedApplyIsReportedAndChangesNothing)
{
    // Makes the apply step fail for a value within the limits. 8 passes the range check of 0 to 10
    // and then throws here, so the test reaches the error path and not the refusal for a value out
    // of range.
    class Failing : public TOptValueTreeObject<double>
    {
    public:
        using TOptValueTreeObject<double>::TOptValueTreeObject;
        void SetDisplayValue(double x) override
        {
            if (x > 5)
                throw std::runtime_error("cannot apply");
            TOptValueTreeObject<double>::SetDisplayValue(x);
        }
    };
    auto dHolder = RealDescriptor();
    auto& d = *dHolder;
    MessageCapture capture;
    Failing node(nullptr, &d);
    node.SetValue(2);
    int changes = 0;
    node.SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });
    // The exception does not reach the caller. It becomes one report and a false result, the value
    // stays 2, and the change handler is not called.
    EXPECT_FALSE(node.AcceptEditedText(QStringLiteral("8"), 1));
    EXPECT_EQ(node.GetValue(), 2);
    EXPECT_TRUE(node.GetStored());
    EXPECT_FALSE(node.GetModified());
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_TRUE(capture.Reports()[0].GetMessage().startsWith("There was an error"));
}

TEST(OptValueTreeObject, XmlValueDefaultSourceAndStamps)
{
    auto dHolder = RealDescriptor(100, 0);
    auto& d = *dHolder;
    TOptValueTreeObject<double> node(nullptr, &d);
    node.SetValue(0.5);
    // In binary floating point this sum is slightly more than 0.3. The exported text is rounded to
    // "0.3", so the node read back below holds exactly the literal 0.3 and not the sum.
    node.SetValue(0.1 + 0.2);
    // Source 1 is written as the word SIRMOD, and INFILT in the cases below is read as 2. The
    // comparison is exact, so "sirmod" in small letters leaves the source at 0.
    node.SetSource(1);
    node.SetComments(QStringLiteral("c"));
    EXPECT_EQ(node.GetExportText(), "0.3");

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    node.WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root), "<R><Depth default=\"0.5\" Source=\"SIRMOD\" Comments=\"c\">0.3</Depth></R>");

    TOptValueTreeObject<double> back(nullptr, &d);
    back.ExtractFromXML(doc, root);
    EXPECT_EQ(back.GetValue(), 0.3);
    EXPECT_EQ(back.GetDefaultValue(), 0.5);
    EXPECT_EQ(back.GetSource(), 1);
    EXPECT_FALSE(back.GetModified()) << "a first value read is no change";

    struct Case
    {
        const char* xml;
        double value, def;
        int source;
        bool stored;
    };
    // Where the default attribute is missing, the default follows the value after clamping: 150 is
    // cut to 100 and both become 100.
    const Case cases[] = {
        {"<R><Depth>7</Depth></R>", 7, 7, 0, true},                         // no default: value
        {"<R><Depth Source=\"sirmod\">150</Depth></R>", 100, 100, 0, true}, // clamped; case-sensitive word
        {"<R><Depth Source=\"INFILT\">1</Depth></R>", 1, 1, 2, true},
        {"<R/>", 0, 0, 0, false}, // missing element: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document in;
        LoadXml(in, c.xml);
        TOptValueTreeObject<double> n(nullptr, &d);
        n.ExtractFromXML(in, in.document_element());
        EXPECT_EQ(n.GetValue(), c.value);
        EXPECT_EQ(n.GetDefaultValue(), c.def);
        EXPECT_EQ(n.GetSource(), c.source);
        EXPECT_EQ(n.GetStored(), c.stored);
        pugi::xml_document out;
        n.WriteToXML(out, out.append_child("R"));
        // In these rows value and default are equal, so no default attribute is written. The row
        // without an element leaves its node unstored, and there is nothing to look at.
        if (c.stored) {
            EXPECT_FALSE(out.document_element().first_child().attribute("default"));
        }
    }

    // Writing needs both a stored value and a descriptor. One node here lacks the value, the other
    // the descriptor, and each returns false.
    TOptValueTreeObject<double> unstored(nullptr, &d);
    TOptValueTreeObject<double> noDescriptor(nullptr, nullptr);
    noDescriptor.SetValue(1);
    EXPECT_FALSE(unstored.WriteToXML(doc, root));
    EXPECT_FALSE(noDescriptor.WriteToXML(doc, root));
}

TEST(OptValueTreeObject, ChangedParameterLinesAndHints)
{
    TValueToolbox<double> cn(QStringLiteral("Curve Number"), 100, 0);
    cn.SetKey(QStringLiteral("CN"));
    TOptValueTreeObject<double> node(nullptr, &cn);
    node.SetValue(75);
    node.SetValue(80);
    // The space after 80 comes before the units and stays even when there are none. That is why
    // two spaces stand before the bracket once a stamp is added.
    EXPECT_EQ(node.GetChangedParameterText(), "   * Curve Number: 75 to 80 ");
    // SetValue left no date on the node, as the line above shows, so the stamp is set by hand.
    // This also keeps the expected texts independent of the day the test runs.
    node.SetLastModified(QStringLiteral("05/03/2013"));
    node.SetModifiedBy(QStringLiteral("ann"));
    EXPECT_EQ(node.GetChangedParameterText(), "   * Curve Number: 75 to 80  (05/03/2013 by ann)");
    EXPECT_EQ(node.GetHint(0, 0, Column(1)),
              "Modified by: ann\nLast modified: 05/03/2013\nDefault Value: 75 ");

    auto dHolder = RealDescriptor();
    auto& d = *dHolder;
    TOptValueTreeObject<double> withUnits(nullptr, &d);
    withUnits.SetValue(0.5);
    // Without a name or a date the hint has just its default line, and here the units follow the
    // number.
    EXPECT_EQ(withUnits.GetHint(0, 0, Column(1)), "Default Value: 0.5 m");
    withUnits.SetValue(1.25);
    withUnits.SetLastModified(QStringLiteral("01/01/2020"));
    EXPECT_EQ(withUnits.GetChangedParameterText(), "   * Depth: 0.5 to 1.25 m (01/01/2020)");
}

TEST(OptValueTreeObject, LimitChildrenChangeTheDescriptorForEveryNode)
{
    auto dHolder = RealDescriptor(10, 0, QStringLiteral("mm"));
    auto& d = *dHolder;
    TOptValueTreeObject<double> a(nullptr, &d);
    // Both nodes share one descriptor, so a limit changed through either one applies to the other
    // as well.
    TOptValueTreeObject<double> b(nullptr, &d);
    a.SetValue(12); // SetValue does not clamp
    b.SetValue(4);
    auto* upper = a.GetUpperLimitNode();
    auto* lower = a.GetLowerLimitNode();
    EXPECT_EQ(upper->GetName(), "Upper Limit");
    EXPECT_EQ(upper->GetColumnText(1), "10");
    EXPECT_EQ(lower->GetColumnText(1), "0");
    EXPECT_EQ(upper->GetColumnText(2), "mm");
    EXPECT_FALSE(upper->GetVisible());

    // A limit node takes text only in column 1. Writing to columns 0 and 2 is ignored and the
    // limit stays 10.
    upper->SetColumnText(0, QStringLiteral("99"));
    upper->SetColumnText(2, QStringLiteral("99"));
    EXPECT_EQ(d.GetUpperLimit(), 10);
    // The limit is changed through b and read through a's child. The descriptor keeps 150.7 in
    // full, while the cell shows it rounded to 151.
    b.GetUpperLimitNode()->SetColumnText(1, QStringLiteral("150.7"));
    EXPECT_EQ(d.GetUpperLimit(), 150.7);
    EXPECT_EQ(upper->GetColumnText(1), "151");
    b.GetUpperLimitNode()->SetColumnText(1, QStringLiteral("25"));
    EXPECT_EQ(a.GetValue(), 12) << "nothing is re-clamped";
    // The new limit holds for what is typed next.
    {
        MessageCapture capture;
        EXPECT_FALSE(a.AcceptEditedText(QStringLiteral("30"), 1));
        EXPECT_EQ(capture.Texts().size(), 1);
        EXPECT_TRUE(capture.Texts().value(0).contains(QStringLiteral("from 0 to 25 mm")));
    }
    EXPECT_TRUE(a.AcceptEditedText(QStringLiteral("25"), 1));
    EXPECT_EQ(a.GetValue(), 25);
    // Text that is not a number throws from a limit node, whereas a value node refuses it with a
    // message.
    EXPECT_THROW(upper->SetColumnText(1, QStringLiteral("x")), EConvertError);

    // Limit nodes write nothing; ConnectToTree leaves them out, the full
    // connection shows them.
    pugi::xml_document doc;
    // The accepted 25 stamped the node with a date. Clearing it keeps a text that changes daily
    // out of the expected XML.
    a.SetLastModified(QString());
    a.WriteToXML(doc, doc.append_child("R"));
    // The default is 12, the first value a was given, even though it lay above the limit in force
    // at that time.
    EXPECT_EQ(Serialize(doc.document_element()), "<R><Depth default=\"12\">25</Depth></R>");
    FakeTreeView tree;
    a.ConnectToTree(&tree);
    EXPECT_EQ(tree.NodeCount(), 1);
    tree.Clear();
    a.ConnectAllToTree(&tree);
    // The three are the value node and its two limit children.
    EXPECT_EQ(tree.NodeCount(), 3);
}

TEST(OptValueTreeObject, IntegerLimitChildrenShowTheIntegerLimits)
{
    TValueToolbox<int> d(QStringLiteral("Count"), 10, 2);
    d.SetKey(QStringLiteral("Count"));
    TOptValueTreeObject<int> node(nullptr, &d);
    EXPECT_EQ(node.GetUpperLimitNode()->GetColumnText(1), "10");
    // An integer limit is cut, not rounded: 3.9 becomes 3.
    node.GetLowerLimitNode()->SetColumnText(1, QStringLiteral("3.9"));
    EXPECT_EQ(d.GetLowerLimit(), 3);

    // Without an integer descriptor a limit child shows the node's texts.
    TOptValueTreeObject<int> unbound(nullptr, nullptr);
    EXPECT_EQ(unbound.GetUpperLimitNode()->GetColumnText(1), "-");
    // With no descriptor there is nowhere to keep a limit, so the text is dropped and the node
    // still shows "-".
    unbound.GetUpperLimitNode()->SetColumnText(1, QStringLiteral("5"));
    EXPECT_EQ(unbound.GetColumnText(1), "-");
}

// ---- Integer node ----------------------------------------------------------------------------------

TEST(IntTreeObject, LimitsWarnWithExactTexts)
{
    TValueToolbox<int> d(QStringLiteral("Number of Horizons"), 10, 2);
    d.SetKey(QStringLiteral("HorizonCount"));
    MessageCapture capture;
    TIntTreeObject node(nullptr, &d);
    node.SetValue(5);
    EXPECT_EQ(node.GetDefaultValue(), 5);
    EXPECT_FALSE(node.GetModified());
    // Unlike the value nodes above, this node clamps in SetValue itself and warns each time: 1
    // becomes 2, then 11 becomes 10.
    node.SetValue(1);
    EXPECT_EQ(node.GetValue(), 2);
    node.SetValue(11);
    EXPECT_EQ(node.GetValue(), 10);
    // Values equal to a limit pass without a warning, so the count stays at two.
    node.SetValue(2);
    node.SetValue(10);
    ASSERT_EQ(capture.Messages().size(), 2u);
    EXPECT_EQ(capture.Messages()[0].first, TMessageKind::Warning);
    EXPECT_EQ(capture.Texts(),
              (QStringList{
                  QStringLiteral("The value you have entered for \"Number of Horizons\" is less than the "
                                 "lower constraint.\nThe value has now been set at this lower limit. "),
                  QStringLiteral("The value you have entered for \"Number of Horizons\" is greater than the "
                                 "upper constraint.\nThe value has now been set at this upper limit. ")}));
}

TEST(IntTreeObject, TypingRules)
{
    // A start value given to the constructor serves as value and default but does not count as
    // stored, so the cell still shows "-".
    TIntTreeObject node(nullptr, QStringLiteral("Data count"), QStringLiteral("Count"), 5);
    EXPECT_EQ(node.GetValue(), 5);
    EXPECT_EQ(node.GetDefaultValue(), 5);
    EXPECT_FALSE(node.GetStored());
    EXPECT_EQ(node.GetColumnText(1), "-");
    int changes = 0;
    node.SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });

    struct Case
    {
        const char* typed;
        int column;
        bool accepted;
        int value;
    };
    MessageCapture capture;
    // A text that is not a whole number is refused with a message; the value stays.
    const Case cases[] = {{"-1", 1, false, 5}, {"", 1, false, 5},    {"5", 1, false, 5}, {"7", 2, false, 5},
                          {"abc", 1, false, 5}, {"2.9", 1, false, 5}, {"8", 1, true, 8}, {"1", 1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(node.AcceptEditedText(QString::fromLatin1(c.typed), c.column), c.accepted);
        EXPECT_EQ(node.GetValue(), c.value);
    }
    // Only the two accepted rows, 8 and 1, called the handler.
    EXPECT_EQ(changes, 2);
    // Both messages say the parameter keeps no value, because they come before the 8 that first
    // stores one.
    EXPECT_EQ(capture.Texts(),
              (QStringList{QStringLiteral("The value you have entered for \"Data count\" (abc) is not a number.\n"
                                          "It has not been stored: the parameter keeps no value."),
                           QStringLiteral("The value you have entered for \"Data count\" (2.9) is not a number.\n"
                                          "It has not been stored: the parameter keeps no value.")}));
    EXPECT_TRUE(node.GetModified());

    TIntTreeObject zero(nullptr, QStringLiteral("Z"), QStringLiteral("Z"), 0);
    EXPECT_FALSE(zero.GetStored());
    EXPECT_EQ(zero.GetDefaultValue(), 0);
}

TEST(IntTreeObject, XmlReadingAndWriting)
{
    MessageCapture capture;
    struct Case
    {
        const char* xml;
        bool stored;
        int value, def;
        bool reported;
    };
    // Reading takes the leading whole number, so "12 mm" gives 12. A default that cannot be read
    // spoils the whole element: the good value 4 is not taken either, and the node stays unstored.
    const Case cases[] = {
        {"<R><N>7</N></R>", true, 7, 7, false},
        {"<R><N default=\"3\">12 mm</N></R>", true, 12, 3, false},
        {"<R><N>abc</N></R>", false, 0, 0, true}, // no leading integer: reported, unchanged
        {"<R><N>-</N></R>", false, 0, 0, true},
        {"<R><N default=\"x\">4</N></R>", false, 0, 0, true},
        {"<R/>", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::size_t before = capture.Reports().size();
        pugi::xml_document doc;
        LoadXml(doc, c.xml);
        TIntTreeObject node(nullptr, QStringLiteral("N"), QStringLiteral("N"), 0);
        node.ExtractFromXML(doc, doc.document_element());
        EXPECT_EQ(node.GetStored(), c.stored);
        EXPECT_EQ(node.GetValue(), c.value);
        EXPECT_EQ(node.GetDefaultValue(), c.def);
        EXPECT_EQ(capture.Reports().size() - before, c.reported ? 1u : 0u);
    }

    TIntTreeObject node(nullptr, QStringLiteral("Number of Horizons"), QStringLiteral("HorizonCount"), 0);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    // A node without a stored value writes no element. The first value, 3, then becomes the
    // default and 4 is the change.
    EXPECT_FALSE(node.WriteToXML(doc, root));
    node.SetValue(3);
    node.SetValue(4);
    node.WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root), "<R><HorizonCount default=\"3\">4</HorizonCount></R>");
    node.SetLastModified(QStringLiteral("05/03/2013"));
    // This node puts no gap for units after the value, so a single space stands before the date.
    EXPECT_EQ(node.GetChangedParameterText(), "   * Number of Horizons: 3 to 4 (05/03/2013)");
    EXPECT_EQ(node.GetHint(0, 0, Column(1)), "Last modified: 05/03/2013\nDefault Value: 3");
}

// ---- Choice nodes -----------------------------------------------------------------------------------

namespace {
// Makes n distinct entries, E0 to E(n-1), so that a caption shows which index it came from.
QStringList Entries(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("E%1").arg(i);
    return l;
}
} // namespace

TEST(OptionsMenuTreeObject, SelectionAndStoredText)
{
    const QStringList options{QStringLiteral("Sand"), QStringLiteral("Loam"), QStringLiteral("Clay")};
    // The toolbox gets the address of the list, so the list is declared first and must outlive it.
    TOptionsToolbox d(QStringLiteral("Soil"), &options);
    d.SetKey(QStringLiteral("SoilType"));
    auto node = CreateOptionsMenuTreeObject(nullptr, &d);
    EXPECT_TRUE(node->IsBound());
    EXPECT_EQ(node->GetColumnText(1), "Sand");
    EXPECT_FALSE(node->GetStored());

    // The default of a choice is entry 0 from the start. The first selection therefore already
    // counts as a modification, unlike the first value of a numeric node.
    node->SetSelectedIndex(2);
    EXPECT_TRUE(node->GetStored());
    EXPECT_TRUE(node->GetModified());
    EXPECT_EQ(node->GetSelectedText(), "Clay");
    EXPECT_EQ(node->GetExportText(), "SoilType Clay");
    EXPECT_EQ(node->GetChangedParameterText(), "   * Soil: Sand to Clay");

    node->SetSelectedIndex(5);
    EXPECT_EQ(node->GetSelectedIndex(), 0) << "past the end reads as entry 0";
    EXPECT_FALSE(node->DiffersFromDefault(1));
    node->SetSelectedIndex(-1);
    EXPECT_EQ(node->GetColumnText(1), "undefined");
    // The stored text is "Sand" because the index past the end had selected entry 0 just before.
    EXPECT_EQ(node->GetStoredText(), "Sand") << "-1 keeps the stored text";
    EXPECT_EQ(node->GetExportText(), "SoilType undefined");

    // Entries are matched without regard to case.
    node->SetColumnText(1, QStringLiteral("LOAM"));
    EXPECT_EQ(node->GetSelectedIndex(), 1);
    node->SetColumnText(1, QStringLiteral("Peat"));
    EXPECT_EQ(node->GetSelectedIndex(), 0) << "no match: the default entry";

    // An owner's list: the stored text carries the choice.
    const QStringList names{QStringLiteral("a"), QStringLiteral("b")};
    node->SetOptions(&names);
    node->SetSelectedIndex(1);
    EXPECT_EQ(node->GetSelectedText(), "b");
    const QStringList reordered{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")};
    node->SetOptions(&reordered);
    // SetOptions alone does not look the choice up again, so this call has to follow it. The
    // stored "b" is now entry 0, while the old index 1 would mean "c".
    node->SelectStoredText();
    EXPECT_EQ(node->GetSelectedIndex(), 0);
}

TEST(OptionsMenuTreeObject, MenuModelGroupsLongLists)
{
    struct Case
    {
        int entries;
        int selected;
        QStringList captions;
        // Stays empty for the short list, whose row leaves the loop body before the groups are
        // checked.
        std::vector<bool> checked;
    };
    // 19 and 20 stand on either side of the point where grouping starts. Groups hold ten entries:
    // 25 entries make groups of 10, 10 and 5, and the selected entry 21 puts the mark on the
    // third.
    const Case cases[] = {
        {19, 3, Entries(19), {}},
        {20, 12, {QStringLiteral("E0  -  E9"), QStringLiteral("E10  -  E19")}, {false, true}},
        {25,
         21,
         {QStringLiteral("E0  -  E9"), QStringLiteral("E10  -  E19"), QStringLiteral("E20  -  E24")},
         {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        const QStringList options = Entries(c.entries);
        TOptionsToolbox d(QStringLiteral("Crop"), &options);
        d.SetKey(QStringLiteral("Crop"));
        TOptionsMenuTreeObject node(nullptr, &d);
        node.SetSelectedIndex(c.selected);
        TPopupMenuModel menu;
        TPoint point;
        EXPECT_FALSE(node.CreateMenu(menu, point, Column(0)));
        // This must hold before going on, since the lines below index into the menu's items.
        ASSERT_TRUE(node.CreateMenu(menu, point, Column(1)));
        EXPECT_EQ(menu.sideBarCaption, "Options");
        EXPECT_TRUE(menu.sideBarVisible);
        QStringList captions;
        for (const TMenuItem& item : menu.items)
            captions << item.caption;
        EXPECT_EQ(captions, c.captions);
        if (c.entries < 20) {
            EXPECT_TRUE(menu.items[c.selected].checked);
            EXPECT_TRUE(menu.items[c.selected].radioItem);
            continue;
        }
        for (std::size_t g = 0; g < menu.items.size(); ++g) {
            EXPECT_EQ(menu.items[g].checked, c.checked[g]);
            EXPECT_EQ(menu.items[g].tag, static_cast<int>(g));
            // A group only opens its entries, so it has no click action of its own.
            EXPECT_FALSE(menu.items[g].onClick);
        }
        // Choosing an entry of a group selects it and calls the handler.
        int changes = 0;
        node.SetChangeHandler([&](TCustomFormatTreeObject*) { ++changes; });
        // The last entry of the last group must select its index in the whole list, such as 24 of
        // 25 entries, and not its place within the group, which would be 4.
        menu.items.back().items.back().Click();
        EXPECT_EQ(node.GetSelectedIndex(), c.entries - 1);
        EXPECT_EQ(changes, 1);
    }
}

TEST(OptionsMenuTreeObject, ChoiceXml)
{
    const QStringList options{QStringLiteral("Sand"), QStringLiteral("Loam"), QStringLiteral("Clay")};
    TOptionsToolbox d(QStringLiteral("Soil"), &options);
    d.SetKey(QStringLiteral("SoilType"));
    TOptionsMenuTreeObject node(nullptr, &d);
    node.SetSelectedIndex(2);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    node.WriteToXML(doc, root);
    // An undefined choice is written as the plain text -1 without attributes. The second write
    // adds another element and does not replace the first.
    node.SetSelectedIndex(-1);
    node.WriteToXML(doc, root);
    EXPECT_EQ(Serialize(root),
              "<R><SoilType index=\"2\" text=\"Clay\" default=\"0\"/><SoilType>-1</SoilType></R>");

    struct Case
    {
        const char* xml;
        int selected, def;
    };
    // An index that is missing, past the end or not a number falls back to entry 0, and so does a
    // default that cannot be read.
    const Case cases[] = {
        {"<R><SoilType index=\"2\" text=\"Clay\" default=\"1\"/></R>", 2, 1},
        {"<R><SoilType/></R>", 0, 0},             // no index: the default entry
        {"<R><SoilType index=\"7\"/></R>", 0, 0}, // past the end
        {"<R><SoilType index=\"x\" default=\"y\"/></R>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document in;
        LoadXml(in, c.xml);
        TOptionsMenuTreeObject n(nullptr, &d);
        n.ExtractFromXML(in, in.document_element());
        EXPECT_EQ(n.GetSelectedIndex(), c.selected);
        EXPECT_EQ(n.GetDefaultIndex(), c.def);
        // Even a bad index leaves the node stored and throws nothing, whereas the integer node
        // reports such text and stays unstored.
        EXPECT_TRUE(n.GetStored());
    }

    // An owner's list takes the text (or "undefined") from the file.
    const QStringList names{QStringLiteral("x")};
    TOptionsMenuTreeObject owned(nullptr, &d);
    owned.SetOptions(&names);
    pugi::xml_document in;
    LoadXml(in, "<R/>");
    // The element is missing here, so the owner's list has no text to take and the stored text
    // becomes "undefined".
    owned.ExtractFromXML(in, in.document_element());
    EXPECT_EQ(owned.GetStoredText(), "undefined");

    MessageCapture capture;
    TOptionsMenuTreeObject keyless(nullptr, &d);
    // The key gives the element its name. Once it is cleared the write returns false and leaves
    // one report.
    keyless.SetKey(QString());
    EXPECT_FALSE(keyless.WriteToXML(doc, root));
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].GetCallingClass(), " TOptionsMenuTreeObject");
    EXPECT_EQ(capture.Reports()[0].GetMessage(),
              "An error has occurred while trying to write the XML element to the DOM document.");
}

TEST(BooleanMenuTreeObject, StateXmlAndExport)
{
    TBooleanOptionsToolbox d(QStringLiteral("Irrigate"));
    d.SetKey(QStringLiteral("Irrigate"));
    auto node = CreateBooleanMenuTreeObject(nullptr, &d);
    EXPECT_EQ(node->GetColumnText(1), "No");
    // The export is a single letter without the key, where the options node writes key and text.
    EXPECT_EQ(node->GetExportText(), "n");

    struct Case
    {
        const char* xml;
        int selected, def;
    };
    // The state is read without regard to case, and "1" also means true. With no default attribute
    // the default follows the state, as the first row shows. A missing element gives false for
    // both and still marks the node as stored.
    const Case cases[] = {
        {"<R><Irrigate state=\"TRUE\"/></R>", 1, 1},
        {"<R><Irrigate state=\"1\" default=\"False\"/></R>", 1, 0},
        {"<R><Irrigate state=\"false\" default=\"true\"/></R>", 0, 1},
        {"<R/>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document in;
        LoadXml(in, c.xml);
        TBooleanMenuTreeObject n(nullptr, &d);
        n.ExtractFromXML(in, in.document_element());
        EXPECT_EQ(n.GetSelectedIndex(), c.selected);
        EXPECT_EQ(n.GetDefaultIndex(), c.def);
        EXPECT_TRUE(n.GetStored());
        EXPECT_EQ(n.GetState(), c.selected == 1);
    }

    node->SetSelectedIndex(1);
    EXPECT_EQ(node->GetExportText(), "y");
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    node->WriteToXML(doc, root);
    // State and default are written as the words true and false, not as the indexes 1 and 0 used
    // in memory.
    EXPECT_EQ(Serialize(root), "<R><Irrigate state=\"true\" default=\"false\"/></R>");
}
