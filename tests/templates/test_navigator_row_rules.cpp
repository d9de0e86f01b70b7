// The navigator's text rules for rows that are not templates: fonts and
// colours by level, editability, defaults and stored values, and where the
// hints come from.

#include "templates/NavigatorRowRules.h"

#include <gtest/gtest.h>

using namespace qy;

TEST(NavigatorRowRules, CellFontsFollowTheRulesInTheirOrder)
{
    struct Case
    {
        const char* name;
        TNavigatorCell cell;
        bool underlined;
        TColor colour;
        bool bold;
        bool italic;
        bool underline;
    };
    // Builds a cell from positional values, so the rows below read in this order: level, column,
    // can be edited, differs from default, has a stored value, is input data.
    auto cell = [](int level, int column, bool canEdit, bool differs, bool stored, bool inputData) {
        TNavigatorCell c;
        c.level = level;
        c.column = column;
        c.canEdit = canEdit;
        c.differsFromDefault = differs;
        c.stored = stored;
        c.inputData = inputData;
        return c;
    };
    // The rows pin down which rule wins. A difference from the default turns a value green only
    // where it can be edited; a missing stored value beats that with red italics; input data beats
    // the missing value with green italics. Level 0 stays bold and never takes the editable
    // colour. An underlined object passes its underline on to column 1 only, and its name in
    // column 0 stays plain.
    const Case cases[] = {
        {"top level", cell(0, 0, true, false, true, false), false, kColourBlack, true, false, false},
        {"top level, differs", cell(0, 1, true, true, true, false), false, kNavigatorGreen, true, false, false},
        {"editable value", cell(1, 1, true, false, true, false), false, kNavigatorEditableColour, false, false, false},
        {"fixed value", cell(1, 1, false, false, true, false), false, kColourBlack, false, false, false},
        {"differs from default", cell(2, 1, true, true, true, false), false, kNavigatorGreen, false, false, false},
        {"differs but fixed", cell(2, 1, false, true, true, false), false, kColourBlack, false, false, false},
        {"underlined value", cell(1, 1, false, false, true, false), true, kNavigatorGreen, false, false, true},
        {"underlined name", cell(1, 0, false, false, true, false), true, kColourBlack, false, false, false},
        {"no stored value", cell(1, 1, true, true, false, false), false, kNavigatorRed, false, true, false},
        {"input data value", cell(1, 1, false, false, false, true), false, kNavigatorGreen, false, true, false},
        {"input data name", cell(1, 0, false, false, true, true), false, kColourBlack, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour and the size 14 set here appear in no expected result, so a rule that left
        // either of them untouched would fail. The underline is the one attribute of the object
        // that can reach the result.
        TPaintFont object;
        object.bold = true; // the object's own bold always goes first
        object.underline = c.underlined;
        object.colour = 0x123456;
        object.size = 14;
        const TPaintFont font = NavigatorCellFont(object, c.cell);
        EXPECT_EQ(font.colour, c.colour);
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_EQ(font.underline, c.underline);
        EXPECT_EQ(font.size, 10);
    }
}

TEST(NavigatorRowRules, HintsComeFromTheColumnOrTheObject)
{
    struct Case
    {
        const char* name;
        int column;
        bool onIcon, simulation, canEdit, differs, divider;
        TNavigatorHintSource source;
    };
    // Text takes its hint from the column, except on a simulation. An image in column 1 has a hint
    // only when the value both can be edited and differs; with either one false there is none. The
    // divider overrules the text it lies on.
    const Case cases[] = {
        {"name text", 0, false, false, false, false, false, TNavigatorHintSource::ColumnText},
        {"value text", 1, false, false, true, true, false, TNavigatorHintSource::ColumnText},
        {"simulation's text", 0, false, true, false, false, false, TNavigatorHintSource::None},
        {"name image", 0, true, false, false, false, false, TNavigatorHintSource::ObjectHint},
        {"changed value's image", 1, true, false, true, true, false, TNavigatorHintSource::ObjectHint},
        {"default value's image", 1, true, false, true, false, false, TNavigatorHintSource::None},
        {"fixed value's image", 1, true, false, false, true, false, TNavigatorHintSource::None},
        {"divider", 0, false, false, false, false, true, TNavigatorHintSource::None},
    };
    for (const Case& c : cases) {
        TNavigatorHintCell cell;
        cell.column = c.column;
        cell.onNormalIcon = c.onIcon;
        cell.isSimulation = c.simulation;
        cell.canEdit = c.canEdit;
        cell.differsFromDefault = c.differs;
        cell.onDivider = c.divider;
        EXPECT_EQ(NavigatorHintSource(cell), c.source) << c.name;
    }
}

TEST(NavigatorRowRules, TheShownHintIsThePartBeforeTheLastBar)
{
    // The search runs from the end, so an earlier bar stays in the shown text. Without a bar the
    // whole text is shown, and a bar at the very start leaves nothing to show.
    EXPECT_EQ(HintShownText(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(HintShownText(QStringLiteral("|Clay")), QString());
    EXPECT_EQ(HintShownText(QStringLiteral("a|b|status")), QStringLiteral("a|b"));
    EXPECT_EQ(HintShownText(QString()), QString());
}
