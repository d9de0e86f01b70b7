#include "templates/ModelSetupDataTemplate.h"

#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"

namespace qy {

namespace {
constexpr int kNo = 0;
constexpr int kYes = 1;

void Show(TCustomFormatTreeObject* node, bool visible)
{
    node->SetVisible(visible);
    node->UpdateVisibility();
}
} // namespace

TModelSetupDataTemplate::TModelSetupDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("ModelOptionsTemplate");
    SetKey(QStringLiteral("ModelOptions"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A model-options template needs the parameter registry");
    TModelOptionsToolboxes& d = reg->ModelOptions;
    // A switch's first choice is both its selection and its default: it holds a value.
    auto yesNo = [this](TCustomToolbox* descriptor, int initial) {
        SmartPointer<TBooleanMenuTreeObject> node = CreateBooleanMenuTreeObject(this, descriptor);
        node->SetImageIndex(2);
        node->SetDefaultIndex(initial);
        node->SetSelectedIndex(initial);
        node->SetModified(false);
        return node;
    };
    auto real = [](TCustomContainerTreeObject* parent, TCustomToolbox* descriptor) {
        return CreateOptValueTreeObject<double>(parent, descriptor);
    };
    m_ResetResidueMass = yesNo(d.ResetResidueMass.get(), kNo);
    m_ResetDateForResidue = CreateDayMonthTreeObject(m_ResetResidueMass.get(), d.ResetDateForResidue.get());
    m_CropResResetValue = real(m_ResetResidueMass.get(), d.CropResResetValue.get());
    m_ResetSoilWater = yesNo(d.ResetSoilWater.get(), kNo);
    m_ResetDateForSoilWater = CreateDayMonthTreeObject(m_ResetSoilWater.get(), d.ResetDateForSoilWater.get());
    m_PercentPAWCAtDate = real(m_ResetSoilWater.get(), d.PercentPAWCAtDate.get());
    m_UpdateSWAfterPlanting = yesNo(d.UpdateSWAfterPlanting.get(), kNo);
    m_PercentPAWCAtPlanting = real(m_UpdateSWAfterPlanting.get(), d.PercentPAWCAtPlanting.get());
    m_CalculateLateralFlow = yesNo(d.CalculateLateralFlow.get(), kNo);
    m_IgnoreCropDeath = yesNo(d.IgnoreCropDeath.get(), kNo);
    m_Use_VELDRAN_DryMatter = yesNo(d.Use_VELDRAN_DryMatter.get(), kNo);
    m_Use_VELDRAN_GCovEqn = yesNo(d.Use_VELDRAN_GCovEqn.get(), kNo);
    m_Use_VELDRAN_PotSE = yesNo(d.Use_VELDRAN_PotSE.get(), kNo);
    m_Use_VELDRAN_DLAI = yesNo(d.Use_VELDRAN_DLAI.get(), kNo);
    m_Use_VELDRAN_Residue = yesNo(d.Use_VELDRAN_Residue.get(), kNo);
    m_Use_VELDRAN_USLE_LSFactor = yesNo(d.Use_VELDRAN_USLE_LSFactor.get(), kYes);
    m_Use_VELDRAN_CN = yesNo(d.Use_VELDRAN_CN.get(), kYes);
    m_InitialPAWC = real(this, d.InitialPAWC.get());
    m_InitialPAWC->SetValue(0.5);
    const TNodeHandler visibility = [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); };
    m_ResetResidueMass->SetOnChange(visibility);
    m_ResetSoilWater->SetOnChange(visibility);
    RegisterChangeHandlers();
    m_kindImageIndex = 20;
    UpdateParameterVisibility();
    UpdateParameterLists();
    // Setting the switches that start on "Yes" is no edit.
    SetModified(false);
}

TModelSetupDataTemplate::~TModelSetupDataTemplate() = default;

void TModelSetupDataTemplate::UpdateParameterVisibility()
{
    const bool residue = m_ResetResidueMass->GetSelectedIndex() == kYes;
    const bool soilWater = m_ResetSoilWater->GetSelectedIndex() == kYes;
    const bool planting = m_UpdateSWAfterPlanting->GetSelectedIndex() == kYes;
    Show(m_ResetDateForResidue.get(), residue);
    Show(m_CropResResetValue.get(), residue);
    Show(m_ResetDateForSoilWater.get(), soilWater);
    Show(m_PercentPAWCAtDate.get(), soilWater);
    Show(m_PercentPAWCAtPlanting.get(), planting);
}

void TModelSetupDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    CheckParameter(m_ResetResidueMass.get());
    if (m_ResetResidueMass->GetSelectedIndex() == kYes) {
        CheckParameter(m_ResetDateForResidue.get());
        CheckParameter(m_CropResResetValue.get());
    }
    CheckParameter(m_ResetSoilWater.get());
    if (m_ResetSoilWater->GetSelectedIndex() == kYes) {
        CheckParameter(m_ResetDateForSoilWater.get());
        CheckParameter(m_PercentPAWCAtDate.get());
    }
    CheckParameter(m_UpdateSWAfterPlanting.get());
    if (m_UpdateSWAfterPlanting->GetSelectedIndex() == kYes)
        CheckParameter(m_PercentPAWCAtPlanting.get());
    for (TCustomFormatTreeObject* node : std::initializer_list<TCustomFormatTreeObject*>{
             m_CalculateLateralFlow.get(), m_IgnoreCropDeath.get(), m_Use_VELDRAN_DryMatter.get(),
             m_Use_VELDRAN_GCovEqn.get(), m_Use_VELDRAN_PotSE.get(), m_Use_VELDRAN_DLAI.get(),
             m_Use_VELDRAN_Residue.get(), m_Use_VELDRAN_USLE_LSFactor.get(), m_Use_VELDRAN_CN.get(),
             m_InitialPAWC.get()})
        CheckParameter(node);
}

bool TModelSetupDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool read = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return read;
}

bool TModelSetupDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    try {
        TEngineInputs& e = inputs;
        e.ResetResidueMass = GetBooleanValue(m_ResetResidueMass.get(), o);
        e.ResetDateForResidue = {GetDayValue(m_ResetDateForResidue.get(), o),
                                 GetMonthValue(m_ResetDateForResidue.get(), o)};
        e.CropResResetValue = GetDoubleValue(m_CropResResetValue.get(), o);
        e.ResetSoilWater = GetBooleanValue(m_ResetSoilWater.get(), o);
        e.ResetDateForSoilWater = {GetDayValue(m_ResetDateForSoilWater.get(), o),
                                   GetMonthValue(m_ResetDateForSoilWater.get(), o)};
        e.PercentPAWCAtDate = GetDoubleValue(m_PercentPAWCAtDate.get(), o);
        e.UpdateSWAfterPlanting = GetBooleanValue(m_UpdateSWAfterPlanting.get(), o);
        e.PercentPAWCAtPlanting = GetDoubleValue(m_PercentPAWCAtPlanting.get(), o);
        e.CalculateLateralFlow = GetBooleanValue(m_CalculateLateralFlow.get(), o);
        e.IgnoreCropDeath = GetBooleanValue(m_IgnoreCropDeath.get(), o);
        e.Use_VELDRAN_DryMatter = GetBooleanValue(m_Use_VELDRAN_DryMatter.get(), o);
        e.Use_VELDRAN_GCovEqn = GetBooleanValue(m_Use_VELDRAN_GCovEqn.get(), o);
        e.Use_VELDRAN_PotSE = GetBooleanValue(m_Use_VELDRAN_PotSE.get(), o);
        e.Use_VELDRAN_DLAI = GetBooleanValue(m_Use_VELDRAN_DLAI.get(), o);
        e.Use_VELDRAN_Residue = GetBooleanValue(m_Use_VELDRAN_Residue.get(), o);
        e.Use_VELDRAN_USLE_LSFactor = GetBooleanValue(m_Use_VELDRAN_USLE_LSFactor.get(), o);
        e.Use_VELDRAN_CN = GetBooleanValue(m_Use_VELDRAN_CN.get(), o) ? 1 : 0;
        e.InitialPAWC = GetDoubleValue(m_InitialPAWC.get(), o);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qy
