#pragma once
// The row of a simulation in the project's trees, laid out without a window:
// its number, a comments icon, one icon per linked template, the box with
// the count of overridden parameters, the names of the linked templates with
// their active overrides, the simulated period and the status, wrapped over
// as many lines as the width allows. Painting, the hit test behind the mouse,
// the cursors and the hints all use this layout; the window only measures
// text and draws the items.

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qy {

class TSimulationObject;

enum TSimulationRowItemType
{
    kRowNumber = 0,
    kRowCommentsIcon = 1,
    kRowTemplateIcon = 2,
    kRowTemplateName = 3,
    kRowOverrideCount = 4,
    kRowOverrideText = 5,
    kRowPeriod = 6,
    kRowStatus = 7
};

// Areas of a row, by the codes of the hit test: 3 + a template's type index
// (0 to 36) for its icon.
enum TSimulationRowArea
{
    kAreaNothing = 0,
    kAreaNumber = 1,
    kAreaComments = 2,
    kAreaFirstTemplateIcon = 3,
    kAreaLastTemplateIcon = 39,
    kAreaOverrideCount = 40,
    kAreaLink = 41
};

enum class TRowCursor
{
    Default,
    PointingHand,
    WhatsThis
};

struct TSimulationObjectTitleObject
{
    int type = kRowNumber;
    // The template pointer's type index (icons and names), the pointer's
    // position among the simulation's children (override texts), else -1.
    int index = -1;
    // One per text line, one for an icon; edges belong to the rectangle.
    std::vector<QRect> rects;
    QStringList lines;
};

// How a row is measured: the width available, the line height and a text
// measure of the row's font.
struct TSimulationRowMetrics
{
    // True for the simulations tree (wrapped, indented by the row's depth),
    // false for the outputs tree (one line from x = 25).
    bool full = true;
    int treeWidth = 400;
    bool underFolder = false;
    int lineHeight = 18;
    std::function<int(const QString&)> textWidth;
};

class TSimulationObjectTreeMetrics
{
public:
    static constexpr int kIconWidth = 16;

    // Lays the simulation's row out; `listNumber` is its place in the project's list (shown + 1).
    void LayOut(const TSimulationObject& simulation, int listNumber, const TSimulationRowMetrics& metrics);

    const std::vector<TSimulationObjectTitleObject>& GetItems() const { return m_items; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetIndent() const { return m_indent; }
    int GetLimit() const { return m_limit; }

    // The area at a point relative to the row (TSimulationRowArea).
    int ClickedItem(int x, int y) const;
    // The top-left corner of the first item rectangle holding the point, or (-1, -1).
    QPoint GetLinkedParameterIconAt(int x, int y) const;

    // The left and right edges of the indent and width rules.
    static int Limit(const TSimulationRowMetrics& metrics);
    static int Indent(const TSimulationRowMetrics& metrics);

private:
    void AddIcon(int type, int index);
    void AddText(int type, int index, const QString& text);

    const TSimulationRowMetrics* m_metrics = nullptr;
    std::vector<TSimulationObjectTitleObject> m_items;
    int m_rowHeight = 0;
    int m_indent = 0;
    int m_limit = 0;
};

// The sum of the active overrides of the simulation's template pointers.
int GetLinkedParameterCount(const TSimulationObject& simulation);
// The hint of the override-count box: per pointer with active overrides
// "<pointer> has <n> parameters overridden", then one line per override.
QString GetLinkedParametersText(const TSimulationObject& simulation);
// The cursor over an area: hand over nothing and the links, the default
// over the number, the help cursor over the icons and the box.
TRowCursor RowCursor(int area);
// The hint of an area: the comments, a template's hint, the override list; else empty.
QString RowHint(const TSimulationObject& simulation, int area);
// Whether a plain click in the area leaves the ticks alone (the comments
// icon and the template icons but the last of the attached files).
bool IsRowLinkArea(int area);
// "[Jan 1985 to Dec 2014]".
QString RowPeriodText(const TSimulationObject& simulation);

// The simulations tree's columns for its width: the first max(w - 280,
// 150), the second and third each half of what is left less 40, the fourth 20.
std::vector<int> SimulationTreeColumnWidths(int width);

} // namespace qy
