#include "templates/SolutesDataTemplate.h"

#include "core/ErrorReport.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/TemplateServices.h"

namespace qy {

namespace {
void Show(TCustomFormatTreeObject* node, bool visible)
{
    node->SetVisible(visible);
    node->UpdateVisibility();
}
} // namespace

TSolutesDataTemplate::TSolutesDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("SolutesDataTemplate");
    SetKey(QStringLiteral("SolutesType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A solutes template needs the parameter registry");
    TSolutesToolboxes& d = reg->Solutes;
    m_InitialStartingConditionsOptions =
        CreateOptionsMenuTreeObject(this, d.InitialStartingConditionsOptions.get());
    m_InitialStartingConditionsOptions->SetExpanded(true);
    m_InitialStartingConditionsOptions->SetImageIndex(2);
    TOptionsMenuTreeObject* layers = m_InitialStartingConditionsOptions.get();
    TDoubleToolbox* const perLayer[kMaxLayers] = {
        d.InitialSoilSoluteConc1.get(), d.InitialSoilSoluteConc2.get(), d.InitialSoilSoluteConc3.get(),
        d.InitialSoilSoluteConc4.get(), d.InitialSoilSoluteConc5.get(), d.InitialSoilSoluteConc6.get(),
        d.InitialSoilSoluteConc7.get(), d.InitialSoilSoluteConc8.get(), d.InitialSoilSoluteConc9.get(),
        d.InitialSoilSoluteConc10.get()};
    for (int k = 0; k < kMaxLayers; ++k)
        m_InitialSoilSoluteConc[static_cast<std::size_t>(k)] =
            CreateOptValueTreeObject<double>(layers, perLayer[k]);
    m_InitialSoilSoluteConcDefault =
        CreateOptValueTreeObject<double>(layers, d.InitialSoilSoluteConcDefault.get());
    m_SoluteRainfallConcentration =
        CreateOptValueTreeObject<double>(this, d.SoluteRainfallConcentration.get());
    m_SoluteIrrigaitonConcentration =
        CreateOptValueTreeObject<double>(this, d.SoluteIrrigaitonConcentration.get());
    m_SoluteMixingCoefficient = CreateOptValueTreeObject<double>(this, d.SoluteMixingCoefficient.get());
    m_InitialStartingConditionsOptions->SetOnChange(
        [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_kindImageIndex = 18;
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TSolutesDataTemplate::~TSolutesDataTemplate() = default;

TSolutesDataTemplate::TReal* TSolutesDataTemplate::GetInitialSoilSoluteConcNode(int k) const
{
    return k >= 1 && k <= kMaxLayers ? m_InitialSoilSoluteConc[static_cast<std::size_t>(k - 1)].get()
                                     : nullptr;
}

void TSolutesDataTemplate::UpdateParameterVisibility()
{
    const int s = m_InitialStartingConditionsOptions->GetSelectedIndex();
    for (int k = 1; k <= kMaxLayers; ++k)
        Show(GetInitialSoilSoluteConcNode(k), s >= k);
}

void TSolutesDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    const int s = m_InitialStartingConditionsOptions->GetSelectedIndex();
    for (int k = 1; k <= kMaxLayers && k <= s; ++k)
        CheckParameter(GetInitialSoilSoluteConcNode(k));
    CheckParameter(m_InitialSoilSoluteConcDefault.get());
    CheckParameter(m_SoluteRainfallConcentration.get());
    CheckParameter(m_SoluteIrrigaitonConcentration.get());
    CheckParameter(m_SoluteMixingCoefficient.get());
}

void TSolutesDataTemplate::OnParameterChange()
{
    try {
        UpdateParameterLists();
        if (m_project) {
            m_project->MarkSimulationsUsingTemplateModified(this);
            m_project->NotifyProjectChanged();
        }
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("SolutesDataTemplate"), QStringLiteral("TSolutesDataTemplate"),
                           QStringLiteral("OnParameterChange"));
    }
}

bool TSolutesDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool read = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return read;
}

bool TSolutesDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    try {
        TEngineInputs& e = inputs;
        e.InitialStartingConditionsOptions = GetOptionIndex(m_InitialStartingConditionsOptions.get(), o);
        // The layers copied follow the node's own choice, whatever an override says.
        const int s = m_InitialStartingConditionsOptions->GetSelectedIndex();
        for (int k = 1; k <= kMaxLayers && k <= s; ++k)
            e.InitialSoilSoluteConc[static_cast<std::size_t>(k - 1)] =
                GetDoubleValue(GetInitialSoilSoluteConcNode(k), o);
        e.InitialSoilSoluteConcDefault = GetDoubleValue(m_InitialSoilSoluteConcDefault.get(), o);
        e.SoluteRainfallConcentration = GetDoubleValue(m_SoluteRainfallConcentration.get(), o);
        e.SoluteIrrigaitonConcentration = GetDoubleValue(m_SoluteIrrigaitonConcentration.get(), o);
        e.SoluteMixingCoefficient = GetDoubleValue(m_SoluteMixingCoefficient.get(), o);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qy
