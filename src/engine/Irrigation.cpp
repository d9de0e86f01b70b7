// Irrigation scheduling and its losses, and the ring tank that may supply
// it. Plain C++ only: the day loop.
//
// Water on the paddock is in mm; the ring tank keeps its volume in m3 within
// the day and reports megalitres. A hectare is 10000 m2, and 1 mm over 1 m2
// is 0.001 m3.

#include "IrrigationModel.h"

#include "EngineFields.h"
#include "EngineTools.h"

namespace qy {

namespace {
constexpr double kSquareMetresPerHectare = 10000.0;
constexpr double kCubicMetresPerMillimetreSquareMetre = 0.001;
constexpr double kMegalitresPerCubicMetre = 0.001;
constexpr double kCubicMetresPerMegalitre = 1000.0;
} // namespace

// Starts from an empty tank, so there is nothing to draw until an inflow or a reset date fills it,
// and clears the sums that Summarise later divides.
void TIrrigationModel::Initialise()
{
    DaysSinceIrrigation = -1;
    AdditionalInflowCursor = 0;
    FirstIrrigation = true; // each planting sets it again
    IrrigationRunoff = IrrigationEvaporativeLosses = 0.0;
    RingTankStorage = 0.0;
    RingTankEvaporationLosses = RingTankSeepageLosses = RingTankOvertoppingLosses = RingTankIrrigationLosses =
        RingTankTotalLosses = RingTankRunoffCaptureInflow = RingTankRainfalInflow =
            RingTankEffectiveAdditionalInflow = RingTankTotalAdditionalInflow = RingTotalInflow =
                RingTankIneffectiveAdditionalInflow = RingTankStorageVolume = storage_level = 0.0;
    RingTankIrrigationLossesSum = RingTankEvaporationLossesSum = RingTankSeepageLossesSum =
        RingTankOvertoppingLossesSum = RingTankRunoffCaptureInflowSum = RingTankRainfallInflowSum =
            RingTankEffectiveAdditionalInflowSum = RingTankTotalAdditionalInflowSum = RingTankStorageLevelSum =
                0.0;
    RingTankOverflowDays = RingTankOverflowYears = LastRingTankOverflowYear = 0;
}

// Format 4 takes its amounts from the dated list, so the target option set by the user has no
// effect there and 2, a given amount, is answered in its place.
int TIrrigationModel::TargetOption(const TEngineFields& f)
{
    return f.IrrigationFormat == 4 ? 2 : f.TargetAmountOptions;
}

// Finds the amount asked for, limits it to what the ring tank can deliver, then takes off runoff
// and evaporation in that order. Irrigation keeps the amount before these two losses,
// IrrigationInfiltration what is left after them. False means that nothing was asked for today,
// and no field has been changed then.
bool TIrrigationModel::Apply(const TEngineFields& f)
{
    // The amount asked for (mm).
    double amount = 0.0;
    if (f.IrrigationFormat >= 0 && f.IrrigationFormat <= 3) {
        // Options 3 to 5 lie a quarter, half and three quarters of the way from one deficit to the
        // other: with 40 mm and 80 mm they give 50, 60 and 70 mm.
        const double spread = f.SaturationDeficit - f.SoilWaterDeficit;
        switch (f.TargetAmountOptions) {
        case 0:
            amount = f.SoilWaterDeficit;
            break;
        case 1:
            amount = f.SaturationDeficit;
            break;
        case 2:
            amount = f.IrrigationAmount;
            break;
        case 3:
            amount = f.SoilWaterDeficit + spread * 0.25;
            break;
        case 4:
            amount = f.SoilWaterDeficit + spread * 0.5;
            break;
        case 5:
            amount = f.SoilWaterDeficit + spread * 0.75;
            break;
        case 6:
            // Stops a tenth of TotalPAWC short of the soil water deficit: 40 mm with a TotalPAWC
            // of 150 gives 25 mm. A deficit under that tenth gives a negative amount, which the
            // test below turns away.
            amount = f.SoilWaterDeficit - f.TotalPAWC * 0.1;
            break;
        default:
            break;
        }
    } else if (f.IrrigationFormat == 4) {
        const int i = IndexOfDate(f.Today, f.IrrigationDates.dates);
        if (i >= 0 && static_cast<std::size_t>(i) < f.IrrigationDates.amounts.size())
            amount = f.IrrigationDates.amounts[static_cast<std::size_t>(i)];
    }
    // Written as a negation so that a NaN amount is refused together with zero and negative ones.
    if (!(amount > 0.0))
        return false;
    DaysSinceIrrigation = 0;

    // Draw from the ring tank: the tank loses what the delivery loses too.
    if (f.UseRingTank && f.IrrigationDeliveryEfficiency > 0.0 && f.IrrigatedArea > 0.0) {
        const double efficiency = f.IrrigationDeliveryEfficiency / 100.0;
        const double area = f.IrrigatedArea * kSquareMetresPerHectare;
        // Volume in m3 that must leave the tank: 10 mm over 50 ha is 5000 m3 on the paddock, and
        // at 80 % efficiency 6250 m3 from the tank.
        const double needed = area * amount * kCubicMetresPerMillimetreSquareMetre / efficiency;
        if (needed < RingTankStorage) {
            RingTankStorage -= needed;
        } else {
            // The same sum solved for the depth: if only 4000 m3 are stored in that example, 3200
            // m3 arrive and the amount falls to 6.4 mm. It must be worked out before the storage
            // is set to zero.
            amount = efficiency * RingTankStorage / area / kCubicMetresPerMillimetreSquareMetre;
            RingTankStorage = 0.0;
        }
    }

    // Set after the tank's limit, because both losses are percentages of this value and TankDay
    // works the tank's delivery out from it.
    Irrigation = amount;
    amount = ApplyRunoff(f, amount);
    amount = ApplyEvaporation(f, amount);
    IrrigationInfiltration = amount;
    return true;
}

double TIrrigationModel::ApplyRunoff(const TEngineFields& f, double amount)
{
    switch (f.IrrigationRunoffOptions) {
    case 1: {
        const double share = FirstIrrigation ? f.IrrigationRunoffProportion1 : f.IrrigationRunoffProportion2;
        FirstIrrigation = false;
        // Never more than the water there is.
        IrrigationRunoff = Min(Irrigation * share / 100.0, Max(amount, 0.0));
        amount -= IrrigationRunoff;
        break;
    }
    case 2: {
        const int i = IndexOfDate(f.Today, f.IrrigationRunoffSequence.dates);
        IrrigationRunoff = i >= 0 && static_cast<std::size_t>(i) < f.IrrigationRunoffSequence.amounts.size()
                               ? f.IrrigationRunoffSequence.amounts[static_cast<std::size_t>(i)]
                               : 0.0;
        // A listed runoff larger than the application is cut to it, so that the infiltration ends
        // at zero and not below.
        if (IrrigationRunoff < amount) {
            amount -= IrrigationRunoff;
        } else {
            IrrigationRunoff = amount;
            amount = 0.0;
        }
        break;
    }
    default:
        break;
    }
    return Max(amount, 0.0);
}

double TIrrigationModel::ApplyEvaporation(const TEngineFields& f, double amount)
{
    // The percentage is of the whole application, not of what the runoff left. With 50 mm applied,
    // 40 mm of runoff and a proportion of 30, the 15 mm asked for are cut to the 10 mm that
    // remain.
    if (f.IrrigationEvaporationOptions == 1) {
        // Never more than the runoff left: the losses of one application add
        // up to no more than the application.
        IrrigationEvaporativeLosses =
            Min(Irrigation * f.IrrigationEvaporationProportion / 100.0, Max(amount, 0.0));
        FirstIrrigation = false;
        amount -= IrrigationEvaporativeLosses;
    }
    return Max(amount, 0.0);
}

double TIrrigationModel::AdditionalInflowOfDay(const TEngineFields& f)
{
    if (f.AdditionalInflowFormat == 0)
        return f.AdditionalInflow * kCubicMetresPerMegalitre;
    if (f.AdditionalInflowFormat != 1)
        return 0.0;
    const std::vector<double>& dates = f.AdditionalInflowDateSequences.dates;
    const std::vector<double>& inflows = f.AdditionalInflowDateSequences.amounts;
    // The search goes on from the last date found, which is short when the days run forward. A day
    // without a date leaves -1 in the cursor, and the next search then begins at the first date.
    const int k = IndexOfDateFrom(f.Today, dates, AdditionalInflowCursor);
    AdditionalInflowCursor = k;
    return k >= 0 && static_cast<std::size_t>(k) < inflows.size()
               ? inflows[static_cast<std::size_t>(k)] * kCubicMetresPerMegalitre
               : 0.0;
}

// The tank's daily balance: inflows are added, seepage and evaporation taken off, and the rest
// held to the capacity, all in m3 before the results are turned into ML. It reads the Irrigation
// that Apply sets.
void TIrrigationModel::TankDay(const TEngineFields& f, ISubmodelLog& log)
{
    if (!f.UseIrrigation || !f.UseRingTank)
        return;
    const double surface = f.RingTankArea * kSquareMetresPerHectare; // m2
    const double capacity = f.RingTankDepth * surface;               // m3
    auto storageLevel = [&] {
        if (capacity == 0.0) {
            log.LogDivideByZero("ModelRingTank", "RingTankDepth*RingTankArea", "storage_level");
            return 0.0;
        }
        return RingTankStorage / capacity * 100.0;
    };

    // The year is not tested, so the reset comes back every year. It replaces the whole balance of
    // that day: with a capacity of 20000 m3 and 50 % at reset, the tank holds 10 ML, and the day's
    // inflows and losses are reported as zero.
    if (f.ResetRingTank && f.CurrentDay == f.RingTankResetDate.day &&
        f.CurrentMonth == f.RingTankResetDate.month) {
        RingTankStorage = capacity * f.CapactityAtReset / 100.0;
        RingTankEvaporationLosses = RingTankSeepageLosses = RingTankOvertoppingLosses =
            RingTankIrrigationLosses = RingTankTotalLosses = RingTankRunoffCaptureInflow =
                RingTankRainfalInflow = RingTankEffectiveAdditionalInflow = RingTankTotalAdditionalInflow =
                    RingTotalInflow = RingTankIneffectiveAdditionalInflow = 0.0;
        RingTankStorageVolume = RingTankStorage * kMegalitresPerCubicMetre;
        storage_level = storageLevel();
        return;
    }

    // Inflows (m3).
    const double captured =
        Min(f.Runoff * kCubicMetresPerMillimetreSquareMetre * f.CatchmentArea * kSquareMetresPerHectare,
            f.RunoffCaptureRate * kCubicMetresPerMegalitre);
    const double rain = f.Rainfall * kCubicMetresPerMillimetreSquareMetre * surface;
    const double additional = AdditionalInflowOfDay(f);
    const double inflow = captured + rain + additional;

    // Losses (m3): never more than the tank holds, shared half and half
    // where both would take more than their half.
    double seepage = f.RingTankSeepage * kCubicMetresPerMillimetreSquareMetre * surface;
    const double evaporationRate = f.RecordHasPanEvaporation ? f.PanEvaporation : f.EvapDemand;
    double evaporation =
        surface * evaporationRate * f.RingTankEvapCoeficient * kCubicMetresPerMillimetreSquareMetre;
    // The limit is the storage before today's inflow. With 100 m3 stored, a seepage of 30 and an
    // evaporation of 90 become 30 and 70, while 60 and 80 become 50 each.
    if (seepage + evaporation > RingTankStorage) {
        const double half = RingTankStorage * 0.5;
        if (seepage < half)
            evaporation = RingTankStorage - seepage;
        else if (evaporation < half)
            seepage = RingTankStorage - evaporation;
        else
            seepage = evaporation = half;
    }
    // Kept apart from the stored volume because the difference is the overtopping: 900 m3 with 300
    // in and 50 lost makes 1150, and a capacity of 1000 spills 0.15 ML.
    const double uncapped = Max(0.0, RingTankStorage + inflow - (seepage + evaporation));
    RingTankStorage = Min(uncapped, capacity);

    // Outputs (ML).
    if (f.IrrigationDeliveryEfficiency == 0.0) {
        // No delivery is modelled: the tank supplies nothing.
        log.LogDivideByZero("ModelRingTank", "IrrigationDeliveryEfficiency", "RingTankIrrigationLosses");
        RingTankIrrigationLosses = 0.0;
    } else {
        // Reported only, not taken off here: Apply has its own draw on the storage. Dividing by
        // the efficiency counts the delivery loss too, so 10 mm over 50 ha at 80 % gives 6.25 ML.
        RingTankIrrigationLosses = Irrigation * kCubicMetresPerMillimetreSquareMetre * f.IrrigatedArea *
                                   kSquareMetresPerHectare * kMegalitresPerCubicMetre /
                                   (f.IrrigationDeliveryEfficiency / 100.0);
    }
    RingTankEvaporationLosses = evaporation * kMegalitresPerCubicMetre;
    RingTankSeepageLosses = seepage * kMegalitresPerCubicMetre;
    RingTankOvertoppingLosses =
        uncapped > RingTankStorage ? (uncapped - RingTankStorage) * kMegalitresPerCubicMetre : 0.0;
    RingTankTotalLosses = RingTankIrrigationLosses + RingTankEvaporationLosses + RingTankSeepageLosses +
                          RingTankOvertoppingLosses;
    RingTankRunoffCaptureInflow = captured * kMegalitresPerCubicMetre;
    RingTankRainfalInflow = rain * kMegalitresPerCubicMetre;
    RingTankTotalAdditionalInflow = additional * kMegalitresPerCubicMetre;
    // Overtopping is charged to the additional inflow first: of 5 ML added with 2 ML spilt, 3 are
    // effective and 2 ineffective; with 7 ML spilt, none of it is effective.
    RingTankEffectiveAdditionalInflow =
        RingTankOvertoppingLosses > 0.0 ? Max(0.0, RingTankTotalAdditionalInflow - RingTankOvertoppingLosses)
                                        : RingTankTotalAdditionalInflow;
    RingTotalInflow = inflow * kMegalitresPerCubicMetre;
    RingTankIneffectiveAdditionalInflow = RingTankTotalAdditionalInflow - RingTankEffectiveAdditionalInflow;
    RingTankStorageVolume = RingTankStorage * kMegalitresPerCubicMetre;
    storage_level = storageLevel();
}

void TIrrigationModel::Summarise(const TEngineFields& f)
{
    // Zeroed first, so that a run without the tank, without irrigation or without days reports
    // zeros and not the results of an earlier one.
    OutflowIrrigationML_yr = OutflowEvaporationML_yr = OutflowSeepageML_yr = OutflowOverflowML_yr =
        InflowRunoffML_yr = InflowRainfallML_yr = InflowAdditionalML_yr = EffectiveInflowAdditionalML_yr =
            AverageStorageLevel = PropDaysOverflow = PropYearsOverflow = 0.0;
    // Years of 365 days, with fractions; the test for more than zero also protects the divisions
    // by days below.
    const double y = f.number_of_days_in_simulation / 365.0;
    if (f.UseRingTank && f.UseIrrigation && y > 0.0) {
        OutflowIrrigationML_yr = RingTankIrrigationLossesSum / y;
        OutflowEvaporationML_yr = RingTankEvaporationLossesSum / y;
        OutflowSeepageML_yr = RingTankSeepageLossesSum / y;
        OutflowOverflowML_yr = RingTankOvertoppingLossesSum / y;
        InflowRunoffML_yr = RingTankRunoffCaptureInflowSum / y;
        InflowRainfallML_yr = RingTankRainfallInflowSum / y;
        InflowAdditionalML_yr = RingTankTotalAdditionalInflowSum / y;
        EffectiveInflowAdditionalML_yr = RingTankEffectiveAdditionalInflowSum / y;
        const double days = f.number_of_days_in_simulation;
        AverageStorageLevel = RingTankStorageLevelSum / days;
        PropDaysOverflow = RingTankOverflowDays / days * 100.0;
        // Overflow years as a percentage of the run's length: 4 of them in 3650 days give 40.
        PropYearsOverflow = RingTankOverflowYears / y * 100.0;
    }
}

} // namespace qy
