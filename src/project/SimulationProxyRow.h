#pragma once
// A simulation's row drawn for a stand-in row of another list (the batch
// window's list of simulations), decided without a window: the row lies on
// one line without a limit from an indent of 45 (65 for a row below the top
// level that shows a check box); its text is black while the stand-in is
// ticked, silver while not, and a light red without a check box (the
// simulation cannot run); the template icons are dimmed while the
// simulation's results are out of date, unless the stand-in is ticked.

#include "core/Tools.h"
#include "project/SimulationObjectTreeMetrics.h"

namespace qy {

struct TProxyRowState
{
    bool hasCheckBox = false;
    bool ticked = false;
    bool belowTopLevel = false;
    bool simulationModified = false;
};

struct TProxyRowLook
{
    TColor text = 0;
    bool dimIcons = false;
};

TProxyRowLook ProxyRowLook(const TProxyRowState& state);
// The layout's measures for a stand-in row.
TSimulationRowMetrics ProxyRowMetrics(const TProxyRowState& state, int lineHeight,
                                      std::function<int(const QString&)> textWidth);

} // namespace qy
