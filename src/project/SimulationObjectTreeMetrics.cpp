/*
 * Lays out a simulation's row as a chain of items, each with one rectangle per line it covers, and
 * finds the item under a point. LayOut fills m_items through AddIcon and AddText, each of which
 * starts where the last rectangle of the previous item ended and wraps at m_limit. ClickedItem and
 * GetLinkedParameterIconAt search those rectangles, so LayOut has to run first. The free functions
 * below take their texts, counts and hints from the simulation or from an area number and need no
 * layout.
 */
#include "SimulationObjectTreeMetrics.h"

#include "core/Formats.h"
#include "templates/DataTemplatePointer.h"
#include "templates/OverrideParameter.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QLocale>
#include <algorithm>

namespace qy {

namespace {
const QString kSeparator = QStringLiteral(", ");

// AddText asks this because a text right after an icon gets no separator.
bool IsIcon(int type)
{
    return type == kRowCommentsIcon || type == kRowTemplateIcon || type == kRowOverrideCount;
}

// Keeps the order of the child list, which thereby sets the order of icons and names in the row.
std::vector<TDataTemplatePointerTreeObject*> Pointers(const TSimulationObject& simulation)
{
    std::vector<TDataTemplatePointerTreeObject*> pointers;
    for (TCustomTreeObject* child : simulation.GetChildList())
        if (auto* p = dynamic_cast<TDataTemplatePointerTreeObject*>(child))
            pointers.push_back(p);
    return pointers;
}

std::vector<TOverrideParameter*> ActiveOverrides(const TDataTemplatePointerTreeObject& pointer)
{
    std::vector<TOverrideParameter*> overrides;
    for (TCustomTreeObject* child : pointer.GetChildList())
        if (auto* o = dynamic_cast<TOverrideParameter*>(child); o && o->IsActive())
            overrides.push_back(o);
    return overrides;
}

// The ends of the words of a text: words are parted by commas and blanks,
// and a double-quoted part stays one word.
std::vector<int> WordEnds(const QString& text)
{
    std::vector<int> ends;
    bool quoted = false, inWord = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        const bool parting = !quoted && (c == QLatin1Char(',') || c == QLatin1Char(' '));
        if (parting && inWord)
            ends.push_back(i);
        inWord = !parting;
    }
    if (inWord)
        ends.push_back(static_cast<int>(text.size()));
    return ends;
}

// Keeps a continued line from starting with the separator: ", Loam" becomes "Loam".
QString LeftTrimmed(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char(',')))
        ++i;
    return text.mid(i);
}
} // namespace

// The x that no item should pass. A row that is not full gets a limit so large that it practically
// never wraps. A full row keeps 25 pixels free, so a width of 400 gives 375; below 145 the limit
// stays at 120, which is also what 145 gives.
int TSimulationObjectTreeMetrics::Limit(const TSimulationRowMetrics& metrics)
{
    if (!metrics.full)
        return 9999999;
    return metrics.treeWidth >= 145 ? metrics.treeWidth - 25 : 120;
}

int TSimulationObjectTreeMetrics::Indent(const TSimulationRowMetrics& metrics)
{
    if (!metrics.full)
        return 25;
    return metrics.underFolder ? 65 : 45;
}

void TSimulationObjectTreeMetrics::LayOut(const TSimulationObject& simulation, int listNumber,
                                  const TSimulationRowMetrics& metrics)
{
    // Borrowed from the caller for this call only and cleared at the end; AddIcon and AddText read
    // it and must not run outside LayOut.
    m_metrics = &metrics;
    m_items.clear();
    m_indent = Indent(metrics);
    m_limit = Limit(metrics);
    try {
        // The list number counts from zero, so 0 is shown as "1.".
        AddText(kRowNumber, -1, QString::number(listNumber + 1) + QLatin1Char('.'));
        if (!simulation.GetComments().isEmpty())
            AddIcon(kRowCommentsIcon, -1);
        // The pointers are walked twice, so that all icons stand together before the first name.
        const std::vector<TDataTemplatePointerTreeObject*> pointers = Pointers(simulation);
        for (TDataTemplatePointerTreeObject* p : pointers)
            if (p->HasDataTemplate())
                AddIcon(kRowTemplateIcon, p->GetTypeIndex());
        // One icon stands for the active overrides of all pointers together.
        if (GetLinkedParameterCount(simulation) > 0)
            AddIcon(kRowOverrideCount, -1);
        for (TDataTemplatePointerTreeObject* p : pointers) {
            if (!p->HasDataTemplate())
                continue;
            AddText(kRowTemplateName, p->GetTypeIndex(), p->GetDataTemplateName());
            for (TOverrideParameter* o : ActiveOverrides(*p))
                AddText(kRowOverrideText, p->GetIndex(),
                        QLatin1Char('(') + o->GetOverrideSummary() + QLatin1Char(')'));
        }
        if (simulation.GetStationPointer() && simulation.GetStationPointer()->HasDataTemplate())
            AddText(kRowPeriod, -1, RowPeriodText(simulation));
        const QString status = simulation.GetStatusText();
        if (!status.isEmpty())
            AddText(kRowStatus, -1, status);
    } catch (...) {
        // The items laid out so far stay.
    }
    const int h = metrics.lineHeight;
    // The last rectangle is always on the lowest line: with a line height of 16 and its top at 32
    // the row is 50 high.
    m_rowHeight = m_items.empty() ? h + 2 : m_items.back().rects.back().top() + h + 2;
    m_metrics = nullptr;
}

void TSimulationObjectTreeMetrics::AddIcon(int type, int index)
{
    const int h = m_metrics->lineHeight;
    int x = m_indent, top = 0;
    if (!m_items.empty()) {
        const QRect& last = m_items.back().rects.back();
        // setCoords takes inclusive corners, so right() returns the x given below and the next
        // item starts one pixel after it.
        x = last.right() + 1;
        top = last.top();
    }
    // An icon cannot be split, so it moves to the next line whole.
    if (x + kIconWidth > m_limit) {
        x = m_indent;
        top += h;
    }
    TSimulationObjectTitleObject item;
    item.type = type;
    item.index = index;
    QRect r;
    r.setCoords(x, top, x + kIconWidth, top + h);
    item.rects.push_back(r);
    m_items.push_back(std::move(item));
}

void TSimulationObjectTreeMetrics::AddText(int type, int index, const QString& text)
{
    const int h = m_metrics->lineHeight;
    // Without a measuring function every text has width 0.
    const auto width = [this](const QString& s) { return m_metrics->textWidth ? m_metrics->textWidth(s) : 0; };
    int x = m_indent, top = 0;
    bool separated = true;
    if (!m_items.empty()) {
        const TSimulationObjectTitleObject& previous = m_items.back();
        const QRect& last = previous.rects.back();
        // Only 1 pixel after a template name, so that an override in brackets sits close to the
        // name it belongs to; 3 after anything else.
        x = last.right() + (previous.type == kRowTemplateName ? 1 : 3);
        top = last.top();
        separated = !IsIcon(previous.type) && type != kRowOverrideText;
    } else {
        separated = type != kRowOverrideText;
    }
    if (type == kRowPeriod || type == kRowStatus)
        x += 2;
    // Only a template name shows its separator; the others are only widened by it.
    const QString measured = separated ? kSeparator + text : text;
    // The row number, as the first item, is measured as ", 1." but drawn as "1.", so its rectangle
    // is wider than its text.
    const bool shown = separated && type == kRowTemplateName;
    TSimulationObjectTitleObject item;
    item.type = type;
    item.index = index;
    const int full = width(measured);
    // Ending exactly at the limit still fits.
    if (x + full <= m_limit) {
        QRect r;
        r.setCoords(x, top, x + full, top + h);
        item.rects.push_back(r);
        item.lines << (shown ? measured : text);
        m_items.push_back(std::move(item));
        return;
    }
    // Greedy filling by whole words; the rest continues at the indent.
    QString rest = shown ? measured : (separated ? measured : text);
    bool first = true;
    // Example with 10 pixels per character, x and indent 45, limit 120: "Silt Loam Deep" has word
    // ends 4, 9 and 14. Up to 4 it reaches 85, up to 9 already 135, so "Silt" is taken. "Loam" and
    // "Deep" follow on lines of their own, giving one item with three rectangles.
    while (!rest.isEmpty()) {
        const std::vector<int> ends = WordEnds(rest);
        // Only commas and blanks are left, which are not worth a line.
        if (ends.empty())
            break;
        int take = 0;
        for (int end : ends)
            if (x + width(rest.left(end)) <= m_limit)
                take = end;
        // The test against the indent keeps the loop from running forever: on a fresh line another
        // break would gain no room, so a word too wide is taken below.
        if (take == 0 && x != m_indent) {
            // Nothing fits after the items before: start the next line.
            x = m_indent;
            top += h;
            rest = LeftTrimmed(rest);
            first = false;
            continue;
        }
        if (take == 0)
            take = ends.front(); // a word wider than a line stands alone
        QString line = rest.left(take);
        // Removes the separator that was only measured. The rectangle below still includes its
        // width, as in the case where all fits on one line.
        if (first && !shown && separated && line.startsWith(kSeparator))
            line = line.mid(kSeparator.size());
        QRect r;
        r.setCoords(x, top, x + width(rest.left(take)), top + h);
        item.rects.push_back(r);
        item.lines << line;
        rest = LeftTrimmed(rest.mid(take));
        first = false;
        if (!rest.isEmpty()) {
            x = m_indent;
            top += h;
        }
    }
    // Every item needs at least one rectangle, because AddIcon, AddText and LayOut read
    // rects.back() unchecked. An item with nothing to show gets one of no extent in x.
    if (item.rects.empty()) {
        QRect r;
        r.setCoords(x, top, x, top + h);
        item.rects.push_back(r);
        item.lines << QString();
    }
    m_items.push_back(std::move(item));
}

// Takes the point in the layout's coordinates, where the row's first line has top 0. Any line of a
// wrapped text counts, and where edges touch the earlier item wins.
int TSimulationObjectTreeMetrics::ClickedItem(int x, int y) const
{
    const QPoint point(x, y);
    for (const TSimulationObjectTitleObject& item : m_items)
        for (const QRect& r : item.rects) {
            if (!r.contains(point))
                continue;
            switch (item.type) {
            case kRowNumber:
                return kAreaNumber;
            case kRowCommentsIcon:
                return kAreaComments;
            case kRowTemplateIcon:
                // Attached files have no area of their own.
                return item.index >= 0 && item.index <= 36 ? kAreaFirstTemplateIcon + item.index : kAreaNothing;
            case kRowTemplateName:
            case kRowOverrideText:
                return kAreaLink;
            case kRowOverrideCount:
                return kAreaOverrideCount;
            default:
                // Leaves the switch only; the search goes on and normally ends in kAreaNothing.
                break; // the period and the status do not count
            }
        }
    return kAreaNothing;
}

// Answers for whichever item lies under the point, not just for the override icon, with the corner
// of the line that was hit; (-1, -1) means none.
QPoint TSimulationObjectTreeMetrics::GetLinkedParameterIconAt(int x, int y) const
{
    for (const TSimulationObjectTitleObject& item : m_items)
        for (const QRect& r : item.rects)
            if (r.contains(QPoint(x, y)))
                return r.topLeft();
    return QPoint(-1, -1);
}

int GetLinkedParameterCount(const TSimulationObject& simulation)
{
    int n = 0;
    // Adds up all pointers, whether or not a template is linked.
    for (TDataTemplatePointerTreeObject* p : Pointers(simulation))
        n += p->GetActiveOverrideCount();
    return n;
}

// One heading per pointer that has active overrides, followed by a line for each with its name and
// columns 1 to 4. Without overrides the text is empty.
QString GetLinkedParametersText(const TSimulationObject& simulation)
{
    QStringList lines;
    for (TDataTemplatePointerTreeObject* p : Pointers(simulation)) {
        const std::vector<TOverrideParameter*> overrides = ActiveOverrides(*p);
        if (overrides.empty())
            continue;
        lines << p->GetColumnText(0) + QStringLiteral(" has ") + QString::number(overrides.size()) +
                     QStringLiteral(" parameters overridden");
        for (TOverrideParameter* o : overrides) {
            QString line = o->GetColumnText(0) + QStringLiteral(": ");
            for (int column = 1; column <= 4; ++column)
                line += o->GetColumnText(column) + QLatin1Char(' ');
            lines << line.trimmed();
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Comments, template icons and the override count, for which RowHint may have a text, fall through
// to the last return.
TRowCursor RowCursor(int area)
{
    if (area == kAreaNothing || area == kAreaLink)
        return TRowCursor::PointingHand;
    if (area == kAreaNumber)
        return TRowCursor::Default;
    return TRowCursor::WhatsThis;
}

QString RowHint(const TSimulationObject& simulation, int area)
{
    if (area == kAreaComments)
        return simulation.GetComments();
    if (area >= kAreaFirstTemplateIcon && area <= kAreaLastTemplateIcon) {
        const TDataTemplatePointerTreeObject* p = simulation.GetTemplatePointer(area - kAreaFirstTemplateIcon);
        if (!p)
            return {};
        // A climate without evaporation keeps the simulation from running: its hint says why first.
        if (const TTimeSeriesDataTemplate* climate = simulation.GetStationTemplate();
            climate && p == simulation.GetStationPointer()) {
            const QString problem = climate->GetEvaporationProblem(simulation.GetSimulationStartDate(),
                                                                   simulation.GetDaysInSimulation());
            if (!problem.isEmpty())
                return QStringLiteral("Not ready to run: ") + problem + QStringLiteral(".\r\n") +
                       p->GetTemplateHint(true);
        }
        return p->GetTemplateHint(true);
    }
    if (area == kAreaOverrideCount)
        return GetLinkedParametersText(simulation);
    return {};
}

bool IsRowLinkArea(int area)
{
    return (area >= kAreaComments && area <= 37) || area == 39;
}

QString RowPeriodText(const TSimulationObject& simulation)
{
    // The C locale keeps the month names English whatever the user's settings, as in "[Jan 1990 to
    // Dec 2000]".
    const QLocale c = QLocale::c();
    const QString format = QStringLiteral("MMM yyyy");
    return QLatin1Char('[') + c.toString(DateTimeToDate(simulation.GetSimulationStartDate()), format) +
           QStringLiteral(" to ") + c.toString(DateTimeToDate(simulation.GetSimulationEndDate()), format) +
           QLatin1Char(']');
}

std::vector<int> SimulationTreeColumnWidths(int width)
{
    // From a width of 430 on the first column takes all the growth: 600 gives 320, 120, 120 and
    // 20. Below that it stays at 150 and the middle two shrink: 300 gives 150, 55, 55 and 20. In
    // both examples 20 pixels remain unused.
    const int first = std::max(width - 280, 150);
    const int other = (width - first - 40) / 2;
    return {first, other, other, 20};
}

} // namespace qy
