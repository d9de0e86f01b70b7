/*
 * Places station labels on the screen, tells what the mouse is over and keeps the selection flags.
 * Place must run first, as it sets the anchor and label centre; RecalculateLabelRect then builds
 * the rectangle that the mouse tests read. RecalculateDock goes the other way, from a dragged
 * centre back to angle and distance, and the label itself moves at the next Place. The free
 * functions apply the station methods over a list and skip null entries.
 */
#include "StationNode.h"

#include <algorithm>
#include <cmath>

namespace qy {

TStationBoxSize ResizedStationBox(const TStationBoxSize& atPress, int dx, int dy)
{
    // Works in 64 bits so that doubling a large movement cannot overflow before the clamp.
    const auto limit = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, TStationBoxSize::kMinimum, TStationBoxSize::kMaximum));
    };
    // From 200 x 100, a drag of (15, -40) gives 230 wide, and 100 - 80 = 20 is raised to 30.
    return {limit(atPress.width + 2LL * dx), limit(atPress.height + 2LL * dy)};
}

void TStationNode::Place(int anchorX, int anchorY)
{
    anchor = QPoint(anchorX, anchorY);
    labelCentre = QPoint(static_cast<int>(std::trunc(dockDistance * std::cos(dockAngle) + anchorX)),
                         static_cast<int>(std::trunc(dockDistance * std::sin(dockAngle) + anchorY)));
}

void TStationNode::RecalculateLabelRect(int width, int height)
{
    // An odd size loses a pixel: width 5 gives 2 either side of the centre.
    const int hw = width / 2, hh = height / 2; // truncation of half the size
    labelRect = {labelCentre.x() - hw, labelCentre.y() - hh, labelCentre.x() + hw, labelCentre.y() + hh};
}

TPixelRect TStationNode::LabelSizeWithDetails(const TStationBoxSize& box) const
{
    return {0, 0, box.width + 2 * labelMargin, box.height + 2 * labelMargin};
}

TPixelRect TStationNode::LabelSizeWithoutDetails(int nameWidth, int dataCount, int iconWidth, int iconHeight) const
{
    return {0, 0, nameWidth + dataCount * (iconWidth + labelMargin) + 2 * labelMargin, iconHeight + 2 * labelMargin};
}

void TStationNode::RecalculateDock(QPoint newLabelCentre)
{
    const long long dx = newLabelCentre.x() - anchor.x();
    const long long dy = newLabelCentre.y() - anchor.y(); // downwards positive, as on the screen
    // An offset of (30, 40) gives distance 50. The fraction is dropped, so the label may settle up
    // to a pixel nearer the site than where it was released.
    dockDistance = static_cast<int>(std::trunc(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
    if (dx == 0 && dy == 0)
        return;
    dockAngle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
}

bool TStationNode::MouseOverLabel(int x, int y, bool labelShown, bool mapShowsSelection) const
{
    if (labelShown)
        return labelRect.left <= x && x <= labelRect.right && labelRect.top <= y && y <= labelRect.bottom;
    // The hover area is a square of 6 pixels either way, edges included, not a true circle.
    if (mapShowsSelection)
        return std::abs(x - anchor.x()) <= kNodeRadius && std::abs(y - anchor.y()) <= kNodeRadius;
    return false;
}

TStationNode::TAction TStationNode::DetermineStationAction(int x, int y) const
{
    // Only the left and upper limits of the handle are tested, so the caller should already know
    // that the press is on the label.
    if (x >= labelRect.right - kResizeHandle && y >= labelRect.bottom - kResizeHandle)
        return ResizeLabel;
    return MoveLabel;
}

void TStationNode::SelectIfInRectangle(double x1, double y1, double x2, double y2, bool keep)
{
    if (!keep)
        selected = false;
    // Latitude grows upwards, so y1, the top edge, is the larger bound. With the corners the other
    // way round no station can match.
    if (x1 <= longitude && longitude <= x2 && y2 <= latitude && latitude <= y1)
        selected = true;
}

TStationNode* StationUnderMouse(const std::vector<TStationNode*>& stations, int x, int y, bool labelShown,
                                bool mapShowsSelection)
{
    // Walks backwards so that where labels overlap the one drawn last wins.
    for (auto it = stations.rbegin(); it != stations.rend(); ++it)
        if (*it && (*it)->MouseOverLabel(x, y, labelShown, mapShowsSelection))
            return *it;
    return nullptr;
}

void ApplySelectionRectangle(const std::vector<TStationNode*>& stations, double x1, double y1, double x2,
                             double y2, bool ctrl)
{
    for (TStationNode* station : stations)
        if (station)
            station->SelectIfInRectangle(x1, y1, x2, y2, ctrl);
}

void SelectStationByClick(const std::vector<TStationNode*>& stations, TStationNode* station, bool ctrl)
{
    if (!station)
        return;
    if (ctrl) {
        station->selected = !station->selected;
        return;
    }
    for (TStationNode* other : stations)
        if (other)
            other->selected = other == station;
    // Covers a clicked station that is not in the list, which the loop would not reach.
    station->selected = true;
}

} // namespace qy
