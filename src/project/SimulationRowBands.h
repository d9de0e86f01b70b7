#pragma once
// The backgrounds behind the rows of the simulations tree, decided without
// a window: every second row of a simulation is shaded, a selected row gets
// a rounded box, and the rows of an expanded or ticked simulation carry a
// rounded band at their left edge that joins them into one strip (yellow
// while the simulation is ticked, white when not). A folder's own row sits
// in a blue box. Colours are 0x00BBGGRR values (core/Tools.h).

#include "core/Tools.h"

#include <QRect>
#include <optional>

namespace qy {

class TCustomTreeObject;
class TSimulationObject;

// Where a row stands towards the simulation it belongs to.
enum class TRowRole
{
    // The simulation's own row.
    Simulation,
    // A row below an expanded simulation (its template links and their overrides).
    Child,
    // The last row below an expanded simulation: its band ends there.
    LastChild,
    // A folder's own row.
    Folder,
    // Any other row.
    Other
};

struct TRowBandInput
{
    TRowRole role = TRowRole::Other;
    // The row's place within its owner: the node's index, plus the
    // parent's index + 1 when the parent has a row.
    int rowNumber = 0;
    QRect row;
    bool selected = false;
    bool ownerExpanded = false;
    bool ownerTicked = false;
    bool underFolder = false;
};

struct TRoundedShape
{
    QRect rect;
    int corner = 0;
    TColor fill = 0;
    TColor outline = 0;
};

struct TRowBands
{
    // The whole row's fill (even rows of a simulation).
    std::optional<TColor> rowFill;
    // The selection box, the band or the folder's box (drawn clipped to the row).
    std::optional<TRoundedShape> shape;
};

inline constexpr TColor kEvenRowFill = 0xFFF0E8;
inline constexpr TColor kBandOutline = 0x019DC5;
inline constexpr TColor kFolderOutline = 0xFF8000;
inline constexpr TColor kSelectionOutline = 0xFF00FF;
inline constexpr TColor kSilver = 0xC0C0C0;
inline constexpr TColor kWhite = 0xFFFFFF;
inline constexpr int kBandWidth = 38;
inline constexpr int kFolderBandWidth = 56;

TRowBands SimulationRowBands(const TRowBandInput& input);

// The simulation a row of the tree belongs to (the simulation itself, its
// template link, or the link's override), else null.
TSimulationObject* RowOwner(TCustomTreeObject* object);

} // namespace qy
