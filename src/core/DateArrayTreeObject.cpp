/*
 * Converts a list of dates with optional values to and from nested comma text. SetText is the way
 * in for both the XML element and the editor's lines, and GetText is the way out for both. Values
 * is either empty or parallel to Dates, and the stored flag decides whether an element is written.
 */
#include "DateArrayTreeObject.h"

#include "core/Notifier.h"
#include "core/TreeViewPort.h"

namespace qy {

TDateArrayTreeObject::TDateArrayTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
    : TCustomFormatTreeObject(parent, descriptor)
{
    // A new sequence writes no element until a date is read or its element is found in a file.
    SetStored(false);
}

TDateArrayTreeObject::~TDateArrayTreeObject() = default;

QString TDateArrayTreeObject::GetText() const
{
    // Values appear only when there is one per date. A pair is joined first and then quoted by the
    // outer join, as in "01/05/2020,5","02/05/2020,0".
    const bool paired = Values.size() == Dates.size();
    QStringList items;
    for (std::size_t i = 0; i < Dates.size(); ++i) {
        if (paired)
            items << JoinCommaText({FormatDate(Dates[i]), FormatGeneral(Values[i])});
        else
            items << FormatDate(Dates[i]);
    }
    return JoinCommaText(items);
}

void TDateArrayTreeObject::SetText(const QString& text)
{
    const QStringList entries = SplitCommaText(text);
    std::vector<TDateTime> dates;
    std::vector<double> values;
    dates.reserve(static_cast<std::size_t>(entries.size()));
    values.reserve(static_cast<std::size_t>(entries.size()));
    // Entries without a value get 0 to keep the lists parallel: 01/05/2020,"02/05/2020,3.5" gives
    // the values 0 and 3.5. If no entry has a second item, the zeros are dropped.
    bool anyValue = false;
    for (const QString& entry : entries) {
        const QStringList items = SplitCommaText(entry);
        const std::optional<TDateTime> date = items.isEmpty() ? std::nullopt : ParseDate(items[0]);
        if (!date) {
            ShowWarning(entry +
                        QStringLiteral(" is not a valid entry, and therefore wont be stored by Quillaby.\n") +
                        QStringLiteral("(Remember to use \"dd/mm/yyyy\" format)"));
            continue;
        }
        dates.push_back(*date);
        if (items.size() >= 2) {
            values.push_back(ParseDouble(items[1]).value_or(0.0));
            anyValue = true;
        } else {
            values.push_back(0.0);
        }
    }
    if (!anyValue)
        values.clear();
    Dates = std::move(dates);
    Values = std::move(values);
    // Only raises the flag; text without a valid date leaves it as it was.
    if (!Dates.empty())
        SetStored(true);
}

QString TDateArrayTreeObject::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name;
    if (column == 1)
        return QString::number(Dates.size()) + QStringLiteral(" dates <dble-click to edit>");
    return {};
}

bool TDateArrayTreeObject::ExecuteOpenAction(int, int, const THitInfo&)
{
    // The tree showing the node opens the editor.
    ITreeView* tree = GetTree();
    if (!tree)
        return false;
    try {
        if (!tree->EditDateSequence(*this))
            return false;
        // Set before the handler is called, so the handler already finds the node modified.
        SetModified(true);
        FireParameterChange();
        return true;
    } catch (...) {
        ShowErrorMessage(QStringLiteral("There was an error in editing the date sequence."));
        return false;
    }
}

pugi::xml_node TDateArrayTreeObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    const pugi::xml_node element = LookupNodeElement(parent, GetElementName());
    // A missing element leaves the current dates untouched, while one without text empties both
    // lists.
    if (!element)
        return parent;
    SetText(IsTextElement(element) ? ElementText(element) : QString());
    ReadStamps(element);
    // SetText does this only when it read a date; here an empty element counts as stored too, so
    // it is written again on saving.
    SetStored(true);
    return element;
}

pugi::xml_node TDateArrayTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    if (!GetStored() || !m_savesOwnElement)
        return parent;
    pugi::xml_node element = AddElement(document, parent, GetElementName());
    SetElementText(element, GetText());
    WriteStamps(element);
    return element;
}

std::unique_ptr<TDateArrayTreeObject> CreateDateArrayTreeObject(TCustomContainerTreeObject* parent,
                                                             TCustomToolbox* descriptor)
{
    return std::make_unique<TDateArrayTreeObject>(parent, descriptor);
}

} // namespace qy
