/*
 * Ties the phosphorus parameters to the engine's inputs through one row table, which serves for
 * building the nodes, showing, checking, binding and listing them. The enrichment choice decides
 * which of two dependent nodes applies, and changing it refreshes what is shown. Loading adds a
 * second pass over the file for an older layout in which two of the values sat inside another
 * element. The nodes have to be built before any of the row conditions run.
 */
#include "templates/PhosphorusDataTemplate.h"

#include "core/XmlFile.h"
#include "engine/SimulationInputs.h"
#include "templates/TemplateRows.h"

#include <QFileInfo>

namespace qy {

namespace {
// Positions in the enrichment option's list; they must follow the order of the descriptor's
// options.
constexpr int kConstantRatio = 0;
constexpr int kClayFunction = 1;
} // namespace

// The rows point into TEngineInputs itself, not into a numbered part of it as those of the
// pesticide template do.
struct TPhosphorusDataTemplate::TRows
{
    using T = TPhosphorusDataTemplate;
    using G = TPhosphorusToolboxes;
    using R = TEngineInputs;
    using TRow = rows::TTemplateRow<T, G, R>;

    static int Enrichment(const T& t) { return t.m_PEnrichmentOption->GetSelectedIndex(); }
    // An index other than 0 or 1 meets neither condition, so neither the ratio nor the clay
    // percentage applies.
    static bool ConstantRatio(const T& t) { return Enrichment(t) == kConstantRatio; }
    static bool ClayFunction(const T& t) { return Enrichment(t) == kClayFunction; }

    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_DissolvedPOption, &G::DissolvedPOption, {}, &R::DissolvedPOption, rows::Always<T>, nullptr, nullptr, rows::kChoice},
        {&T::m_TotalPConc, &G::TotalPConc, {}, &R::TotalPConc},
        {&T::m_ColwellP, &G::ColwellP, {}, &R::ColwellP},
        {&T::m_PBI, &G::PBI, {}, &R::PBI, rows::Always<T>},
        {&T::m_PEnrichmentOption, &G::PEnrichmentOption, {}, &R::PEnrichmentOption, rows::Always<T>, nullptr, nullptr, rows::kChoice | rows::kExpanded},
        {&T::m_EnrichmentRatio, &G::EnrichmentRatio, &T::m_PEnrichmentOption, &R::EnrichmentRatio, ConstantRatio, ConstantRatio},
        {&T::m_ClayPercentage, &G::ClayPercentage, &T::m_PEnrichmentOption, &R::ClayPercentage, ClayFunction, ClayFunction},
    };
    // Examined in the order of the kind's earlier versions.
    static constexpr rows::TNodeRef<T> kCheckOrder[] = {&T::m_TotalPConc, &T::m_PEnrichmentOption, &T::m_EnrichmentRatio,
                                                        &T::m_ClayPercentage, &T::m_DissolvedPOption, &T::m_ColwellP, &T::m_PBI};
    // clang-format on
    static std::span<const TRow> Table() { return kRows; }
    // Names each node of the table once, starting with the total P concentration instead of the
    // table's first row.
    static std::span<const rows::TNodeRef<T>> CheckOrder() { return kCheckOrder; }
};

TPhosphorusDataTemplate::TPhosphorusDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("PhosphorusDataTemplate");
    SetKey(QStringLiteral("PhosphorusType"));
    TVeldranInputModule* reg = GetParameterDescriptors();
    // Without descriptors no node can be made, and the methods below use the nodes without testing
    // them.
    if (!reg)
        throw std::runtime_error("A phosphorus template needs the parameter registry");
    rows::Build(*this, reg->Phosphorus, TRows::Table());
    m_PEnrichmentOption->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    RegisterChangeHandlers();
    m_kindImageIndex = 14;
    // Both calls need the nodes made by Build. Called from the constructor, they reach this
    // class's versions and not those of a class derived from it.
    UpdateParameterVisibility();
    UpdateParameterLists();
}

TPhosphorusDataTemplate::~TPhosphorusDataTemplate() = default;

void TPhosphorusDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Table());
}

void TPhosphorusDataTemplate::UpdateParameterLists()
{
    TCustomDataTemplate::UpdateParameterLists();
    rows::CheckRows(*this, TRows::Table(), TRows::CheckOrder());
}

bool TPhosphorusDataTemplate::LoadXMLTemplate(const QString& path)
{
    // The expanded path is needed again below to open the file a second time. A path that is empty
    // or names no file returns before any node or flag is touched.
    const QString expanded = ExpandPath(path);
    if (expanded.isEmpty() || !QFileInfo(expanded).isFile())
        return false;
    const bool read = TCustomDataTemplate::LoadXMLTemplate(path);
    // Only when neither value was found is the older layout tried; one stored value is enough to
    // show that the file has the present one.
    if (read && !m_ColwellP->GetStored() && !m_PBI->GetStored()) {
        // Earlier versions kept both inside the dissolved-P method's element.
        pugi::xml_document document;
        if (LoadXmlFile(document, expanded)) {
            // A missing element gives an empty pugixml node, and asking that for a child gives
            // another, so one test at the end covers the whole chain.
            pugi::xml_node old =
                document.document_element().child("PhosphorusType").child("DissolvedPOption");
            if (old) {
                m_ColwellP->ExtractFromXML(document, old);
                m_PBI->ExtractFromXML(document, old);
            }
        }
        // The base class loaded the file before these two values were known, so the lists are
        // brought up to date once more.
        UpdateParameterLists();
    }
    UpdateParameterVisibility();
    // Comes last, so that changes made while loading do not leave the template marked as modified.
    SetModified(false);
    return read;
}

TResult TPhosphorusDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList* o)
{
    // The index is ignored because the rows bind to the simulation's inputs as a whole. The cast
    // gives the type that the member pointers of the rows belong to.
    return rows::BindRows(*this, static_cast<TEngineInputs&>(inputs), o, TRows::Table());
}

std::vector<TTemplateInput> TPhosphorusDataTemplate::ListInputs(TSimulationInputs& inputs, int) const
{
    // Uses the same rows as binding, through a const reference, so that listing cannot change the
    // inputs.
    return rows::ListRows(*this, static_cast<const TEngineInputs&>(inputs), TRows::Table());
}

} // namespace qy
