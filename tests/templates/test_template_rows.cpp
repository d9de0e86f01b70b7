// The templates' row tables: every parameter node of a template is a row, and
// every row reaches the input record: changing the node changes the field it
// is bound to, in some state of the template's choices.

#include "TemplateTestSupport.h"
#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/InputDataTreeObject.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/VectorTreeObject.h"
#include "engine/SimulationInputs.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/ModelSetupDataTemplate.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/PhosphorusDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/SolutesDataTemplate.h"
#include "templates/TillageDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace qy;
using namespace qy::test;

namespace {

// A field's value, flattened for comparison.
std::vector<double> Snapshot(const TTemplateInput& input)
{
    // The lambda names its return type because the branches return braced lists, from which no
    // common type could be deduced. A field of type monostate gives an empty vector, so it never
    // appears to change.
    return std::visit(
        [](auto p) -> std::vector<double> {
            using P = decltype(p);
            if constexpr (std::is_same_v<P, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<P, const TDayMonth*>)
                return {double(p->day), double(p->month)};
            else if constexpr (std::is_same_v<P, const TDatedAmounts*>) {
                // The -1 marks where the dates end, so the split between the two lists is part of
                // the comparison: dates {a, b} with amount {c} give a, b, -1, c, while dates {a}
                // with amounts {b, c} give a, -1, b, c.
                std::vector<double> v = p->dates;
                v.push_back(-1);
                v.insert(v.end(), p->amounts.begin(), p->amounts.end());
                return v;
            } else if constexpr (std::is_same_v<P, const std::vector<double>*>)
                return *p;
            else if constexpr (std::is_same_v<P, const TScatterValues*>) {
                std::vector<double> v = p->XValues();
                v.insert(v.end(), p->YValues().begin(), p->YValues().end());
                return v;
            } else if constexpr (std::is_same_v<P, const TLayerInput*>) {
                // Only the first count elements belong to the value; what lies beyond them is
                // ignored. The count is appended, so three layers give four numbers.
                std::vector<double> v(p->v.begin(), p->v.begin() + p->count);
                v.push_back(p->count);
                return v;
            }
            else
                return {double(*p)};
        },
        input.Field);
}

// A node without an options list counts as having no entries, so it adds no states to the walk in
// the test.
int Entries(const TOptionsMenuTreeObject* o)
{
    return o->GetOptions() ? static_cast<int>(o->GetOptions()->size()) : 0;
}

// Changes a node's value to another valid one.
void Change(TCustomFormatTreeObject* node, int round)
{
    // The first cast that fits decides, so the order of the tests matters. Options wrap around:
    // with 3 entries, index 2 goes to 0. A list changes only its first element: 100 becomes 75,
    // while 0.5 becomes 1.5. The round differs on each call and varies the amounts added; for
    // dated amounts, round 30 gives 30 % 28 + 1 = 3, so the text holds 03/03/2001 and 32.5. A node
    // of an unknown kind fails the test instead of being passed over.
    if (auto* b = dynamic_cast<TBooleanMenuTreeObject*>(node))
        b->SetSelectedIndex(b->GetState() ? 0 : 1);
    else if (auto* o = dynamic_cast<TOptionsMenuTreeObject*>(node))
        o->SetSelectedIndex((o->GetSelectedIndex() + 1) % Entries(o));
    else if (auto* l = dynamic_cast<TOptVectorTreeObject<double>*>(node))
        l->SetElement(0, l->GetValue(0) > 1 ? l->GetValue(0) * 0.75 : l->GetValue(0) + 1); // depths keep their order
    else if (auto* r = dynamic_cast<TOptValueTreeObject<double>*>(node))
        r->SetValue((r->GetStored() ? r->GetValue() : 0.0) + 0.5 + round);
    else if (auto* i = dynamic_cast<TOptValueTreeObject<int>*>(node))
        i->SetValue((i->GetStored() ? i->GetValue() : 0) + 1 + round);
    else if (auto* n = dynamic_cast<TIntTreeObject*>(node))
        n->SetValue(n->GetValue() > 2 ? n->GetValue() - 1 : n->GetValue() + 1); // a soil keeps 2 layers or more
    else if (auto* table = dynamic_cast<TInputDataTreeObject*>(node)) {
        // The table grows by one row first, which makes the old count a valid index for the new
        // point. The existing points stay as they are.
        const int last = table->GetCount();
        table->SetCount(last + 1);
        table->SetX(last, 10 + round);
        table->SetY(last, 1.5 + round);
    } else if (auto* d = dynamic_cast<TDayMonthTreeObject*>(node)) {
        // Both parts wrap within their ranges: month 12 goes to 1, and day 28 goes to 1. The new
        // day is at most 28, so it exists in every month, February included.
        d->SetMonth(d->GetMonth() % 12 + 1);
        d->SetDay(d->GetDay() % 28 + 1);
    } else if (auto* a = dynamic_cast<TDateArrayTreeObject*>(node))
        a->SetText(
            QStringLiteral("\"%1/03/2001,%2\"").arg(round % 28 + 1, 2, 10, QChar('0')).arg(round + 2.5));
    else
        ADD_FAILURE() << "no way to change " << node->GetName().toStdString();
}

// Every parameter node below a template, depth first.
std::set<TCustomFormatTreeObject*> ParameterNodes(TCustomContainerTreeObject* c)
{
    // A child that is no format node or has no toolbox is not a parameter, and whatever lies below
    // it is skipped too. A container that passes this test is counted itself before its children
    // are added.
    std::set<TCustomFormatTreeObject*> nodes;
    for (TCustomTreeObject* child : c->GetChildList()) {
        auto* f = dynamic_cast<TCustomFormatTreeObject*>(child);
        if (!f || !f->GetToolbox())
            continue;
        nodes.insert(f);
        // A day table's count and caption rows are parts of the table.
        if (dynamic_cast<TInputDataTreeObject*>(child))
            continue;
        if (auto* sub = dynamic_cast<TCustomContainerTreeObject*>(child))
            nodes.merge(ParameterNodes(sub));
    }
    return nodes;
}

// One kind of template with what the shared test needs to build it, size its record and know which
// of its rows are not copied.
struct TKind
{
    // Also used as the suffix of the test's name, so it may hold only characters that GoogleTest
    // accepts there, and it must be unique among the kinds.
    const char* name;
    // Called once for the probe and again for each state, so it has to return a new template with
    // the same rows in the same order every time.
    std::function<TCustomDataTemplate*(TTestProject&)> make;
    int index; // the option the template fills, where it fills one of a list
    // Makes room in the record for the option at the index. It runs before ListInputs, whose rows
    // point at fields of the record; it is null where the record needs no such room.
    std::function<void(TSimulationInputs&)> size;
    // The keys of the nodes whose rows copy nothing: shown only, or copied by
    // the kind's own code (day tables of several curves, linked series).
    std::set<QString> shownOnly = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages, instead
// of the raw bytes of the struct.
void PrintTo(const TKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class TemplateRowsTest : public ::testing::TestWithParam<TKind>
{
protected:
    TServicesScope services;
    TTestProject project;
};

// Walks the states reached by setting each choice to each of its entries, in
// turn from a fresh template; in each, every bound row is changed once.
TEST_P(TemplateRowsTest, EveryNodeIsARowAndEveryRowReachesTheRecord)
{
    const TKind& kind = GetParam();
    TCustomDataTemplate* probe = kind.make(project);
    // The rows hold pointers into this record, so it has to stay alive as long as they are used.
    TSimulationInputs probeRecord;
    if (kind.size)
        kind.size(probeRecord);
    const std::vector<TTemplateInput> rows = probe->ListInputs(probeRecord, kind.index);
    // Without rows, the walk below would have nothing to change and would prove nothing.
    ASSERT_FALSE(rows.empty());
    // Sets are compared, so a node with several rows counts once, and differences show in both
    // directions: a parameter missing from the table as well as a row whose node is not in the
    // tree.
    std::set<TCustomFormatTreeObject*> listed;
    std::set<QString> shownOnly;
    for (const TTemplateInput& row : rows) {
        listed.insert(row.Node);
        if (std::holds_alternative<std::monostate>(row.Field)) {
            shownOnly.insert(row.Node->GetKey());
            EXPECT_FALSE(row.Bound);
        }
    }
    EXPECT_EQ(shownOnly, kind.shownOnly) << "a node that is copied nowhere";
    EXPECT_EQ(listed, ParameterNodes(probe)) << "a node made outside the table";

    // The states: the new template, then each choice at each entry.
    std::vector<std::pair<int, int>> states = {{-1, 0}};
    // A state is a row number and an entry, with -1 for the untouched template. Choices are tried
    // one at a time, not combined: options with 3 and 2 entries give 1 + 3 + 2 = 6 states.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (auto* o = dynamic_cast<TOptionsMenuTreeObject*>(rows[r].Node))
            for (int k = 0; k < Entries(o); ++k)
                states.emplace_back(r, k);

    // Collected over all states, because a row may be bound only under one particular choice.
    std::set<int> reached;
    int round = 0;
    for (auto [choice, entry] : states) {
        // A new template and record for each state keep the changes made in one state from leaking
        // into the next.
        TCustomDataTemplate* t = kind.make(project);
        TSimulationInputs record;
        if (kind.size)
            kind.size(record);
        std::vector<TTemplateInput> inputs = t->ListInputs(record, kind.index);
        // The cast needs no check: this row number was recorded only after the probe's node at the
        // same place proved to be an options menu.
        if (choice >= 0)
            static_cast<TOptionsMenuTreeObject*>(inputs[choice].Node)->SetSelectedIndex(entry);
        for (int r = 0; r < static_cast<int>(inputs.size()); ++r) {
            // Listed again before each row, since changing an earlier row, above all a choice, can
            // alter which of the later ones are bound.
            inputs = t->ListInputs(record, kind.index);
            if (!inputs[r].Bound)
                continue;
            // This first copy brings the record in line with the node. Without it, the record
            // could still hold its initial value, and the difference seen later might come from
            // that and not from the change.
            ASSERT_TRUE(t->ConnectToModel(record, kind.index, nullptr));
            const std::vector<double> before = Snapshot(inputs[r]);
            Change(inputs[r].Node, ++round);
            ASSERT_TRUE(t->ConnectToModel(record, kind.index, nullptr));
            // The row still points at the same field, so the second snapshot reads what the second
            // copy wrote there.
            if (Snapshot(inputs[r]) != before)
                reached.insert(r);
            else
                ADD_FAILURE() << kind.name << ": changing " << inputs[r].Node->GetName().toStdString()
                              << " left its field as it was";
        }
    }
    // The walk passes over unbound rows silently, so a row that is never bound would go unnoticed
    // without this last check.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        EXPECT_TRUE(reached.count(r) || std::holds_alternative<std::monostate>(rows[r].Field)) << kind.name << ": " << rows[r].Node->GetName().toStdString()
                                      << " is bound in none of the states";
}

// The soil is built complete, with three entries in its first list, so Change has real values to
// work on: a first element of 100 drops to 75 and stays below 300.
TCustomDataTemplate* MakeSoil(TTestProject& project)
{
    return NewCompleteSoil(project, QStringLiteral("Rows"), {{100, 300, 600}, 5, 10, 30, 45, 50, 80, 10, 2, 100});
}

// A data-file template's one input is its file: it has no parameter node to list.
TEST(TemplateRows, ADataFileTemplateHasNoParameterNodes)
{
    TServicesScope services;
    TTestProject project;
    auto* climate = new TTimeSeriesDataTemplate(&project, project.climate);
    // The file is set first, so the empty lists below describe a template that has its input, not
    // one that is still blank.
    ASSERT_TRUE(climate->SetDataFilePath(ChampionPath()));
    TSimulationInputs record;
    EXPECT_TRUE(climate->ListInputs(record, -1).empty());
    EXPECT_TRUE(ParameterNodes(climate).empty());
}

// The returned function keeps only the pointer to the key, so the key must outlive it; the string
// literals passed below do.
template <class T> std::function<TCustomDataTemplate*(TTestProject&)> Maker(const char* folderKey)
{
    return [folderKey](TTestProject& project) -> TCustomDataTemplate* {
        TDataContainerTreeObject* folder = CreateDataContainerTreeObject(
            &project.root, QString::fromLatin1(folderKey), QString::fromLatin1(folderKey));
        return NewTemplate<T>(project, folder, QStringLiteral("Rows"));
    };
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateRowsTest,
    ::testing::Values(
        TKind{"Irrigation", Maker<TIrrigationDataTemplate>("IrrigationTemplates"), -1, nullptr},
        TKind{"Phosphorus", Maker<TPhosphorusDataTemplate>("PhosphorusTemplates"), -1, nullptr},
        TKind{"ModelSetup", Maker<TModelSetupDataTemplate>("ModelOptionsTemplates"), -1, nullptr},
        TKind{"Pesticide", Maker<TPesticideDataTemplate>("PesticideTemplates"), 0,
              [](TSimulationInputs& in) { in.SetPesticideCount(1); }},
        TKind{"Tillage", Maker<TTillageDataTemplate>("TillageTemplates"), 0,
              [](TSimulationInputs& in) { in.SetTillageCount(1); }},
        TKind{"Solutes", Maker<TSolutesDataTemplate>("SolutesTemplates"), -1, nullptr},
        TKind{"LAIVegetation", Maker<TLAIVegDataTemplate>("VegetationTemplates"), 0,
              [](TSimulationInputs& in) { in.SetVegetationCount(1, TVegetationModel::LAI); }},
        TKind{"Soil", MakeSoil, -1, nullptr,
              {"SoilCaptions", "PAWC", "MaxDailyDrainVolume", "OrganicCarbon", "CarbonNitrogenRatio",
               "NitrateMineralisationCoefficient"}},
        TKind{"Nitrate", Maker<TNitrateDataTemplate>("NitrateTemplates"), -1, nullptr,
              {"NitrateSourceData", "SoilNitrateTimeseries", "InorganicNitrateNTimeseries",
               "InorganicAmmoniumNTimeseries", "OrganicNTimeseries"}},
        TKind{"CoverVegetation", Maker<TCoverVegDataTemplate>("VegetationTemplates"), 0,
              [](TSimulationInputs& in) { in.SetVegetationCount(1, TVegetationModel::Cover); },
              {"CropFactorMatrix", "SourceData", "LinkToGreenCover", "LinkToResidueCover", "LinkToRootDepth"}},
        TKind{"CropFactorVegetation", Maker<TCropFactorVegDataTemplate>("VegetationTemplates"), 0,
              [](TSimulationInputs& in) { in.SetVegetationCount(1, TVegetationModel::CropFactor); },
              {"UseDefinedCropFactors", "SourceData", "LinkToCropFactors", "LinkToRootDepth"}}),
    [](const ::testing::TestParamInfo<TKind>& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
