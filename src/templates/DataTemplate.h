#pragma once
// TCustomDataTemplate: the base of every data template.
//
// A data template is one named set of model inputs of one kind (soil,
// vegetation, tillage, ...; climate and measured-data files) kept in a file
// of its own and shared by any number of simulations. Its children are
// parameter nodes. The base keeps the file state (New, On disk, Missing),
// the lists of parameters without data and of parameters changed from their
// defaults, the names of the simulations that use the template, the status
// and hint texts, the template file's writer and reader, the template's
// entry in the project file, and the value getters through which each kind
// copies its values into the engine, honouring a simulation's overrides and
// a running sensitivity analysis.

#include "core/FileTreeObject.h"
#include "core/Formats.h"
#include "core/Result.h"
#include "templates/TemplateMenu.h"

#include <QStringList>
#include <variant>
#include <vector>

// A parameter node of a template: the member m_<Name> that names it and its
// accessor Get<Name>Node(). The node is owned by the node it is made under
// (the template or a choice). The template's row table says how it is made,
// shown, checked and bound.
#define QY_TEMPLATE_NODE(Kind, Name)                                                                         \
public:                                                                                                      \
    Kind* Get##Name##Node() const                                                                            \
    {                                                                                                        \
        return m_##Name;                                                                                     \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Kind* m_##Name = nullptr;

namespace qy {

class ITemplateProject;
struct TSimulationInputs;
class TVeldranInputModule;
class TDataContainerTreeObject;
class TOverrideParameter;
class TIntTreeObject;
class TOptionsMenuTreeObject;
class TBooleanMenuTreeObject;
class TDayMonthTreeObject;
class TDateArrayTreeObject;
template <class T> class TOptValueTreeObject;
template <class T> class TOptVectorTreeObject;

// The children of a template pointer, among them its override parameters.
using TOverrideList = std::vector<TCustomTreeObject*>;

struct TDayMonth;
struct TDatedAmounts;
struct TLayerInput;
class TScatterValues;

// One input of a template as its row table declares it: the node, whether
// binding copies it in the template's present state, and where it lands in
// the record last given to ListInputs (none: the row copies nothing).
struct TTemplateInput
{
    TCustomFormatTreeObject* Node = nullptr;
    bool Bound = false;
    std::variant<std::monostate, const double*, const int*, const bool*, const TDayMonth*,
                 const TDatedAmounts*, const std::vector<double>*, const TLayerInput*,
                 const TScatterValues*>
        Field;
};

enum class TTemplateFileState
{
    New,
    OnDisk,
    Missing
};

class TCustomDataTemplate : public TFileTreeObject
{
public:
    TCustomDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TCustomDataTemplate() override;

    // ---- Tree-object operations ------------------------------------------------------
    // Column 0: the name, or the file reference as stored when the name is empty.
    QString GetColumnText(int column) const override;
    // Adds the node at the top level of the tree (the navigator's panel), then the children.
    void ConnectToTree(ITreeView* tree) override;
    bool EditsAsText() const override { return true; }
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    bool CanConnectFilteredToTree(const QString& filter) const override;
    bool AcceptsFilter(const QString& filter) const override;
    void GetActiveCount(TFilterCounts& counts) override;
    // Expanded while active simulations use the template, else collapsed.
    TOptimiseAction GetOptimiseAction() const override;
    void GetObjectCount(TFilterCounts& counts) override;
    void Assign(TCustomTreeObject* source) override;
    bool CanEditColumn(int column) const override { return column == -1; }
    bool AcceptEditedText(const QString& text, int column) override;
    void ResetToDefault() override;
    void MakeValueDefault() override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    // Reads the entry and, when `load` is set, the template file.
    pugi::xml_node ReadProjectEntry(pugi::xml_document& document, pugi::xml_node element, bool load) override;
    QString GetDescription() const override { return GetColumnText(0); }

    // ---- Operations of the templates -----------------------------------------------------
    // Empties both lists; kinds then check every relevant parameter node.
    virtual void UpdateParameterLists();
    // Reaction to any edit of a parameter node.
    virtual void OnParameterChange();
    virtual bool LoadXMLTemplate(const QString& path);
    virtual bool SaveXMLTemplate(const QString& path);
    virtual void UpdateParameterVisibility() {}
    virtual bool IsComplete() const;
    // Why the template is not complete, in one line naming its file and what
    // is wrong (a missing file, parameters without data or in error); empty
    // when it is complete.
    virtual QString GetProblemText() const;
    virtual QString GetStatusText(bool withDoubleClickLine) const;
    // Copies the template's values into the simulation's input record (in the
    // main thread); the base copies nothing. A failure says why, naming the
    // template, the parameter and the file (BindFailure).
    virtual TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides);
    // The failure of binding: "The template "<name>" (file <file>) cannot be
    // bound to the model: its parameter "<parameter>" <problem>." (without a
    // parameter: ": <problem>.").
    TResult BindFailure(const TCustomFormatTreeObject* parameter, const QString& problem) const;
    // The inputs of the template's row table, their fields in `inputs` (for
    // option `index` where the template fills one of a list); empty for kinds
    // without a table.
    virtual std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const;

    // ---- Project, folder, file --------------------------------------------------------------
    ITemplateProject* GetProject() const { return m_project; }
    void SetProject(ITemplateProject* project) { m_project = project; }
    // The registry's descriptors through the project (null without a project).
    TVeldranInputModule* GetParameterDescriptors() const;
    TDataContainerTreeObject* GetDataContainer() const;
    bool OpenTemplateFile(const QString& path) { return LoadXMLTemplate(path); }
    // The stored reference expanded with the program directory, ready to open.
    QString ExpandPath(const QString& storedPath) const;
    QString GetExpandedFileName() const { return ExpandPath(GetFileName()); }

    int GetKindImageIndex() const { return m_kindImageIndex; }
    const QString& GetRootName() const { return m_rootName; }
    TTemplateFileState GetFileState() const;
    bool GetFilePresent() const { return m_filePresent; }
    bool GetNotYetSaved() const { return m_notYetSaved; }
    // The template names a file whose values it does not hold: the project
    // entry was read without the file, or the last read of the file failed.
    // Its values are then no one's, and it is never offered for saving over
    // that file.
    bool GetFileUnread() const { return m_fileUnread; }

    // ---- Saving -------------------------------------------------------------------------------
    // `byUser`: a user command started the save (notice after success).
    bool SaveTemplate(bool byUser);
    bool SaveTemplateAs(bool byUser);
    // The menu commands "Use these parameter values as the default values" and
    // "Reset all parameter values to their default values" (asked first).
    bool UseValuesAsDefaults();
    bool ResetAllToDefaults();
    void RequestRemoval() { m_removalRequest = true; }
    bool CanBeRemoved() const { return m_removalRequest; }
    // "Save template" can be chosen: the template is modified and its file exists.
    bool CanSaveTemplate() const;

    // ---- The row's menu -----------------------------------------------------------------------
    // The entries of the template's menu, top to bottom.
    virtual TTemplateMenuEntries GetMenuEntries() const;
    // Runs a command of the menu that needs no window; false for the ones
    // the window runs (duplicating, renaming) and for unknown ones.
    virtual bool ExecuteMenuCommand(TTemplateCommand command);
    // Fills the menu from the entries (every tag -1); a click runs the entry's
    // command through ExecuteMenuCommand. The navigator asks for it on a
    // right-click only, so the left button never opens it in any tree.
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit) override;

    // ---- Lists ----------------------------------------------------------------------------------
    const QStringList& GetNoDataList() const { return m_noDataList; }
    const QStringList& GetChangedList() const { return m_changedList; }
    const QStringList& GetActiveList() const { return m_activeList; }
    const QStringList& GetInactiveList() const { return m_inactiveList; }
    // A simulation linked to the template adds its name (ticked: ACTIVE list).
    void RegisterSimulation(const QString& name, bool active);
    void ClearSimulationLists();
    bool IsUsedBySimulations() const { return !m_activeList.isEmpty() || !m_inactiveList.isEmpty(); }
    void CheckParameter(const TCustomFormatTreeObject* node);

    // ---- Hints ------------------------------------------------------------------------------------
    // Areas of the navigator row, by the codes of the hit test.
    enum TNavigatorArea
    {
        AreaNone = 0,
        AreaModified = 1,
        AreaComments = 2,
        AreaStatus = 3,
        AreaChanged = 4,
        AreaName = 5,
        AreaFile = 6,
        AreaUsage = 7,
        AreaKindImage = 8
    };
    // The hint of an area of the row (the missing-file hint for every area of a missing template).
    QString GetAreaHint(int area) const;
    // "Data Template is Missing: " + file reference.
    QString GetMissingHint() const;
    QString GetUsageHint() const;
    QString GetChangedParametersHint() const;
    QString GetNoDataHint() const;
    QString GetFileHint() const;

    // ---- Value getters ----------------------------------------------------------------------------
    // The first ticked override of the node in the list (null when none).
    static TOverrideParameter* FindActiveOverride(const TCustomFormatTreeObject* node,
                                                  const TOverrideList* overrides);
    static double GetDoubleValue(const TOptValueTreeObject<double>* node, const TOverrideList* overrides);
    static int GetOptIntValue(const TOptValueTreeObject<int>* node, const TOverrideList* overrides);
    static int GetIntegerValue(const TIntTreeObject* node, const TOverrideList* overrides);
    static std::vector<double> GetLayerValues(const TOptVectorTreeObject<double>* node,
                                              const TOverrideList* overrides);
    static int GetOptionIndex(const TOptionsMenuTreeObject* node, const TOverrideList* overrides);
    static int GetDayValue(const TDayMonthTreeObject* node, const TOverrideList* overrides);
    static int GetMonthValue(const TDayMonthTreeObject* node, const TOverrideList* overrides);
    static bool GetBooleanValue(const TBooleanMenuTreeObject* node, const TOverrideList* overrides);
    static void CopyDates(const TDateArrayTreeObject* node, std::vector<double>& dates);
    static void CopyDatesAndValues(const TDateArrayTreeObject* node, std::vector<double>& dates,
                                   std::vector<double>& values);

protected:
    // Registers OnParameterChange as the change handler of the template and of
    // every node below it.
    void RegisterChangeHandlers();
    // The status lines before the double-click line.
    virtual QStringList GetStatusLines() const;
    QString JoinStatusText(QStringList lines, bool withDoubleClickLine, const QString& doubleClickText) const;
    // A kind's own data beyond its parameter nodes, kept as attributes of the
    // template's element in its file: written after the nodes, read after them
    // (only when the element has parameter nodes).
    virtual void WriteOwnAttributes(pugi::xml_node /*element*/) const {}
    virtual void ReadOwnAttributes(const pugi::xml_node& /*element*/) {}
    // What a save writes inside the template's element: the parameter nodes in
    // their order, then the kind's own attributes. Kinds that keep more (linked
    // series, their own copies) write it here; the save around it is shared.
    virtual void WriteTemplateBody(pugi::xml_document& document, pugi::xml_node element) const;

    int m_kindImageIndex = -1;
    QString m_rootName;
    ITemplateProject* m_project = nullptr;
    bool m_removalRequest = false;
    bool m_filePresent = false;
    // Why the last read of the template file stopped part way (a value that
    // is not a number); empty when it was read whole.
    QString m_readError;
    bool m_notYetSaved = true;
    bool m_fileUnread = false;
    QString m_notSavedCaption = QStringLiteral("FILE NOT SAVED!");
    QStringList m_noDataList;
    QStringList m_changedList;
    QStringList m_activeList;
    QStringList m_inactiveList;
};

} // namespace qy
