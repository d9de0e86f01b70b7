#include "templates/SimulationGoto.h"

#include "engine/EngineInterfaces.h"
#include "templates/SimulationObject.h"

namespace qy {

namespace {

// The first and last row areas of the template icons (3 + type index).
constexpr int kFirstIconArea = 3;
constexpr int kLastIconArea = 39;

} // namespace

QString NavigatorCategoryOfSlot(int typeIndex)
{
    if (typeIndex == kSlotStation)
        return QStringLiteral("Climate-data");
    if (typeIndex == kSlotSoil)
        return QStringLiteral("Soils");
    if (typeIndex >= kSlotFirstVegetation && typeIndex < kSlotFirstTillage)
        return QStringLiteral("Vegetation");
    if (typeIndex >= kSlotFirstTillage && typeIndex < kSlotIrrigation)
        return QStringLiteral("Tillage");
    if (typeIndex == kSlotIrrigation)
        return QStringLiteral("Irrigation");
    if (typeIndex >= kSlotFirstPesticide && typeIndex < kSlotPhosphorus)
        return QStringLiteral("Pesticides");
    if (typeIndex == kSlotPhosphorus)
        return QStringLiteral("Phosphorus");
    if (typeIndex == kSlotNitrate)
        return QStringLiteral("Nitrate");
    if (typeIndex == kSlotSolutes)
        return QStringLiteral("Solutes");
    if (typeIndex == kSlotModelOptions)
        return QStringLiteral("Model options");
    return {};
}

std::optional<TGotoTemplateTarget> GotoTemplateTarget(const TSimulationObject& simulation, int area)
{
    if (area < kFirstIconArea || area > kLastIconArea)
        return std::nullopt;
    const int typeIndex = area - kFirstIconArea;
    TGotoTemplateTarget target;
    target.category = NavigatorCategoryOfSlot(typeIndex);
    // An option beyond the simulation's options has no pointer.
    target.pointer = simulation.GetTemplatePointer(typeIndex);
    return target;
}

} // namespace qy
