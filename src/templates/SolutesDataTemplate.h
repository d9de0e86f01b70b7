#pragma once
// TSolutesDataTemplate: one conservative solute. Its starting concentration
// in the soil (one default for every layer, or own values for the first 1 to
// 10 layers), its concentration in rain and in irrigation water, and how
// much of a layer's solute mixes with the water draining from it.

#include "engine/EngineFields.h"
#include "templates/DataTemplate.h"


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
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    // Layer k's starting concentration, k = 1 .. 10 (null otherwise).
    TReal* GetInitialSoilSoluteConcNode(int k) const;
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, InitialStartingConditionsOptions)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc1)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc2)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc3)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc4)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc5)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc6)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc7)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc8)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc9)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConc10)
    QY_TEMPLATE_NODE(TReal, InitialSoilSoluteConcDefault)
    QY_TEMPLATE_NODE(TReal, SoluteRainfallConcentration)
    QY_TEMPLATE_NODE(TReal, SoluteIrrigaitonConcentration)
    QY_TEMPLATE_NODE(TReal, SoluteMixingCoefficient)
};

} // namespace qy
