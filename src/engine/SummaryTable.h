#pragma once
// The end-of-run summaries of the engine: one row per summary output key of
// the output catalogue, saying which engine value the key shows once
// UpdateSummaries has run. The output object's report tree, the batch
// summary row and the sensitivity responses all read a run's summaries
// through this table, so that one key shows the same number everywhere.
//
// To add a summary: add its descriptor to the catalogue (registry), then one
// row to kSummaryRows in SummaryTable.cpp with the same key, its group and a
// getter. Nothing else maps engine fields to summary outputs.

#include "EngineFields.h"

#include <span>
#include <string_view>

namespace qy {

class TVELDRANSimulation;

// What one item of a row is: the simulation, a vegetation option or a
// pesticide option.
enum class TSummaryGroup
{
    Single,
    PerCrop,
    PerPesticide
};

struct TSummaryRow
{
    const char* key;
    TSummaryGroup group;
    double (*get)(const TVELDRANSimulation& engine, int item);
};

// Every row.
std::span<const TSummaryRow> SummaryRows();
// The row of a key; none when the key has no row.
const TSummaryRow* FindSummaryRow(std::string_view key);
// The number of items of a group in the engine's simulation.
int SummaryItemCount(const TVELDRANSimulation& engine, TSummaryGroup group);
// The value of a row's item; missing when the engine has no such item.
double SummaryValue(const TSummaryRow& row, const TVELDRANSimulation& engine, int item = 0);
// The value of a key's item; missing when the key has no row or the engine no such item.
double SummaryValue(const TVELDRANSimulation& engine, std::string_view key, int item = 0);

} // namespace qy
