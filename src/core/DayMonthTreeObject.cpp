/*
 * Implements a tree node whose current and default dates are each held as day, month and a day of
 * year derived from them. The setters fit their input to the calendar, recompute the day of year
 * with DayOfYear2000 and, for the current date alone, mark the node modified and stored. Loading,
 * Assign and MakeValueDefault write the fields directly, so they must keep the three in step
 * themselves. Since a day is clamped against the month already held, code that sets both sets the
 * month first, unless the day fits every month.
 */
#include "DayMonthTreeObject.h"

#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/Toolbox.h"
#include "core/Tools.h"

#include <algorithm>

namespace qy {

namespace {
// A leap year, so 29 February is a valid date and 1 March is day 61, not 60.
constexpr int kYear = 2000;

bool ValidMonth(int month)
{
    return month >= 1 && month <= 12;
}

// A day within the month of the year 2000.
int ClampDay(int day, int month)
{
    // std::clamp requires an upper bound not below the lower one, so the month must already be
    // valid.
    return std::clamp(day, 1, DaysInMonth(kYear, month));
}

// The clamping of a month change: 30-day months and February (28).
int ClampDayForMonth(int day, int month)
{
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30)
        return 30;
    // Stricter than ClampDay, which would let 29 February stand: moving from 31 January to
    // February gives the 28th, yet SetDay(29) is accepted afterwards.
    if (month == 2 && day > 28)
        return 28;
    return ClampDay(day, month);
}

// Counts on from 1 January, so 60 gives 29 February. The decoded year is dropped.
void DayMonthOf(int dayOfYear, int& day, int& month)
{
    int year;
    DecodeDate(EncodeDate(kYear, 1, 1) + dayOfYear - 1, year, month, day);
}
} // namespace

int TDayMonthTreeObject::DayOfYear2000(int month, int day)
{
    // The difference is 0 for 1 January, hence the 1 added: 1 March lies 60 days later and becomes
    // 61.
    return static_cast<int>(EncodeDate(kYear, month, day) - EncodeDate(kYear, 1, 1)) + 1;
}

TDayMonthTreeObject::TDayMonthTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
    : TCustomContainerTreeObject(parent, descriptor)
{
    SetImageIndex(2);
    // A new node counts as not stored until a setter changes the date, or a load or an Assign from
    // a stored node marks it.
    SetStored(false);
}

TDayMonthTreeObject::~TDayMonthTreeObject() = default;

void TDayMonthTreeObject::SetDay(int day)
{
    // Clamped before the comparison, so asking for 31 in a February that already stands at 29 is
    // no change and leaves the marks alone.
    day = ClampDay(day, m_month);
    if (day == m_day)
        return;
    m_day = day;
    m_dayOfYear = DayOfYear2000(m_month, m_day);
    SetModified(true);
    SetStored(true);
}

void TDayMonthTreeObject::SetMonth(int month)
{
    if (!ValidMonth(month) || month == m_month)
        return;
    m_month = month;
    // The old day may not exist in the new month: 31 January moved to April becomes 30 April, day
    // of year 121.
    m_day = ClampDayForMonth(m_day, m_month);
    m_dayOfYear = DayOfYear2000(m_month, m_day);
    SetModified(true);
    SetStored(true);
}

void TDayMonthTreeObject::SetDayOfYear(int dayOfYear)
{
    if (dayOfYear == m_dayOfYear)
        return;
    DayMonthOf(dayOfYear, m_day, m_month);
    // Recomputed from the decoded date, not copied from the argument, so it agrees with day and
    // month even past the year's end: 367 decodes to 1 January and is kept as 1.
    m_dayOfYear = DayOfYear2000(m_month, m_day);
    SetModified(true);
    SetStored(true);
}

// Like the other default setters, this sets neither the modified nor the stored mark;
// AdoptValueAsDefault marks the node modified itself.
void TDayMonthTreeObject::SetDefaultDay(int day)
{
    m_defaultDay = ClampDay(std::max(day, 1), m_defaultMonth);
    m_defaultDayOfYear = DayOfYear2000(m_defaultMonth, m_defaultDay);
}

void TDayMonthTreeObject::SetDefaultMonth(int month)
{
    // Zero and negative months become January, whereas a month above 12 is refused and the default
    // stays.
    month = std::max(month, 1);
    if (!ValidMonth(month))
        return;
    m_defaultMonth = month;
    m_defaultDay = ClampDayForMonth(m_defaultDay, m_defaultMonth);
    m_defaultDayOfYear = DayOfYear2000(m_defaultMonth, m_defaultDay);
}

void TDayMonthTreeObject::SetDefaultDayOfYear(int dayOfYear)
{
    if (dayOfYear == m_defaultDayOfYear)
        return;
    DayMonthOf(std::max(dayOfYear, 1), m_defaultDay, m_defaultMonth);
    m_defaultDayOfYear = DayOfYear2000(m_defaultMonth, m_defaultDay);
}

// Only raises fields below 1 to 1; it neither clamps to the month's length nor recomputes the day
// of year.
void TDayMonthTreeObject::NormaliseDefaults()
{
    m_defaultDay = std::max(m_defaultDay, 1);
    m_defaultMonth = std::max(m_defaultMonth, 1);
    m_defaultDayOfYear = std::max(m_defaultDayOfYear, 1);
}

QString TDayMonthTreeObject::GetMonthText() const
{
    return GetMonthAbbreviation(m_month);
}

QString TDayMonthTreeObject::GetDefaultMonthText() const
{
    return GetMonthAbbreviation(m_defaultMonth);
}

QString TDayMonthTreeObject::GetColumnText(int column) const
{
    if (column == 0)
        return m_name;
    // A disabled date shows a dash, but day and month keep their values for when it is enabled
    // again.
    if (column == 1)
        return DateEnabled ? QString::number(m_day) : QStringLiteral("-");
    if (column == 2)
        return DateEnabled ? GetMonthText() : QStringLiteral("-");
    return {};
}

void TDayMonthTreeObject::SetColumnText(int column, const QString& text)
{
    if (column == 1)
        SetDay(StrToInt(text));
}

void TDayMonthTreeObject::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TDayMonthTreeObject*>(source);
    if (!other)
        return;
    // The stored mark can only be gained here: a source that is not stored does not clear it.
    if (other->GetStored())
        SetStored(true);
    m_defaultDay = other->m_defaultDay;
    m_defaultMonth = other->m_defaultMonth;
    m_defaultDayOfYear = other->m_defaultDayOfYear;
    NormaliseDefaults();
    // Copied field by field, since SetMonth would cut 29 February to 28 on the way.
    m_dayOfYear = other->m_dayOfYear;
    m_day = other->m_day;
    m_month = other->m_month;
    DateEnabled = other->DateEnabled;
    AllowNone = other->AllowNone;
}

// The column is ignored. Defaults below 1 count as 1, as NormaliseDefaults would make them,
// because this const method cannot change the fields.
bool TDayMonthTreeObject::DiffersFromDefault(int) const
{
    return !(std::max(m_defaultDay, 1) == m_day && std::max(m_defaultMonth, 1) == m_month &&
             std::max(m_defaultDayOfYear, 1) == m_dayOfYear);
}

QString TDayMonthTreeObject::GetReportValue() const
{
    if (!m_visible)
        return QStringLiteral("na");
    return QString::number(m_day) + QLatin1Char(' ') + GetMonthText();
}

bool TDayMonthTreeObject::CanEditColumn(int column) const
{
    return column == 1;
}

int TDayMonthTreeObject::GetLastEditableColumn() const
{
    return 1;
}

QString TDayMonthTreeObject::GetExportText() const
{
    // Both parts are numbers, unlike in the report value: 15 March gives "15 3".
    return QString::number(m_day) + QLatin1Char(' ') + QString::number(m_month);
}

QString TDayMonthTreeObject::GetValueText() const
{
    if (!DateEnabled)
        return QStringLiteral("-");
    return GetColumnText(1) + QLatin1Char(' ') + GetColumnText(2);
}

void TDayMonthTreeObject::MenuItemClick(const TMenuItem& sender)
{
    // Tag -1 is the "None" entry of CreateMenu, the other tags are month numbers. "None" leaves
    // day and month untouched, so picking the same month later brings the old date back.
    if (sender.tag == -1) {
        DateEnabled = false;
    } else {
        DateEnabled = true;
        if (sender.tag != m_month)
            SetMonth(sender.tag);
    }
    FireParameterChange();
}

int TDayMonthTreeObject::GetImageIndex(int column) const
{
    return column == 2 ? m_imageIndex : -1;
}

bool TDayMonthTreeObject::CanShowPopupMenu(TPoint, const THitInfo& hit) const
{
    return hit.column == 2;
}

bool TDayMonthTreeObject::CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit)
{
    if (!CanShowPopupMenu(point, hit))
        return false;
    StylePopupMenu(menu, QStringLiteral("Months"));
    menu.Clear();
    point = GetCellScreenPoint(hit.node, hit.column);
    // The click handler keeps a pointer to this node, so the node must outlive the menu items.
    auto add = [&menu, this](const QString& caption, int tag, bool handler) {
        TMenuItem item;
        item.caption = caption;
        item.tag = tag;
        item.radioItem = true;
        item.imageIndex = -1;
        if (handler)
            item.onClick = [this](const TMenuItem& sender) { MenuItemClick(sender); };
        menu.items.push_back(std::move(item));
    };
    if (AllowNone) {
        add(QStringLiteral("None"), -1, true);
        // Shares the tag of "None" but gets no handler, so it never reaches MenuItemClick.
        add(QStringLiteral("-"), -1, false);
    }
    for (int m = 1; m <= 12; ++m)
        add(GetMonthAbbreviation(m), m, true);
    return true;
}

pugi::xml_node TDayMonthTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    const pugi::xml_node element = LookupNodeElement(parent, GetElementName());
    if (!element)
        return {};
    // A missing or unreadable attribute becomes 0, which the tests below take as "keep the present
    // value".
    const int day =
        static_cast<int>(ParseInteger(ReadXMLAttribute(element, "Day")).value_or(0));
    const int month =
        static_cast<int>(ParseInteger(ReadXMLAttribute(element, "Month")).value_or(0));
    // Without this attribute the flag stays as it is; a text other than "true", in whatever case,
    // disables the date.
    const QString enabled = ReadXMLAttribute(element, "Enabled");
    if (!enabled.isEmpty())
        DateEnabled = enabled.toLower() == QLatin1String("true");
    if (month > 12)
        ReportError(QStringLiteral("TreeObj_DayMonth"), QStringLiteral("TDayMonthTreeObject"),
                    QStringLiteral("ExtractFromXML"),
                    QStringLiteral("There was an error reading \"") + GetElementName() +
                        QStringLiteral("\": month ") + QString::number(month) +
                        QStringLiteral(" does not exist; the month was kept."));
    else if (month > 0)
        m_month = month;
    if (day > 0)
        m_day = day;
    // Clamped once the month is settled, against its length in 2000: day 31 with month 4 loads as
    // 30, while a saved 29 February is kept.
    m_day = ClampDay(m_day, m_month);
    m_dayOfYear = DayOfYear2000(m_month, m_day);
    SetStored(true);
    ReadStamps(element);
    ExtractChildren(document, element);
    return element;
}

bool TDayMonthTreeObject::AcceptEditedText(const QString& text, int column)
{
    if (column != 1)
        return false;
    const std::optional<long long> v = ParseInteger(text);
    // Text that is no integer, or one beyond these bounds, counts as day 1 instead of throwing as
    // SetColumnText does.
    const int day = v && *v >= -2147483647LL && *v <= 2147483647LL ? static_cast<int>(*v) : 1;
    if (day == m_day)
        return false;
    SetDay(day);
    FireParameterChange();
    StampLastModified();
    return true;
}

void TDayMonthTreeObject::ClearValue()
{
    // Day 1 exists in every month, so the month can follow without any clamping.
    SetDay(1);
    SetMonth(1);
}

void TDayMonthTreeObject::ResetToDefault()
{
    NormaliseDefaults();
    // Month first: with February current and a default of 31 January, setting the day first would
    // cut it to 29.
    SetMonth(m_defaultMonth);
    SetDay(m_defaultDay);
    ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->ResetToDefault(); });
}

pugi::xml_node TDayMonthTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // A node without a key is left out together with its children, and the caller gets an empty
    // handle.
    if (m_key.isEmpty())
        return {};
    pugi::xml_node element = AddElement(document, parent, GetElementName());
    WriteXMLAttribute(element, QStringLiteral("Enabled"),
                      DateEnabled ? QStringLiteral("true") : QStringLiteral("false"));
    WriteXMLAttribute(element, QStringLiteral("Day"), QString::number(m_day));
    WriteXMLAttribute(element, QStringLiteral("Month"), QString::number(m_month));
    WriteStamps(element);
    WriteChildren(document, element);
    return element;
}

void TDayMonthTreeObject::MakeValueDefault()
{
    // Copied directly, so the three default fields match the current date without passing through
    // the clamping of SetDefaultMonth.
    m_defaultDayOfYear = m_dayOfYear;
    m_defaultDay = m_day;
    m_defaultMonth = m_month;
    TCustomContainerTreeObject::MakeValueDefault();
}

void TDayMonthTreeObject::AdoptValueAsDefault()
{
    if (!GetStored())
        return;
    SetDefaultDayOfYear(m_dayOfYear);
    SetDefaultMonth(m_month);
    // Must come last: for 29 February, SetDefaultMonth has just cut the day to 28 (day of year
    // 59), and this call restores 29 and 60.
    SetDefaultDay(m_day);
    ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->AdoptValueAsDefault(); });
    SetModified(true);
}

QString TDayMonthTreeObject::GetChangedParameterText() const
{
    // A disabled date has no value to compare, so it yields no line even where the fields differ.
    if (!AnyDiffersFromDefault() || !DateEnabled)
        return {};
    return QStringLiteral("   * ") + m_name + QStringLiteral(": ") + QString::number(m_defaultDay) +
           QLatin1Char(' ') + GetDefaultMonthText() + QStringLiteral(" to ") + QString::number(m_day) +
           QLatin1Char(' ') + GetMonthText() + ChangedStampSuffix();
}

std::unique_ptr<TDayMonthTreeObject> CreateDayMonthTreeObject(TCustomContainerTreeObject* parent,
                                                           TCustomToolbox* descriptor)
{
    return std::make_unique<TDayMonthTreeObject>(parent, descriptor);
}

} // namespace qy
