/*
 * Prepares ready-made inputs for simulation tests on top of the shared test project. The helpers
 * put a new template in a project folder, fill its nodes, refresh its parameter lists where it has
 * been filled by hand, and return a plain pointer for the test to link. The folders keep the
 * templates, so a test must not delete them itself.
 */
#pragma once
// The fixture of the simulation tests: a small project with a complete soil,
// a complete LAI crop and a climate template whose period comes from a file.

#include "TemplateTestSupport.h"

#include "core/DayMonthTreeObject.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <gtest/gtest.h>

namespace qy::test {

class SimulationTest : public ::testing::Test
{
protected:
    // Declared before the project so that the recorder is installed first and is still there while
    // the project's destructor empties its folders.
    TServicesScope services;
    TTestProject project;

    template <class T> T* New(TDataContainerTreeObject* folder, const QString& name)
    {
        return NewTemplate<T>(project, folder, name);
    }

    TSoilDataTemplate* CompleteSoil(const QString& name = QStringLiteral("Clay Loam"))
    {
        // The braces fill TTestSoilValues by position: three depths, then air dry 8, wilting point
        // 18, field capacity 34, saturation 44, drain rate 30, curve number 75 with reduction 15,
        // slope 3 and slope length 60.
        return NewCompleteSoil(project, name, {{150, 600, 1200}, 8, 18, 34, 44, 30, 75, 15, 3, 60});
    }

    // A complete maize-like LAI crop sown in a window in spring.
    TLAIVegDataTemplate* CompleteCrop(const QString& name = QStringLiteral("Maize"))
    {
        auto* crop = New<TLAIVegDataTemplate>(project.crops, name);
        const std::pair<TOptValueTreeObject<double>*, double> values[] = {
            {crop->GetPotMaxLaiNode(), 4.5},
            {crop->GetPropGrowSeaForMaxLaiNode(), 0.6},
            {crop->GetPercentOfMaxLai1Node(), 5},
            {crop->GetPercentOfGrowSeason1Node(), 15},
            {crop->GetPercentOfMaxLai2Node(), 95},
            {crop->GetPercentOfGrowSeason2Node(), 50},
            {crop->GetDegreeDaysPlantToHarvestNode(), 1500},
            {crop->GetSenesenceCoefNode(), 1},
            {crop->GetRadUseEfficNode(), 1.6},
            {crop->GetHarvestIndexNode(), 0.45},
            {crop->GetBaseTempNode(), 8},
            {crop->GetOptTempNode(), 30},
            {crop->GetMaxRootDepthNode(), 1100},
            {crop->GetDailyRootGrowthNode(), 20},
            {crop->GetWatStressForDeathNode(), 0.1},
            {crop->GetDaysOfStressToDeathNode(), 30},
            {crop->GetMaxResidueLossNode(), 2},
            {crop->GetBiomassAtFullCoverNode(), 5000},
            {crop->GetPropGGDEndNode(), 80}};
        for (auto [node, v] : values)
            node->SetValue(v);
        crop->GetPlantingFormatNode()->SetSelectedIndex(0);
        crop->GetPlantingFormatNode()->SetStored(true);
        crop->GetStartPlantWindowNode()->SetDay(1);
        crop->GetStartPlantWindowNode()->SetMonth(5);
        crop->GetEndPlantWindowNode()->SetDay(15);
        crop->GetEndPlantWindowNode()->SetMonth(6);
        crop->GetForcePlantingNode()->SetSelectedIndex(1);
        // Only the stored mark is set here; the two menus keep the value they were created with.
        for (TBooleanMenuTreeObject* b : {crop->GetRatoonCropNode(), crop->GetWaterloggingNode()})
            b->SetStored(true);
        crop->UpdateParameterLists();
        return crop;
    }

    // A climate template whose period is read from a file of two data lines.
    TTimeSeriesDataTemplate* PeriodOnlyClimate(const QString& first, const QString& last)
    {
        // Holds what follows the leading date, so two lines of the file differ only in `first` and
        // `last`. The day columns inside it stay the same for both.
        const QString line =
            QStringLiteral(" 1 01-01-2000  25.0 0  12.0 0  0.0 0  5.0 0  20.0 0  15.0 0  80.0  40.0  "
                           "4.50 0\n");
        // The name is fixed, so a second call in one test overwrites the file of the first.
        project.WriteText(QStringLiteral("period.txt"),
                          QStringLiteral("-27.50, 151.95\nDate Day\n(yyyymmdd) (jday)\n") + first + line +
                              last + line);
        auto* t = New<TTimeSeriesDataTemplate>(project.climate, QStringLiteral("Site"));
        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child("DataFile");
        e.append_attribute("href") = project.Path(QStringLiteral("period.txt")).toUtf8().constData();
        t->ReadProjectEntry(doc, e, false);
        // Set again after the project entry has been read, so the name is Site whatever the
        // reading did to it.
        t->SetName(QStringLiteral("Site"));
        EXPECT_TRUE(t->ReadDataPeriod());
        return t;
    }
};

} // namespace qy::test
