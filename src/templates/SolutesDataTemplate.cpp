/*
 * Describes one solute's parameters as a single table of rows and hands that table to the shared
 * row functions, which build the nodes, show them, check them, bind them to the engine inputs and
 * list them. The constructor must build the nodes before anything else touches them. After that
 * the choice of starting conditions drives the template: changing it re-evaluates which layer rows
 * apply. Binding and listing walk the same table, so a parameter added as a row reaches both of
 * them.
 */
#include "templates/SolutesDataTemplate.h"

#include "core/ErrorReport.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/TemplateRows.h"
#include "templates/TemplateServices.h"

namespace qy {

// Each layer row pairs node k with element k - 1 of the engine's concentration array and repeats
// Layer<k> for its three conditions, so a layer is treated alike wherever a condition is asked.
// Keep the number in the node, the element and the condition in step when editing a row.
struct TSolutesDataTemplate::TRows
{
    using T = TSolutesDataTemplate;
    using G = TSolutesToolboxes;
    using R = TEngineInputs;
    using TRow = rows::TTemplateRow<T, G, R>;
    using TLayer = rows::TLayerElement<R>;

    // Layer k has its own value when the choice names at least k layers. The
    // layers copied follow the node's own choice, whatever an override says.
    template <int K> static bool Layer(const T& t)
    {
        // The selected index is itself the count of layers with own values. With index 3, Layer<1>
        // to Layer<3> hold and Layer<4> to Layer<10> do not; with index 0 no layer qualifies.
        return t.m_InitialStartingConditionsOptions->GetSelectedIndex() >= K;
    }

    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_InitialStartingConditionsOptions, &G::InitialStartingConditionsOptions, {}, &R::InitialStartingConditionsOptions, nullptr, rows::Never<T>, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_InitialSoilSoluteConc1, &G::InitialSoilSoluteConc1, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 0}, Layer<1>, Layer<1>, Layer<1>},
        {&T::m_InitialSoilSoluteConc2, &G::InitialSoilSoluteConc2, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 1}, Layer<2>, Layer<2>, Layer<2>},
        {&T::m_InitialSoilSoluteConc3, &G::InitialSoilSoluteConc3, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 2}, Layer<3>, Layer<3>, Layer<3>},
        {&T::m_InitialSoilSoluteConc4, &G::InitialSoilSoluteConc4, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 3}, Layer<4>, Layer<4>, Layer<4>},
        {&T::m_InitialSoilSoluteConc5, &G::InitialSoilSoluteConc5, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 4}, Layer<5>, Layer<5>, Layer<5>},
        {&T::m_InitialSoilSoluteConc6, &G::InitialSoilSoluteConc6, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 5}, Layer<6>, Layer<6>, Layer<6>},
        {&T::m_InitialSoilSoluteConc7, &G::InitialSoilSoluteConc7, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 6}, Layer<7>, Layer<7>, Layer<7>},
        {&T::m_InitialSoilSoluteConc8, &G::InitialSoilSoluteConc8, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 7}, Layer<8>, Layer<8>, Layer<8>},
        {&T::m_InitialSoilSoluteConc9, &G::InitialSoilSoluteConc9, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 8}, Layer<9>, Layer<9>, Layer<9>},
        {&T::m_InitialSoilSoluteConc10, &G::InitialSoilSoluteConc10, &T::m_InitialStartingConditionsOptions, TLayer{&R::InitialSoilSoluteConc, 9}, Layer<10>, Layer<10>, Layer<10>},
        {&T::m_InitialSoilSoluteConcDefault, &G::InitialSoilSoluteConcDefault, &T::m_InitialStartingConditionsOptions, &R::InitialSoilSoluteConcDefault},
        {&T::m_SoluteRainfallConcentration, &G::SoluteRainfallConcentration, {}, &R::SoluteRainfallConcentration},
        {&T::m_SoluteIrrigaitonConcentration, &G::SoluteIrrigaitonConcentration, {}, &R::SoluteIrrigaitonConcentration},
        {&T::m_SoluteMixingCoefficient, &G::SoluteMixingCoefficient, {}, &R::SoluteMixingCoefficient},
    };
    // The layers' nodes, by layer.
    static constexpr TReal* T::* kLayers[kMaxLayers] = {
        &T::m_InitialSoilSoluteConc1, &T::m_InitialSoilSoluteConc2, &T::m_InitialSoilSoluteConc3,
        &T::m_InitialSoilSoluteConc4, &T::m_InitialSoilSoluteConc5, &T::m_InitialSoilSoluteConc6,
        &T::m_InitialSoilSoluteConc7, &T::m_InitialSoilSoluteConc8, &T::m_InitialSoilSoluteConc9,
        &T::m_InitialSoilSoluteConc10};
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
};

// Throws std::runtime_error when there is no parameter registry, before any node is built, because
// the rows take their descriptors from it.
TSolutesDataTemplate::TSolutesDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("SolutesDataTemplate");
    SetKey(QStringLiteral("SolutesType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A solutes template needs the parameter registry");
    // Creates the nodes, so it has to come before the next statement, which already dereferences
    // one of them.
    rows::Build(*this, reg->Solutes, TRows::Table());
    m_InitialStartingConditionsOptions->SetOnChange(
        [this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_kindImageIndex = 18;
    // The change handler runs only on later changes, so the initial choice needs this explicit
    // pass.
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TSolutesDataTemplate::~TSolutesDataTemplate() = default;

// Layers count from 1 here but the array counts from 0: k = 1 reads kLayers[0] and k = 10 reads
// kLayers[9]. The range test comes first, so 0, negative values and 11 give null without indexing.
TSolutesDataTemplate::TReal* TSolutesDataTemplate::GetInitialSoilSoluteConcNode(int k) const
{
    return k >= 1 && k <= kMaxLayers ? this->*TRows::kLayers[k - 1] : nullptr;
}

void TSolutesDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Table());
}

// The base class's update runs first, then the table's checks on this template's own rows.
void TSolutesDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    rows::CheckRows(*this, TRows::Table());
}

// The lists are brought up to date before the project hears of the change. A standard exception
// from any of these calls is reported and goes no further; the calls after the one that threw are
// then skipped. Without a project only the lists are updated.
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

// The file may hold another choice of layers, so visibility is worked out again after reading.
// This happens even when the read returns false, and the base class's result is passed on
// unchanged.
bool TSolutesDataTemplate::LoadXMLTemplate(const QString& path)
{
    const bool read = TCustomDataTemplate::LoadXMLTemplate(path);
    UpdateParameterVisibility();
    return read;
}

// The cast is not checked at run time: the inputs must really be a TEngineInputs object, since the
// rows point to members of that class.
TResult TSolutesDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    return rows::BindRows(*this, static_cast<TEngineInputs&>(inputs), o, TRows::Table());
}

std::vector<TTemplateInput> TSolutesDataTemplate::ListInputs(TSimulationInputs& inputs, int) const
{
    return rows::ListRows(*this, static_cast<const TEngineInputs&>(inputs), TRows::Table());
}

} // namespace qy
