#pragma once
// The daily outputs of the engine: one row per output code of the output
// catalogue, saying which engine value a code shows and how it is stored.
// The output object's daily writing and the batch run's columns read their
// values through this table, so that a daily series and a batch column of one
// code always hold the same number. The end-of-run summaries have a table of
// their own (SummaryTable.h).
//
// To add an output: add its series to the catalogue (registry), then one row
// to kOutputRows in OutputTable.cpp with the same code, its group, a getter
// and, where needed, its scale and whether a zero is stored as missing.
// Nothing else maps engine fields to outputs.

#include "EngineFields.h"

#include <span>

namespace qy {

class TEngineRecord;

// What one item of a row is: the simulation, a soil layer, a vegetation
// option, a pesticide option or a solute layer.
enum class TOutputGroup
{
    Single,
    PerLayer,
    PerCrop,
    PerPesticide,
    PerSoluteLayer
};

using TOutputGetter = double (*)(const TEngineRecord& engine, int item);
// Where a row's value lives, for a row that shows one engine field as it is:
// the address stays valid for the whole run of a simulation, so writers
// resolve it once and read it each day. Null for a computed value, or for an
// item the engine does not have.
using TOutputLocator = const double* (*)(const TEngineRecord& engine, int item);
// The scale of a located row's item for the whole run, where it depends on
// the item (the vegetation model of a crop); writers that read the address
// apply it in place of the row's scale.
using TOutputItemScale = double (*)(const TEngineRecord& engine, int item);

// The computed values of the simulation's own rows (a difference, a product,
// the current crop's terms) are worked out together: a writer that stores
// several of them each day fills them in one pass and reads each from its
// place in the array as it reads a field. A row's `derived` is that place
// (-1: the row has none); its getter gives the same value alone.
inline constexpr int kDerivedOutputCount = 11;
void ComputeDerivedOutputs(const TEngineRecord& engine, double* values);

struct TOutputRow
{
    int code;
    TOutputGroup group;
    TOutputGetter get;
    // Applied to every value but the missing value.
    double scale = 1.0;
    // A value of exactly 0 means "nothing to show" (a concentration without
    // runoff): it is stored as missing unless the run treats missing as zeros.
    bool zeroIsMissing = false;
    TOutputLocator locate = nullptr;
    TOutputItemScale itemScale = nullptr;
    int derived = -1;
};

// Codes of the water balance.
namespace OutputCode {
inline constexpr int Rainfall = 1050, Irrigation = 1001, Runoff = 1002, SoilEvaporation = 1004,
                     Transpiration = 1006, Drainage = 1009, PotentialSoilEvaporation = 1040,
                     HillSlopeErosion = 1017, OffSiteSedDel = 1099, Overflow = 1011, LateralFlow = 1012;
}

// Every row, in the order of a batch simulation file's columns.
std::span<const TOutputRow> OutputRows();
// The row of a code; none when the code has no row.
const TOutputRow* FindOutputRow(int code);
// The number of items of a group in the engine's simulation.
int OutputItemCount(const TEngineRecord& engine, TOutputGroup group);

// The value stored for a row's engine value v.
inline double StoredOutputValue(const TOutputRow& row, double v, bool treatMissingAsZeros)
{
    if (row.zeroIsMissing && v == 0 && !treatMissingAsZeros)
        return kEngineMissing;
    return row.scale == 1.0 || v == kEngineMissing ? v : v * row.scale;
}

// The value stored for a row's item on the engine's day.
inline double OutputValue(const TOutputRow& row, const TEngineRecord& engine, int item,
                          bool treatMissingAsZeros)
{
    return StoredOutputValue(row, row.get(engine, item), treatMissingAsZeros);
}

} // namespace qy
