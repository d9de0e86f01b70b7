#pragma once
// TCustomFormatTreeObject: the formatted layer every real node builds on.
//
// It gives a node a key (its XML element name), an optional binding to a
// parameter descriptor (whose caption, key and hidden flag it shows),
// comments and modification stamps, font colours and an image, visibility,
// stored and modified flags, a read-only flag, a tag, three handlers, and the
// XML convention by which every node reads and writes its own element.
//
// The XML convention: a node's element is named by the bound descriptor's
// key, else by its own key. Writing adds that element (text = column 1,
// "Checked" for nodes with a check box, then the stamps) when the node is
// stored and saves its own element. Reading looks the element up among the
// parent element's children (the parent element itself when the name is
// empty or the parent bears it; a missing child is created empty), takes its
// text as column 1, reads "Checked" and the stamps and marks the node stored.

#include "core/MenuModel.h"
#include "core/Tools.h"
#include "core/TreeObject.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

namespace qy {

class TCustomToolbox;
class TCustomFormatTreeObject;

// A text of a file that does not convert to the number it should hold.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Reads a decimal integer or throws EConvertError ("'x' is not a valid integer value").
int StrToInt(const QString& text);
// Reads a real number or throws EConvertError ("'x' is not a valid floating point value").
double StrToFloat(const QString& text);

// The message of a text typed for a parameter that is not stored: not a
// number, or (with `range`, e.g. "30 to 100") not a number in that range.
// `current` is what the cell shows, the value that stays.
QString RefusedNumberText(const QString& parameter, const QString& typed, const QString& range,
                          const QString& current);

// ---- XML helpers -----------------------------------------------------------
std::string ToXmlText(const QString& text);
QString FromXmlText(const char* text);

// The attribute's text; empty when the element is null or has no such attribute.
QString ReadXMLAttribute(const pugi::xml_node& element, const QString& name);
// The same for a name in UTF-8 (a literal), which needs no conversion.
QString ReadXMLAttribute(const pugi::xml_node& element, const char* name);
// Sets (adds or replaces) the attribute.
void WriteXMLAttribute(pugi::xml_node element, const QString& name, const QString& text);
// For the first line that holds "<key>": the text between that tag and the
// first "</key>" of the same line; `defaultValue` when that line has no
// closing tag or no line has the opening tag.
QString GetTaggedValue(const QStringList& lines, const QString& key, const QString& defaultValue);

// The child element of that name; a missing child is added empty.
pugi::xml_node FindOrAddChild(pugi::xml_node parent, const QString& name);
// The element a node of element name `name` reads under `parent`: the parent
// itself when the name is empty or the parent bears it, else the child of
// that name (added empty when missing).
pugi::xml_node LookupNodeElement(pugi::xml_node parent, const QString& name);
// True when the element has children and all of them are text.
bool IsTextElement(const pugi::xml_node& element);
// The element's text.
QString ElementText(const pugi::xml_node& element);
// Sets the element's text (an empty text adds nothing).
void SetElementText(pugi::xml_node element, const QString& text);
// Adds an element as the last child of `parent`, or to the document when the
// parent is null.
pugi::xml_node AddElement(pugi::xml_document& document, pugi::xml_node parent, const QString& name);

// ---- Painting data -----------------------------------------------------------
inline constexpr TColor kColourBlack = 0x000000;
inline constexpr TColor kColourSilver = 0xC0C0C0;

struct TPaintFont
{
    TColor colour = kColourBlack;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int size = 0; // points; 0 keeps the view's size
};

// ---- Handlers ------------------------------------------------------------------
using TNodeHandler = std::function<void(TCustomFormatTreeObject*)>;
using TCheckChangeHandler = std::function<void(TCustomFormatTreeObject*, int)>;

class TCustomFormatTreeObject : public TCustomTreeObject
{
public:
    TCustomFormatTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key);
    TCustomFormatTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);
    ~TCustomFormatTreeObject() override;

    // ---- Overrides of the first operations ---------------------------------------
    void SetName(const QString& name) override;
    QString GetColumnText(int column) const override;
    void SetColumnText(int column, const QString& text) override;
    void SetCheckState(int state) override;
    void DisconnectFromTree() override;

    // ---- Operations of this layer -----------------------------------------------
    virtual void SetEnabled(bool enabled);
    virtual bool GetStored() const;
    virtual QString GetSummaryValue() const;
    virtual bool DiffersFromDefault(int column) const;
    virtual bool AnyDiffersFromDefault() const;
    virtual QString GetReportValue() const;
    virtual bool CanEditColumn(int column) const;
    virtual int GetLastEditableColumn() const;
    virtual QString GetExportText() const;
    virtual QString GetValueText() const;
    virtual void MenuItemClick(const TMenuItem& sender);
    virtual int GetImageIndex(int column) const;
    virtual void ReadStamps(const pugi::xml_node& element);
    virtual void WriteStamps(pugi::xml_node element) const;
    virtual void SetStored(bool stored);
    virtual QString GetHint(int x, int y, const THitInfo& hit) const;
    virtual bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const;
    // True when the node's menu at the hit picks the value of its cell (a
    // choice, a month, the linked template): such a menu opens on a left
    // click, as a drop-down list does. Every other menu opens on the right
    // button only. False here.
    virtual bool PicksValueByMenu(const THitInfo& hit) const;
    virtual TPoint GetCellScreenPoint(PTreeNode node, int column) const;
    virtual void SetPaintFont(TPaintFont& font, int column) const;
    virtual bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit);
    virtual void FireChange();
    virtual void AddExportLines(QStringList& lines) const;
    virtual pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent);
    virtual int GetCursor(const THitInfo& hit, int x, int y) const;
    virtual void SetFontColours(TColor captionColour, TColor valueColour);
    virtual void ApplyImageIndex(int imageIndex);
    virtual void SetChangeHandler(const TNodeHandler& handler);
    virtual void UpdateVisibility();
    virtual bool AcceptEditedText(const QString& text, int column);
    virtual void ClearValue();
    virtual void ResetToDefault();
    virtual bool ExecuteOpenAction(int x, int y, const THitInfo& hit);
    virtual pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent);
    virtual void CopyFrom(TCustomFormatTreeObject* source);
    virtual void MakeValueDefault();
    virtual void ClearStored();
    virtual TCustomFormatTreeObject* FindByKey(const QString& key);
    virtual void ExpandParents();
    virtual void AdoptValueAsDefault();
    virtual QString GetChangedParameterText() const;
    // True when the node's in-place editor takes any text; false (the
    // default) makes it a numeric editor that filters its keys.
    virtual bool EditsAsText() const { return false; }
    // The message shown when a text typed into the column is not stored (a
    // number editor refuses letters; a value outside its limits is refused):
    // it names the parameter and, where the node has limits, their range.
    virtual QString GetRefusedEditText(const QString& text, int column) const;

    // ---- Accessors --------------------------------------------------------------------
    const QString& GetKey() const { return m_key; }
    void SetKey(const QString& key) { m_key = key; }
    TCustomToolbox* GetToolbox() const { return m_descriptor; }
    void SetToolbox(TCustomToolbox* descriptor) { m_descriptor = descriptor; }
    // The element name: the descriptor's key when one is bound, else the own key.
    QString GetElementName() const;

    void SetComments(const QString& comments)
    {
        m_comments = comments;
        m_hasComments = !comments.isEmpty();
    }
    const QString& GetComments() const { return m_comments; }
    bool GetHasComments() const { return m_hasComments; }
    void SetModifiedBy(const QString& s) { m_modifiedBy = s; }
    const QString& GetModifiedBy() const { return m_modifiedBy; }
    void SetLastModified(const QString& s) { m_lastModified = s; }
    const QString& GetLastModified() const { return m_lastModified; }
    // Last modified := today as "dd/mm/yyyy".
    void StampLastModified();

    // Stores the flag; true also marks every formatted ancestor.
    void SetModified(bool modified);
    bool GetModified() const { return m_modified; }
    // How many times the node, or a node below it, was marked modified: an
    // owner that clears the flag after work on the node's state compares
    // the count from the start of that work with the count at its end.
    std::uint64_t GetModificationCount() const { return m_modificationCount; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool GetVisible() const { return m_visible; }
    void SetNodeVisible(bool visible);
    bool GetNodeVisible() const;
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool GetReadOnly() const { return m_readOnly; }
    void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }
    void SetImageIndex(int imageIndex) { m_imageIndex = imageIndex; }
    int GetNodeImage() const { return m_imageIndex; }
    TColor GetCaptionColour() const { return m_captionColour; }
    TColor GetValueColour() const { return m_valueColour; }
    void SetSavesOwnElement(bool saves) { m_savesOwnElement = saves; }
    bool GetSavesOwnElement() const { return m_savesOwnElement; }
    void SetConnectable(bool connectable) { m_connectable = connectable; }
    bool GetConnectable() const { return m_connectable; }

    void SetOnChange(const TNodeHandler& handler) { m_onChange = handler; }
    const TNodeHandler& GetOnChange() const { return m_onChange; }
    void SetOnCheckChange(const TCheckChangeHandler& handler) { m_onCheckChange = handler; }
    const TCheckChangeHandler& GetOnCheckChange() const { return m_onCheckChange; }
    void SetOnParameterChange(const TNodeHandler& handler) { m_onParameterChange = handler; }
    const TNodeHandler& GetOnParameterChange() const { return m_onParameterChange; }
    // Calls OnParameterChange with this node when a handler is set.
    void FireParameterChange();

    void FireChangeAndUpdateVisibility()
    {
        FireChange();
        UpdateVisibility();
    }

    // Styles a popup menu with the node's side bar and the given caption.
    void StylePopupMenu(TPopupMenuModel& menu, const QString& caption) const;

protected:
    // Text of the hint over a value: "Modified by: ..", "Last modified: .."
    // each followed by a line feed when the text so far is not empty.
    QString StampHintPrefix() const;
    // " (last modified by who)" or empty.
    QString ChangedStampSuffix() const;

    int m_tag = -1;
    QString m_comments;
    bool m_hasComments = false;
    bool m_savesOwnElement = true;
    int m_imageIndex = -1;
    TNodeHandler m_onChange;
    TColor m_captionColour = kColourBlack;
    TColor m_valueColour = kColourBlack;
    bool m_visible = true;
    bool m_modified = false;
    std::uint64_t m_modificationCount = 0;
    QString m_modifiedBy;
    QString m_lastModified;
    bool m_readOnly = false;
    TCheckChangeHandler m_onCheckChange;
    TNodeHandler m_onParameterChange;
    TCustomToolbox* m_descriptor = nullptr;
    QString m_key;
    bool m_stored = false;
    bool m_connectable = true;
};

// The node's object when it is a formatted object, else null.
TCustomFormatTreeObject* GetFormatTreeObject(const ITreeView* tree, PTreeNode node);

} // namespace qy
