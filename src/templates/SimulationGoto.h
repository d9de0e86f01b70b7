#pragma once
// Where a double-click on one of a simulation row's template icons leads: the
// navigator's category panel of the template's kind and the simulation's
// pointer whose template it shows. The icons' areas are 3 + the pointer's
// type index (3 the station, 4 the soil, 5-14 the vegetation options, 15-24
// tillage, 25 irrigation, 26-35 pesticides, 36 phosphorus, 37 nitrate, 38
// solutes, 39 model options).

#include <QString>
#include <optional>

namespace qy {

class TDataTemplatePointerTreeObject;
class TSimulationObject;

struct TGotoTemplateTarget
{
    QString category; // the navigator panel's caption
    // The pointer, null when the option is beyond the simulation's options.
    TDataTemplatePointerTreeObject* pointer = nullptr;
};

// The navigator category of a pointer type index; empty for attached files
// and unknown indices.
QString NavigatorCategoryOfSlot(int typeIndex);

// The target of a template icon's area; none for every other area.
std::optional<TGotoTemplateTarget> GotoTemplateTarget(const TSimulationObject& simulation, int area);

} // namespace qy
