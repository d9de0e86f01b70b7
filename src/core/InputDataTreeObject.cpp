/*
 * Keeps a table of four-number points as child rows of a tree node and moves it between the tree
 * view, a text summary and XML. A new number in the count row, a copy from another table and a
 * read from XML all resize the table through SetCount, and the last two then fill in the values
 * point by point. The table owns its points through raw pointers, and their order in m_points is
 * the order in which they are summarised and written.
 */
#include "InputDataTreeObject.h"

#include "core/Formats.h"
#include "core/Toolbox.h"

#include <algorithm>

namespace qy {

// ---- Data point ---------------------------------------------------------------------------

TXYZPointTreeObject::TXYZPointTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
    : TCustomFormatTreeObject(parent, descriptor)
{
    // The setters go through SetAt, so a point counts as stored and modified from its
    // construction, with all four values 0.
    SetCheckType(kCheckTypeNone);
    SetX(0);
    SetY(0);
    SetZ(0);
    SetW(0);
    SetKey(QStringLiteral("Data"));
}

TXYZPointTreeObject::~TXYZPointTreeObject() = default;

// The index is not checked, so callers must pass 0 to 3. The flags are set even when the value
// stays the same.
void TXYZPointTreeObject::SetAt(int i, double v)
{
    m_values[static_cast<std::size_t>(i)] = v;
    SetModified(true);
    SetStored(true);
}

QString TXYZPointTreeObject::GetColumnText(int column) const
{
    if (column == 0)
        return m_name;
    if (column != 1)
        return {};
    return FormatNumber7(m_values[0]) + QStringLiteral(", ") + FormatNumber7(m_values[1]) +
           QStringLiteral(", ") + FormatNumber7(m_values[2]) + QStringLiteral(", ") +
           FormatNumber7(m_values[3]);
}

void TXYZPointTreeObject::SetColumnText(int, const QString&) {}

bool TXYZPointTreeObject::CanEditColumn(int column) const
{
    return column >= 1 && column <= 4;
}

int TXYZPointTreeObject::GetLastEditableColumn() const
{
    return 3;
}

bool TXYZPointTreeObject::AcceptEditedText(const QString&, int)
{
    return false;
}

void TXYZPointTreeObject::SetPaintFont(TPaintFont& font, int column) const
{
    font.colour = column == 0 ? m_captionColour : m_valueColour;
    font.bold = false;
}

// ---- Data table ---------------------------------------------------------------------------

TInputDataTreeObject::TInputDataTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
    : TCustomContainerTreeObject(parent, descriptor)
{
    m_dataCount = AddChild(std::make_unique<TIntTreeObject>(this, QStringLiteral("Data count"), QString(), 0));
    // This runs when the count row fires a parameter change, as it does after an accepted edit.
    // TIntTreeObject::SetValue does not fire one itself, so SetCount can write the row without
    // starting a second resize.
    m_dataCount->SetOnParameterChange([this](TCustomFormatTreeObject*) { DataCountChanged(); });
    // The caption row gets the address of m_captions, the same list that GetCaptions hands out for
    // changing.
    m_captionsNode = AddChild(std::make_unique<THeaderTreeObject>(this, &m_captions, QStringLiteral("Captions")));
    m_captionsNode->SetStored(true);
}

TInputDataTreeObject::~TInputDataTreeObject()
{
    // The loop works on a copy with m_points already empty, so GetCount gives 0 and GetPoint gives
    // null while the points are being deleted. The last point goes first, as in SetCount.
    const std::vector<TXYZPointTreeObject*> points = m_points;
    m_points.clear();
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        delete *it;
}

TXYZPointTreeObject* TInputDataTreeObject::GetPoint(int index) const
{
    // An index out of range gives null here. The inline GetX to SetW use the index as it is, so
    // their callers must keep it between 0 and GetCount() - 1.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_points[Idx(index)];
}

void TInputDataTreeObject::SetCount(int count)
{
    count = std::max(count, 0);
    // Growing from 3 to 5 keeps the first three points and appends two zeroed ones. An in-place
    // edit still open in the tree is ended before any row is added.
    if (count > GetCount()) {
        const bool connected = IsConnected();
        if (connected && m_tree->IsEditing())
            m_tree->EndEditNode();
        if (connected)
            m_tree->BeginUpdate();
        while (GetCount() < count) {
            auto* point = new TXYZPointTreeObject(this, nullptr);
            m_points.push_back(point);
            // A new point takes the change handler the table has at this moment.
            point->SetOnParameterChange(GetOnParameterChange());
            if (connected)
                point->ConnectToTree(m_tree);
        }
        if (connected)
            m_tree->EndUpdate();
    }
    // Shrinking from 5 to 3 removes index 4, then index 3, and the first three keep their values.
    // Each pointer leaves m_points before its point is deleted, so the vector holds no dangling
    // entry meanwhile.
    while (GetCount() > count) {
        TXYZPointTreeObject* point = m_points.back();
        m_points.pop_back();
        delete point; // deletes its tree node and leaves the child list
    }
    // Value and default are set alike, so the count row does not show up as changed from its
    // default after a resize.
    m_dataCount->SetValue(count);
    m_dataCount->SetDefaultValue(count);
    SetStored(count > 0);
}

void TInputDataTreeObject::DataCountChanged()
{
    // The resize comes first, so that whoever handles the table's change finds the new number of
    // points.
    SetCount(m_dataCount->GetValue());
    FireParameterChange();
}

QString TInputDataTreeObject::GetColumnText(int column) const
{
    if (column == 0)
        return m_name;
    if (column == 1)
        return QStringLiteral("<double-click to edit>");
    return {};
}

void TInputDataTreeObject::ConnectToTree(ITreeView* tree)
{
    // The table's own node must exist before the children connect beneath it, and the expanded
    // state is restored once those rows are there.
    AddContainerNode(tree);
    ForEachChild<TCustomTreeObject>([tree](TCustomTreeObject* c) { c->ConnectToTree(tree); });
    RestoreExpanded();
}

void TInputDataTreeObject::GetSummaryText(QStringList& lines) const
{
    if (!IsConnected() || !m_tree->GetVisible(m_node))
        return;
    const int n = m_dataCount->GetValue();
    const QString stars = QStringLiteral("   ") + QString(39, QLatin1Char('*'));
    lines << QStringLiteral("   ") + GetColumnText(0) + QStringLiteral("   (") + QString::number(n) +
                 QStringLiteral(" points)");
    lines << stars;
    // Entry 0 is the caption of column 0, which has no value in the lines below, so it is left
    // out.
    lines << QStringLiteral("   ") + JoinCommaText(m_captions.mid(1));
    int more = 0;
    for (int j = 0; j < n && j < GetCount(); ++j) {
        // The first 20 points are listed and the rest only counted: 23 points give 20 lines and
        // "...plus 3 more datapoints".
        if (j >= 20) {
            ++more;
            continue;
        }
        const TXYZPointTreeObject* p = m_points[Idx(j)];
        lines << QStringLiteral("   ") + JoinCommaText({FormatNumber1(p->GetX()), FormatNumber1(p->GetY()),
                                                        FormatNumber1(p->GetZ()), FormatNumber1(p->GetW())});
    }
    if (more > 0)
        lines << QStringLiteral("   ...plus ") + QString::number(more) + QStringLiteral(" more datapoints");
    lines << stars;
}

void TInputDataTreeObject::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TInputDataTreeObject*>(source);
    if (!other)
        return;
    // The count is matched first, because the setters below need an existing point at each index.
    // Captions are not copied.
    SetCount(other->GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        SetX(i, other->GetX(i));
        SetY(i, other->GetY(i));
        SetZ(i, other->GetZ(i));
        SetW(i, other->GetW(i));
    }
    // SetCount has cleared the stored flag if the source was empty, so it is set again here.
    SetStored(true);
    SetModified(true);
}

pugi::xml_node TInputDataTreeObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    const pugi::xml_node element = LookupNodeElement(parent, GetElementName());
    if (!element)
        return {};
    ReadStamps(element);
    // A "Count" that is unreadable or negative ends the read and leaves the present points as they
    // are.
    const long long count = ParseInteger(ReadXMLAttribute(element, "Count")).value_or(-1);
    if (count < 0)
        return {};
    // Only "Data" children are points, at most "Count" of them.
    std::vector<pugi::xml_node> data;
    // The number of points comes from the children found, with "Count" as the upper bound: "Count"
    // 3 with five children reads three, and "Count" 5 with three children also gives three.
    for (pugi::xml_node c = element.child("Data"); c && static_cast<long long>(data.size()) < count;
         c = c.next_sibling("Data"))
        data.push_back(c);
    SetStored(true);
    // SetCount has the last word on the stored flag, so a table read with no points ends up not
    // stored.
    SetCount(static_cast<int>(data.size()));
    for (std::size_t i = 0; i < data.size(); ++i) {
        TXYZPointTreeObject* p = m_points[i];
        p->SetX(StrToFloat(ReadXMLAttribute(data[i], "x")));
        p->SetY(StrToFloat(ReadXMLAttribute(data[i], "y")));
        p->SetZ(StrToFloat(ReadXMLAttribute(data[i], "z")));
        const QString a = ReadXMLAttribute(data[i], "a");
        // Without a text in "a" the fourth value is left alone, which is 0 for a point just
        // created.
        if (!a.isEmpty())
            p->SetW(StrToFloat(a));
    }
    return element;
}

// The result tells whether a handler was there to take the action.
bool TInputDataTreeObject::ExecuteOpenAction(int, int, const THitInfo&)
{
    if (!OnOpen)
        return false;
    OnOpen(this);
    return true;
}

pugi::xml_node TInputDataTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = AddOwnElement(document, parent);
    if (!element)
        return {};
    // A table that is not stored still gets its element, but without "Count" or points, and
    // ExtractFromXML leaves its points unchanged on such an element.
    if (GetStored()) {
        WriteXMLAttribute(element, QStringLiteral("Count"), QString::number(GetCount()));
        WriteStamps(element);
        for (const TXYZPointTreeObject* p : m_points) {
            pugi::xml_node d = element.append_child("Data");
            WriteXMLAttribute(d, QStringLiteral("x"), FormatNumber7(p->GetX()));
            WriteXMLAttribute(d, QStringLiteral("y"), FormatNumber7(p->GetY()));
            WriteXMLAttribute(d, QStringLiteral("z"), FormatNumber7(p->GetZ()));
            WriteXMLAttribute(d, QStringLiteral("a"), FormatNumber7(p->GetW()));
        }
    }
    return element;
}

std::unique_ptr<TInputDataTreeObject> CreateInputDataTreeObject(TCustomContainerTreeObject* parent,
                                                             TCustomToolbox* descriptor)
{
    return std::make_unique<TInputDataTreeObject>(parent, descriptor);
}

} // namespace qy
