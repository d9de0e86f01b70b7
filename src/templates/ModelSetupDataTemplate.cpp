/*
 * Keeps the simulation's model options in one constexpr table, which building, showing, checking,
 * binding and listing all walk. Rows flagged as switches are Yes/No menus, and three of them
 * decide whether the reset dates and amounts apply. The constructor gives the switches their
 * starting choices before working out the visibility, since the conditions read those choices.
 * Binding writes straight into the simulation's own inputs instead of a record picked by index.
 */
#include "templates/ModelSetupDataTemplate.h"

#include "engine/SimulationInputs.h"
#include "templates/TemplateRows.h"

namespace qy {

namespace {
// Choice indices in the switches' menus; the row conditions and the constructor's starting choices
// both rely on No being 0 and Yes 1.
constexpr int kNo = 0;
constexpr int kYes = 1;
} // namespace

struct TModelSetupDataTemplate::TRows
{
    using T = TModelSetupDataTemplate;
    using G = TModelOptionsToolboxes;
    using R = TEngineInputs;
    using TRow = rows::TTemplateRow<T, G, R>;

    // True for index 1 alone, so an index of -1 would count as off, just as No does. SoilWater and
    // Planting follow the same rule.
    static bool Residue(const T& t) { return t.m_ResetResidueMass->GetSelectedIndex() == kYes; }
    static bool SoilWater(const T& t) { return t.m_ResetSoilWater->GetSelectedIndex() == kYes; }
    static bool Planting(const T& t) { return t.m_UpdateSWAfterPlanting->GetSelectedIndex() == kYes; }

    // Also the mark by which the constructor finds the switches, so it belongs only on rows whose
    // node is a TBooleanMenuTreeObject.
    static constexpr auto kSwitch = rows::kChoice;
    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_ResetResidueMass, &G::ResetResidueMass, {}, &R::ResetResidueMass, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_ResetDateForResidue, &G::ResetDateForResidue, &T::m_ResetResidueMass, &R::ResetDateForResidue, Residue, Residue},
        {&T::m_CropResResetValue, &G::CropResResetValue, &T::m_ResetResidueMass, &R::CropResResetValue, Residue, Residue},
        {&T::m_ResetSoilWater, &G::ResetSoilWater, {}, &R::ResetSoilWater, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_ResetDateForSoilWater, &G::ResetDateForSoilWater, &T::m_ResetSoilWater, &R::ResetDateForSoilWater, SoilWater, SoilWater},
        {&T::m_PercentPAWCAtDate, &G::PercentPAWCAtDate, &T::m_ResetSoilWater, &R::PercentPAWCAtDate, SoilWater, SoilWater},
        {&T::m_UpdateSWAfterPlanting, &G::UpdateSWAfterPlanting, {}, &R::UpdateSWAfterPlanting, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_PercentPAWCAtPlanting, &G::PercentPAWCAtPlanting, &T::m_UpdateSWAfterPlanting, &R::PercentPAWCAtPlanting, Planting, Planting},
        {&T::m_CalculateLateralFlow, &G::CalculateLateralFlow, {}, &R::CalculateLateralFlow, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_IgnoreCropDeath, &G::IgnoreCropDeath, {}, &R::IgnoreCropDeath, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_Use_VELDRAN_DryMatter, &G::Use_VELDRAN_DryMatter, {}, &R::Use_VELDRAN_DryMatter, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_Use_VELDRAN_GCovEqn, &G::Use_VELDRAN_GCovEqn, {}, &R::Use_VELDRAN_GCovEqn, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_Use_VELDRAN_PotSE, &G::Use_VELDRAN_PotSE, {}, &R::Use_VELDRAN_PotSE, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_Use_VELDRAN_DLAI, &G::Use_VELDRAN_DLAI, {}, &R::Use_VELDRAN_DLAI, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_Use_VELDRAN_Residue, &G::Use_VELDRAN_Residue, {}, &R::Use_VELDRAN_Residue, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_Use_VELDRAN_USLE_LSFactor, &G::Use_VELDRAN_USLE_LSFactor, {}, &R::Use_VELDRAN_USLE_LSFactor, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_Use_VELDRAN_CN, &G::Use_VELDRAN_CN, {}, &R::Use_VELDRAN_CN, nullptr, nullptr, nullptr, kSwitch},
        {&T::m_InitialPAWC, &G::InitialPAWC, {}, &R::InitialPAWC},
    };
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
};

// Throws std::runtime_error without the parameter registry, before any node is made.
TModelSetupDataTemplate::TModelSetupDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("ModelOptionsTemplate");
    SetKey(QStringLiteral("ModelOptions"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A model-options template needs the parameter registry");
    rows::Build(*this, reg->ModelOptions, TRows::Table());
    // A switch's first choice is both its selection and its default: it holds a value.
    for (const TRows::TRow& row : TRows::Table()) {
        if (!(row.Flags & TRows::kSwitch))
            continue;
        // This cast is not checked at run time: the flag tested above is what vouches for the
        // node's type.
        auto* node = static_cast<TBooleanMenuTreeObject*>(rows::NodeOf(*this, row.Node));
        // Compares node addresses, so it has to follow Build, which makes the nodes. These two
        // start at index 1, the other flagged rows at 0.
        const bool yes = node == m_Use_VELDRAN_USLE_LSFactor || node == m_Use_VELDRAN_CN;
        node->SetDefaultIndex(yes ? kYes : kNo);
        node->SetSelectedIndex(yes ? kYes : kNo);
        node->SetModified(false);
    }
    m_InitialPAWC->SetValue(0.5);
    const TNodeHandler visibility = [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); };
    m_ResetResidueMass->SetOnChange(visibility);
    m_ResetSoilWater->SetOnChange(visibility);
    RegisterChangeHandlers();
    m_kindImageIndex = 20;
    // With the three reset switches on No, this first pass finds the conditions of the five
    // dependent rows false.
    UpdateParameterVisibility();
    UpdateParameterLists();
    // Setting the switches that start on "Yes" is no edit.
    SetModified(false);
}

TModelSetupDataTemplate::~TModelSetupDataTemplate() = default;

void TModelSetupDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Table());
}

void TModelSetupDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    rows::CheckRows(*this, TRows::Table());
}

// The conditions depend on the choices just read, so the visibility is refreshed after the base
// class's read, even when that read failed; its result is returned as it came.
bool TModelSetupDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool read = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return read;
}

// The options are fields of the simulation's inputs themselves, so there is no record to look up
// and no failure besides what BindRows reports.
TResult TModelSetupDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    return rows::BindRows(*this, static_cast<TEngineInputs&>(inputs), o, TRows::Table());
}

// Takes the same fields as ConnectToModel, through a const view so that listing cannot write to
// them.
std::vector<TTemplateInput> TModelSetupDataTemplate::ListInputs(TSimulationInputs& inputs, int) const
{
    return rows::ListRows(*this, static_cast<const TEngineInputs&>(inputs), TRows::Table());
}

} // namespace qy
