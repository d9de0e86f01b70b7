#pragma once
// TModelSetupDataTemplate: the model options of a simulation. Yearly resets
// of the residue and of the soil water, a soil-water reset at planting, the
// starting soil water, lateral flow, whether crops can die, and seven
// switches that choose the earlier model's functions instead of the current
// ones (the slope-length factor and the curve number start on "Yes").

#include "templates/DataTemplate.h"

namespace qy {

class TModelSetupDataTemplate : public TCustomDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;

    TModelSetupDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TModelSetupDataTemplate() override;

    void UpdateParameterLists() override;
    bool LoadXMLTemplate(const QString& path) override;
    void UpdateParameterVisibility() override;
    // The index is not used: a simulation has one model-options template.
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, ResetResidueMass)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, ResetDateForResidue)
    QY_TEMPLATE_NODE(TReal, CropResResetValue)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, ResetSoilWater)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, ResetDateForSoilWater)
    QY_TEMPLATE_NODE(TReal, PercentPAWCAtDate)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, UpdateSWAfterPlanting)
    QY_TEMPLATE_NODE(TReal, PercentPAWCAtPlanting)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, CalculateLateralFlow)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, IgnoreCropDeath)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Use_VELDRAN_DryMatter)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Use_VELDRAN_GCovEqn)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Use_VELDRAN_PotSE)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Use_VELDRAN_DLAI)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Use_VELDRAN_Residue)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Use_VELDRAN_USLE_LSFactor)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Use_VELDRAN_CN)
    QY_TEMPLATE_NODE(TReal, InitialPAWC)
};

} // namespace qy
