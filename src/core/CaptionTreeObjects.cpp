/*
 * Defines the light container nodes mainly by what they change in the inherited behaviour: which
 * column shows text, whether it can be edited, and how the node meets its XML element. The check
 * and text nodes hold a value of their own, while the caption and the anchor mostly pass an
 * element on to their children. Constructors set the stored flag where a node must be written
 * without having been edited, because the inherited writing generally skips unstored nodes.
 */
#include "CaptionTreeObjects.h"

#include "core/Toolbox.h"

namespace qy {

// ---- TCaptionTreeObject ---------------------------------------------------------

TCaptionTreeObject::TCaptionTreeObject(TCustomContainerTreeObject* parent, const QString& caption)
    : TCaptionTreeObject(parent, caption, QString())
{
}

TCaptionTreeObject::TCaptionTreeObject(TCustomContainerTreeObject* parent, const QString& caption,
                                       const QString& key)
    : TCustomContainerTreeObject(parent, caption, key)
{
    SetCheckType(kCheckTypeNone);
    SetStored(true);
}

QString TCaptionTreeObject::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name;
    return {};
}

bool TCaptionTreeObject::CanEditColumn(int) const
{
    return false;
}

int TCaptionTreeObject::GetLastEditableColumn() const
{
    return 0;
}

bool TCaptionTreeObject::CanShowPopupMenu(TPoint, const THitInfo&) const
{
    return false;
}

void TCaptionTreeObject::SetPaintFont(TPaintFont& font, int) const
{
    font.colour = kColourBlack;
    font.bold = true;
}

// The heading itself adds no line, unlike the inherited version, which puts its own export text
// first.
void TCaptionTreeObject::AddExportLines(QStringList& lines) const
{
    ForEachChild<TCustomContainerTreeObject>(
        [&lines](TCustomContainerTreeObject* c) { c->AddExportLines(lines); });
}

pugi::xml_node TCaptionTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // Without a parent nothing is read and the children are not visited; the anchor falls back to
    // the document's root element in that case.
    if (!parent)
        return {};
    const pugi::xml_node element = m_key.isEmpty() ? parent : FindOrAddChild(parent, m_key);
    ExtractChildren(document, element);
    return element;
}

// ---- TAnchorTreeObject ------------------------------------------------------------

TAnchorTreeObject::TAnchorTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                     const QString& key)
    : TCustomContainerTreeObject(parent, name, key)
{
    SetStored(true);
}

void TAnchorTreeObject::ConnectToTree(ITreeView* tree)
{
    // Borrow the parent's node; the anchor adds none and remembers no view.
    m_tree = nullptr;
    // The node is copied once, so the parent must have been connected first; the inherited
    // ConnectToTree does this by adding its node before it visits the children.
    m_node = m_parent ? m_parent->GetNode() : nullptr;
    ForEachChild<TCustomTreeObject>([tree](TCustomTreeObject* c) { c->ConnectToTree(tree); });
}

void TAnchorTreeObject::UpdateVisibility()
{
    if (GetShowChildren())
        ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->UpdateVisibility(); });
}

pugi::xml_node TAnchorTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element;
    if (parent)
        element = m_key.isEmpty() ? parent : FindOrAddChild(parent, m_key);
    else
        element = document.document_element();
    ExtractChildren(document, element);
    return element;
}

// Writes no text, check state or stamps of the anchor and does not ask for the stored flag. Under
// a parent the element is looked up instead of added, which lets a second anchor of the same name
// write into the first one's element.
pugi::xml_node TAnchorTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    const QString name = GetElementName();
    pugi::xml_node element;
    if (!parent)
        element = AddElement(document, parent, name);
    else
        element = LookupNodeElement(parent, name);
    WriteChildren(document, element);
    return element;
}

// ---- TCheckTreeObject -------------------------------------------------------------

TCheckTreeObject::TCheckTreeObject(TCustomContainerTreeObject* parent, const QString& name)
    : TCustomContainerTreeObject(parent, name, QString())
{
    SetCheckType(kCheckTypeTriState);
    SetSavesOwnElement(false);
}

void TCheckTreeObject::SetChecked(bool ticked)
{
    SetCheckState(ticked ? kCheckStateChecked : kCheckStateUnchecked);
    // Fires even when the state was already the same, and so also for each value ExtractFromXML
    // loads.
    FireParameterChange();
}

pugi::xml_node TCheckTreeObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    if (!m_descriptor || !parent)
        return {};
    const pugi::xml_node element = FindOrAddChild(parent, m_descriptor->GetKey());
    // A text of 0 gives state 0, while 1 or -5 gives state 2, so loading never leaves the box
    // partly ticked. When the conversion throws, the state and the stamps keep their old values.
    SetChecked(StrToInt(ElementText(element)) != 0);
    ReadStamps(element);
    return element;
}

// ---- TTextTreeObject ----------------------------------------------------------------

TTextTreeObject::TTextTreeObject(TCustomContainerTreeObject* parent, const QString& name)
    : TTextTreeObject(parent, name, QString())
{
}

TTextTreeObject::TTextTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key)
    : TCustomContainerTreeObject(parent, name, key)
{
    SetCheckType(kCheckTypeNone);
}

void TTextTreeObject::SetText(const QString& text)
{
    // An equal text returns before the flags are touched, so setting an empty text on a new node
    // does not by itself mark it as stored.
    if (text == m_text)
        return;
    m_text = text;
    SetModified(true);
    SetStored(true);
}

QString TTextTreeObject::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name;
    if (column == 1)
        return m_text.isEmpty() ? QStringLiteral("-") : m_text;
    return {};
}

void TTextTreeObject::SetColumnText(int, const QString& text)
{
    // SetText is virtual; testing here keeps an override from being called for an unchanged text.
    // The column is ignored.
    if (text != m_text)
        SetText(text);
}

bool TTextTreeObject::CanEditColumn(int column) const
{
    return column == 1;
}

int TTextTreeObject::GetLastEditableColumn() const
{
    return 1;
}

bool TTextTreeObject::CanShowPopupMenu(TPoint, const THitInfo&) const
{
    return false;
}

// The text is set first so that the change handler sees the new value. Confirming an unchanged
// text still fires the handler and renews the stamp, though SetText then does nothing.
bool TTextTreeObject::AcceptEditedText(const QString& text, int column)
{
    if (column != 1)
        return false;
    SetText(text);
    FireParameterChange();
    StampLastModified();
    return true;
}

void TTextTreeObject::SetPaintFont(TPaintFont& font, int column) const
{
    TCustomContainerTreeObject::SetPaintFont(font, column);
    // Greys the "-" that GetColumnText shows for an empty text; it comes after the inherited call
    // so that this colour wins.
    if (column == 1 && m_text.isEmpty())
        font.colour = kColourSilver;
}

void TTextTreeObject::AddExportLines(QStringList& lines) const
{
    ForEachChild<TCustomContainerTreeObject>(
        [&lines](TCustomContainerTreeObject* c) { c->AddExportLines(lines); });
}

void TTextTreeObject::CopyFrom(TCustomFormatTreeObject* source)
{
    if (auto* text = dynamic_cast<TTextTreeObject*>(source))
        SetText(text->GetText());
}

// Unlike CopyFrom, sets the text directly: the node becomes stored but is not marked modified, and
// an overridden SetText is not run. The children are not assigned, as the inherited version would
// do.
void TTextTreeObject::Assign(TCustomTreeObject* source)
{
    if (auto* text = dynamic_cast<TTextTreeObject*>(source)) {
        m_text = text->GetText();
        SetStored(true);
    }
}

// ---- THeaderTreeObject ---------------------------------------------------------------

THeaderTreeObject::THeaderTreeObject(TCustomContainerTreeObject* parent, const QStringList* captions,
                                     TCustomToolbox* descriptor)
    : TCustomContainerTreeObject(parent, descriptor), m_captions(captions)
{
    SetStored(true);
}

THeaderTreeObject::THeaderTreeObject(TCustomContainerTreeObject* parent, const QStringList* captions,
                                     const QString& key)
    : TCustomContainerTreeObject(parent, QString(), key), m_captions(captions)
{
    SetStored(true);
}

QString THeaderTreeObject::GetColumnText(int column) const
{
    if (!m_captions || column < 0 || column >= m_captions->size())
        return {};
    return m_captions->at(column);
}

void THeaderTreeObject::SetPaintFont(TPaintFont& font, int) const
{
    font.colour = m_captionColour;
    font.underline = true;
}

// The inherited call clears the flag on this node and its children, so the own flag has to be set
// again after it.
void THeaderTreeObject::ClearStored()
{
    TCustomContainerTreeObject::ClearStored();
    SetStored(true);
}

// Keeps the captions out of the summary, and with them whatever children the row has.
void THeaderTreeObject::GetSummaryText(QStringList&) const {}

// ---- Factories ----------------------------------------------------------------------------

std::unique_ptr<TCaptionTreeObject> CreateCaptionTreeObject(TCustomContainerTreeObject* parent,
                                                         const QString& caption, const QString& key)
{
    // The caller owns the result even though a parent was passed; the parent's Own can take it
    // over.
    return std::make_unique<TCaptionTreeObject>(parent, caption, key);
}

std::unique_ptr<TAnchorTreeObject> CreateAnchorTreeObject(TCustomContainerTreeObject* parent,
                                                       const QString& name, const QString& key)
{
    return std::make_unique<TAnchorTreeObject>(parent, name, key);
}

std::unique_ptr<TTextTreeObject> CreateTextTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                   const QString& key)
{
    auto node = std::make_unique<TTextTreeObject>(parent, name);
    node->SetKey(key);
    return node;
}

std::unique_ptr<THeaderTreeObject> CreateHeaderTreeObject(TCustomContainerTreeObject* parent,
                                                       const QStringList* captions,
                                                       TCustomToolbox* descriptor)
{
    return std::make_unique<THeaderTreeObject>(parent, captions, descriptor);
}

std::unique_ptr<THeaderTreeObject> CreateHeaderTreeObject(TCustomContainerTreeObject* parent,
                                                       const QStringList* captions, const QString& key)
{
    return std::make_unique<THeaderTreeObject>(parent, captions, key);
}

} // namespace qy
