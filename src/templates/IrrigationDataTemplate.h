#pragma once
// TIrrigationDataTemplate: a field's irrigation management. How irrigation
// is scheduled (at a fixed soil-water deficit or at half the plant-available
// water, while the crop grows or within a window of the year, or on dates
// with amounts), how much each application brings, how much of it runs off
// or evaporates, and an optional ring tank that supplies it (filled by
// captured runoff, rain and additional inflows; losing water to seepage,
// evaporation, delivery and overtopping; optionally reset once a year).
//
// The parameter nodes are made once, in the order of the template file, from
// the template's row table. Nodes that the chosen options make irrelevant are
// hidden, keep their values and are still copied into the engine.

#include "templates/DataTemplate.h"

namespace qy {

class TIrrigationDataTemplate : public TCustomDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;
    using TInt = TOptValueTreeObject<int>;

    TIrrigationDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TIrrigationDataTemplate() override;

    void UpdateParameterLists() override;
    // Reads the file, then shows the nodes of the options read.
    bool LoadXMLTemplate(const QString& path) override;
    void UpdateParameterVisibility() override;
    // The index is not used: a simulation has one irrigation template.
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, IrrigationFormat)
    QY_TEMPLATE_NODE(TDateArrayTreeObject, IrrigationDates)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, StartIrrigationWindow)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, EndIrrigationWindow)
    QY_TEMPLATE_NODE(TReal, SWDToIrrigate)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, TargetAmountOptions)
    QY_TEMPLATE_NODE(TReal, IrrigationAmount)
    QY_TEMPLATE_NODE(TInt, IrrigationBufferPeriod)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, IrrigationRunoffOptions)
    QY_TEMPLATE_NODE(TDateArrayTreeObject, IrrigationRunoffSequence)
    QY_TEMPLATE_NODE(TReal, IrrigationRunoffProportion1)
    QY_TEMPLATE_NODE(TReal, IrrigationRunoffProportion2)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, tbIrrigationCoverEffects)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, IrrigationEvaporationOptions)
    QY_TEMPLATE_NODE(TReal, IrrigationEvaporationProportion)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Ponding)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, UseRingTank)
    QY_TEMPLATE_NODE(TReal, RingTankDepth)
    QY_TEMPLATE_NODE(TReal, RingTankArea)
    QY_TEMPLATE_NODE(TReal, CatchmentArea)
    QY_TEMPLATE_NODE(TReal, IrrigatedArea)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, AdditionalInflowFormat)
    QY_TEMPLATE_NODE(TReal, AdditionalInflow)
    QY_TEMPLATE_NODE(TDateArrayTreeObject, AdditionalInflowDateSequences)
    QY_TEMPLATE_NODE(TReal, RunoffCaptureRate)
    QY_TEMPLATE_NODE(TReal, RingTankSeepage)
    QY_TEMPLATE_NODE(TReal, RingTankEvapCoeficient)
    QY_TEMPLATE_NODE(TReal, IrrigationDeliveryEfficiency)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, ResetRingTank)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, RingTankResetDate)
    QY_TEMPLATE_NODE(TReal, CapactityAtReset)
};

} // namespace qy
