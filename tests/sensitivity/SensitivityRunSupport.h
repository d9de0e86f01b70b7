#pragma once
// A real simulation for sensitivity passes: thirty years (1985 to 2014) of
// the example climate record on the batch tests' clay loam and maize, with
// three candidates to vary (the curve number, the first layer's field
// capacity and the crop's maximum leaf area), and a combined analysis of
// them over 5 x 5 x 5 trials. Shared by the tests and the benchmark.

#include "../batch/BatchTemplates.h"
#include "../templates/TemplateTestSupport.h"

#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/SensitivityParameter.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace qy::test {

struct TSensitivityRunProject
{
    TServicesScope services;
    TTestProject project;
    QTemporaryDir dir;
    TTimeSeriesDataTemplate* climate = nullptr;
    TSoilDataTemplate* soil = nullptr;
    TLAIVegDataTemplate* crop = nullptr;
    std::unique_ptr<TSimulationObject> simulation;
    std::vector<TSenAnalParameter> candidates;

    TSensitivityRunProject()
    {
        climate = new TTimeSeriesDataTemplate(&project, project.climate);
        climate->SetName(QStringLiteral("Champion"));
        climate->SetDataFilePath(ChampionPath());
        soil = MakeBatchSoil(project);
        crop = MakeBatchCrop(project);
        simulation = std::make_unique<TSimulationObject>(&project, nullptr);
        simulation->SetIndex(1);
        simulation->GetStationPointer()->SetDataTemplate(climate);
        simulation->GetSoilPointer()->SetDataTemplate(soil);
        simulation->GetVegetationOption(0)->SetDataTemplate(crop);
        simulation->GetEvaporationSourceNode()->SetSelectedIndex(1); // the record has no pan evaporation
        for (auto [node, year] : {std::pair{simulation->GetStartYearNode(), 1985},
                                  std::pair{simulation->GetEndYearNode(), 2014}}) {
            node->SetText(QString::number(year));
            simulation->OnParameterChange(node);
        }
        candidates = {{0, soil, soil->GetRunoffCurveNumberNode()},
                      {0, soil, soil->GetFieldCapacityNode()},
                      {0, crop, crop->GetPotMaxLaiNode()}};
    }

    // A combined analysis of the candidates, "-20% to 20% [4]" each, with one
    // array per output key, connected to the manager.
    std::unique_ptr<TSensitivityAnalysisObject> MakeAnalysis(TSensitivityAnalysisManager& manager,
                                                             const std::vector<QString>& keys)
    {
        manager.SetInputModule(&project.registry);
        manager.SetProject(nullptr);
        auto analysis = std::make_unique<TSensitivityAnalysisObject>(nullptr, nullptr);
        analysis->SetAnalysisType(kCombinedAnalysis);
        analysis->SetSimulation(simulation.get());
        analysis->SetSimulationID(1);
        for (const TSenAnalParameter& c : candidates) {
            auto* p = new TSensitivityAnalysisParameter(analysis->GetParametersFolder());
            p->SetName(TSensitivityAnalysisObject::GetCandidateCaption(c));
            p->SetParameterReference(c);
            p->ConnectToModelParameter(c.Parameter);
            p->UpdateModelValue();
            p->SetValuesText(QStringLiteral("-20% to 20% [4]"));
        }
        const std::vector<TCustomToolbox*> outputs = manager.CollectOutputParameters();
        for (const QString& key : keys) {
            const auto found = std::find_if(outputs.begin(), outputs.end(),
                                            [&key](const TCustomToolbox* o) { return o->GetKey() == key; });
            if (found == outputs.end())
                continue;
            TSensitivityAnalysisDataArray* array = analysis->AddOutputArray(4, 4, (*found)->GetCaption(), 4);
            array->SetIndex(static_cast<int>(found - outputs.begin()));
        }
        manager.ConnectAnalysis(analysis.get());
        return analysis;
    }
};

} // namespace qy::test
