// The tillage template: type tables, file round trip, visibility and
// completeness, and the copy into the engine's tillage object.

#include "TemplateTestSupport.h"
#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/IntTreeObject.h"
#include "engine/SimulationInputs.h"
#include "templates/TillageDataTemplate.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// The item's tag carries the option index, and the choice goes through the node's menu handler, so
// the tests take the same path as a click in the menu.
void Select(TOptionsMenuTreeObject* node, int index)
{
    TMenuItem item;
    item.tag = index;
    node->MenuItemClick(item);
}

struct TillageFixture : ::testing::Test
{
    TServicesScope services;
    TTestProject project;
    // May be called several times in one test. Templates that are about to load a file are made
    // with an empty name, so a name found afterwards must have come from the file.
    TTillageDataTemplate* NewTillage(const QString& name = QStringLiteral("Disc plough"))
    {
        return NewTemplate<TTillageDataTemplate>(project, project.options, name);
    }
    QString ReadFile(const QString& name) const
    {
        QFile f(project.Path(name));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
};

// Positions in the list of types and, equally, in both tables. With the default tables, position 2
// holds multiplier 0.4 and roughness ratio 1, and position 5 holds 0.65 and 0.6.
constexpr int kDisc = 2, kChisel = 5;

} // namespace

TEST_F(TillageFixture, TypeTablesFollowTypeSwitches)
{
    TTillageDataTemplate* t = NewTillage();
    Select(t->GetPrimaryTillTypeNode(), kDisc);
    // Choosing a type fills the two value nodes from that type's elements in the tables.
    EXPECT_DOUBLE_EQ(t->GetPrimaryCropResMultiplierNode()->GetValue(), 0.4);
    EXPECT_DOUBLE_EQ(t->GetPrimaryRoughnessRatioNode()->GetValue(), 1.0);
    // The edit is made while the disc type is chosen, so it belongs to element 2 alone.
    ASSERT_TRUE(t->GetPrimaryCropResMultiplierNode()->AcceptEditedText(QStringLiteral("0.35"), 1));
    Select(t->GetPrimaryTillTypeNode(), kChisel);
    EXPECT_DOUBLE_EQ(t->GetPrimaryCropResMultiplierNode()->GetValue(), 0.65);
    EXPECT_DOUBLE_EQ(t->GetPrimaryRoughnessRatioNode()->GetValue(), 0.6);
    Select(t->GetPrimaryTillTypeNode(), kDisc);
    // Coming back to the disc type shows 0.35 and not the default 0.4, so the edit was kept in the
    // table while the chisel type was shown.
    EXPECT_DOUBLE_EQ(t->GetPrimaryCropResMultiplierNode()->GetValue(), 0.35);
    EXPECT_DOUBLE_EQ(t->GetPrimaryRoughnessRatioNode()->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(t->GetMultipliers()[kDisc], 0.35);
    // The chisel element keeps its default, so the edit did not spill over to another type.
    EXPECT_DOUBLE_EQ(t->GetMultipliers()[kChisel], 0.65);
    EXPECT_GT(project.notifications, 0); // every edit ends in the project's change hook
}

TEST_F(TillageFixture, FileRoundTripKeepsNodesTablesAndComments)
{
    TTillageDataTemplate* t = NewTillage();
    Select(t->GetTillageFormatNode(), 1);
    Select(t->GetPrimaryTillTypeNode(), kDisc);
    t->GetPrimaryTillDateNode()->SetMonth(4);
    t->GetPrimaryTillDateNode()->SetDay(20);
    // Only the second of the secondary dates is switched on, so that the loaded copy can show that
    // each date keeps its own flag.
    t->GetSecondaryTillDate2Node()->DateEnabled = true;
    t->GetSecondaryTillDate2Node()->SetMonth(9);
    t->GetSecondaryTillDate2Node()->SetDay(1);
    t->SetComments(QStringLiteral("Before the summer crop"));
    const QString path = project.Path(QStringLiteral("disc.till"));
    ASSERT_TRUE(t->SaveXMLTemplate(path));
    const QString text = ReadFile(QStringLiteral("disc.till"));
    EXPECT_TRUE(text.contains(QStringLiteral("<TillageDataTemplate>"))) << text.toStdString();
    // Each table is written as one attribute of nine comma-separated numbers, in the order of the
    // types. These are still the defaults, as nothing but the choice of type has touched them.
    EXPECT_TRUE(text.contains(QStringLiteral("Multipliers=\"1,0.05,0.4,0.6,0.825,0.65,0.5,0.8,0.9\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("RoughnessRatio=\"0,0,1,0.7,0.3,0.6,0,0.3,0.2\"")));

    // Changed tables come back too.
    ASSERT_TRUE(t->GetPrimaryCropResMultiplierNode()->AcceptEditedText(QStringLiteral("0.35"), 1));
    // Saving again to the same path replaces the first version, so the template loaded below sees
    // the edited table.
    ASSERT_TRUE(t->SaveXMLTemplate(path));
    TTillageDataTemplate* back = NewTillage(QString());
    ASSERT_TRUE(back->LoadXMLTemplate(path));
    EXPECT_EQ(back->GetName(), QStringLiteral("Disc plough"));
    EXPECT_EQ(back->GetComments(), QStringLiteral("Before the summer crop"));
    EXPECT_EQ(back->GetTillageFormatNode()->GetSelectedIndex(), 1);
    EXPECT_EQ(back->GetPrimaryTillTypeNode()->GetSelectedIndex(), kDisc);
    EXPECT_EQ(back->GetMultipliers(), t->GetMultipliers());
    EXPECT_EQ(back->GetRoughnessRatios(), t->GetRoughnessRatios());
    EXPECT_DOUBLE_EQ(back->GetPrimaryCropResMultiplierNode()->GetValue(), 0.35);
    EXPECT_EQ(back->GetPrimaryTillDateNode()->GetDay(), 20);
    EXPECT_EQ(back->GetPrimaryTillDateNode()->GetMonth(), 4);
    EXPECT_TRUE(back->GetSecondaryTillDate2Node()->DateEnabled);
    // The counterpart of the date switched on before saving: a date left off comes back off.
    EXPECT_FALSE(back->GetSecondaryTillDate1Node()->DateEnabled);
    // Filling the nodes from a file does not count as a change by the user.
    EXPECT_FALSE(back->GetModified());
}

TEST_F(TillageFixture, TablesThatAreNotNineNumbersAreRefused)
{
    TTillageDataTemplate* t = NewTillage();
    Select(t->GetPrimaryTillTypeNode(), kChisel);
    // Three distinct values show later where a number came from: 0.65 is the default table, 0.45
    // is the rewritten attribute, and 0.55 is the value node's own element in the file.
    ASSERT_TRUE(t->GetPrimaryCropResMultiplierNode()->AcceptEditedText(QStringLiteral("0.55"), 1));
    const QString path = project.Path(QStringLiteral("chisel.till"));
    ASSERT_TRUE(t->SaveXMLTemplate(path));
    const QString saved = ReadFile(QStringLiteral("chisel.till"));
    const QString multipliers = QStringLiteral("Multipliers=\"1,0.05,0.4,0.6,0.825,0.55,0.5,0.8,0.9\"");
    // QString::replace does nothing when the text is not found, so without this check the cases
    // could all load the unedited file.
    ASSERT_TRUE(saved.contains(multipliers));

    // The multiplier attribute's comma text (empty: no table attributes at all).
    const struct
    {
        const char* name;
        QString items;
        // Whether loading has to leave a message. A missing table is accepted quietly; a malformed
        // one is reported.
        bool warned;
        // A malformed table is refused as a whole: the eight items include 0.45, yet the default
        // 0.65 is expected. In the case with comma decimals, the quotes keep "0,45" together as
        // one item, so there are still nine and 0.45 is taken.
        double chiselMultiplier;
    } cases[] = {
        {"eight items", QStringLiteral("1,0.05,0.4,0.6,0.825,0.45,0.5,0.8"), true, 0.65},
        {"an item that is no number", QStringLiteral("1,0.05,0.4,0.6,0.825,x,0.5,0.8,0.9"), true, 0.65},
        {"comma decimals", QStringLiteral("1,\"0,05\",\"0,4\",0.6,0.825,\"0,45\",0.5,0.8,0.9"), false, 0.45},
        {"no tables (an older file)", QString(), false, 0.65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all cases, so it is emptied to count only the messages of this
        // load.
        services.recorder->messages.clear();
        QString text = saved;
        // Escaping turns the quotes around the comma decimals into entities; left as they are,
        // they would end the attribute early. An empty text removes the attribute altogether.
        text.replace(multipliers, c.items.isEmpty() ? QString()
                                                    : QStringLiteral("Multipliers=\"%1\"").arg(c.items.toHtmlEscaped()));
        // The older file has neither table, so the roughness ratios have to go as well.
        if (c.items.isEmpty())
            text.replace(QRegularExpression(QStringLiteral("RoughnessRatio=\"[^\"]*\"")), QString());
        project.WriteText(QStringLiteral("edited.till"), text);
        TTillageDataTemplate* back = NewTillage(QString());
        // A refused table does not make the load fail; the rest of the file is still used.
        EXPECT_TRUE(back->LoadXMLTemplate(project.Path(QStringLiteral("edited.till"))));
        EXPECT_DOUBLE_EQ(back->GetMultipliers()[kChisel], c.chiselMultiplier);
        EXPECT_EQ(!services.recorder->messages.isEmpty(), c.warned) << services.recorder->messages.join('\n').toStdString();
        // The value node keeps the value of its own element.
        EXPECT_DOUBLE_EQ(back->GetPrimaryCropResMultiplierNode()->GetValue(), 0.55);
        // The file itself is left as it was.
        EXPECT_EQ(ReadFile(QStringLiteral("edited.till")), text);
    }
}

TEST_F(TillageFixture, ShownAndExaminedNodesFollowTheFormat)
{
    TTillageDataTemplate* t = NewTillage();
    // Asks for the list on every call and joins it into one text, so a single search shows whether
    // a label is among the missing inputs.
    auto missing = [&] { return t->GetNoDataList().join(QLatin1Char('|')); };
    Select(t->GetTillageFormatNode(), 1);
    EXPECT_TRUE(t->GetPrimaryTillDateNode()->GetVisible());
    EXPECT_FALSE(t->GetStartTillWindowNode()->GetVisible());
    EXPECT_FALSE(t->GetPrimaryTillageDatesNode()->GetVisible());
    EXPECT_TRUE(missing().contains(QStringLiteral("Tillage date 1")));
    // Date 2 has no value either, but it is switched off, so it is not reported as missing.
    EXPECT_FALSE(missing().contains(QStringLiteral("Tillage date 2")));
    // The flag is a plain member, so the test has the parameter lists updated itself before it
    // asks for the missing inputs again.
    t->GetSecondaryTillDate1Node()->DateEnabled = true;
    t->UpdateParameterLists();
    EXPECT_TRUE(missing().contains(QStringLiteral("Tillage date 2")));

    Select(t->GetTillageFormatNode(), 4); // "At Planting (Crop 2)"
    // The nodes have different types, and a braced list in a range loop needs a single one, hence
    // the casts to the common base.
    for (TCustomFormatTreeObject* n :
         {static_cast<TCustomFormatTreeObject*>(t->GetStartTillWindowNode()),
          static_cast<TCustomFormatTreeObject*>(t->GetPrimaryTillDateNode()),
          static_cast<TCustomFormatTreeObject*>(t->GetPrimaryTillageDatesNode()),
          static_cast<TCustomFormatTreeObject*>(t->GetMinDaysBetweenTillsNode())})
        EXPECT_FALSE(n->GetVisible());
    EXPECT_TRUE(t->GetPrimaryCropResMultiplierNode()->GetVisible());
    // Date 2 is still switched on from the step above, yet it is no longer asked for: under this
    // format, the missing inputs leave out the hidden scheduling nodes.
    EXPECT_FALSE(missing().contains(QStringLiteral("Tillage date")));
    EXPECT_FALSE(missing().contains(QStringLiteral("window")));

    // With format 0, the window comes back into view and the rainfall amount becomes a required
    // input.
    Select(t->GetTillageFormatNode(), 0);
    EXPECT_TRUE(t->GetStartTillWindowNode()->GetVisible());
    EXPECT_TRUE(missing().contains(QStringLiteral("Accumulated rainfall for tillage")));
}

TEST_F(TillageFixture, CopiesEveryInputIntoTheEnginesTillageObject)
{
    TTillageDataTemplate* t = NewTillage();
    Select(t->GetTillageFormatNode(), 4); // the scheduling nodes are hidden but still copied
    Select(t->GetPrimaryTillTypeNode(), kChisel);
    // The window runs from 1 November to 31 January, across the end of the year, so its end lies
    // earlier in the calendar than its start; the checked month and day are expected unchanged.
    t->GetStartTillWindowNode()->SetMonth(11);
    t->GetStartTillWindowNode()->SetDay(1);
    t->GetEndTillWindowNode()->SetMonth(1);
    t->GetEndTillWindowNode()->SetDay(31);
    t->GetSecondaryTillDate3Node()->DateEnabled = true;
    t->GetRainForPrimaryTillNode()->SetValue(25);
    t->GetNoDaysToTotalRainNode()->SetValue(3);
    t->GetMinDaysBetweenTillsNode()->SetValue(14);
    t->GetPrimaryTillageDatesNode()->Dates = {36526, 36900};

    TSimulationInputs e;
    // Two options make index 1 the last valid one, so the copy below also shows that the given
    // index is respected. Index 5, used at the end, lies outside.
    e.SetTillageCount(2);
    ASSERT_TRUE(t->ConnectToModel(e, 1, nullptr));
    const TTillageInputs& till = *e.GetTillage(1);
    EXPECT_EQ(till.TillageFormat, 4);
    EXPECT_EQ(till.PrimaryTillType, kChisel);
    // Both values come from element 5 of the default tables, filled in when the chisel type was
    // chosen.
    EXPECT_DOUBLE_EQ(till.PrimaryCropResMultiplier, 0.65);
    EXPECT_DOUBLE_EQ(till.PrimaryRoughnessRatio, 0.6);
    EXPECT_EQ(till.StartTillWindow.month, 11);
    EXPECT_EQ(till.EndTillWindow.day, 31);
    // The first flag stands for the primary date, which is active here without being switched on.
    // The other three follow the secondary dates in order, and only the third was enabled.
    EXPECT_EQ(till.TillDateActive, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_DOUBLE_EQ(till.RainForPrimaryTill, 25);
    EXPECT_EQ(till.NoDaysToTotalRain, 3);
    EXPECT_EQ(till.MinDaysBetweenTills, 14);
    EXPECT_EQ(till.PrimaryTillageDates, (std::vector<double>{36526, 36900}));
    // An option the simulation does not have copies nothing and fails the binding.
    EXPECT_FALSE(t->ConnectToModel(e, 5, nullptr));
}
