#pragma once
// TIrrigationDataTemplate: a field's irrigation management. How irrigation
// is scheduled (at a fixed soil-water deficit or at half the plant-available
// water, while the crop grows or within a window of the year, or on dates
// with amounts), how much each application brings, how much of it runs off
// or evaporates, and an optional ring tank that supplies it (filled by
// captured runoff, rain and additional inflows; losing water to seepage,
// evaporation, delivery and overtopping; optionally reset once a year).
//
// The parameter nodes are made once, in the order of the template file.
// Nodes that the chosen options make irrelevant are hidden, keep their
// values and are still copied into the engine.

#include "core/SmartPointer.h"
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
    bool ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

#define QY_IRRIGATION_NODE(Kind, Name)                                                                       \
public:                                                                                                      \
    Kind* Get##Name##Node() const                                                                            \
    {                                                                                                        \
        return m_##Name.get();                                                                               \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    SmartPointer<Kind> m_##Name;

    QY_IRRIGATION_NODE(TOptionsMenuTreeObject, IrrigationFormat)
    QY_IRRIGATION_NODE(TDateArrayTreeObject, IrrigationDates)
    QY_IRRIGATION_NODE(TDayMonthTreeObject, StartIrrigationWindow)
    QY_IRRIGATION_NODE(TDayMonthTreeObject, EndIrrigationWindow)
    QY_IRRIGATION_NODE(TReal, SWDToIrrigate)
    QY_IRRIGATION_NODE(TOptionsMenuTreeObject, TargetAmountOptions)
    QY_IRRIGATION_NODE(TReal, IrrigationAmount)
    QY_IRRIGATION_NODE(TInt, IrrigationBufferPeriod)
    QY_IRRIGATION_NODE(TOptionsMenuTreeObject, IrrigationRunoffOptions)
    QY_IRRIGATION_NODE(TDateArrayTreeObject, IrrigationRunoffSequence)
    QY_IRRIGATION_NODE(TReal, IrrigationRunoffProportion1)
    QY_IRRIGATION_NODE(TReal, IrrigationRunoffProportion2)
    QY_IRRIGATION_NODE(TOptionsMenuTreeObject, tbIrrigationCoverEffects)
    QY_IRRIGATION_NODE(TOptionsMenuTreeObject, IrrigationEvaporationOptions)
    QY_IRRIGATION_NODE(TReal, IrrigationEvaporationProportion)
    QY_IRRIGATION_NODE(TBooleanMenuTreeObject, Ponding)
    QY_IRRIGATION_NODE(TBooleanMenuTreeObject, UseRingTank)
    QY_IRRIGATION_NODE(TReal, RingTankDepth)
    QY_IRRIGATION_NODE(TReal, RingTankArea)
    QY_IRRIGATION_NODE(TReal, CatchmentArea)
    QY_IRRIGATION_NODE(TReal, IrrigatedArea)
    QY_IRRIGATION_NODE(TOptionsMenuTreeObject, AdditionalInflowFormat)
    QY_IRRIGATION_NODE(TReal, AdditionalInflow)
    QY_IRRIGATION_NODE(TDateArrayTreeObject, AdditionalInflowDateSequences)
    QY_IRRIGATION_NODE(TReal, RunoffCaptureRate)
    QY_IRRIGATION_NODE(TReal, RingTankSeepage)
    QY_IRRIGATION_NODE(TReal, RingTankEvapCoeficient)
    QY_IRRIGATION_NODE(TReal, IrrigationDeliveryEfficiency)
    QY_IRRIGATION_NODE(TBooleanMenuTreeObject, ResetRingTank)
    QY_IRRIGATION_NODE(TDayMonthTreeObject, RingTankResetDate)
    QY_IRRIGATION_NODE(TReal, CapactityAtReset)
#undef QY_IRRIGATION_NODE
};

} // namespace qy
