// Sample engine source for the snippet search.
#include "Simulation.h"

void TVELDRANSimulation::Plant()
{
    if (day >= PlantWindowStartDay && month >= PlantWindowStartMonth)
        PlantCrop();
    // the inner marker below starts a second snippet
    int x = TPesticideObject::Count;
    x += DegredationActivationEnergy;
}

void TVELDRANSimulation::Unclosed()
{
    int y = pEnrichmentRatio;
  }
