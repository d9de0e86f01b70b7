#pragma once
// The end-of-run summaries of the engine: one row per summary output key of
// the output catalogue, saying which engine value the key shows once
// UpdateSummaries has run. The output object's report tree, the batch
// summary row and the sensitivity responses all read a run's summaries
// through this table, so that one key shows the same number everywhere.
//
// To add a summary: add its descriptor to the catalogue (registry), then one
// row to kSummaryRows in SummaryTable.cpp with the same key, its group, the
// report caption it is shown under and a getter. The report tree is built by
// walking these rows, so the row's place among the rows of its caption is
// the node's place in the report. Nothing else maps engine fields to summary
// outputs.

#include "EngineFields.h"

#include <span>
#include <string_view>

namespace qy {

class TEngineRecord;

// What one item of a row is: the simulation, a vegetation option or a
// pesticide option.
enum class TSummaryGroup
{
    Single,
    PerCrop,
    PerPesticide
};

// The caption node of the report tree that a summary's value node stands
// under, in the order of the report's captions. A per-crop or per-pesticide
// summary stands under the caption of its crop's or pesticide's holder. The
// soil summary holds the soil's layer tables and no row of this table. None:
// the summary has no node in the report.
enum class TSummaryCaption
{
    AnnualWaterBalance,
    CropWaterBalance,
    FallowWaterBalance,
    RingTank,
    Crop,
    Pesticide,
    Phosphorus,
    Nitrate,
    Solute,
    Soil,
    None
};
inline constexpr int kSummaryCaptionCount = static_cast<int>(TSummaryCaption::None);

// How a summary is shown: as a real number, or as a whole count (the
// report has whole-number nodes for crops' and pesticides' counts only).
enum class TSummaryShown
{
    Real,
    Count
};

struct TSummaryRow
{
    const char* key;
    TSummaryGroup group;
    TSummaryCaption caption;
    TSummaryShown shown;
    double (*get)(const TEngineRecord& engine, int item);
};

// Every row.
std::span<const TSummaryRow> SummaryRows();
// The row of a key; none when the key has no row.
const TSummaryRow* FindSummaryRow(std::string_view key);
// The number of items of a group in the engine's simulation.
int SummaryItemCount(const TEngineRecord& engine, TSummaryGroup group);
// The value of a row's item; missing when the engine has no such item.
double SummaryValue(const TSummaryRow& row, const TEngineRecord& engine, int item = 0);
// The value of a key's item; missing when the key has no row or the engine no such item.
double SummaryValue(const TEngineRecord& engine, std::string_view key, int item = 0);

} // namespace qy
