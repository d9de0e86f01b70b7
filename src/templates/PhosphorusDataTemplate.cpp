#include "templates/PhosphorusDataTemplate.h"

#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"

#include <QFileInfo>

namespace qy {

namespace {
constexpr int kConstantRatio = 0;
constexpr int kClayFunction = 1;

void Show(TCustomFormatTreeObject* node, bool visible)
{
    node->SetVisible(visible);
    node->UpdateVisibility();
}
} // namespace

TPhosphorusDataTemplate::TPhosphorusDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("PhosphorusDataTemplate");
    SetKey(QStringLiteral("PhosphorusType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A phosphorus template needs the parameter registry");
    TPhosphorusToolboxes& d = reg->Phosphorus;
    m_DissolvedPOption = CreateOptionsMenuTreeObject(this, d.DissolvedPOption.get());
    m_DissolvedPOption->SetImageIndex(2);
    m_TotalPConc = CreateOptValueTreeObject<double>(this, d.TotalPConc.get());
    m_ColwellP = CreateOptValueTreeObject<double>(this, d.ColwellP.get());
    m_PBI = CreateOptValueTreeObject<double>(this, d.PBI.get());
    m_PEnrichmentOption = CreateOptionsMenuTreeObject(this, d.PEnrichmentOption.get());
    m_PEnrichmentOption->SetImageIndex(2);
    m_PEnrichmentOption->SetExpanded(true);
    m_EnrichmentRatio = CreateOptValueTreeObject<double>(m_PEnrichmentOption.get(), d.EnrichmentRatio.get());
    m_ClayPercentage = CreateOptValueTreeObject<double>(m_PEnrichmentOption.get(), d.ClayPercentage.get());
    m_PEnrichmentOption->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_kindImageIndex = 14;
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TPhosphorusDataTemplate::~TPhosphorusDataTemplate() = default;

void TPhosphorusDataTemplate::UpdateParameterVisibility()
{
    const int n = m_PEnrichmentOption->GetSelectedIndex();
    Show(m_PEnrichmentOption.get(), true);
    Show(m_DissolvedPOption.get(), true);
    Show(m_PBI.get(), true);
    Show(m_EnrichmentRatio.get(), n == kConstantRatio);
    Show(m_ClayPercentage.get(), n == kClayFunction);
}

void TPhosphorusDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    CheckParameter(m_TotalPConc.get());
    CheckParameter(m_PEnrichmentOption.get());
    const int n = m_PEnrichmentOption->GetSelectedIndex();
    if (n == kConstantRatio)
        CheckParameter(m_EnrichmentRatio.get());
    else if (n == kClayFunction)
        CheckParameter(m_ClayPercentage.get());
    CheckParameter(m_DissolvedPOption.get());
    CheckParameter(m_ColwellP.get());
    CheckParameter(m_PBI.get());
}

bool TPhosphorusDataTemplate::LoadXMLTemplate(const QString& path)
{
    const QString expanded = ExpandPath(path);
    if (expanded.isEmpty() || !QFileInfo(expanded).isFile())
        return false;
    const bool read = TCustomDataTemplate::LoadXMLTemplate(path);
    if (read && !m_ColwellP->GetStored() && !m_PBI->GetStored()) {
        // Earlier versions kept both inside the dissolved-P method's element.
        pugi::xml_document document;
        if (document.load_file(expanded.toStdString().c_str())) {
            pugi::xml_node old =
                document.document_element().child("PhosphorusType").child("DissolvedPOption");
            if (old) {
                m_ColwellP->ExtractFromXML(document, old);
                m_PBI->ExtractFromXML(document, old);
            }
        }
        UpdateParameterLists();
    }
    UpdateParameterVisibility();
    SetModified(false);
    return read;
}

bool TPhosphorusDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    try {
        TEngineInputs& e = inputs;
        e.TotalPConc = GetDoubleValue(m_TotalPConc.get(), o);
        e.PEnrichmentOption = GetOptionIndex(m_PEnrichmentOption.get(), o);
        e.EnrichmentRatio = GetDoubleValue(m_EnrichmentRatio.get(), o);
        e.ClayPercentage = GetDoubleValue(m_ClayPercentage.get(), o);
        e.DissolvedPOption = GetOptionIndex(m_DissolvedPOption.get(), o);
        e.ColwellP = GetDoubleValue(m_ColwellP.get(), o);
        e.PBI = GetDoubleValue(m_PBI.get(), o);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qy
