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

#include "core/SmartPointer.h"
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
    bool ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

#define QY_PHOSPHORUS_NODE(Kind, Name)                                                                       \
public:                                                                                                      \
    Kind* Get##Name##Node() const                                                                            \
    {                                                                                                        \
        return m_##Name.get();                                                                               \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    SmartPointer<Kind> m_##Name;

    QY_PHOSPHORUS_NODE(TOptionsMenuTreeObject, DissolvedPOption)
    QY_PHOSPHORUS_NODE(TReal, TotalPConc)
    QY_PHOSPHORUS_NODE(TReal, ColwellP)
    QY_PHOSPHORUS_NODE(TReal, PBI)
    QY_PHOSPHORUS_NODE(TOptionsMenuTreeObject, PEnrichmentOption)
    QY_PHOSPHORUS_NODE(TReal, EnrichmentRatio)
    QY_PHOSPHORUS_NODE(TReal, ClayPercentage)
#undef QY_PHOSPHORUS_NODE
};

} // namespace qy
