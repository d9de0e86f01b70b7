#pragma once
// TRunTotals: the water-balance and erosion totals of one engine run, added
// up day by day from the engine values of their output codes, with the run's
// yearly averages and shares of the water input. The summary rows of batch
// runs and the responses of sensitivity runs are taken from them. Plain
// arithmetic, called once a day; it allocates nothing.

#include "engine/OutputTable.h"

#include <array>

namespace qy {

class TVELDRANSimulation;

struct TRunTotals
{
    enum
    {
        kRain,
        kIrrigation,
        kRunoff,
        kSoilEvaporation,
        kTranspiration,
        kDrainage,
        kPotentialEvaporation,
        kErosion,
        kDeliveredErosion,
        kLateralFlow,
        kOverflow,
        kCount
    };
    static constexpr int kCodes[kCount] = {OutputCode::Rainfall,
                                           OutputCode::Irrigation,
                                           OutputCode::Runoff,
                                           OutputCode::SoilEvaporation,
                                           OutputCode::Transpiration,
                                           OutputCode::Drainage,
                                           OutputCode::PotentialSoilEvaporation,
                                           OutputCode::HillSlopeErosion,
                                           OutputCode::OffSiteSedDel,
                                           OutputCode::LateralFlow,
                                           OutputCode::Overflow};
    std::array<double, kCount> sum{};
    int days = 0;

    void Add(const TVELDRANSimulation& e)
    {
        static const std::array<const TOutputRow*, kCount> rows = [] {
            std::array<const TOutputRow*, kCount> r{};
            for (int i = 0; i < kCount; ++i)
                r[static_cast<std::size_t>(i)] = FindOutputRow(kCodes[i]);
            return r;
        }();
        for (std::size_t i = 0; i < rows.size(); ++i)
            sum[i] += rows[i]->get(e, 0);
        ++days;
    }
    double Total(int i) const { return sum[static_cast<std::size_t>(i)]; }
    // Years of the run (365.25 days each).
    double Years() const { return days / 365.25; }
    // A total as a yearly average; 0 for a run without days.
    double Annual(int i) const
    {
        const double years = Years();
        return years > 0 ? Total(i) / years : 0.0;
    }
    // A total as a percentage of rain and irrigation; 0 without any input.
    double PercentOfInput(int i) const
    {
        const double input = Total(kRain) + Total(kIrrigation);
        return input > 0 ? Total(i) / input * 100.0 : 0.0;
    }
};

} // namespace qy
