/*
 * Maps numeric output codes to values of the engine record through one constant table of rows. A
 * row holds its code, its group, a getter, a scale and, unless the value is calculated, a function
 * giving the address of the stored double. Calculated rows name a place in a shared list of
 * formulas, so one of them can be read alone or the whole list filled in one pass with the current
 * crop looked up once. A row is found by its code or by walking the table, and the item count of
 * its group gives the range of the index that its functions take. The code keeps no state of its
 * own: each read goes to the record passed in.
 */
#include "OutputTable.h"

#include "VegetationObjects.h"
#include "EngineRecord.h"

#include <iterator>
#include <utility>

namespace qy {

namespace {

using E = TEngineRecord;

// Turns an int index into the unsigned type that array subscripts take. The index must not be
// negative: -1 would wrap to the largest std::size_t.
std::size_t L(int i)
{
    return static_cast<std::size_t>(i);
}
// What the computed rows read of the current crop, found once for all of them.
struct TCropNow
{
    // Null when the record has no current crop; the formulas that read the crop itself test it
    // first.
    const TCustomVELDRANVegObject* crop;
    // Already 0 without a crop, so formulas can add it without a test.
    double transpiration;
    bool growing;
};
// Gathers the crop terms in one place so that all formulas agree on what "no crop" means: null
// pointer, 0 transpiration, not growing.
TCropNow CropNow(const E& e)
{
    const TCustomVELDRANVegObject* c = e.CurrentCrop;
    // The tests on c come first because both the field read and the IsGrowing call need an object.
    return {c, c ? c->Transpiration : 0.0, c && c->IsGrowing()};
}
// The computed values, in their places; each row with a `derived` place
// takes its formula from here, alone through its getter or with the others
// in ComputeDerivedOutputs.
using TDerivedFormula = double (*)(const E& e, const TCropNow& c);
// The position in this array is the place that a QY_D row names, counted from 0. With
// transpiration 3 and soil evaporation 2, place 2 (1007) gives 5 whether or not the crop is
// growing, while place 6 (1008) gives 5 only during growth and 0 otherwise.
constexpr TDerivedFormula kDerivedFormulas[] = {
    [](const E& e, const TCropNow&) { return e.Runoff - e.IrrigationRunoff; },   // 1957
    [](const E&, const TCropNow& c) { return c.transpiration; },                 // 1006
    [](const E& e, const TCropNow& c) { return c.transpiration + e.SoilEvaporation; }, // 1007
    // In-crop terms: the day's value while the current crop grows, else 0.
    [](const E& e, const TCropNow& c) { return c.growing ? e.Runoff : 0.0; },          // 1003
    [](const E& e, const TCropNow& c) { return c.growing ? e.Drainage : 0.0; },        // 1010
    [](const E& e, const TCropNow& c) { return c.growing ? e.SoilEvaporation : 0.0; }, // 1005
    [](const E& e, const TCropNow& c) { return c.growing ? c.transpiration + e.SoilEvaporation : 0.0; }, // 1008
    [](const E& e, const TCropNow&) { return e.HillSlopeErosion * e.SedDelivRatio; }, // 1099
    // The crop stage and stress indices of the current crop.
    [](const E&, const TCropNow& c) { return c.crop ? c.crop->crop_stage : 0.0; },       // 7001
    [](const E&, const TCropNow& c) { return c.crop ? c.crop->WaterStressIndex : 0.0; }, // 7004
    [](const E&, const TCropNow& c) { return c.crop ? c.crop->TemperatureIndex : 0.0; }, // 7005
};
// Stops the build when a formula is added or removed without changing the count. It does not check
// the order: after moving a formula, the places in the QY_D rows must be changed to match.
static_assert(std::size(kDerivedFormulas) == kDerivedOutputCount);

// Expands to one assignment per place, made in order from 0, with no loop at run time. The array
// behind values needs room for as many doubles as there are indices in K.
template <std::size_t... K> void FillDerived(const E& e, double* values, std::index_sequence<K...>)
{
    // Looked up once, before the first formula, and shared by all of them.
    const TCropNow c = CropNow(e);
    ((values[K] = kDerivedFormulas[K](e, c)), ...);
}
// Reads a value from vegetation object i through f, giving 0 when there is no such object. Address
// gives null in the same case, so only the address tells an absent crop from a true zero.
template <class F> double Veg(const E& e, int i, F f)
{
    const TCustomVELDRANVegObject* c = e.GetVegetation(i);
    return c ? f(*c) : 0.0;
}
// The same guard for pesticide i: 0 without an object, so f can take a reference.
template <class F> double Pest(const E& e, int i, F f)
{
    const TPesticideObject* p = e.GetPesticide(i);
    return p ? f(*p) : 0.0;
}

// Short names for the groups, which keep the table rows narrow; the QY_F and QY_D macros use S
// themselves.
constexpr auto S = TOutputGroup::Single;
constexpr auto Layer = TOutputGroup::PerLayer;
constexpr auto Crop = TOutputGroup::PerCrop;
constexpr auto Pesticide = TOutputGroup::PerPesticide;
constexpr auto Solute = TOutputGroup::PerSoluteLayer;

// Row makers, local to the table: an engine field, an element of a per-layer
// engine array, a per-crop field, a per-pesticide field. Each expands to
// captureless lambdas for the value and for its address.
template <class T> const double* Address(const T* object, double T::*field)
{
    // Gives the address of the live field, not of a copy, so it holds only as long as the object
    // does. T is named outright in the macros, so a member inherited from a base class is accepted
    // too.
    return object ? &(object->*field) : nullptr;
}

// The field must be a double: the getter would convert another type, but the address would not
// compile. The index is ignored.
#define QY_F(code, field)                                                                                    \
    {                                                                                                        \
        code, S, [](const E& e, int) -> double { return e.field; }, 1.0, false,                              \
            [](const E& e, int) -> const double* { return &e.field; }                                        \
    }
// The offset is added to the item index in both lambdas, so value and address stay on the same
// element. With offset 1, item 0 reads element 1, and the array needs one element more than there
// are items.
#define QY_A(code, group, array, offset)                                                                     \
    {                                                                                                        \
        code, group, [](const E& e, int i) -> double { return e.array[L(i + offset)]; }, 1.0, false,         \
            [](const E& e, int i) -> const double* { return &e.array[L(i + offset)]; }                       \
    }
// The scale is stored beside the getter and not applied in it; value and address both give the raw
// field. A Yield of 3500 with scale 0.001 stands for 3.5 t/ha.
#define QY_V(code, field, scale)                                                                             \
    {                                                                                                        \
        code, Crop,                                                                                          \
            [](const E& e, int i) -> double {                                                                \
                return Veg(e, i, [](const TCustomVELDRANVegObject& v) -> double { return v.field; });        \
            },                                                                                               \
            scale, false, [](const E& e, int i) -> const double* {                                           \
                return Address<TCustomVELDRANVegObject>(e.GetVegetation(i),                                  \
                                                        &TCustomVELDRANVegObject::field);                    \
            }                                                                                                \
    }
// There is no address because the value is calculated and no field holds it. The getter looks up
// the crop on each call; the place also tells where ComputeDerivedOutputs puts the same value.
#define QY_D(code, place)                                                                                    \
    {                                                                                                        \
        code, S, [](const E& e, int) -> double { return kDerivedFormulas[place](e, CropNow(e)); }, 1.0,      \
            false, nullptr, nullptr, place                                                                   \
    }
// The zeroIsMissing flag is only recorded in the row: the getter still returns a plain 0, both for
// a zero field and for an absent pesticide.
#define QY_P(code, field, zeroIsMissing)                                                                     \
    {                                                                                                        \
        code, Pesticide,                                                                                     \
            [](const E& e, int i) -> double {                                                                \
                return Pest(e, i, [](const TPesticideObject& p) -> double { return p.field; });              \
            },                                                                                               \
            1.0, zeroIsMissing, [](const E& e, int i) -> const double* {                                     \
                return Address<TPesticideObject>(e.GetPesticide(i), &TPesticideObject::field);               \
            }                                                                                                \
    }

// clang-format off
const TOutputRow kOutputRows[] = {
    QY_F(1050, Rainfall),
    QY_F(1052, MaxTemp),
    QY_F(1051, MinTemp),
    QY_F(1053, PanEvaporation),
    QY_F(105234, EToEvap),
    QY_F(1054, SolarRadition),
    QY_F(1001, Irrigation),
    QY_F(1026, IrrigationRunoff),
    QY_D(1957, 0),
    QY_F(1027, IrrigationInfiltration),
    QY_F(1002, Runoff),
    QY_F(1004, SoilEvaporation),
    QY_F(10044444, IrrigationEvaporativeLosses),
    QY_F(1040, PotentialSoilEvaporation),
    QY_D(1006, 1),
    QY_D(1007, 2),
    QY_F(1009, Drainage),
    // In-crop terms.
    QY_D(1003, 3),
    QY_D(1010, 4),
    QY_D(1005, 5),
    QY_D(1008, 6),
    QY_F(1011, Overflow),
    QY_F(1012, LateralFlow),
    QY_F(11013, RingTankEvaporationLosses),
    QY_F(11014, RingTankSeepageLosses),
    QY_F(11015, RingTankOvertoppingLosses),
    QY_F(11016, RingTankIrrigationLosses),
    QY_F(11017, RingTankTotalLosses),
    QY_F(11018, RingTankRunoffCaptureInflow),
    QY_F(11019, RingTankRainfalInflow),
    QY_F(11021, RingTankTotalAdditionalInflow),
    QY_F(11020, RingTankEffectiveAdditionalInflow),
    QY_F(11022, RingTotalInflow),
    QY_F(11023, RingTankIneffectiveAdditionalInflow),
    QY_F(11024, RingTankStorageVolume),
    QY_F(11025, storage_level),
    QY_F(1017, HillSlopeErosion),
    QY_D(1099, 7),
    QY_F(1018, TotalAvailableSoilWater),
    QY_A(2001, Layer, SoilWater, 0),
    QY_A(2002, Layer, LayerDrainage, 1), // the drainage out of the layer's bottom
    QY_F(2003, SoilWaterDeficit),
    QY_F(2031, SaturationIndex),
    QY_F(2004, TotalCropResidue),
    {2005, S, [](const E& e, int) { return e.ResidueCover; }, 100.0, false,
     [](const E& e, int) -> const double* { return &e.ResidueCover; }}, // % from the fraction
    QY_F(2008, TotalCover),
    QY_F(2006, ResidueReductionFromTillage),
    QY_V(4001, DaysSincePlanting, 1.0),
    QY_V(4002, LeafAreaIndex, 1.0),
    QY_V(4003, CropCover, 100.0),
    QY_V(4004, TotalCoverFraction, 100.0),
    // kg/ha of dry matter: the LAI model's biomass is in g/m2, the cover
    // model's already in kg/ha.
    {4007, Crop, [](const E& e, int i) {
         return Veg(e, i, [](const TCustomVELDRANVegObject& v) {
             // A missing value is passed on unscaled, since ten times the marker would no longer
             // be recognised as missing. A LAI biomass of 250 g/m2 becomes 2500 kg/ha.
             return v.Kind() == TVegetationModel::LAI && v.Biomass != kEngineMissing ? v.Biomass * 10.0
                                                                                        : v.Biomass;
         });
     }, 1.0, false, [](const E& e, int i) -> const double* {
         // This is the unconverted biomass, so a reader going through the address needs the factor
         // from the next function.
         return Address<TCustomVELDRANVegObject>(e.GetVegetation(i), &TCustomVELDRANVegObject::Biomass);
     }, [](const E& e, int i) {
         // The factor depends on the model of each crop, which the row's fixed scale cannot
         // express; that scale stays 1.0 because the getter has already converted. Without a crop
         // the factor is 1, and the address is null.
         const TCustomVELDRANVegObject* v = e.GetVegetation(i);
         return v && v->Kind() == TVegetationModel::LAI ? 10.0 : 1.0;
     }},
    QY_V(4008, RootDepth, 1.0),
    QY_V(4009, Yield, 0.001), // t/ha from kg/ha
    QY_V(4010, PotTranspiration, 1.0),
    QY_V(4012, CropFactor, 1.0),
    QY_V(4011, GrowthRegulator, 1.0),
    QY_V(4005, CropResidue, 1.0),
    QY_V(4006, residue_cover, 100.0),
    // The crop stage and stress indices of the current crop.
    QY_D(7001, 8),
    QY_D(7004, 9),
    QY_D(7005, 10),
    QY_P(5001, AppliedPestOnVeg, false),
    QY_P(5002, AppliedPestOnStubble, false),
    QY_P(5003, AppliedPestOnSoil, false),
    QY_P(5004, PestOnVeg, false),
    QY_P(5005, PestOnStubble, false),
    QY_P(5006, PestInSoil, false),
    QY_P(5007, PestSoilConc, false),
    QY_P(5009, PestWaterPhaseConc, true),
    QY_P(5008, PestSedimentPhaseConc, true),
    {5011, Pesticide, [](const E& e, int) { return e.SedimentDelivered; }, 1.0, true,
     [](const E& e, int) -> const double* { return &e.SedimentDelivered; }},
    QY_P(5010, PestRunoffConc, true),
    QY_P(5014, PestLossRunoff, false),
    QY_P(5012, PestLossRunoffWater, false),
    QY_P(5013, PestLossRunoffSediment, false),
    QY_P(5015, PestLossLeaching, false),
    QY_P(5016, TotalPestLossAsPercentOfInput, false),
    QY_F(6507, N03NStoreTopLayer),
    QY_F(6501, N03_N_Dissolved_Runoff_mg_per_L),
    QY_F(6502, N03_N_Load_Runoff_kg_per_ha),
    QY_F(6508, N03NStoreBotLayer),
    QY_F(6503, N03_N_Dissolved_Leaching_mg_per_L),
    QY_F(6504, N03_N_Load_Leaching_kg_per_ha),
    QY_F(6509, TotalNStoreTopLayer),
    QY_F(6505, Particulate_N_Runoff_kg_per_ha),
    QY_F(6506, PNHLC),
    {6003, S, [](const E& e, int) { return e.PhosBioavailablePartConc; }, 1.0, true,
     [](const E& e, int) -> const double* { return &e.PhosBioavailablePartConc; }},
    {6004, S, [](const E& e, int) { return e.PhosBioavailableConc; }, 1.0, true,
     [](const E& e, int) -> const double* { return &e.PhosBioavailableConc; }},
    {6001, S, [](const E& e, int) { return e.PhosParticulateConc; }, 1.0, true,
     [](const E& e, int) -> const double* { return &e.PhosParticulateConc; }},
    {6002, S, [](const E& e, int) { return e.PhosDissolveConc; }, 1.0, true,
     [](const E& e, int) -> const double* { return &e.PhosDissolveConc; }},
    {6005, S, [](const E& e, int) { return e.PhosTotalConc; }, 1.0, true,
     [](const E& e, int) -> const double* { return &e.PhosTotalConc; }},
    QY_F(6006, PhosParticulateExport),
    QY_F(6008, PhosBioavailableParticulateExport),
    QY_F(6009, PhosPhos_Export_Bio_kg_per_ha),
    QY_F(6007, PhosDissolvedExport),
    QY_F(6010, PhosTotalExport),
    QY_F(6011, CKQ),
    QY_F(6012, PPHLC),
    QY_A(6703, Solute, Solute_Load_Layer_kg_per_ha, 0),
    QY_A(6704, Solute, solute_conc_layer_mg_per_L, 0),
    QY_A(6705, Solute, solute_conc_layer_mg_per_kg, 0),
    QY_F(6701, Solute_Load_Soil_kg_per_ha),
    QY_F(6706, Solute_Leaching_Conc_mg_per_L),
    QY_F(6707, Solute_Leaching_Load_kg_per_ha),
    QY_F(64701, Solute_Conc_Soil_mg_per_kg),
    QY_F(64703, Solute_Conc_Soil_mg_per_L),
    QY_F(67051, Solute_Rainfall_Conc_mg_per_kg),
    QY_F(67052, Solute_Irrigation_conc_mg_per_kg),
    QY_F(67053, Solute_Rainfall_Load_kg_per_ha),
    QY_F(67054, Solute_Irrigaiton_Load_kg_per_ha),
    QY_F(7002, cn2),
    QY_F(7003, runoff_retention_number),
    QY_F(7006, VolumeBalanceError),
};
// clang-format on

#undef QY_F
#undef QY_A
#undef QY_V
#undef QY_P
#undef QY_D

} // namespace

// The span views the static table itself, so it stays valid for the whole run and keeps the rows
// in table order.
std::span<const TOutputRow> OutputRows()
{
    return kOutputRows;
}

// Writes kDerivedOutputCount doubles, which the caller must have room for. The value of a row with
// place 7 lands in values[7], equal to what its getter gives for the same state of the record.
void ComputeDerivedOutputs(const TEngineRecord& engine, double* values)
{
    FillDerived(engine, values, std::make_index_sequence<kDerivedOutputCount>{});
}

const TOutputRow* FindOutputRow(int code)
{
    // A plain scan from the top, so the first row with the code would win if two shared it.
    for (const TOutputRow& row : kOutputRows)
        if (row.code == code)
            return &row;
    // An unknown code gives null, which the caller has to test before using the row.
    return nullptr;
}

// Valid item indices for a row of the group run from 0 to one below this count.
int OutputItemCount(const TEngineRecord& e, TOutputGroup group)
{
    switch (group) {
    case TOutputGroup::Single:
        return 1;
    case TOutputGroup::PerLayer:
    // Solute layers are the soil layers, so both groups share one count.
    case TOutputGroup::PerSoluteLayer:
        return e.LayerCount;
    case TOutputGroup::PerCrop:
        return e.VegetationCount();
    case TOutputGroup::PerPesticide:
        return e.PesticideCount();
    }
    // Reached only by a value outside the listed groups. With no default case in the switch,
    // compilers can warn when a new group is left out.
    return 0;
}

} // namespace qy
