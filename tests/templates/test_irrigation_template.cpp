// The irrigation template: its nodes and defaults, which nodes the options
// show and examine, its file, and what it copies into the input record.

#include "TemplateTestSupport.h"
#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "engine/SimulationInputs.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/OverrideParameter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <set>

using namespace qy;
using namespace qy::test;

namespace {

// The nodes in file order: their element names.
const QStringList kKeys = {"IrrigationFormat",
                           "IrrigationDates",
                           "StartIrrigationWindow",
                           "EndIrrigationWindow",
                           "SWDToIrrigate",
                           "TargetAmountOptions",
                           "IrrigationAmount",
                           "IrrigationBufferPeriod",
                           "IrrigationRunoffOptions",
                           "IrrigationRunoffSequence",
                           "IrrigationRunoffProportion1",
                           "IrrigationRunoffProportion2",
                           "tbIrrigationCoverEffects",
                           "IrrigationEvaporationOptions",
                           "IrrigationEvaporationProportion",
                           "Ponding",
                           "UseRingTank",
                           "RingTankDepth",
                           "RingTankArea",
                           "CatchmentArea",
                           "IrrigatedArea",
                           "AdditionalInflowFormat",
                           "AdditionalInflow",
                           "AdditionalInflowDateSequences",
                           "RunoffCaptureRate",
                           "RingTankSeepage",
                           "RingTankEvapCoeficient",
                           "IrrigationDeliveryEfficiency",
                           "ResetRingTank",
                           "RingTankResetDate",
                           "CapactityAtReset"};

// Shared ground for the irrigation tests. googletest builds a fresh fixture for each test, so
// templates and values made in one test cannot leak into the next. New gives an untouched
// template, Filled gives one set away from the defaults, and Nodes turns a template's tree into a
// lookup that the tests can loop over instead of naming all the getters.
class IrrigationTemplateTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;
    // Members are initialised in declaration order, and this initialiser takes the address of
    // project.root, so the folder must stay declared below project.
    TDataContainerTreeObject* folder = CreateDataContainerTreeObject(
        &project.root, QStringLiteral("Irrigation Templates"), QStringLiteral("IrrigationTemplates"));

    // Adds another template to the same folder at each call, so one test can hold several side by
    // side, such as a saved one and the one that reads its file.
    TIrrigationDataTemplate* New() { return NewTemplate<TIrrigationDataTemplate>(project, folder, "Pivot"); }

    // Every parameter node below the template, depth first, by element name.
    static std::map<QString, TCustomFormatTreeObject*> Nodes(TCustomContainerTreeObject* t,
                                                             QStringList* order = nullptr)
    {
        // The map sorts by element name and so loses the tree order. A caller that cares about
        // order passes a list, which is filled in the order the walk meets the nodes.
        std::map<QString, TCustomFormatTreeObject*> nodes;
        // A std::function rather than auto, because the lambda calls itself by name to go down a
        // level.
        std::function<void(TCustomContainerTreeObject*)> walk = [&](TCustomContainerTreeObject* c) {
            for (TCustomTreeObject* child : c->GetChildList()) {
                auto* f = dynamic_cast<TCustomFormatTreeObject*>(child);
                // Skipping a child here also skips whatever lies below it, since the descent comes
                // later in the same pass. A parameter placed under a node without a toolbox would
                // therefore not be found.
                if (!f || !f->GetToolbox())
                    continue;
                nodes[f->GetToolbox()->GetKey()] = f;
                if (order)
                    order->append(f->GetToolbox()->GetKey());
                // A parameter node can itself be a container. It is recorded before its children,
                // which puts a parent ahead of its children in the order list.
                if (auto* sub = dynamic_cast<TCustomContainerTreeObject*>(child))
                    walk(sub);
            }
        };
        walk(t);
        return nodes;
    }

    // A template with a value in every node, away from the defaults.
    TIrrigationDataTemplate* Filled()
    {
        // The numbers set below differ from one another, so a value that is saved or copied to the
        // wrong field shows up in the comparisons.
        TIrrigationDataTemplate* t = New();
        t->GetIrrigationFormatNode()->SetSelectedIndex(1);
        // Each quoted item is a date, day first, then an amount. The first item, 01/12/2000 with
        // 25.5, is expected in the input record as 1 December 2000 and 25.5.
        t->GetIrrigationDatesNode()->SetText(QStringLiteral("\"01/12/2000,25.5\",\"15/01/2001,30\""));
        t->GetStartIrrigationWindowNode()->SetMonth(10);
        t->GetStartIrrigationWindowNode()->SetDay(15);
        t->GetEndIrrigationWindowNode()->SetMonth(3);
        t->GetEndIrrigationWindowNode()->SetDay(20);
        t->GetTargetAmountOptionsNode()->SetSelectedIndex(3);
        t->GetIrrigationBufferPeriodNode()->SetValue(7);
        t->GetIrrigationRunoffOptionsNode()->SetSelectedIndex(1);
        // The sequence is filled although runoff option 1 uses the proportions. This lets the copy
        // test show that an unselected sequence stays out of the input record.
        t->GetIrrigationRunoffSequenceNode()->SetText(QStringLiteral("\"02/12/2000,4\""));
        t->GettbIrrigationCoverEffectsNode()->SetSelectedIndex(2);
        t->GetIrrigationEvaporationOptionsNode()->SetSelectedIndex(1);
        t->GetPondingNode()->SetSelectedIndex(1);
        t->GetUseRingTankNode()->SetSelectedIndex(1);
        t->GetAdditionalInflowFormatNode()->SetSelectedIndex(1);
        t->GetAdditionalInflowDateSequencesNode()->SetText(QStringLiteral("\"01/03/2001,2.25\""));
        t->GetResetRingTankNode()->SetSelectedIndex(1);
        t->GetRingTankResetDateNode()->SetMonth(7);
        t->GetRingTankResetDateNode()->SetDay(1);
        const std::pair<TIrrigationDataTemplate::TReal*, double> reals[] = {
            {t->GetSWDToIrrigateNode(), 42.5},
            {t->GetIrrigationAmountNode(), 25},
            {t->GetIrrigationRunoffProportion1Node(), 20},
            {t->GetIrrigationRunoffProportion2Node(), 10},
            {t->GetIrrigationEvaporationProportionNode(), 7.5},
            {t->GetRingTankDepthNode(), 3.5},
            {t->GetRingTankAreaNode(), 0.25},
            {t->GetCatchmentAreaNode(), 40},
            {t->GetIrrigatedAreaNode(), 12},
            {t->GetAdditionalInflowNode(), 0.125},
            {t->GetRunoffCaptureRateNode(), 6},
            {t->GetRingTankSeepageNode(), 1.5},
            {t->GetRingTankEvapCoeficientNode(), 0.85},
            {t->GetIrrigationDeliveryEfficiencyNode(), 90},
            {t->GetCapactityAtResetNode(), 60}};
        // The binding copies the pair, but the copied pointer still leads to the template's own
        // node, so the value lands in the template.
        for (auto [node, v] : reals)
            node->SetValue(v);
        // Runs after the last setter, so that the parameter lists are worked out from the finished
        // values.
        t->UpdateParameterLists();
        return t;
    }
};

} // namespace

// Pins what a new template looks like before anyone edits it. Adding, renaming or moving a node
// means changing kKeys as well, because the comparison covers the order and not just the names.
TEST_F(IrrigationTemplateTest, NewTemplateNodesAndDefaults)
{
    TIrrigationDataTemplate* t = New();
    QStringList order;
    Nodes(t, &order);
    EXPECT_EQ(order, kKeys);
    // The root name is the file's outer element and the key is the element inside it, as the
    // hand-written comma.irri text further down shows.
    EXPECT_EQ(t->GetRootName(), QStringLiteral("IrrigationDataTemplate"));
    EXPECT_EQ(t->GetKey(), QStringLiteral("IrrigationType"));
    EXPECT_EQ(t->GetKindImageIndex(), 10);
    // The window and the buffer period hold values; every other examined node has none.
    EXPECT_EQ(t->GetStartIrrigationWindowNode()->GetDay(), 1);
    // The default window runs from 1 January to 31 December, the whole year.
    EXPECT_EQ(t->GetStartIrrigationWindowNode()->GetMonth(), 1);
    EXPECT_EQ(t->GetEndIrrigationWindowNode()->GetDay(), 31);
    EXPECT_EQ(t->GetEndIrrigationWindowNode()->GetMonth(), 12);
    // A default date counts as a stored value, which is why the window cannot turn up as missing
    // data when an option brings it into use.
    EXPECT_TRUE(t->GetStartIrrigationWindowNode()->GetStored());
    EXPECT_TRUE(t->GetEndIrrigationWindowNode()->GetStored());
    // Zero is a real value here and not a sign of missing data, so the buffer period is absent
    // from the expected list below.
    EXPECT_EQ(t->GetIrrigationBufferPeriodNode()->GetValue(), 0);
    EXPECT_EQ(t->GetIrrigationBufferPeriodNode()->GetDefaultValue(), 0);
    QStringList noData;
    // The getters return pointers to different classes, so the list type is spelled out to convert
    // them to their common base; a bare braced list would not compile.
    for (TCustomFormatTreeObject* n : std::initializer_list<TCustomFormatTreeObject*>{
             t->GetIrrigationFormatNode(), t->GetSWDToIrrigateNode(), t->GetTargetAmountOptionsNode(),
             t->GetPondingNode(), t->GetUseRingTankNode()})
        noData << QStringLiteral("   * ") + n->GetName();
    // Compares order as well as content, so the missing nodes must be listed in tree order, by
    // display name and with the exact bullet prefix. The runoff and evaporation options are also
    // left out: they are shown, but having no value there is not reported.
    EXPECT_EQ(t->GetNoDataList(), noData);
    EXPECT_TRUE(t->GetChangedList().isEmpty());
    // Dates need irrigation format 4 and the tank depth needs the ring tank switched on. A new
    // template has neither.
    EXPECT_FALSE(t->GetIrrigationDatesNode()->GetVisible());
    EXPECT_FALSE(t->GetRingTankDepthNode()->GetVisible());
}

// Being shown and being examined are separate rules, so each case states both. Seven option nodes
// are set, then the visible nodes are compared with one set and the nodes reported as lacking data
// with another.
TEST_F(IrrigationTemplateTest, OptionsShowAndExamineTheirNodes)
{
    struct Case
    {
        const char* name;
        // In order, the selected index of irrigation format, target amount, runoff options,
        // evaporation options, ring tank use, additional inflow format and ring tank reset. The
        // rows below fill these by position, so the order must match.
        int f, a, r, e, g, i, x;
        QStringList shown, examined; // besides the nodes always shown or examined
    };
    // Shown in all the cases, but the runoff and evaporation options among them are not examined.
    // The examined ones are added separately near the end of the loop.
    const QStringList always = {"IrrigationFormat", "IrrigationRunoffOptions", "IrrigationEvaporationOptions",
                                "Ponding", "UseRingTank"};
    // Joined to both lists when the ring tank is on. The inflow value and the inflow dates are
    // left out because the inflow format picks one of them, and the reset date and capacity
    // because they also need the reset option.
    const QStringList tank = {"RingTankDepth",   "RingTankArea",           "CatchmentArea",
                              "IrrigatedArea",   "AdditionalInflowFormat", "RunoffCaptureRate",
                              "RingTankSeepage", "RingTankEvapCoeficient", "IrrigationDeliveryEfficiency",
                              "ResetRingTank"};
    // Some pairs differ on purpose. The constant inflow is shown without a ring tank but examined
    // only with one; format 3 hides the deficit trigger yet examines it; format 4 hides the buffer
    // period yet examines it. For the tank with a reset, 5 standing nodes, 6 of its own and 10
    // tank nodes make 21 shown, while 3 standing, 6 and 10 make 19 examined.
    const Case cases[] = {
        {"deficit while the crop grows",
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod", "AdditionalInflow"},
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod"}},
        {"deficit in a window, fixed amount",
         1,
         2,
         0,
         0,
         0,
         0,
         0,
         {"StartIrrigationWindow", "EndIrrigationWindow", "SWDToIrrigate", "TargetAmountOptions",
          "IrrigationAmount", "IrrigationBufferPeriod", "AdditionalInflow"},
         {"StartIrrigationWindow", "EndIrrigationWindow", "SWDToIrrigate", "TargetAmountOptions",
          "IrrigationAmount", "IrrigationBufferPeriod"}},
        {"half PAWC in a window: no window dates, the trigger still examined",
         3,
         2,
         0,
         0,
         0,
         0,
         0,
         {"TargetAmountOptions", "IrrigationAmount", "IrrigationBufferPeriod", "AdditionalInflow"},
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationAmount", "IrrigationBufferPeriod"}},
        {"dates and amounts",
         4,
         2,
         0,
         0,
         0,
         0,
         0,
         {"IrrigationDates", "AdditionalInflow"},
         {"IrrigationDates", "IrrigationBufferPeriod"}},
        {"proportional runoff and evaporation",
         0,
         0,
         1,
         1,
         0,
         0,
         0,
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod", "IrrigationRunoffProportion1",
          "IrrigationRunoffProportion2", "tbIrrigationCoverEffects", "IrrigationEvaporationProportion",
          "AdditionalInflow"},
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod", "IrrigationRunoffProportion1",
          "IrrigationRunoffProportion2", "tbIrrigationCoverEffects", "IrrigationEvaporationProportion"}},
        {"runoff sequence",
         0,
         0,
         2,
         0,
         0,
         0,
         0,
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod", "IrrigationRunoffSequence",
          "tbIrrigationCoverEffects", "AdditionalInflow"},
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod", "IrrigationRunoffSequence",
          "tbIrrigationCoverEffects"}},
        {"ring tank with a constant inflow and a reset", 0, 0, 0, 0, 1, 0, 1,
         QStringList{"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod", "AdditionalInflow",
                     "RingTankResetDate", "CapactityAtReset"} +
             tank,
         QStringList{"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod", "AdditionalInflow",
                     "RingTankResetDate", "CapactityAtReset"} +
             tank},
        {"ring tank with dated inflows", 0, 0, 0, 0, 1, 1, 0,
         QStringList{"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod",
                     "AdditionalInflowDateSequences"} +
             tank,
         QStringList{"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod",
                     "AdditionalInflowDateSequences"} +
             tank},
        {"reset asked without a ring tank",
         0,
         0,
         0,
         0,
         0,
         0,
         1,
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod", "AdditionalInflow"},
         {"SWDToIrrigate", "TargetAmountOptions", "IrrigationBufferPeriod"}},
    };
    for (const Case& c : cases) {
        // All cases fail on the same source lines, so the trace is what tells which case a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        // A new template per case keeps the options of the previous case from deciding what this
        // one shows.
        TIrrigationDataTemplate* t = New();
        t->GetIrrigationFormatNode()->SetSelectedIndex(c.f);
        t->GetTargetAmountOptionsNode()->SetSelectedIndex(c.a);
        t->GetIrrigationRunoffOptionsNode()->SetSelectedIndex(c.r);
        t->GetIrrigationEvaporationOptionsNode()->SetSelectedIndex(c.e);
        t->GetUseRingTankNode()->SetSelectedIndex(c.g);
        t->GetAdditionalInflowFormatNode()->SetSelectedIndex(c.i);
        t->GetResetRingTankNode()->SetSelectedIndex(c.x);
        // Visibility is settled here, from the finished options and before the stored flags are
        // cleared.
        t->UpdateParameterVisibility();
        // With no node holding a value, the no-data list names every examined node.
        const auto nodes = Nodes(t);
        // Option nodes are cleared too, yet the expected sets still follow their selected indexes,
        // so a selection has to outlast its stored flag.
        for (const auto& [key, node] : nodes)
            node->SetStored(false);
        // Rebuilds the no-data list after the flags were cleared; the loop below reads that list.
        t->UpdateParameterLists();
        // Sets, because the map runs in key order and the tables do not; only membership matters
        // in this test.
        std::set<QString> shown, examined, expectedShown, expectedExamined;
        for (const auto& [key, node] : nodes) {
            if (node->GetVisible())
                shown.insert(key);
            // The list holds display names rather than element names, hence the lookup through
            // GetName. Whole entries are compared, so a name contained in a longer one does not
            // match by accident.
            if (t->GetNoDataList().contains(QStringLiteral("   * ") + node->GetName()))
                examined.insert(key);
        }
        for (const QString& k : always + c.shown)
            expectedShown.insert(k);
        for (const QString& k : c.examined)
            expectedExamined.insert(k);
        for (const char* k : {"IrrigationFormat", "Ponding", "UseRingTank"})
            expectedExamined.insert(QString::fromLatin1(k));
        EXPECT_EQ(shown, expectedShown);
        EXPECT_EQ(examined, expectedExamined);
    }
}

// Saves a filled template, reads it into a new one and compares node by node, then saves the copy
// and compares the two files. The second step also catches differences in the written text that
// the getters would not reveal.
TEST_F(IrrigationTemplateTest, FileRoundTripKeepsEveryValueAndTheComments)
{
    TIrrigationDataTemplate* t = Filled();
    t->SetComments(QStringLiteral("Centre pivot, bore and dam"));
    // Comments exist on the template and on single nodes, and both kinds have to survive the file.
    t->GetRingTankDepthNode()->SetComments(QStringLiteral("measured 2019"));
    const QString path = project.Path(QStringLiteral("pivot.irri"));
    ASSERT_TRUE(t->SaveXMLTemplate(path));

    TIrrigationDataTemplate* read = New();
    ASSERT_TRUE(read->LoadXMLTemplate(path));
    EXPECT_EQ(read->GetName(), QStringLiteral("Pivot"));
    EXPECT_EQ(read->GetComments(), QStringLiteral("Centre pivot, bore and dam"));
    EXPECT_EQ(read->GetRingTankDepthNode()->GetComments(), QStringLiteral("measured 2019"));
    const auto a = Nodes(t), b = Nodes(read);
    // Looping over the saved template's nodes covers hidden ones too, such as the constant inflow,
    // which inflow format 1 leaves out of view.
    for (const auto& [key, node] : a) {
        SCOPED_TRACE(key.toStdString());
        // The stored flag is checked apart from the text, since a node may show a default without
        // holding a value. A key absent from the second map makes at() throw, which fails the
        // test.
        EXPECT_EQ(b.at(key)->GetStored(), node->GetStored());
        EXPECT_EQ(b.at(key)->GetValueText(), node->GetValueText());
    }
    // Values holds the amounts alone; the dates in the same text are not part of it.
    EXPECT_EQ(read->GetIrrigationDatesNode()->Values, (std::vector<double>{25.5, 30}));
    EXPECT_EQ(read->GetRingTankResetDateNode()->GetMonth(), 7);
    EXPECT_DOUBLE_EQ(read->GetAdditionalInflowNode()->GetValue(), 0.125);
    EXPECT_TRUE(read->GetNoDataList().isEmpty()) << read->GetNoDataList().join('\n').toStdString();
    // The options read are shown.
    EXPECT_TRUE(read->GetStartIrrigationWindowNode()->GetVisible());
    // The test does not refresh visibility itself, so loading has to do it. Irrigation format 1
    // brings back the window, and ring tank and reset both at 1 bring back the reset date.
    EXPECT_TRUE(read->GetRingTankResetDateNode()->GetVisible());
    // Written again, the file is the same.
    const QString again = project.Path(QStringLiteral("again.irri"));
    ASSERT_TRUE(read->SaveXMLTemplate(again));
    // Opened without text mode, so line endings are compared as they stand in the file.
    auto text = [](const QString& p) {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    // The file's own name is mapped back first, so a name written into the text does not count as
    // a difference between the two files.
    EXPECT_EQ(text(again).replace(QStringLiteral("again.irri"), QStringLiteral("pivot.irri")), text(path));

    // Numbers are written with "." and read with "." first, then ",".
    EXPECT_TRUE(text(path).contains(QStringLiteral("<SWDToIrrigate>42.5</SWDToIrrigate>")));
    // A minimal file with a single parameter. It must still load, so absent elements are not an
    // error.
    project.WriteText(
        QStringLiteral("comma.irri"),
        QStringLiteral("<?xml version=\"1.0\"?><IrrigationDataTemplate><IrrigationType text=\"C\">"
                       "<SWDToIrrigate>12,5</SWDToIrrigate>"
                       "</IrrigationType></IrrigationDataTemplate>"));
    TIrrigationDataTemplate* comma = New();
    ASSERT_TRUE(comma->LoadXMLTemplate(project.Path(QStringLiteral("comma.irri"))));
    // Read with "." the text 12,5 is no number, so the second attempt with "," gives 12.5.
    EXPECT_DOUBLE_EQ(comma->GetSWDToIrrigateNode()->GetValue(), 12.5);
}

// Four copies are made into fresh records: the filled template, one without runoff and evaporation
// options, one with overrides, and one whose override cannot be read.
TEST_F(IrrigationTemplateTest, CopiesItsValuesIntoTheInputRecord)
{
    TIrrigationDataTemplate* t = Filled();
    t->GetIrrigationFormatNode()->SetSelectedIndex(3); // hides the window: still copied
    t->UpdateParameterVisibility();
    EXPECT_FALSE(t->GetStartIrrigationWindowNode()->GetVisible());
    TSimulationInputs e;
    // A null override list means the template's own values are used.
    ASSERT_TRUE(t->ConnectToModel(e, -1, nullptr));
    EXPECT_EQ(e.IrrigationFormat, 3);
    EXPECT_EQ(e.StartIrrigationWindow.day, 15);
    EXPECT_EQ(e.StartIrrigationWindow.month, 10);
    EXPECT_EQ(e.EndIrrigationWindow.day, 20);
    EXPECT_EQ(e.EndIrrigationWindow.month, 3);
    EXPECT_EQ(e.SWDToIrrigate, 42.5);
    EXPECT_EQ(e.TargetAmountOptions, 3);
    EXPECT_EQ(e.IrrigationAmount, 25);
    EXPECT_EQ(e.IrrigationBufferPeriod, 7);
    EXPECT_EQ(e.AdditionalInflowFormat, 1);
    EXPECT_TRUE(e.Ponding);
    EXPECT_TRUE(e.UseRingTank);
    EXPECT_TRUE(e.ResetRingTank);
    // Compared exactly, because the copy must not rescale anything: an efficiency of 90 arrives as
    // 90 and not as 0.9.
    const std::pair<double, double> reals[] = {{e.RingTankDepth, 3.5},
                                               {e.RingTankArea, 0.25},
                                               {e.CatchmentArea, 40},
                                               {e.IrrigatedArea, 12},
                                               {e.AdditionalInflow, 0.125},
                                               {e.RunoffCaptureRate, 6},
                                               {e.RingTankSeepage, 1.5},
                                               {e.RingTankEvapCoeficient, 0.85},
                                               {e.IrrigationDeliveryEfficiency, 90},
                                               {e.CapactityAtReset, 60},
                                               {e.IrrigationRunoffProportion1, 20},
                                               {e.IrrigationRunoffProportion2, 10},
                                               {e.IrrigationEvaporationProportion, 7.5}};
    for (auto [got, expected] : reals)
        EXPECT_EQ(got, expected);
    EXPECT_EQ(e.RingTankResetDate.day, 1);
    EXPECT_EQ(e.RingTankResetDate.month, 7);
    // Dates and amounts travel as two parallel lists, where the entry at one index belongs to the
    // entry at the same index in the other.
    EXPECT_EQ(e.IrrigationDates.dates,
              (std::vector<double>{EncodeDate(2000, 12, 1), EncodeDate(2001, 1, 15)}));
    EXPECT_EQ(e.IrrigationDates.amounts, (std::vector<double>{25.5, 30}));
    // Inflow format 1 selects the dated inflows, yet the constant 0.125 checked above is copied as
    // well. The format is passed along and does not filter the values.
    EXPECT_EQ(e.AdditionalInflowDateSequences.amounts, (std::vector<double>{2.25}));
    EXPECT_EQ(e.IrrigationRunoffOptions, 1);
    EXPECT_EQ(e.tbIrrigationCoverEffects, 2);
    EXPECT_TRUE(e.IrrigationRunoffSequence.dates.empty()); // only with a runoff sequence
    EXPECT_EQ(e.IrrigationEvaporationOptions, 1);

    // Without runoff or evaporation options nothing of theirs is copied.
    TIrrigationDataTemplate* plain = Filled();
    // The nodes below these options still hold 20, 10, 2 and 7.5. The zeros expected afterwards
    // therefore show that the copy skipped them and left the record's starting values.
    plain->GetIrrigationRunoffOptionsNode()->SetSelectedIndex(0);
    plain->GetIrrigationEvaporationOptionsNode()->SetSelectedIndex(0);
    TSimulationInputs f;
    ASSERT_TRUE(plain->ConnectToModel(f, -1, nullptr));
    EXPECT_EQ(f.IrrigationRunoffProportion1, 0.0);
    EXPECT_EQ(f.IrrigationRunoffProportion2, 0.0);
    EXPECT_EQ(f.tbIrrigationCoverEffects, 0);
    EXPECT_EQ(f.IrrigationEvaporationProportion, 0.0);
    EXPECT_EQ(f.UseRingTank, true);

    // Overrides: the reset date as day 1 and month 7; the runoff choice
    // changes only the choice, not what its own selection copies.
    TSimulationObject sim(&project, nullptr);
    // Overrides belong to the simulation's pointer to a template and not to the template, so a
    // simulation object is needed to make them.
    TDataTemplatePointerTreeObject* pointer = sim.GetIrrigationPointer();
    pointer->SetDataTemplate(plain);
    // Filled already set 1 July, the same date as the override below. Moving the template to month
    // 12 makes a 7 in the record proof that the override was used.
    plain->GetRingTankResetDateNode()->SetMonth(12);
    // Adds one checked override for a node on the pointer. Calls add up, so overrides made earlier
    // are still there in later runs.
    auto override = [&](TCustomFormatTreeObject* node, QStringList values) {
        TOverrideParameter* o = pointer->AddOverrideParameter();
        o->SetParameterNode(node);
        o->SetValues(values);
        o->SetCheckState(kCheckStateChecked);
        return o;
    };
    // A date override takes two values, the day first and then the month.
    override(plain->GetRingTankResetDateNode(), {"1", "7"});
    override(plain->GetIrrigationRunoffOptionsNode(), {"1"});
    // Taken after both overrides were added, since the copy is handed this list and not the
    // pointer.
    const TOverrideList overrides = pointer->GetChildList();
    TSimulationInputs g;
    ASSERT_TRUE(plain->ConnectToModel(g, -1, &overrides));
    EXPECT_EQ(g.RingTankResetDate.day, 1);
    EXPECT_EQ(g.RingTankResetDate.month, 7);
    EXPECT_EQ(g.IrrigationRunoffOptions, 1);
    // The template's own runoff selection is still 0, and that decides whether proportions are
    // copied. The record ends up with choice 1 but without the 20 held by the node.
    EXPECT_EQ(g.IrrigationRunoffProportion1, 0.0);

    // An override that is not a number ends the copy with false.
    override(plain->GetRingTankDepthNode(), {"deep"});
    // The list is fetched again to include the new override; it also carries the two valid ones
    // from before.
    const TOverrideList bad = pointer->GetChildList();
    TSimulationInputs h;
    EXPECT_FALSE(plain->ConnectToModel(h, -1, &bad));
    // A failed copy is not rolled back. After false the record may be partly filled, so a caller
    // must not treat it as untouched.
    EXPECT_EQ(h.IrrigationFormat, 1); // copied before the failure
}
