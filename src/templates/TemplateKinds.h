#pragma once
// The kinds of data template, one row each: the project folder that holds
// them, the template slots of a simulation that link them (the engine's slot
// numbers, EngineInterfaces.h), the pointer's element key and caption, the
// menus that offer them, the factory that makes an entry of the folder, the
// parameters an override may name, the navigator category, the package
// category and the place of the folder in project files, packages and
// commands.
//
// Every place that asks "which folder, which slot, which caption" of a kind
// reads this table: adding a kind is adding its row. The order of the rows is
// the order of the template folders in a project file and of the template
// commands; the slot order (a simulation's child order) and the package
// order are columns of their own, because stored files fix them.

#include "engine/EngineFields.h"
#include "engine/EngineInterfaces.h"
#include "registry/ParameterRegistry.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace qy {

class ITemplateProject;
class TCustomContainerTreeObject;
class TDataContainerTreeObject;

// The folders of a project, in the order the project makes them.
enum class TProjectFolder
{
    ClimateData,
    ImportedData,
    Maps,
    SoilTemplates,
    CropTemplates,
    PesticideTemplates,
    PhosphorusTemplates,
    NitratesTemplates,
    SolutesTemplates,
    ModelOptions,
    RingTankTemplates,
    ClimateChangeScenario,
    TillageTemplates,
    IrrigationTemplates,
    Simulations,
    SensitivityAnalyses,
    BatchConfigurations,
    Count
};
inline constexpr int kProjectFolderCount = static_cast<int>(TProjectFolder::Count);

enum class TTemplateKind
{
    Climate,
    AttachedFile, // imported data, linked through a simulation's attached-file options
    Soil,
    Vegetation,
    Tillage,
    Irrigation,
    Pesticide,
    Phosphorus,
    Nitrate,
    Solutes,
    ModelOptions,
    RingTank,
    ClimateChangeScenario,
    Count
};
inline constexpr int kTemplateKindCount = static_cast<int>(TTemplateKind::Count);
inline constexpr std::size_t KindIndex(TTemplateKind kind)
{
    return static_cast<std::size_t>(kind);
}

// Where a kind's folder element stands in a project file: the data files
// first, then the maps, then the templates; the kinds the program keeps as
// read come after every template folder.
enum class TFileSection
{
    DataFiles,
    Templates,
    Kept
};

// Makes an entry of the kind's folder (null: the program makes none).
using TTemplateFactory = TCustomContainerTreeObject* (*)(ITemplateProject* project,
                                                         TDataContainerTreeObject* folder);

struct TTemplateKindRow
{
    TTemplateKind kind;
    // ---- The folder --------------------------------------------------------------
    TProjectFolder folder;
    const char* folderKey;
    const char* folderCaption;
    const char* category; // the folder's category name; null: none
    int image;            // the folder's image; -1: the default
    const char* extension;
    const char* filter;
    TFileSection section;
    // The category of TProgramManager::RemoveTemplates; -1: none.
    int removalIndex;
    // Whether "New" makes an empty template (else entries come from files).
    bool makesNew;
    TTemplateFactory factory;
    // The entry class follows the vegetation model written in the file.
    bool byVegetationModel;
    // ---- A simulation's pointers -------------------------------------------------------
    int firstSlot; // -1: no simulation links the kind
    // 1: one pointer; kOptionsPerKind: a list of options numbered from 1; 0: none.
    int options;
    int newOptions; // the options a new simulation has
    // The pointer's element key and caption; an option's number follows.
    const char* pointerKey;
    const char* pointerCaption;
    int mode;      // the pointer's mode (kPointer...); of the first option of a list
    int laterMode; // of the later options
    // ---- Menus ----------------------------------------------------------------------------
    // The simulation menu's submenu; an option's number follows.
    const char* menuCaption;
    // The submenu stands at the menu's end, after "Delete simulation(s)".
    bool menuAtEnd;
    // "Set " + this + " for Folder Contents" in a simulation folder's menu
    // (with the option's number for the first three options); null: none.
    const char* folderMenuName;
    // ---- Elsewhere ----------------------------------------------------------------------
    // The parameters an override of the pointer may name; none: no list.
    std::optional<TCategoryId> overrideParameters;
    // The registry's lists of the parameters a template of the kind holds, in
    // the order a sensitivity analysis offers them; empty: none.
    std::span<const TCategoryId> parameterGroups;
    // The engine switch that a linked template turns on; null: none.
    bool TEngineInputs::*useFlag;
    const char* navigatorCategory; // null: none
    const char* packageCategory;   // the entry folder in a package; null: not packaged
    int packageOrder;              // the category's place in a package; -1: none
};

// The rows, in project-file order.
std::span<const TTemplateKindRow> TemplateKinds();

// The look-ups below read the program's table unless given another (a test's).
const TTemplateKindRow& TemplateKindRow(TTemplateKind kind);
// The row of the kind a folder holds; null for a folder of no kind.
const TTemplateKindRow* TemplateKindOfFolder(TProjectFolder folder,
                                             std::span<const TTemplateKindRow> rows = TemplateKinds());
// The row whose slots hold the slot; null for none.
const TTemplateKindRow* TemplateKindOfSlot(int slot,
                                           std::span<const TTemplateKindRow> rows = TemplateKinds());
// The parameter lists of the kinds' templates, in row order (soil,
// vegetation, planting, tillage, ...): the parameters a sensitivity analysis
// may vary.
std::vector<TCategoryId> TemplateParameterGroups(std::span<const TTemplateKindRow> rows = TemplateKinds());
// The kinds a simulation links, in slot order (its child order).
std::vector<const TTemplateKindRow*>
TemplateKindsBySlot(std::span<const TTemplateKindRow> rows = TemplateKinds());
// The packaged kinds, in package order.
std::vector<const TTemplateKindRow*>
PackagedTemplateKinds(std::span<const TTemplateKindRow> rows = TemplateKinds());
// The kind's n-th pointer (from 0): element key and caption ("ptrVegeOption2",
// "Veg Option 2"; a single pointer's key and caption as they stand).
QString PointerKey(const TTemplateKindRow& row, int n);
QString PointerCaption(const TTemplateKindRow& row, int n);
// The text of a numbered column (menu captions): the number follows for a list of options.
QString NumberedText(const TTemplateKindRow& row, const char* text, int n);

// The models of a vegetation template, each a class of its own; the folder of
// vegetation templates makes an entry by the model its file names.
struct TVegetationModelRow
{
    int fileIndex;       // the "ModelType" index of a template file (0 LAI, 1 cover, 2 crop factor)
    const char* choice;  // the choice of the "New" command (numbered fileIndex + 1)
    const char* newName; // the name of a new template
    TTemplateFactory make;
    bool (*holds)(const TCustomContainerTreeObject* entry); // the entry is a template of the model
};
std::span<const TVegetationModelRow> VegetationModels();
// The model of a file index, and of a template; null for none.
const TVegetationModelRow* VegetationModelOfIndex(int fileIndex);
const TVegetationModelRow* VegetationModelOf(const TCustomContainerTreeObject* entry);

// Checks a table: slots from 0 without gaps or overlaps, each folder and
// package place once. One message per fault; empty when sound.
std::vector<QString> CheckTemplateKinds(std::span<const TTemplateKindRow> rows);

} // namespace qy
