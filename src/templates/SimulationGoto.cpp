#include "templates/SimulationGoto.h"

#include "engine/EngineInterfaces.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateKinds.h"

namespace qy {

namespace {

// The first and last row areas of the template icons (3 + type index).
constexpr int kFirstIconArea = 3;
constexpr int kLastIconArea = 39;

} // namespace

QString NavigatorCategoryOfSlot(int typeIndex)
{
    const TTemplateKindRow* kind = TemplateKindOfSlot(typeIndex);
    return kind && kind->navigatorCategory ? QString::fromLatin1(kind->navigatorCategory) : QString();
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
