/*
 * Chooses one row's background by a chain of early returns: a folder's box, nothing for other
 * rows, then the even shading, and on top of it either the selection box or the owner's band.
 * RowOwner finds the simulation that a tree row belongs to.
 */
#include "SimulationRowBands.h"

#include "core/ContainerTreeObject.h"
#include "templates/SimulationObject.h"

namespace qy {

TRowBands SimulationRowBands(const TRowBandInput& in)
{
    TRowBands bands;
    const QRect& row = in.row;
    if (in.role == TRowRole::Folder) {
        bands.shape = TRoundedShape{row.adjusted(2, 2, -2, -2), 5, LightenColor(kFolderOutline, 0.3), kFolderOutline};
        return bands;
    }
    if (in.role == TRowRole::Other)
        return bands;
    const bool even = in.rowNumber % 2 == 0;
    if (even)
        bands.rowFill = kEvenRowFill;
    if (in.selected) {
        bands.shape = TRoundedShape{QRect(QPoint(row.left() + 3, row.top()), QPoint(row.right() - 3, row.bottom() - 2)),
                                    8, LightenColor(0xFF00FF, 0.7), kSelectionOutline};
        return bands;
    }
    // A collapsed simulation shows a band only on its own row and only while ticked.
    const bool ownRow = in.role == TRowRole::Simulation;
    if (!in.ownerExpanded && !(ownRow && in.ownerTicked))
        return bands;
    // The rows of one simulation join: a band runs on past the row's edges
    // towards the simulation's other rows (clipped to the row when drawn).
    int top = row.top();
    int bottom = row.bottom();
    if (in.ownerExpanded) {
        if (ownRow) {
            // With a row from 40 to 57, the own row's band runs from 40 to 157, a child's from -60
            // to 157 and the last child's from -60 to 57.
            bottom += 100;
        } else {
            top -= 100;
            if (in.role == TRowRole::Child)
                bottom += 100;
        }
    }
    const int width = in.underFolder ? kFolderBandWidth : kBandWidth;
    TRoundedShape band;
    // QRect's corner points are inclusive, hence the -1.
    band.rect = QRect(QPoint(row.left(), top), QPoint(row.left() + width - 1, bottom));
    band.corner = 8;
    if (in.ownerTicked) {
        band.fill = LightenColor(0x00FFFF, (ownRow || !even) ? 0.6 : 0.85);
        band.outline = kBandOutline;
    } else {
        band.fill = kWhite;
        band.outline = kSilver;
    }
    bands.shape = band;
    return bands;
}

TSimulationObject* RowOwner(TCustomTreeObject* object)
{
    // Three steps suffice for an override: itself, its link, the simulation.
    for (int up = 0; object && up < 3; ++up, object = object->GetParent())
        if (auto* simulation = dynamic_cast<TSimulationObject*>(object))
            return simulation;
    return nullptr;
}

} // namespace qy
