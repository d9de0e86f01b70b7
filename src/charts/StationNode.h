#pragma once
// A station on the station map: a site with a latitude, a longitude and a
// name, and a label box docked beside it by an angle and a distance. The
// station works out where its node and label lie on the screen, whether the
// mouse is over it, whether a drag moves or resizes its label, and whether a
// selection rectangle takes it. The drawing layer paints what it holds.

#include "ChartAxis.h"

#include <QPoint>
#include <QString>

#include <vector>

namespace qy {

// The size of every station's label box when the details are shown; it
// belongs to the project, so resizing one label resizes them all.
struct TStationBoxSize
{
    static constexpr int kMinimum = 30;
    static constexpr int kMaximum = 1000;
    int width = 200;
    int height = 100;
    friend bool operator==(const TStationBoxSize&, const TStationBoxSize&) = default;
};

// The box size after a resize drag of (dx, dy) pixels from the size at the
// press: the box stays centred, so each side grows by twice the movement to
// keep the dragged corner under the mouse; each side is kept within 30..1000.
TStationBoxSize ResizedStationBox(const TStationBoxSize& atPress, int dx, int dy);

class TStationNode
{
public:
    // Half the size of the site's circle and of the hover area around it.
    static constexpr int kNodeRadius = 6;
    // The square resize handle in the label's bottom right corner.
    static constexpr int kResizeHandle = 10;

    enum TAction
    {
        NoAction = 0,
        MoveLabel = 1,
        ResizeLabel = 2
    };

    QString name;
    double latitude = 0;   // degrees, the map's left axis
    double longitude = 0;  // degrees, the map's bottom axis
    double dockAngle = 0;  // radians on the screen: 0 to the right, positive downwards
    int dockDistance = 40; // pixels from the site to the label centre
    int labelMargin = 4;   // inner margin of the label box
    bool selected = false;

    // Screen geometry, recomputed whenever the map is drawn.
    QPoint anchor;
    QPoint labelCentre;
    TPixelRect labelRect;

    // Puts the site at the given pixel and the label centre at the dock
    // angle and distance from it.
    void Place(int anchorX, int anchorY);
    // The label box of the given size centred on the label centre.
    void RecalculateLabelRect(int width, int height);
    // Label sizes: with details, the project's box with the margin around it;
    // without, the name, one icon per data item and the margin.
    TPixelRect LabelSizeWithDetails(const TStationBoxSize& box) const;
    TPixelRect LabelSizeWithoutDetails(int nameWidth, int dataCount, int iconWidth, int iconHeight) const;

    // Docks the label at a new centre (pixels): the distance is the whole
    // pixels from the site, the angle that of the centre seen from the site,
    // kept in single precision. A centre on the site keeps the angle.
    void RecalculateDock(QPoint newLabelCentre);

    // Whether (x, y) lies over the label when it is shown (edges included),
    // else, when the map shows the hot station's flag, within the site's
    // circle; otherwise never.
    bool MouseOverLabel(int x, int y, bool labelShown, bool mapShowsSelection) const;
    // A press in the resize handle (within 10 pixels of the right and bottom
    // edges, those included) resizes the label; anywhere else moves it.
    TAction DetermineStationAction(int x, int y) const;

    // Whether the site lies within X1 <= longitude <= X2 and Y2 <= latitude
    // <= Y1 (degrees, edges included): a rectangle from its top left corner
    // to its bottom right one. Without keep the station is deselected first.
    void SelectIfInRectangle(double x1, double y1, double x2, double y2, bool keep);
};

// The hot station under (x, y): the stations are asked from the last (drawn
// on top) to the first; null when none is under the mouse.
TStationNode* StationUnderMouse(const std::vector<TStationNode*>& stations, int x, int y, bool labelShown,
                                bool mapShowsSelection);

// A Shift-drag rectangle from (x1, y1) at the press to (x2, y2) at the
// release, in degrees: every station takes SelectIfInRectangle, keeping its
// selection when Ctrl is held. A rectangle dragged in any other direction
// than top left to bottom right selects nothing.
void ApplySelectionRectangle(const std::vector<TStationNode*>& stations, double x1, double y1, double x2,
                             double y2, bool ctrl);

// A click on a station: without Ctrl it alone is selected; with Ctrl its
// selection is toggled and the others keep theirs.
void SelectStationByClick(const std::vector<TStationNode*>& stations, TStationNode* station, bool ctrl);

} // namespace qy
