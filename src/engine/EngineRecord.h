#pragma once
// TEngineRecord: what a day of the engine leaves to be read.
//
// The model fields (TEngineFields) and the simulation's vegetation,
// pesticide and tillage objects, with the crop in use. The day loop
// (TVELDRANSimulation) writes it; the output objects, the batch columns and
// the summary tables read it through a const reference, which is all they
// see of the engine.

#include "EngineFields.h"
#include "PesticideObject.h"
#include "TillageObject.h"
#include "VegetationObjects.h"

#include <array>
#include <memory>
#include <vector>

namespace qy {

class TEngineRecord : public TEngineFields
{
public:
    TEngineRecord() = default;
    TEngineRecord(const TEngineRecord&) = delete;
    TEngineRecord& operator=(const TEngineRecord&) = delete;

    int VegetationCount() const { return static_cast<int>(VegetationList.size()); }
    int PesticideCount() const { return static_cast<int>(PesticideList.size()); }
    int TillageCount() const { return static_cast<int>(TillageList.size()); }
    TCustomVELDRANVegObject* GetVegetation(int i) const
    {
        return i >= 0 && i < VegetationCount() ? VegetationList[static_cast<std::size_t>(i)].get() : nullptr;
    }
    TPesticideObject* GetPesticide(int i) const
    {
        return i >= 0 && i < PesticideCount() ? PesticideList[static_cast<std::size_t>(i)].get() : nullptr;
    }
    TTillageObject* GetTillage(int i) const
    {
        return i >= 0 && i < TillageCount() ? TillageList[static_cast<std::size_t>(i)].get() : nullptr;
    }
    // Years of the run (365 days each) and the crop seasons of all crops.
    double SummaryYears() const { return number_of_days_in_simulation / 365.0; }
    int SummaryCropSeasons() const
    {
        int n = 0;
        for (const auto& v : VegetationList)
            n += v->PlantingCount;
        return n;
    }

    TCustomVELDRANVegObject* CurrentCrop = nullptr;
    std::array<TCustomVELDRANVegObject*, kMaxLayers> RotationOrderedCrops{};
    int RotationOrderedCount = 0;

protected:
    ~TEngineRecord() = default;

    std::vector<std::unique_ptr<TCustomVELDRANVegObject>> VegetationList;
    std::vector<std::unique_ptr<TPesticideObject>> PesticideList;
    std::vector<std::unique_ptr<TTillageObject>> TillageList;
};

} // namespace qy
