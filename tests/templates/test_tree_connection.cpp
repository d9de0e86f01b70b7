#include "TemplateTestSupport.h"
#include "core/FakeTreeView.h"

#include "core/ValueTreeObjects.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/OverrideParameter.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

TEST(TemplateTreeConnection, TemplatesAndSimulationsInAView)
{
    // The views outlive the objects shown in them.
    FakeTreeView view, simulations;
    TServicesScope services;
    TTestProject project;

    // A template is a top-level row with its parameter nodes below it.
    auto* crop = new TLAIVegDataTemplate(&project, project.crops);
    crop->SetName(QStringLiteral("Wheat"));
    crop->ConnectToTree(&view);
    ASSERT_TRUE(crop->IsConnected());
    EXPECT_EQ(view.Roots().front(), crop->GetNode());
    EXPECT_TRUE(crop->GetPotMaxLaiNode()->IsConnected());

    // A data-file template shows no children.
    auto* climate = new TTimeSeriesDataTemplate(&project, project.climate);
    climate->ConnectToTree(&view);
    EXPECT_TRUE(climate->GetNode()->children.empty());

    // Filtering (into a cleared view) counts what it examines, shows and finds active.
    view.Clear();
    TFilterCounts counts;
    crop->RegisterSimulation(QStringLiteral("1. "), true);
    crop->ConnectFilteredToTree(&view, QStringLiteral("barley"), counts);
    EXPECT_EQ(counts.Total, 1);
    EXPECT_EQ(counts.Shown, 0);
    crop->ConnectFilteredToTree(&view, QStringLiteral("whe"), counts);
    EXPECT_EQ(counts.Shown, 1);
    EXPECT_EQ(counts.Active, 1);

    // A simulation that is not ready shows no check box; shown marks it connected.
    TSimulationObject sim(&project, nullptr);
    TFilterCounts simCounts;
    sim.ConnectFilteredToTree(&simulations, QStringLiteral("nothing like it"), simCounts);
    EXPECT_FALSE(sim.GetConnected());
    sim.ConnectToTree(&simulations);
    EXPECT_TRUE(sim.GetConnected());
    EXPECT_EQ(sim.GetCheckType(), kCheckTypeNone);

    // An override added to a shown pointer is shown and expanded at once.
    TOverrideParameter* o = sim.GetSoilPointer()->AddOverrideParameter();
    ASSERT_TRUE(o->IsConnected());
    EXPECT_TRUE(sim.GetSoilPointer()->GetNode()->expanded);
    EXPECT_EQ(o->GetNode()->parent, sim.GetSoilPointer()->GetNode());
}

} // namespace
