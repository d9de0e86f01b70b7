#pragma once
// TSimulationInputs: everything one simulation's run reads from its templates,
// as a plain record.
//
// Binding (ISimulationSource::ConnectParametersToModel) fills a record in the
// main thread, where the templates and their data files live. A worker then
// copies the record into its own engine (TVELDRANSimulation::ApplyInputs) once
// per simulation, so that no engine thread ever reads a tree node. A record
// may be copied and kept: the climate columns are shared read-only between
// the records of one climate template, and the engines read them in place.
//
// To add an input: a field of the engine goes into TEngineInputs
// (EngineFields.h), a field of a vegetation model into its inputs struct
// (VegetationObjects.h, CurveVegetation.h); a new kind of object gets its count or list here.

#include "CurveVegetation.h"
#include "EngineFields.h"
#include "EngineInterfaces.h"
#include "PesticideObject.h"
#include "TillageObject.h"
#include "VegetationObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace qy {

// The inputs of one vegetation option, whatever its model: the engine's
// object for the option copies the part its model reads.
struct TCropInputs : TVegetationInputs, TLAICropInputs, TCurveVegInputs, TCoverVegInputs, TCropFactorVegInputs
{
};

// The columns of a climate file, as the engine copies them. ETo is empty when
// the file has no ETo column.
struct TClimateColumns
{
    std::vector<double> MaxTemp, MinTemp, Rainfall, PanEvaporation, SolarRadiation, ETo;
    double Latitude = 0.0;
    // For messages: the climate file and its two evaporation columns.
    std::string FileName, PanColumnName = "pan evaporation", EToColumnName = "ETo";
};

struct TSimulationInputs : TEngineInputs
{
    // Shared between the records bound from one climate template and read in
    // place by the engines (on several workers at once); never changed once
    // bound (an engine fills missing values in its own copy of a column).
    std::shared_ptr<const TClimateColumns> Climate;
    TVegetationModel VegetationModel = TVegetationModel::None;
    // One entry per vegetation option of a built model; the engine makes one
    // vegetation object per entry.
    std::vector<TCropInputs> Crops;
    // One entry per tillage option.
    std::vector<TTillageInputs> Tillages;
    // One entry per pesticide option.
    std::vector<TPesticideInputs> Pesticides;
    // Warnings of the binding, shown with the run's own warnings.
    std::vector<std::string> Warnings;

    // Shares a new copy of the columns (all of length n; eto may be null).
    void SetClimate(const double* maxTemp, const double* minTemp, const double* rain, const double* pan,
                    const double* radiation, const double* eto, int n, double latitude,
                    const std::string& fileName = {}, const std::string& panName = {},
                    const std::string& etoName = {});
    // Sizes the crop list for the model: models not built yet get none.
    void SetVegetationCount(int count, TVegetationModel model);
    int VegetationCount() const { return static_cast<int>(Crops.size()); }
    // The inputs of vegetation option i; none out of range.
    TCropInputs* GetVegetation(int i);
    // The same for a template of `model`: an option of another model than
    // the record's has none, with a warning naming the template (its binding
    // then fails).
    TCropInputs* GetVegetation(int i, TVegetationModel model, const std::string& templateName);
    void SetTillageCount(int count);
    int TillageCount() const { return static_cast<int>(Tillages.size()); }
    // The inputs of tillage option i; none out of range.
    TTillageInputs* GetTillage(int i);
    void SetPesticideCount(int count);
    int PesticideCount() const { return static_cast<int>(Pesticides.size()); }
    // The inputs of pesticide option i; none out of range.
    TPesticideInputs* GetPesticide(int i);
    void AddWarning(const std::string& line) { Warnings.push_back(line); }
};

} // namespace qy
