#include "SimulationProxyRow.h"

namespace qy {

namespace {
constexpr TColor kBlack = 0x000000;
constexpr TColor kSilverText = 0xC0C0C0;
constexpr TColor kRed = 0x0000FF;
// A width whose limit (width - 25) is the layout's "no limit".
constexpr int kUnlimitedWidth = 9999999 + 25;
} // namespace

TProxyRowLook ProxyRowLook(const TProxyRowState& state)
{
    TProxyRowLook look;
    look.text = !state.hasCheckBox ? LightenColor(kRed, 0.5) : state.ticked ? kBlack : kSilverText;
    // A tick counts only together with a check box: a modified simulation whose state says ticked
    // but has no box is still dimmed.
    look.dimIcons = state.simulationModified && !(state.hasCheckBox && state.ticked);
    return look;
}

TSimulationRowMetrics ProxyRowMetrics(const TProxyRowState& state, int lineHeight,
                                      std::function<int(const QString&)> textWidth)
{
    TSimulationRowMetrics metrics;
    metrics.full = true;
    metrics.treeWidth = kUnlimitedWidth;
    metrics.underFolder = state.belowTopLevel && state.hasCheckBox;
    metrics.lineHeight = lineHeight;
    metrics.textWidth = std::move(textWidth);
    return metrics;
}

} // namespace qy
