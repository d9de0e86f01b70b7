// Irrigation scheduling, its losses and the filling of the profile, and the
// ring tank that may supply it. Plain C++ only: the day loop.
//
// Water on the paddock is in mm; the ring tank keeps its volume in m3 within
// the day and reports megalitres. A hectare is 10000 m2, and 1 mm over 1 m2
// is 0.001 m3.

#include "VeldranSimulation.h"

namespace qy {

namespace {
constexpr double kSquareMetresPerHectare = 10000.0;
constexpr double kCubicMetresPerMillimetreSquareMetre = 0.001;
constexpr double kMegalitresPerCubicMetre = 0.001;
constexpr double kCubicMetresPerMegalitre = 1000.0;
} // namespace

void TVELDRANSimulation::InitialiseIrrigation()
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
}

double TVELDRANSimulation::GetRootZoneWaterRatio() const
{
    const double roots = CurrentCrop ? CurrentCrop->RootDepth : 0.0;
    double water = 0.0, capacity = 0.0;
    for (int i = 0; i < LayerCount && depth[i] < roots; ++i) {
        water += SoilWater[i];
        capacity += DrainUpperLimit_rel_wp[i];
    }
    return capacity == 0.0 ? 0.0 : water / capacity;
}

void TVELDRANSimulation::ApplyIrrigation()
{
    IrrigationRunoff = 0.0;
    IrrigationEvaporativeLosses = 0.0;
    if (!UseIrrigation)
        return;
    if (DaysSinceIrrigation != -1)
        ++DaysSinceIrrigation;

    // The amount asked for (mm).
    double amount = 0.0;
    if (IrrigationFormat >= 0 && IrrigationFormat <= 3) {
        const bool growing = CurrentCrop && CurrentCrop->IsGrowing();
        bool eligible;
        if (IrrigationFormat == 0 || IrrigationFormat == 2)
            eligible = growing && CurrentCrop->CanBeIrrigated();
        else
            eligible = IsDateInWindow(Today, StartIrrigationWindow.month, StartIrrigationWindow.day,
                                      EndIrrigationWindow.month, EndIrrigationWindow.day) &&
                       (!growing || CurrentCrop->CanBeIrrigated());
        if (DaysSinceIrrigation != -1 && DaysSinceIrrigation < IrrigationBufferPeriod)
            eligible = false;
        const bool triggered = IrrigationFormat < 2 ? SWDToIrrigate > 0.0 && SoilWaterDeficit > SWDToIrrigate
                                                    : GetRootZoneWaterRatio() < 0.5;
        if (eligible && EffectiveRain <= 0.1 && triggered) {
            const double spread = SaturationDeficit - SoilWaterDeficit;
            switch (TargetAmountOptions) {
            case 0:
                amount = SoilWaterDeficit;
                break;
            case 1:
                amount = SaturationDeficit;
                break;
            case 2:
                amount = IrrigationAmount;
                break;
            case 3:
                amount = SoilWaterDeficit + spread * 0.25;
                break;
            case 4:
                amount = SoilWaterDeficit + spread * 0.5;
                break;
            case 5:
                amount = SoilWaterDeficit + spread * 0.75;
                break;
            case 6:
                amount = SoilWaterDeficit - TotalPAWC * 0.1;
                break;
            default:
                break;
            }
        }
    } else if (IrrigationFormat == 4) {
        const int i = IndexOfDate(Today, IrrigationDates.dates);
        if (i >= 0 && static_cast<std::size_t>(i) < IrrigationDates.amounts.size())
            amount = IrrigationDates.amounts[static_cast<std::size_t>(i)];
        // Dated amounts fill the profile towards saturation.
        TargetAmountOptions = 2;
    }
    if (!(amount > 0.0))
        return;
    DaysSinceIrrigation = 0;
    AddManagementEvent(4, 0);

    // Draw from the ring tank: the tank loses what the delivery loses too.
    if (UseRingTank && IrrigationDeliveryEfficiency > 0.0 && IrrigatedArea > 0.0) {
        const double efficiency = IrrigationDeliveryEfficiency / 100.0;
        const double area = IrrigatedArea * kSquareMetresPerHectare;
        const double needed = area * amount * kCubicMetresPerMillimetreSquareMetre / efficiency;
        if (needed < RingTankStorage) {
            RingTankStorage -= needed;
        } else {
            amount = efficiency * RingTankStorage / area / kCubicMetresPerMillimetreSquareMetre;
            RingTankStorage = 0.0;
        }
    }

    Irrigation = amount;
    amount = ApplyIrrigationRunoff(amount);
    amount = ApplyIrrigationEvaporation(amount);
    IrrigationInfiltration = amount;

    // Fill the profile from the top; a layer above its target gives its
    // surplus to the water still to place.
    double r = amount;
    for (int i = 0; i < LayerCount; ++i) {
        const double dul = DrainUpperLimit_rel_wp[i], sat = SaturationLimit_rel_wp[i];
        double target;
        switch (TargetAmountOptions) {
        case 1:
        case 2:
        case 6:
            target = sat;
            break;
        case 3:
            target = dul + (sat - dul) * 0.25;
            break;
        case 4:
            target = dul + (sat - dul) * 0.5;
            break;
        case 5:
            target = dul + (sat - dul) * 0.75;
            break;
        default:
            target = dul;
            break;
        }
        const double gap = target - SoilWater[i];
        if (r > gap)
            SoilWater[i] = target;
        else
            SoilWater[i] += r;
        r -= gap;
        if (r < 0.0)
            break;
    }
    SoilWaterDeficit = 0.0;
    for (int i = 0; i < LayerCount; ++i)
        SoilWaterDeficit += DrainUpperLimit_rel_wp[i] - SoilWater[i];
    CumStage1SoilEvap = Max(0.0, CumStage1SoilEvap - SoilWaterDeficit);
    // Water left over once every layer reached its target arrives at the
    // surface with the rain: it runs off or infiltrates.
    if (r > 0.0)
        EffectiveRain += r;
}

double TVELDRANSimulation::ApplyIrrigationRunoff(double amount)
{
    switch (IrrigationRunoffOptions) {
    case 1: {
        const double share = FirstIrrigation ? IrrigationRunoffProportion1 : IrrigationRunoffProportion2;
        FirstIrrigation = false;
        // Never more than the water there is.
        IrrigationRunoff = Min(Irrigation * share / 100.0, Max(amount, 0.0));
        amount -= IrrigationRunoff;
        break;
    }
    case 2: {
        const int i = IndexOfDate(Today, IrrigationRunoffSequence.dates);
        IrrigationRunoff = i >= 0 && static_cast<std::size_t>(i) < IrrigationRunoffSequence.amounts.size()
                               ? IrrigationRunoffSequence.amounts[static_cast<std::size_t>(i)]
                               : 0.0;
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

double TVELDRANSimulation::ApplyIrrigationEvaporation(double amount)
{
    if (IrrigationEvaporationOptions == 1) {
        // Never more than the runoff left: the losses of one application add
        // up to no more than the application.
        IrrigationEvaporativeLosses =
            Min(Irrigation * IrrigationEvaporationProportion / 100.0, Max(amount, 0.0));
        FirstIrrigation = false;
        amount -= IrrigationEvaporativeLosses;
    }
    return Max(amount, 0.0);
}

double TVELDRANSimulation::GetAdditionalInfow()
{
    if (AdditionalInflowFormat == 0)
        return AdditionalInflow * kCubicMetresPerMegalitre;
    if (AdditionalInflowFormat != 1)
        return 0.0;
    const std::vector<double>& dates = AdditionalInflowDateSequences.dates;
    const std::vector<double>& inflows = AdditionalInflowDateSequences.amounts;
    const int k = IndexOfDateFrom(Today, dates, AdditionalInflowCursor);
    AdditionalInflowCursor = k;
    return k >= 0 && static_cast<std::size_t>(k) < inflows.size()
               ? inflows[static_cast<std::size_t>(k)] * kCubicMetresPerMegalitre
               : 0.0;
}

void TVELDRANSimulation::ModelRingTank()
{
    if (!UseIrrigation || !UseRingTank)
        return;
    const double surface = RingTankArea * kSquareMetresPerHectare; // m2
    const double capacity = RingTankDepth * surface;               // m3
    auto storageLevel = [&] {
        if (capacity == 0.0) {
            LogDivideByZero("ModelRingTank", "RingTankDepth*RingTankArea", "storage_level");
            return 0.0;
        }
        return RingTankStorage / capacity * 100.0;
    };

    if (ResetRingTank && CurrentDay == RingTankResetDate.day && CurrentMonth == RingTankResetDate.month) {
        RingTankStorage = capacity * CapactityAtReset / 100.0;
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
        Min(Runoff * kCubicMetresPerMillimetreSquareMetre * CatchmentArea * kSquareMetresPerHectare,
            RunoffCaptureRate * kCubicMetresPerMegalitre);
    const double rain = Rainfall * kCubicMetresPerMillimetreSquareMetre * surface;
    const double additional = GetAdditionalInfow();
    const double inflow = captured + rain + additional;

    // Losses (m3): never more than the tank holds, shared half and half
    // where both would take more than their half.
    double seepage = RingTankSeepage * kCubicMetresPerMillimetreSquareMetre * surface;
    const double evaporationRate = RecordHasPanEvaporation ? PanEvaporation : EvapDemand;
    double evaporation =
        surface * evaporationRate * RingTankEvapCoeficient * kCubicMetresPerMillimetreSquareMetre;
    if (seepage + evaporation > RingTankStorage) {
        const double half = RingTankStorage * 0.5;
        if (seepage < half)
            evaporation = RingTankStorage - seepage;
        else if (evaporation < half)
            seepage = RingTankStorage - evaporation;
        else
            seepage = evaporation = half;
    }
    const double uncapped = Max(0.0, RingTankStorage + inflow - (seepage + evaporation));
    RingTankStorage = Min(uncapped, capacity);

    // Outputs (ML).
    if (IrrigationDeliveryEfficiency == 0.0) {
        // No delivery is modelled: the tank supplies nothing.
        LogDivideByZero("ModelRingTank", "IrrigationDeliveryEfficiency", "RingTankIrrigationLosses");
        RingTankIrrigationLosses = 0.0;
    } else {
        RingTankIrrigationLosses = Irrigation * kCubicMetresPerMillimetreSquareMetre * IrrigatedArea *
                                   kSquareMetresPerHectare * kMegalitresPerCubicMetre /
                                   (IrrigationDeliveryEfficiency / 100.0);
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
    RingTankEffectiveAdditionalInflow =
        RingTankOvertoppingLosses > 0.0 ? Max(0.0, RingTankTotalAdditionalInflow - RingTankOvertoppingLosses)
                                        : RingTankTotalAdditionalInflow;
    RingTotalInflow = inflow * kMegalitresPerCubicMetre;
    RingTankIneffectiveAdditionalInflow = RingTankTotalAdditionalInflow - RingTankEffectiveAdditionalInflow;
    RingTankStorageVolume = RingTankStorage * kMegalitresPerCubicMetre;
    storage_level = storageLevel();
}

void TVELDRANSimulation::UpdateRingtankWaterBalance()
{
    if (!UseRingTank || !UseIrrigation)
        return;
    RingTankIrrigationLossesSum += RingTankIrrigationLosses;
    RingTankEvaporationLossesSum += RingTankEvaporationLosses;
    RingTankSeepageLossesSum += RingTankSeepageLosses;
    RingTankOvertoppingLossesSum += RingTankOvertoppingLosses;
    RingTankRunoffCaptureInflowSum += RingTankRunoffCaptureInflow;
    RingTankRainfallInflowSum += RingTankRainfalInflow;
    RingTankEffectiveAdditionalInflowSum += RingTankEffectiveAdditionalInflow;
    RingTankTotalAdditionalInflowSum += RingTankTotalAdditionalInflow;
    RingTankStorageLevelSum += storage_level;
    if (RingTankOvertoppingLosses > 0.0) {
        ++RingTankOverflowDays;
        if (CurrentYear != LastRingTankOverflowYear) {
            ++RingTankOverflowYears;
            LastRingTankOverflowYear = CurrentYear;
        }
    }
}

} // namespace qy
