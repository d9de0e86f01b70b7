/*
 * Builds the registry: it fills the shared option lists, makes the category lists, has the
 * descriptors created and finally reads their limits. A factory makes a descriptor, enters its
 * plain pointer in a category list and returns the owning pointer to the caller. The lists
 * therefore stay usable only while the owners keep their descriptors. The functions at the end
 * walk such lists and pick descriptors by their dynamic type, which lets one list mix captions,
 * parameters and outputs.
 */
#include "registry/ParameterRegistry.h"

#include <initializer_list>
#include <iterator>

namespace qy {

namespace {

// Items of the shared option lists, in the order of TOptionListId.
// clang-format off
const std::initializer_list<const char*> kOptionListItems[] = {
    {"Low", "Medium", "High"},
    {"User-defined", "From data-file"},
    {"User-defined", "From data-file"},
    {"Use EPan", "Use ETo if available (FAO56)"},
    {"Uncontrolled", "Opportunity", "In Crop Order"},
    {"Automatic", "Fixed Date (annual)", "Sequence"},
    {"Automatic", "Fixed Dates (annual)", "At Planting (All Crops)", "At Planting (Crop 1)", "At Planting (Crop 2)", "At Planting (Crop 3)", "At Harvest (All Crops)", "At Harvest (Crop 1)", "At Harvest (Crop 2)", "At Harvest (Crop 3)", "Sequence"},
    {"Constant Inflow", "Predefined Sequence"},
    {"Ignore Runoff", "Proportial to Application", "Predefined Sequence"},
    {"Ignore Surface Evap/spray drift", "Proportial to Application"},
    {"none- ZeroTill", "Burn", "Disc", "Scarify", "Sweep", "Chisel", "Plant", "Blade", "RodWeeder"},
    {"Fixed Soil-Water Req. (only while crop is growing)", "Fixed Soil-Water Req. (within predefined irrigation window)", "50% PAWC (only while crop is growing)", "50% PAWC  (within predefined irrigation window)", "Predefined Dates and Amounts"},
    {"Canopy and Stubble", "Stubble only", "No cover effects"},
    {"None", "Imported time-series", "User-defined profile"},
    {"Fixed Date", "Predefined Dates and Rates", "GDD Crop 1", "GDD Crop 2", "GDD Crop 3", "DAS Crop 1", "DAS Crop 2", "DAS Crop 3", "Days since fallow"},
    {"Field Capacity (DUL)", "Saturation", "Fixed amount", "DUL+25%Deficit", "DUL+50%Deficit", "DUL+75%Deficit", "DUL-10%PAWC"},
    {"Above Canopy", "Below canopy/Above mulch", "Direct to soil"},
    {"ORV DPI", "TRN SHOAL"},
    {"Constant Ratio", "Empirical Clay fn."},
    {"Constant", "Define Lay1", "Define Lay1-2", "Define Lay1-3", "Define Lay1-4", "Define Lay1-5", "Define Lay1-6", "Define Lay1-7", "Define Lay1-8", "Define Lay1-9", "Define Lay1-10"},
};
// clang-format on
static_assert(std::size(kOptionListItems) == static_cast<size_t>(TOptionListId::Count));

// Appends a descriptor and returns its position.
int Append(TToolboxList* list, TCustomToolbox* toolbox)
{
    // The size before appending is the new descriptor's position, so the first in a list gets 0.
    // The stored index is not updated afterwards: inserting, removing or reordering entries would
    // leave it stale.
    const int position = static_cast<int>(list->size());
    list->append(toolbox);
    return position;
}

// The steps shared by most factories. The list receives the raw pointer while the unique_ptr still
// owns the object; returning the unique_ptr moves only the ownership, so the address in the list
// stays right. `list` must not be null, because Append dereferences it.
template <class T>
std::unique_ptr<T> Register(std::unique_ptr<T> toolbox, TToolboxList* list, bool hidden, const QString& key)
{
    toolbox->SetIndex(Append(list, toolbox.get()));
    toolbox->SetHidden(hidden);
    toolbox->SetKey(key);
    return toolbox;
}

} // namespace

// The order of the calls matters: lists first, then descriptors, then what is set on the
// descriptors. The order of the creation methods does not change a descriptor's index as long as
// each fills its own category list, since positions are counted per list.
TVeldranInputModule::TVeldranInputModule(void* engine, const QString& directory, const QString& userDirectory)
{
    Engine = engine;
    Directory = directory;
    // An empty user directory falls back to `directory`, so UserDirectory is empty only when both
    // are.
    UserDirectory = userDirectory.isEmpty() ? directory : userDirectory;
    // Filled before any descriptor is made, so an option list handed over by pointer already holds
    // its items.
    CreateOptionLists();
    // The array starts with null pointers. Until this loop has run, GetCategoryList returns null
    // for every category, and a factory given that result would dereference it.
    for (auto& list : CategoryLists)
        list = std::make_unique<TToolboxList>();

    CreateWaterBalanceOutputs();
    CreateCropOutputs();
    CreateIrrigationOutputs();
    CreatePesticideOutputs();
    CreatePhosphorusOutputs();
    CreateNitrateOutputs();
    CreateSoluteOutputs();
    CreatePlantingParameters();
    CreateVegetationParameters();
    CreateSoilParameters();
    CreateTillageParameters();
    CreatePesticideParameters();
    CreatePhosphorusParameters();
    CreateNitratesParameters();
    CreateSolutesParameters();
    CreateIrrigationParameters();
    CreateTimeSeriesOutputs();
    CreateModelOptionsParameters();
    // The texts, suggested values and code names come once all creation methods have returned, so
    // a descriptor of any category can be reached here. A new creation method belongs above this
    // line.
    SetParameterDescriptions();
    SetParameterSuggestedValues();
    SetParameterCodeNames();

    // Comes last because it replaces limits: the descriptors must exist, and the values given to
    // the factories serve as defaults where the file has none.
    ReadParameterLimits();
}

// Members are destroyed in reverse order of declaration: the category lists, then the option
// lists, then the descriptor members. Destroying a category list frees its pointers but not what
// they point to, so the descriptors are left to their owners.
TVeldranInputModule::~TVeldranInputModule() = default;

void TVeldranInputModule::CreateOptionLists()
{
    // The loop index serves as the enum value, so the rows of kOptionListItems must stand in the
    // order of TOptionListId. The static_assert checks only their number; two swapped rows would
    // still compile. Items are appended without clearing, so a second call would double every
    // list.
    for (size_t i = 0; i < OptionLists.size(); ++i)
        for (const char* item : kOptionListItems[i])
            OptionLists[i].append(QString::fromUtf8(item));
}

const QStringList* TVeldranInputModule::GetOptionList(TOptionListId id) const
{
    // Neither value names a list: None is -1 and would become a huge index after the cast, and
    // Count is one past the last element.
    if (id == TOptionListId::None || id == TOptionListId::Count)
        return nullptr;
    // The address lies inside the registry's own array, and the registry cannot be copied, so the
    // pointer holds for the registry's whole life.
    return &OptionLists[static_cast<size_t>(id)];
}

TToolboxList* TVeldranInputModule::GetCategoryList(TCategoryId id) const
{
    if (id == TCategoryId::Count)
        return nullptr;
    // A const method can return a modifiable list because constness stops at the unique_ptr and
    // does not reach the list behind it.
    return CategoryLists[static_cast<size_t>(id)].get();
}

// ---- Factories ------------------------------------------------------------------

std::unique_ptr<TIntToolbox> TVeldranInputModule::CreateIntToolbox(TToolboxList* list, const QString& caption,
                                                                   int lower, int upper, bool hidden,
                                                                   const QString& key)
{
    // The factory takes lower before upper, but the descriptor's constructor takes upper first. A
    // call with limits 0 and 100 thus constructs with 100, 0. Both have the same type, so the
    // compiler would not notice a swap.
    return Register(std::make_unique<TIntToolbox>(caption, upper, lower), list, hidden, key);
}

// The overloads are told apart by the number of arguments: seven with units, six without. The
// limits are turned round here as well.
std::unique_ptr<TIntToolbox> TVeldranInputModule::CreateIntToolbox(TToolboxList* list, const QString& caption,
                                                                   int lower, int upper, const QString& units,
                                                                   bool hidden, const QString& key)
{
    return Register(std::make_unique<TIntToolbox>(caption, upper, lower, units), list, hidden, key);
}

std::unique_ptr<TDoubleToolbox> TVeldranInputModule::CreateDoubleToolbox(TToolboxList* list,
                                                                         const QString& caption, double lower,
                                                                         double upper, bool hidden,
                                                                         const QString& key)
{
    // Same reversal of the limits as for integers: lower 0.5 and upper 2.0 reach the constructor
    // as 2.0, 0.5.
    return Register(std::make_unique<TDoubleToolbox>(caption, upper, lower), list, hidden, key);
}

std::unique_ptr<TDoubleToolbox> TVeldranInputModule::CreateDoubleToolbox(TToolboxList* list,
                                                                         const QString& caption, double lower,
                                                                         double upper, const QString& units,
                                                                         bool hidden, const QString& key)
{
    return Register(std::make_unique<TDoubleToolbox>(caption, upper, lower, units), list, hidden, key);
}

std::unique_ptr<TDoubleVectorToolbox>
TVeldranInputModule::CreateVectorToolbox(TToolboxList* list, const QString& caption, double lower,
                                         double upper, const QString& units, bool hidden, const QString& key)
{
    // Written out instead of calling Register, which needs a list. Here a null list is allowed,
    // and the flag and key are set either way.
    auto toolbox = std::make_unique<TDoubleVectorToolbox>(caption, upper, lower, units);
    if (list)
        toolbox->SetIndex(Append(list, toolbox.get()));
    toolbox->SetHidden(hidden);
    toolbox->SetKey(key);
    return toolbox;
}

std::unique_ptr<TOptionsToolbox> TVeldranInputModule::CreateOptionsToolbox(TToolboxList* list,
                                                                           const QString& caption,
                                                                           const QStringList* options,
                                                                           bool hidden, const QString& key)
{
    // The options travel as a pointer, not as copied strings, so a caller's own list has to
    // outlive any use the descriptor makes of it; those from GetOptionList last as long as the
    // registry.
    return Register(std::make_unique<TOptionsToolbox>(caption, options), list, hidden, key);
}

std::unique_ptr<TBooleanOptionsToolbox> TVeldranInputModule::CreateBooleanToolbox(TToolboxList* list,
                                                                                  const QString& caption,
                                                                                  bool hidden,
                                                                                  const QString& key)
{
    return Register(std::make_unique<TBooleanOptionsToolbox>(caption), list, hidden, key);
}

std::unique_ptr<TInputDataToolbox> TVeldranInputModule::CreateInputDataToolbox(TToolboxList* list,
                                                                               const QString& caption,
                                                                               bool hidden,
                                                                               const QString& key)
{
    return Register(std::make_unique<TInputDataToolbox>(caption), list, hidden, key);
}

std::unique_ptr<TDateToolbox> TVeldranInputModule::CreateDateToolbox(TToolboxList* list,
                                                                     const QString& caption, bool hidden,
                                                                     const QString& key)
{
    return Register(std::make_unique<TDateToolbox>(caption), list, hidden, key);
}

std::unique_ptr<TDateVectorToolbox> TVeldranInputModule::CreateDateVectorToolbox(TToolboxList* list,
                                                                                 const QString& caption,
                                                                                 bool hidden,
                                                                                 const QString& key)
{
    // The upper limit comes first here too, so the positive number precedes the negative one; the
    // empty string is the units.
    return Register(std::make_unique<TDateVectorToolbox>(caption, 9999999, -9999999, QString()), list, hidden,
                    key);
}

std::unique_ptr<TCustomToolbox>
TVeldranInputModule::CreateCaptionToolbox(TToolboxList* list, const QString& caption, const QString& key)
{
    auto toolbox = std::make_unique<TCustomToolbox>(caption);
    // Appends directly, so no index is stored, yet the caption still takes up a place: with a
    // caption at position 0, the next descriptor gets index 1.
    list->append(toolbox.get());
    toolbox->SetKey(key);
    return toolbox;
}

std::unique_ptr<TOutputParameterToolbox> TVeldranInputModule::CreateOutputToolbox(TToolboxList* list,
                                                                                  const QString& caption,
                                                                                  const QString& units,
                                                                                  const QString& key)
{
    // The key goes in through the constructor, so no SetKey follows. The hidden flag is not
    // touched, which is why Register is not used.
    auto toolbox = std::make_unique<TOutputParameterToolbox>(caption, units, key);
    toolbox->SetIndex(Append(list, toolbox.get()));
    return toolbox;
}

std::unique_ptr<TTimeSeriesToolbox>
TVeldranInputModule::CreateTimeSeriesToolbox(TToolboxList* list, int outputCode, const QString& caption,
                                             const QString& units, const QString& key, bool canAccumulate)
{
    // outputCode is what FindTimeSeriesToolbox later compares. If two descriptors in a list share
    // a code, that search returns only the earlier one.
    auto toolbox = std::make_unique<TTimeSeriesToolbox>(outputCode, caption, units, key);
    toolbox->SetIndex(Append(list, toolbox.get()));
    toolbox->CanAccumulate = canAccumulate;
    return toolbox;
}

// ---- Output sequences ----------------------------------------------------------------

namespace {
// Adds to `out` without clearing it, so successive calls join several lists into one sequence.
// Entries of another type give a null cast and are skipped, as are outputs whose sensitivity flag
// is off.
void CollectOutputs(const TToolboxList* list, std::vector<TOutputParameterToolbox*>& out)
{
    for (TCustomToolbox* t : *list)
        if (auto* output = dynamic_cast<TOutputParameterToolbox*>(t);
            output && output->GetSensitivityEnabled())
            out.push_back(output);
}
} // namespace

std::vector<TOutputParameterToolbox*> TVeldranInputModule::GetSensitivityOutputs() const
{
    std::vector<TOutputParameterToolbox*> out;
    // The order of this list is the order of the result, and within a category the list's own
    // order is kept. Irrigation and time-series outputs are not gathered. The returned pointers
    // own nothing and depend on the registry.
    for (const TToolboxList* list : {GetWaterBalanceOutputs(), GetCropOutputs(), GetPesticideOutputs(),
                                     GetPhosphorusOutputs(), GetNitrateOutputs(), GetSoluteOutputs()})
        CollectOutputs(list, out);
    return out;
}

std::vector<TOutputParameterToolbox*> TVeldranInputModule::GetCustomAnalysisOutputs() const
{
    std::vector<TOutputParameterToolbox*> out;
    // The same sensitivity flag decides here, so switching it off for an output removes it from
    // both analyses.
    for (const TToolboxList* list : {GetWaterBalanceOutputs(), GetCropOutputs(), GetPesticideOutputs(),
                                     GetPhosphorusOutputs(), GetNitrateOutputs()})
        CollectOutputs(list, out);
    return out;
}

TTimeSeriesToolbox* FindTimeSeriesToolbox(const TToolboxList& list, int code)
{
    // A linear search in list order. The type test comes before the code is read, so entries that
    // are not time series are passed over.
    for (TCustomToolbox* t : list)
        if (auto* series = dynamic_cast<TTimeSeriesToolbox*>(t); series && series->OutputCode == code)
            return series;
    return nullptr;
}

QString TimeSeriesName(const TTimeSeriesToolbox& toolbox)
{
    // Without this case the name would end in a stray blank. The units are added as they stand,
    // with no brackets: caption "Runoff" and units "mm" give "Runoff mm".
    if (toolbox.Units.isEmpty())
        return toolbox.GetCaption();
    return toolbox.GetCaption() + QLatin1Char(' ') + toolbox.Units;
}

} // namespace qy
