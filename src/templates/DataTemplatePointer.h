#pragma once
// TDataTemplatePointerTreeObject: a simulation's link to one data template of
// one category (climate station, soil, a vegetation option, ...). The
// pointer does not own its template: templates belong to the project's
// category folders. Its children are the simulation's override parameters
// for that template (on the station pointer also the two evaporation nodes),
// which it owns.
// It shows the template's name or the text of its mode, offers the folder's
// templates in a menu, reads and writes its link in the project file and,
// before a run, hands its template with the overrides to the engine.

#include "core/ContainerTreeObject.h"
#include "core/Result.h"

namespace qy {

class ITemplateProject;
class TCustomDataTemplate;
class TDataContainerTreeObject;
class TOverrideParameter;
class TSimulationObject;
struct TSimulationInputs;

// Modes of a pointer.
inline constexpr int kPointerRequired = 0;
inline constexpr int kPointerOptional = 1;
inline constexpr int kPointerUseDefault = 2;
inline constexpr int kPointerNone = 3;

class TDataTemplatePointerTreeObject : public TCustomContainerTreeObject
{
public:
    TDataTemplatePointerTreeObject(TCustomContainerTreeObject* parent, ITemplateProject* project,
                                   const QString& key, const QString& caption,
                                   TDataContainerTreeObject* container, int typeIndex);
    ~TDataTemplatePointerTreeObject() override;

    TCustomDataTemplate* GetDataTemplate() const { return m_template; }
    bool HasDataTemplate() const { return m_template != nullptr; }
    // A template is linked and is not complete.
    bool IsIncomplete() const;
    // Links the template (none unlinks); marks the pointer modified and fires
    // the change handler when the link changes.
    void SetDataTemplate(TCustomDataTemplate* dataTemplate);
    // Links without marking anything or firing handlers (reading a file).
    void LinkTemplateQuietly(TCustomDataTemplate* dataTemplate);
    // Takes the other pointer's link with its override parameters (this
    // pointer's own overrides go) and leaves the other unlinked, without
    // overrides. Marks nothing and fires no handler: an option list closing
    // a gap moves its options this way.
    void TakeLinkFrom(TDataTemplatePointerTreeObject& other);
    void ClearDataTemplate();
    // Links the folder's child at the index (-1 or past the end: none).
    void SelectTemplate(int index);
    void ReleaseTemplate(TCustomDataTemplate* dataTemplate);
    QString GetDataTemplateName() const;

    int GetTemplateType() const { return m_mode; }
    void SetTemplateType(int mode) { m_mode = mode; }
    int GetTypeIndex() const { return m_typeIndex; }
    TDataContainerTreeObject* GetContainer() const { return m_container; }
    void SetContainer(TDataContainerTreeObject* container) { m_container = container; }
    ITemplateProject* GetProject() const { return m_project; }
    TSimulationObject* GetSimulation() const;
    bool GetUsed() const { return m_used; }
    void SetUsed(bool used) { m_used = used; }
    // The text shown without a template: "REQUIRED FIELD!!", "optional", "use default", "None".
    QString GetModeText() const;
    // The menu entry that clears the link: "<Ignore>", "<Use Default Settings>", "<None>".
    QString GetClearingText() const;
    int GetTemplateImageIndex(bool selected) const;
    QString GetTemplateHint(bool withPrompt) const;

    TOverrideParameter* AddOverrideParameter();
    int GetActiveOverrideCount() const;
    // Unbinds the overrides whose node belongs to the template.
    void ForgetTemplateInOverrides(const TCustomDataTemplate* dataTemplate);

    // The template's binding with the pointer's children as overrides; a
    // failure without a template. A failure whose reason the template did
    // not give names the template, the option and the file. Exceptions (the
    // program's faults) pass to the caller.
    TResult ConnectToModel(TSimulationInputs& inputs, int index);

    QString GetColumnText(int column) const override;
    void Assign(TCustomTreeObject* source) override;
    bool CanEditColumn(int) const override { return false; }
    void MenuItemClick(const TMenuItem& sender) override;
    int GetImageIndex(int column) const override;
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    bool PicksValueByMenu(const THitInfo& hit) const override { return CanShowPopupMenu({}, hit); }
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit) override;
    int GetCursor(const THitInfo& hit, int x, int y) const override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;

    // Whether the folder's template is offered by this pointer's menu.
    bool OffersTemplate(const TCustomDataTemplate* dataTemplate) const;

private:
    QString ExpandPath(const QString& path) const;

    TCustomDataTemplate* m_template = nullptr;
    TDataContainerTreeObject* m_container = nullptr;
    int m_mode = kPointerNone;
    ITemplateProject* m_project = nullptr;
    bool m_used = true;
    int m_typeIndex = 0;
};

} // namespace qy
