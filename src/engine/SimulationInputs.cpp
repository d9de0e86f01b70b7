/*
 * Fills the inputs of one simulation. Climate is built as a new block and put in place whole,
 * while the vegetation, tillage and pesticide lists are sized by a count first and their entries
 * then filled through pointers got by index. An index outside a list gives null. Take the pointers
 * after sizing, as a resize may move or drop entries.
 */
#include "SimulationInputs.h"

namespace qy {

void TSimulationInputs::SetClimate(const double* maxTemp, const double* minTemp, const double* rain,
                                   const double* pan, const double* radiation, const double* eto, int n,
                                   double latitude, const std::string& fileName, const std::string& panName,
                                   const std::string& etoName)
{
    // A negative n counts as 0 and gives empty columns; otherwise each array passed must hold n
    // values, and only eto may be null.
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    auto columns = std::make_shared<TClimateColumns>();
    columns->MaxTemp.assign(maxTemp, maxTemp + count);
    columns->MinTemp.assign(minTemp, minTemp + count);
    columns->Rainfall.assign(rain, rain + count);
    columns->PanEvaporation.assign(pan, pan + count);
    columns->SolarRadiation.assign(radiation, radiation + count);
    if (eto)
        columns->ETo.assign(eto, eto + count);
    columns->Latitude = latitude;
    columns->FileName = fileName;
    // An empty name leaves the new block's default, not the name of the climate before.
    if (!panName.empty())
        columns->PanColumnName = panName;
    if (!etoName.empty())
        columns->EToColumnName = etoName;
    // Replaced only once complete; another holder of the old pointer keeps the old columns
    // unchanged.
    Climate = std::move(columns);
}

void TSimulationInputs::SetVegetationCount(int count, TVegetationModel model)
{
    VegetationModel = model;
    if (model == TVegetationModel::None)
        count = 0;
    // Held between 0 and kMaxLayers: -2 gives 0, kMaxLayers + 3 gives kMaxLayers.
    Crops.resize(static_cast<std::size_t>(count < 0 ? 0 : (count > kMaxLayers ? kMaxLayers : count)));
}

TCropInputs* TSimulationInputs::GetVegetation(int i)
{
    return i >= 0 && i < VegetationCount() ? &Crops[static_cast<std::size_t>(i)] : nullptr;
}

TCropInputs* TSimulationInputs::GetVegetation(int i, TVegetationModel model, const std::string& templateName)
{
    TCropInputs* crop = GetVegetation(i);
    // A bad index returns null without a warning; only a model that differs from the shared one is
    // reported.
    if (!crop || model == VegetationModel)
        return crop;
    auto kind = [](TVegetationModel m) {
        return m == TVegetationModel::LAI     ? "an LAI crop"
               : m == TVegetationModel::Cover ? "a cover model"
                                              : "a crop-factor model";
    };
    // Options are numbered from 1 in the message, so index 0 reads as option 1.
    AddWarning("The template " + templateName + " of vegetation option " + std::to_string(i + 1) + " is " +
               kind(model) + ", but the first vegetation option is " + kind(VegetationModel) +
               ": the options of a simulation share one vegetation model.");
    return nullptr;
}

void TSimulationInputs::SetTillageCount(int count)
{
    // Negative counts become 0; unlike vegetation, there is no upper limit.
    Tillages.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

TTillageInputs* TSimulationInputs::GetTillage(int i)
{
    return i >= 0 && i < TillageCount() ? &Tillages[static_cast<std::size_t>(i)] : nullptr;
}

void TSimulationInputs::SetPesticideCount(int count)
{
    Pesticides.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

TPesticideInputs* TSimulationInputs::GetPesticide(int i)
{
    return i >= 0 && i < PesticideCount() ? &Pesticides[static_cast<std::size_t>(i)] : nullptr;
}

} // namespace qy
