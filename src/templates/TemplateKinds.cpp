/*
 * Holds the fixed tables of template kinds and vegetation models and the look-ups over them. A
 * look-up scans the rows and returns a pointer or reference into the table, while the slot and
 * package views collect row pointers and sort them by their own column, leaving the table's order
 * alone. Pointer keys and captions are built from a row's text plus an option number and kept in a
 * cache under a mutex, the one piece of state here that changes. CheckTemplateKinds tests the
 * rules between rows that the look-ups rely on, such as unique folders and slots without gaps.
 */
#include "templates/TemplateKinds.h"

#include "templates/CurveVegDataTemplates.h"
#include "templates/DataTemplatePointer.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/ModelSetupDataTemplate.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/PhosphorusDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/SolutesDataTemplate.h"
#include "templates/TillageDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include "core/DataContainerTreeObject.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

namespace qy {

namespace {

// The folder owns the template it is handed; without a folder the caller does.
template <class T>
TCustomContainerTreeObject* Make(ITemplateProject* project, TDataContainerTreeObject* folder)
{
    // The unique_ptr owns the new entry until the folder takes it over. Without a folder,
    // release() gives up that ownership and the caller must delete the raw pointer.
    auto made = std::make_unique<T>(project, folder);
    return folder ? folder->AddChild(std::move(made)) : made.release();
}

// A null entry gives false, and an object of a class derived from T also counts as a T.
template <class T> bool Holds(const TCustomContainerTreeObject* entry)
{
    return dynamic_cast<const T*>(entry) != nullptr;
}

// The entries are tried in order and the first match wins. Both the factory and the type test are
// instantiated for the same class, so an entry made by a row is recognised by that row.
constexpr TVegetationModelRow kVegetationModels[] = {
    {0, "Leaf Area Index  Model", "New LAI Veg Template", &Make<TLAIVegDataTemplate>,
     &Holds<TLAIVegDataTemplate>},
    {1, "Crop-cover Model", "New Cover Veg Template", &Make<TCoverVegDataTemplate>,
     &Holds<TCoverVegDataTemplate>},
    {2, "Crop Factor Model", "New Crop Factor Veg Template", &Make<TCropFactorVegDataTemplate>,
     &Holds<TCropFactorVegDataTemplate>},
};

using F = TProjectFolder;
using S = TFileSection;
using C = TCategoryId;
// Used in the options column to mark a kind linked through a numbered list. Being more than 1, it
// is also what makes NumberedText append a number.
constexpr int kList = kOptionsPerKind;

// The parameter lists of each kind's templates.
constexpr C kSoilGroups[] = {C::SoilParameters};
// The one kind with two lists. Their order here is the order in which TemplateParameterGroups
// returns them, while the row's override column can name just one category, the vegetation
// parameters.
constexpr C kVegetationGroups[] = {C::VegetationParameters, C::PlantingParameters};
constexpr C kTillageGroups[] = {C::TillageParameters};
constexpr C kIrrigationGroups[] = {C::IrrigationParameters};
constexpr C kPesticideGroups[] = {C::PesticideParameters};
constexpr C kPhosphorusGroups[] = {C::PhosphorusParameters};
// The nitrate and solutes rows leave the override column empty, so their lists are reached through
// the parameter groups alone.
constexpr C kNitrateGroups[] = {C::NitratesParameters};
constexpr C kSolutesGroups[] = {C::SolutesParameters};
constexpr C kModelOptionsGroups[] = {C::ModelOptionsParameters};
// An empty span: rows that use it add nothing when the groups are joined.
constexpr std::span<const C> kNoGroups;

// clang-format off
constexpr TTemplateKindRow kTemplateKinds[] = {
    {TTemplateKind::Climate, F::ClimateData, "ClimateData", "Climate Data", nullptr, 3, nullptr, nullptr,
     S::DataFiles, 0, false, &Make<TTimeSeriesDataTemplate>, false,
     kSlotStation, 1, 1, "ptrStation", "Station", kPointerRequired, kPointerRequired,
     "Locations", false, "Location", std::nullopt, kNoGroups, nullptr, "Climate-data", "Climate", 0},
    {TTemplateKind::AttachedFile, F::ImportedData, "ImportedData", "Imported Data", nullptr, 3, nullptr, nullptr,
     S::DataFiles, 1, false, &Make<TTimeSeriesDataTemplate>, false,
     kSlotFirstAttachedFile, kList, 1, "ptrAttachedFileOption", "Attached File Option ", kPointerNone, kPointerNone,
     "Attached File", true, nullptr, std::nullopt, kNoGroups, nullptr, nullptr, "Imported", 1},
    {TTemplateKind::Soil, F::SoilTemplates, "SoilTemplates", "Soil Templates", "Soil", 5, ".soil",
     "Soil templates (*.soil)|*.soil|Soil (ASCII) templates (*.prm)|*.prm|All Files (*.*)|*.*",
     S::Templates, 2, true, &Make<TSoilDataTemplate>, false,
     kSlotSoil, 1, 1, "ptrSoilType", "Soil Type", kPointerRequired, kPointerRequired,
     "Soil Type", false, "Soil Type", C::SoilParameters, kSoilGroups, nullptr, "Soils", "Soil", 2},
    {TTemplateKind::Vegetation, F::CropTemplates, "CropTemplates", "Crop Templates", "Vegetation", 5, ".vege",
     "Vegetation templates (*.vege)|*.vege|Vegetation (ASCII) templates (*.lai, *pan)|*.lai; "
     "*.pan|Vegetation templates - LAI Model(*.lai)|*.lai|Vegetation templates - Pan "
     "Model(*.pan)|*.pan|All Files (*.*)|*.*",
     S::Templates, 3, true, nullptr, true,
     kSlotFirstVegetation, kList, 2, "ptrVegeOption", "Veg Option ", kPointerRequired, kPointerOptional,
     "Veg Option ", false, "Veg Option ", C::VegetationParameters, kVegetationGroups,
     nullptr, "Vegetation", "Vegetation", 3},
    {TTemplateKind::Tillage, F::TillageTemplates, "TillageTemplates", "Tillage Templates", "Tillage", 5, ".till",
     "Tillage templates (*.till)|*.till|All Files (*.*)|*.*",
     S::Templates, 4, true, &Make<TTillageDataTemplate>, false,
     kSlotFirstTillage, kList, 1, "ptrTillageOption", "Tillage Option ", kPointerNone, kPointerNone,
     "Tillage ", false, "Tillage Option ", C::TillageParameters, kTillageGroups,
     &TEngineInputs::UseTillage, "Tillage", "Tillage", 9},
    {TTemplateKind::Irrigation, F::IrrigationTemplates, "IrrigationTemplates", "Irrigation Templates", "Irrigation",
     -1, ".irri", "Irrigation templates (*.irri)|*.irri|All Files (*.*)|*.*",
     S::Templates, 5, true, &Make<TIrrigationDataTemplate>, false,
     kSlotIrrigation, 1, 1, "ptrIrrigation", "Irrigation", kPointerNone, kPointerNone,
     "Irrigation", false, "Irrigation", C::IrrigationParameters, kIrrigationGroups,
     &TEngineInputs::UseIrrigation, "Irrigation",
     "Irrigation", 10},
    {TTemplateKind::Pesticide, F::PesticideTemplates, "PesticideTemplates", "Pesticide Templates", "Pesticide", 5,
     ".pest", "Pesticide templates (*.pest)|*.pest|Pesticide (ASCII) templates (*.pes)|*.pes|All Files (*.*)|*.*",
     S::Templates, 6, true, &Make<TPesticideDataTemplate>, false,
     kSlotFirstPesticide, kList, 1, "ptrPestOption", "Pesticide Option ", kPointerNone, kPointerNone,
     "Pesticide Option ", false, "Pesticide Option ", C::PesticideParameters, kPesticideGroups,
     &TEngineInputs::UsePesticides,
     "Pesticides", "Pesticide", 4},
    {TTemplateKind::Phosphorus, F::PhosphorusTemplates, "PhosphorusTemplates", "Phosphorus Templates", "Phosphorus",
     5, ".phos", "Phosphorus templates (*.phos)|*.phos|All Files (*.*)|*.*",
     S::Templates, 7, true, &Make<TPhosphorusDataTemplate>, false,
     kSlotPhosphorus, 1, 1, "ptrPhosphorus", "Phosphorus", kPointerNone, kPointerNone,
     "Phosphorus", false, "Phosphorus", C::PhosphorusParameters, kPhosphorusGroups,
     &TEngineInputs::UsePhosphorus, "Phosphorus",
     "Phosphorus", 5},
    {TTemplateKind::Nitrate, F::NitratesTemplates, "NitratesTemplates", "Nitrates Templates", "Nitrate", 5, ".nitr",
     "Nitrates templates (*.nitr)|*.nitr|All Files (*.*)|*.*",
     S::Templates, 8, true, &Make<TNitrateDataTemplate>, false,
     kSlotNitrate, 1, 1, "ptrNitrate", "Nitrate", kPointerNone, kPointerNone,
     "Nitrate", false, "Nitrate", std::nullopt, kNitrateGroups, &TEngineInputs::UseNitrate, "Nitrate", "Nitrate", 6},
    {TTemplateKind::Solutes, F::SolutesTemplates, "SolutesTemplates", "Solutes Templates", "Solutes", 5, ".solt",
     "Solutes templates (*.solt)|*.solt|All Files (*.*)|*.*",
     S::Templates, -1, true, &Make<TSolutesDataTemplate>, false,
     kSlotSolutes, 1, 1, "ptrSolutes", "Solutes", kPointerNone, kPointerNone,
     "Solutes", false, "Solute", std::nullopt, kSolutesGroups, &TEngineInputs::UseSolutes, "Solutes", "Solutes", 7},
    {TTemplateKind::ModelOptions, F::ModelOptions, "ModelOptions", "Model Options", "Model Options", 5, ".mopt",
     "Model options(*.mopt)|*.mopt|All Files (*.*)|*.*",
     S::Templates, 9, true, &Make<TModelSetupDataTemplate>, false,
     kSlotModelOptions, 1, 1, "ptrModelOptions", "Options", kPointerUseDefault, kPointerUseDefault,
     "Options", false, "Options", C::ModelOptionsParameters, kModelOptionsGroups,
     nullptr, "Model options", "ModelOptions", 8},
    // Kept as read and written back: the program has no templates of these kinds yet.
    {TTemplateKind::RingTank, F::RingTankTemplates, "RingTankTemplates", "Ringtank Templates", "Ring tanks", 5,
     ".rtk", "Ring tank templates(*.rtk)|*.rtk|All Files (*.*)|*.*",
     S::Kept, 10, false, nullptr, false,
     -1, 0, 0, nullptr, nullptr, kPointerNone, kPointerNone,
     nullptr, false, nullptr, std::nullopt, kNoGroups, nullptr, nullptr, nullptr, -1},
    {TTemplateKind::ClimateChangeScenario, F::ClimateChangeScenario, "ClimateChangeScenario",
     "Climate Change Scenario", "Climate-change scenarios", 5, ".ccs",
     "Climate-change scenarios(*.cct)|*.cct|All Files (*.*)|*.*",
     S::Kept, 11, false, nullptr, false,
     -1, 0, 0, nullptr, nullptr, kPointerNone, kPointerNone,
     nullptr, false, nullptr, std::nullopt, kNoGroups, nullptr, nullptr, nullptr, -1},
};
// clang-format on

} // namespace

// The table is constant with static storage, so the span and pointers to its rows stay valid for
// the whole run.
std::span<const TTemplateKindRow> TemplateKinds()
{
    return kTemplateKinds;
}

// Joins the rows' lists one after another without sorting or removing duplicates. For the
// program's table, soil gives one entry, vegetation the next two and tillage the fourth.
std::vector<TCategoryId> TemplateParameterGroups(std::span<const TTemplateKindRow> rows)
{
    std::vector<TCategoryId> groups;
    for (const TTemplateKindRow& row : rows)
        groups.insert(groups.end(), row.parameterGroups.begin(), row.parameterGroups.end());
    return groups;
}

// Searches by the kind column instead of indexing with the enum value, so the rows may stand in an
// order that differs from the enum's.
const TTemplateKindRow& TemplateKindRow(TTemplateKind kind)
{
    for (const TTemplateKindRow& row : kTemplateKinds)
        if (row.kind == kind)
            return row;
    return kTemplateKinds[0]; // unreachable: every kind has its row (CheckTemplateKinds)
}

// Folders such as Maps or Simulations have no row and give null, so callers must test the result.
const TTemplateKindRow* TemplateKindOfFolder(TProjectFolder folder, std::span<const TTemplateKindRow> rows)
{
    for (const TTemplateKindRow& row : rows)
        if (row.folder == folder)
            return &row;
    return nullptr;
}

// A row covers the half-open range from firstSlot to firstSlot + options. A list starting at slot
// 4 with 3 options would hold 4, 5 and 6, and slot 7 belongs to the next row. Rows with firstSlot
// -1 are passed over first, so a negative slot finds nothing.
const TTemplateKindRow* TemplateKindOfSlot(int slot, std::span<const TTemplateKindRow> rows)
{
    for (const TTemplateKindRow& row : rows)
        if (row.firstSlot >= 0 && slot >= row.firstSlot && slot < row.firstSlot + row.options)
            return &row;
    return nullptr;
}

// The result points into the rows given, so a caller passing its own table must keep it alive as
// long as it uses the pointers. Kinds without slots are left out.
std::vector<const TTemplateKindRow*> TemplateKindsBySlot(std::span<const TTemplateKindRow> rows)
{
    std::vector<const TTemplateKindRow*> kinds;
    for (const TTemplateKindRow& row : rows)
        if (row.firstSlot >= 0)
            kinds.push_back(&row);
    // Rows with equal first slots may come out in either order, as std::sort is not stable;
    // CheckTemplateKinds reports such a table.
    std::sort(kinds.begin(), kinds.end(), [](const TTemplateKindRow* a, const TTemplateKindRow* b) {
        return a->firstSlot < b->firstSlot;
    });
    return kinds;
}

// A null package category leaves a kind out, which drops the ring-tank and climate-change rows.
std::vector<const TTemplateKindRow*> PackagedTemplateKinds(std::span<const TTemplateKindRow> rows)
{
    std::vector<const TTemplateKindRow*> kinds;
    for (const TTemplateKindRow& row : rows)
        if (row.packageCategory)
            kinds.push_back(&row);
    // Package order differs from row order: tillage is the fifth row but has place 9, after
    // pesticide (4) through model options (8). Sorting by the column keeps that difference.
    std::sort(kinds.begin(), kinds.end(), [](const TTemplateKindRow* a, const TTemplateKindRow* b) {
        return a->packageOrder < b->packageOrder;
    });
    return kinds;
}

std::span<const TVegetationModelRow> VegetationModels()
{
    return kVegetationModels;
}

// Accepts any number, including one read from a file; an index other than 0, 1 or 2 gives null.
const TVegetationModelRow* VegetationModelOfIndex(int fileIndex)
{
    for (const TVegetationModelRow& row : kVegetationModels)
        if (row.fileIndex == fileIndex)
            return &row;
    return nullptr;
}

// Asks each model's type test in turn. A null entry fails them all and so gives null, as does a
// template of another kind.
const TVegetationModelRow* VegetationModelOf(const TCustomContainerTreeObject* entry)
{
    for (const TVegetationModelRow& row : kVegetationModels)
        if (row.holds(entry))
            return &row;
    return nullptr;
}

// Appends n + 1 when the row has more than one option, otherwise returns the text alone and
// ignores n. For the vegetation list, "ptrVegeOption" with n = 1 becomes "ptrVegeOption2"; for
// climate, "ptrStation" stays as it is whatever n is. A null text counts as an empty one.
QString NumberedText(const TTemplateKindRow& row, const char* text, int n)
{
    // Every simulation holds a pointer of each slot, and a project may hold
    // hundreds of thousands: all share one copy of each key and caption.
    static std::mutex mutex;
    // Keyed by the text's content, not its address, so equal texts from different rows share an
    // entry. Entries are never removed, so the map grows with the number of distinct texts and
    // option numbers, not with the number of simulations.
    static std::map<std::tuple<std::string, int, bool>, QString> made;
    const bool numbered = row.options > 1;
    // A single pointer always uses 0, so differing n values do not create extra entries. The flag
    // is still needed: the same text with n = 0 means "X" for a single pointer but "X1" for the
    // first option of a list.
    const std::tuple<std::string, int, bool> key(text ? text : "", numbered ? n : 0, numbered);
    // Held across both the search and the insertion, so two threads cannot change the map at once.
    // The key is built before locking to keep the locked part short.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = made.find(key);
    if (found == made.end()) {
        const QString base = QString::fromLatin1(text ? text : "");
        found = made.emplace(key, numbered ? base + QString::number(n + 1) : base).first;
    }
    // Returns a QString that shares its character data with the cached one, which is what saves
    // the memory. The copy is made while the lock is still held.
    return found->second;
}

QString PointerKey(const TTemplateKindRow& row, int n)
{
    return NumberedText(row, row.pointerKey, n);
}

QString PointerCaption(const TTemplateKindRow& row, int n)
{
    return NumberedText(row, row.pointerCaption, n);
}

// Works in two passes: the first follows the slots in order and covers the kinds that have them,
// the second covers every row. Faults are collected instead of stopping at the first, so one call
// shows them all, and one row may add several messages.
std::vector<QString> CheckTemplateKinds(std::span<const TTemplateKindRow> rows)
{
    std::vector<QString> faults;
    // Each set holds the values met so far; insert().second is false when a value is already
    // there, which is how the second pass finds duplicates.
    std::set<int> folders, kinds, packagePlaces, removal;
    // The slot at which the next row has to start. The first row must therefore start at 0.
    int nextSlot = 0;
    for (const TTemplateKindRow* row : TemplateKindsBySlot(rows)) {
        const QString name = QString::fromLatin1(row->folderKey);
        // Catches gaps and overlaps alike. After a row at slot 0 with 1 option, the next must
        // start at 1; a start of 2 leaves a gap and a start of 0 overlaps.
        if (row->firstSlot != nextSlot)
            faults.push_back(name +
                             QStringLiteral(": slots start at %1, not %2").arg(row->firstSlot).arg(nextSlot));
        // A new simulation needs at least one option of each linked kind and no more than the kind
        // can hold.
        if (row->options < 1 || row->newOptions < 1 || row->newOptions > row->options)
            faults.push_back(name + QStringLiteral(": option counts"));
        if (!row->pointerKey || !row->pointerCaption || !row->menuCaption)
            faults.push_back(name + QStringLiteral(": a pointer without key, caption or menu"));
        // Continues from the row's actual start, not the expected one, so a single gap gives one
        // message and the following rows are not reported because of it.
        nextSlot = row->firstSlot + row->options;
    }
    for (const TTemplateKindRow& row : rows) {
        const QString name = QString::fromLatin1(row.folderKey);
        if (!folders.insert(static_cast<int>(row.folder)).second)
            faults.push_back(name + QStringLiteral(": a second row for the folder"));
        if (!kinds.insert(static_cast<int>(row.kind)).second)
            faults.push_back(name + QStringLiteral(": a second row for the kind"));
        // The negative test comes first, so an unset order is reported without being stored. Rows
        // that are not packaged are skipped and may share -1.
        if (row.packageCategory && (row.packageOrder < 0 || !packagePlaces.insert(row.packageOrder).second))
            faults.push_back(name + QStringLiteral(": no package place of its own"));
        // -1 means no removal category and may occur more than once; the solutes row uses it.
        if (row.removalIndex >= 0 && !removal.insert(row.removalIndex).second)
            faults.push_back(name + QStringLiteral(": a second kind with the removal category"));
        // The counterpart of the first pass, which never sees rows without slots: such a row must
        // have 0 options and no pointer key. The ring-tank row meets this with -1, 0 and null.
        if (row.firstSlot < 0 && (row.options != 0 || row.pointerKey))
            faults.push_back(name + QStringLiteral(": pointers without slots"));
    }
    return faults;
}

} // namespace qy
