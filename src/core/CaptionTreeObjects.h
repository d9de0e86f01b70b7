#pragma once
// Small node kinds that hold no numeric parameter: a heading (caption), an
// invisible grouping root (anchor), a node whose check box is its value
// (check), a node holding one editable text (text) and a row of column
// captions above a table (header). All are containers.

#include "core/ContainerTreeObject.h"

#include <stdexcept>

namespace qy {

// A heading: stored, not editable, painted black and bold.
class TCaptionTreeObject : public TCustomContainerTreeObject
{
public:
    TCaptionTreeObject(TCustomContainerTreeObject* parent, const QString& caption);
    TCaptionTreeObject(TCustomContainerTreeObject* parent, const QString& caption, const QString& key);

    QString GetColumnText(int column) const override;
    bool CanEditColumn(int column) const override;
    int GetLastEditableColumn() const override;
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    void SetPaintFont(TPaintFont& font, int column) const override;
    void AddExportLines(QStringList& lines) const override;
    // Reads nothing itself: the children read from the element named by the
    // own key (the parent element itself when the key is empty).
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
};

// A grouping root with no node of its own: its children appear directly
// under the anchor's parent node (or at the root), and their elements go
// into one shared element. Several anchors with one key share one element.
class TAnchorTreeObject : public TCustomContainerTreeObject
{
public:
    TAnchorTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key);

    void ConnectToTree(ITreeView* tree) override;
    void UpdateVisibility() override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
};

// A node with a (tri-state) check box whose state is its value. It does not
// save its own element.
class TCheckTreeObject : public TCustomContainerTreeObject
{
public:
    TCheckTreeObject(TCustomContainerTreeObject* parent, const QString& name);

    // Ticks (state 2) or clears (0), then calls OnParameterChange.
    void SetChecked(bool ticked);
    bool GetChecked() const { return GetCheckState() == kCheckStateChecked; }

    // With a descriptor: the element's text as an integer (not 0 ticks).
    // Throws EConvertError on a text that is not an integer.
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
};

// A node holding one editable text, shown (and saved) as "-" when empty.
class TTextTreeObject : public TCustomContainerTreeObject
{
public:
    TTextTreeObject(TCustomContainerTreeObject* parent, const QString& name);
    TTextTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key);

    // A changed text (case-sensitive) is stored and marks the node modified and stored.
    virtual void SetText(const QString& text);
    const QString& GetText() const { return m_text; }

    QString GetColumnText(int column) const override;
    void SetColumnText(int column, const QString& text) override;
    bool CanEditColumn(int column) const override;
    int GetLastEditableColumn() const override;
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    bool AcceptEditedText(const QString& text, int column) override;
    bool EditsAsText() const override { return true; }
    void SetPaintFont(TPaintFont& font, int column) const override;
    void AddExportLines(QStringList& lines) const override;
    void CopyFrom(TCustomFormatTreeObject* source) override;
    void Assign(TCustomTreeObject* source) override;

private:
    QString m_text;
};

// A row of column captions; the list belongs to the creator and must outlive
// the node. Always stored.
class THeaderTreeObject : public TCustomContainerTreeObject
{
public:
    THeaderTreeObject(TCustomContainerTreeObject* parent, const QStringList* captions,
                      TCustomToolbox* descriptor);
    THeaderTreeObject(TCustomContainerTreeObject* parent, const QStringList* captions, const QString& key);

    QString GetColumnText(int column) const override;
    void SetPaintFont(TPaintFont& font, int column) const override;
    void ClearStored() override;
    void GetSummaryText(QStringList& lines) const override;

private:
    const QStringList* m_captions;
};

std::unique_ptr<TCaptionTreeObject> CreateCaptionTreeObject(TCustomContainerTreeObject* parent,
                                                         const QString& caption, const QString& key);
std::unique_ptr<TAnchorTreeObject> CreateAnchorTreeObject(TCustomContainerTreeObject* parent,
                                                       const QString& name, const QString& key);
std::unique_ptr<TTextTreeObject> CreateTextTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                   const QString& key);
std::unique_ptr<THeaderTreeObject> CreateHeaderTreeObject(TCustomContainerTreeObject* parent,
                                                       const QStringList* captions,
                                                       TCustomToolbox* descriptor);
std::unique_ptr<THeaderTreeObject> CreateHeaderTreeObject(TCustomContainerTreeObject* parent,
                                                       const QStringList* captions, const QString& key);

} // namespace qy
