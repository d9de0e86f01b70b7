#pragma once
// TPesticideDataTemplate: one pesticide product and its use. When it is
// sprayed (on a fixed date every year, on listed dates with their own rates,
// at degree days or days after the sowing of crop 1, 2 or 3, or at days of
// fallow), how much product and where (above the canopy, below it onto the
// mulch, or directly onto the soil), and how the active ingredient degrades
// on the canopy, the stubble and in the soil, binds to the soil and washes
// off. A simulation links up to ten of them as its pesticide options.
//
// The parameter nodes are made once, in the order of the template file, and
// start without values. Nodes that the timing hides keep their values and
// are still copied into the engine.

#include "templates/DataTemplate.h"

namespace qy {

class TPesticideDataTemplate : public TCustomDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;
    using TInt = TOptValueTreeObject<int>;

    TPesticideDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TPesticideDataTemplate() override;

    void UpdateParameterLists() override;
    // Reads the file, then shows the nodes of the timing read.
    bool LoadXMLTemplate(const QString& path) override;
    void UpdateParameterVisibility() override;
    // Copies the inputs into the record's pesticide option `index`. False
    // when the record has no such option (nothing copied), and, with the
    // values before the failure copied, when a value cannot be read.
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, PestApplicationTiming)
    QY_TEMPLATE_NODE(TDateArrayTreeObject, PesticideDatesAndRates)
    QY_TEMPLATE_NODE(TInt, TriggerGGDFirst)
    QY_TEMPLATE_NODE(TInt, TriggerGGDSubsequent)
    QY_TEMPLATE_NODE(TInt, TriggerDaysFirst)
    QY_TEMPLATE_NODE(TInt, TriggerDaysSubsequent)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, ApplicationDate)
    QY_TEMPLATE_NODE(TReal, ProductRate)
    QY_TEMPLATE_NODE(TReal, SubsequentProductRate)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, PestApplicationPosition)
    QY_TEMPLATE_NODE(TReal, HalfLifeVeg)
    QY_TEMPLATE_NODE(TReal, RefTempHalfLifeVeg)
    QY_TEMPLATE_NODE(TReal, HalfLifeStubble)
    QY_TEMPLATE_NODE(TReal, RefTempHalfLifeStubble)
    QY_TEMPLATE_NODE(TReal, HalfLife)
    QY_TEMPLATE_NODE(TReal, RefTempHalfLifeSoil)
    QY_TEMPLATE_NODE(TReal, DegradationActivationEnergy)
    QY_TEMPLATE_NODE(TReal, BandSpraying)
    QY_TEMPLATE_NODE(TReal, ConcActiveIngred)
    QY_TEMPLATE_NODE(TReal, PestEfficiency)
    QY_TEMPLATE_NODE(TInt, MixLayerThickness)
    QY_TEMPLATE_NODE(TReal, SorptionCoefficient)
    QY_TEMPLATE_NODE(TReal, ExtractCoefficient)
    QY_TEMPLATE_NODE(TReal, CoverWashoffFraction)
    QY_TEMPLATE_NODE(TReal, CritPestConc)
};

} // namespace qy
