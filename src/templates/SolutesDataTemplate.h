#pragma once
// TSolutesDataTemplate: one conservative solute. Its starting concentration
// in the soil (one default for every layer, or own values for the first 1 to
// 10 layers), its concentration in rain and in irrigation water, and how
// much of a layer's solute mixes with the water draining from it.

#include "core/SmartPointer.h"
#include "engine/EngineFields.h"
#include "templates/DataTemplate.h"

#include <array>

namespace qy {

class TSolutesDataTemplate : public TCustomDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;

    TSolutesDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TSolutesDataTemplate() override;

    void UpdateParameterLists() override;
    // Every change marks the simulations linked to the template modified,
    // changed or not, then tells the project.
    void OnParameterChange() override;
    bool LoadXMLTemplate(const QString& path) override;
    void UpdateParameterVisibility() override;
    // The index is not used. Layers beyond the node's own choice of defined
    // layers are not written.
    bool ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    TOptionsMenuTreeObject* GetInitialStartingConditionsOptionsNode() const
    {
        return m_InitialStartingConditionsOptions.get();
    }
    // Layer k's starting concentration, k = 1 .. 10 (null otherwise).
    TReal* GetInitialSoilSoluteConcNode(int k) const;
    TReal* GetInitialSoilSoluteConcDefaultNode() const { return m_InitialSoilSoluteConcDefault.get(); }
    TReal* GetSoluteRainfallConcentrationNode() const { return m_SoluteRainfallConcentration.get(); }
    TReal* GetSoluteIrrigaitonConcentrationNode() const { return m_SoluteIrrigaitonConcentration.get(); }
    TReal* GetSoluteMixingCoefficientNode() const { return m_SoluteMixingCoefficient.get(); }

private:
    SmartPointer<TOptionsMenuTreeObject> m_InitialStartingConditionsOptions;
    std::array<SmartPointer<TReal>, kMaxLayers> m_InitialSoilSoluteConc;
    SmartPointer<TReal> m_InitialSoilSoluteConcDefault, m_SoluteRainfallConcentration,
        m_SoluteIrrigaitonConcentration, m_SoluteMixingCoefficient;
};

} // namespace qy
