/*
 * Computes rectangles, widths and texts for the navigator from the numbers and strings passed in,
 * keeping no state between calls. A row is laid out from left to right, each area starting from
 * the one before it, and the hit test then works on the resulting areas.
 */
#include "templates/NavigatorLayout.h"

#include "templates/DataTemplate.h"

#include <algorithm>
#include <cmath>

namespace qy {

// An active index outside 0 to count - 1 opens no panel, and a count of 0 or less gives an empty
// list.
std::vector<TPanelPlacement> StackNavigatorPanels(int count, int active, int width, int height)
{
    std::vector<TPanelPlacement> placements;
    if (count <= 0)
        return placements;
    placements.reserve(static_cast<std::size_t>(count));
    // Three panels in a height of 300 leave 300 - 46 = 254 for the open one; with the first open,
    // the tops are 1, 255 and 278.
    const int openHeight = height - kNavigatorCaptionHeight * (count - 1);
    int top = 1;
    for (int i = 0; i < count; ++i) {
        TPanelPlacement p;
        p.left = 1;
        p.top = top;
        p.width = width - 2;
        p.open = i == active;
        p.height = p.open ? openHeight : kNavigatorCaptionHeight;
        top += p.height;
        placements.push_back(p);
    }
    return placements;
}

TPanelLayout LayoutDataTemplatePanel(int width, int height, int buttonWidth)
{
    TPanelLayout layout;
    layout.filterBar = {1, 1, 1 + width, 1 + 22};
    const int treeTop = 22 + 1;
    // Below a height of 44 the tree is left empty rather than upside down.
    layout.tree = {1, treeTop, 1 + width, treeTop + std::max(0, height - 44)};
    layout.strip = {1, height - 22, 1 + width, height};
    // Each button takes its width and a gap of 3, counted back from the right: width 200 and
    // buttons of 50 give 41, 94 and 147.
    const int step = buttonWidth + 3;
    layout.newLeft = width - 3 * step;
    layout.importLeft = width - 2 * step;
    layout.removeLeft = width - step;
    return layout;
}

int NavigatorNameColumnWidth(int treeWidth, int valueWidth)
{
    return treeWidth - 2 * valueWidth - 20;
}

int DraggedValueColumnWidth(int treeWidth, int nameWidthAtPress, int xAtPress, int x)
{
    // Pressed at 200 and dragged to 180 in a tree of 340, a name of 200 becomes 180 and each value
    // column (340 - 20 - 180) / 2 = 70.
    const int name = nameWidthAtPress + x - xAtPress;
    int value = static_cast<int>(std::lround((treeWidth - 20 - name) * 0.5));
    if (value < 10)
        value = 10;
    // The upper limit is applied last and so wins in a narrow tree: at 24 wide, the minimum of 10
    // is cut to 8.
    const int third = static_cast<int>(std::lround(treeWidth / 3.0));
    if (value > treeWidth / 3.0)
        value = third;
    return value;
}

bool OnNavigatorDivider(int nameWidth, int x)
{
    return nameWidth - 1 <= x && x <= nameWidth + 1;
}

TPanelButtonHints PanelButtonHints(const QString& c)
{
    return {QStringLiteral("New ") + c + QStringLiteral(" Template|Create a new \"blank\" ") + c +
                QStringLiteral(" template"),
            QStringLiteral("Import ") + c + QStringLiteral(" Template|Import and existing ") + c +
                QStringLiteral(" template"),
            QStringLiteral("Remove ") + c + QStringLiteral(" Template(s)|Remove ") + c +
                QStringLiteral(" template(s)")};
}

namespace {

// The next area: from the previous one's right edge, with the gap only
// after an area that is not empty.
TRect Next(const TRect& previous, int gap, int width, const TNavigatorRowInput& row)
{
    // An empty area sits after its predecessor's gap but adds none itself: after a name ending at
    // 119, missing comments lie at 121 and the status starts at 121 too, not at 125.
    const int left = previous.right + (previous.right > previous.left ? gap : 0);
    return {left, row.top, left + std::max(0, width), row.top + row.height};
}

} // namespace

TNavigatorRowAreas LayoutNavigatorRow(const TNavigatorRowInput& row)
{
    TNavigatorRowAreas a;
    a.kindImage = {row.left, row.top, row.left + row.height + 1, row.top + row.height};
    a.modified = Next(a.kindImage, 0, row.modified ? row.height : 0, row);
    a.name = Next(a.modified, 2, row.nameWidth, row);
    a.badge = Next(a.name, 2, row.badgeTextWidth >= 0 ? row.badgeTextWidth + 6 : 0, row);
    a.comments = Next(row.badgeTextWidth >= 0 ? a.badge : a.name, 2, row.hasComments ? row.imageWidth : 0, row);
    a.status = Next(a.comments, 4, row.complete ? 0 : row.statusImageWidth - 2, row);
    a.changed = Next(a.status, 2, row.hasChanges ? row.imageWidth : 0, row);
    a.usage = Next(a.changed, 2, row.used ? row.imageWidth + row.usageTextWidth : 0, row);
    a.file = Next(a.usage, 2, row.fileTextWidth, row);
    return a;
}

int NavigatorHitArea(const TNavigatorRowAreas& a, int x)
{
    using T = TCustomDataTemplate;
    const std::pair<const TRect*, int> order[] = {
        {&a.modified, T::AreaModified}, {&a.usage, T::AreaUsage}, {&a.changed, T::AreaChanged},
        {&a.comments, T::AreaComments}, {&a.name, T::AreaName},   {&a.status, T::AreaStatus},
        {&a.file, T::AreaFile}};
    for (const auto& [rect, code] : order)
        // An area that is not shown cannot be hit.
        if (rect->right > rect->left && rect->left <= x && x <= rect->right)
            return code;
    // Points in the badge or in a gap end up here, as do those in the kind image short of its
    // right edge.
    return T::AreaNone;
}

QString ImportFileFilter(const QString& filter, bool workbooks)
{
    QStringList entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList patterns;
    // Takes the parts in pairs, so a last description without a pattern is dropped.
    // "Templates|*.a;*.b" becomes "Templates (*.a *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + pattern + QLatin1Char(')');
        entries << description;
        // The catch-all stays out of the combined entry, which would otherwise match every file.
        if (pattern != QLatin1String("*.*"))
            patterns << pattern;
    }
    if (workbooks)
        entries.prepend(QStringLiteral("Soil templates and workbooks (") + (patterns + QStringList{QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}).join(QLatin1Char(' ')) +
                        QLatin1Char(')'));
    return entries.join(QStringLiteral(";;"));
}

QString NavigatorUsageText(int active, int inactive)
{
    // Two active and three inactive simulations give "2/5".
    return QString::number(active) + QLatin1Char('/') + QString::number(active + inactive);
}

} // namespace qy
