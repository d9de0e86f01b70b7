#pragma once
// TPhosphorusDataTemplate: a soil's phosphorus status (total P, Colwell P,
// phosphorus buffering index), the enrichment of eroded sediment in P (a
// constant ratio or a function of the clay content) and the method that gives
// dissolved P in runoff. Its reader also finds Colwell P and the buffering
// index where files of earlier versions kept them, inside the dissolved-P
// method's element.
//
// The parameter lists are filled at construction, so that a template whose
// file could not be read is never counted complete.

#include "templates/DataTemplate.h"

namespace qy {

class TPhosphorusDataTemplate : public TCustomDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;

    TPhosphorusDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TPhosphorusDataTemplate() override;

    void UpdateParameterLists() override;
    // False, leaving the file state alone, when there is no file; false too
    // when the file could not be read.
    bool LoadXMLTemplate(const QString& path) override;
    void UpdateParameterVisibility() override;
    // The index is not used: a simulation has one phosphorus template.
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, DissolvedPOption)
    QY_TEMPLATE_NODE(TReal, TotalPConc)
    QY_TEMPLATE_NODE(TReal, ColwellP)
    QY_TEMPLATE_NODE(TReal, PBI)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, PEnrichmentOption)
    QY_TEMPLATE_NODE(TReal, EnrichmentRatio)
    QY_TEMPLATE_NODE(TReal, ClayPercentage)
};

} // namespace qy
