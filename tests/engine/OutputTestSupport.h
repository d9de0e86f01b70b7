/*
 * Sets up an output object with a registry and data definitions in a temporary directory, and a
 * fake simulation node that answers from plain members. StartFullModel then fills an engine with
 * soil, climate, crop and submodels, prepares the chosen series and connects the two, leaving the
 * caller to run the days. The engine and the output object refer to their partners by raw pointer,
 * so the environment must outlive the output object, and the returned object must be kept for as
 * long as the engine writes to it.
 */
#pragma once
// Fixtures for the output-object tests: a registry, the data definitions and
// a simulation node double.

#include "EngineTestSupport.h"
#include "data/DataDefinition.h"
#include "outputs/VeldranOutputObject.h"
#include "registry/ParameterRegistry.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qy::test {

class TFakeOutputSimulation : public IOutputSimulation
{
public:
    QString GetSimulationName() const override { return name; }
    int GetSimulationID() const override { return id; }
    std::optional<QString> GetVegetationTemplateName(int i) const override
    {
        // An index a test has not entered gives nullopt, which stands for a crop without a
        // template; an entered but empty name is still returned as a name.
        auto it = crops.find(i);
        return it == crops.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    std::optional<QString> GetPesticideTemplateName(int i) const override
    {
        auto it = pesticides.find(i);
        return it == pesticides.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    // Counts the calls instead of setting a flag, so a test can tell one notification from
    // several.
    void SetModified() override { ++modified; }

    QString name = QStringLiteral("Sim A");
    int id = 0;
    std::map<int, QString> crops, pesticides;
    int modified = 0;
};

// What every output object needs; one per test.
struct TOutputEnvironment
{
    TOutputEnvironment() : registry(nullptr, dir.path()), definitions(dir.path()) {}

    std::unique_ptr<TVeldranOutputObject> Make()
    {
        return std::make_unique<TVeldranOutputObject>(&simulation, &registry, &definitions);
    }

    // Declared first because the registry and the definitions are built from its path. Members are
    // destroyed in reverse order, so the directory is also removed last.
    QTemporaryDir dir;
    TVeldranInputModule registry;
    TDataDefinitionManager definitions;
    TFakeOutputSimulation simulation;
};

inline QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Text that ends in a line break leaves an empty last piece: "a\r\nb\r\n" splits into a, b and
    // an empty string, which is dropped below. A file with bare \n endings would come back as one
    // line.
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

inline std::vector<double> RawValues(TTimeSeriesTreeObject* s)
{
    std::vector<double> v;
    TAdvChartValueList* raw = s->GetValues()->GetFirstValueList();
    // A series without a value list gives an empty vector.
    for (int i = 0; raw && i < raw->Count(); ++i)
        v.push_back(raw->Value(i));
    return v;
}

// The full model over the first `days` of the record, writing the series
// `select` ticks of a fresh output object (three layers, one crop, one
// pesticide), initialised and ready for its first day.
inline std::unique_ptr<TVeldranOutputObject>
StartFullModel(TVELDRANSimulation& e, TOutputEnvironment& env, const TClimateRecord& climate, int days,
               bool inUpdate, const std::function<void(TVeldranOutputObject&)>& select)
{
    SetExampleSoil(e, 3);
    // The ETo column is passed twice, once in the place of pan evaporation and once as ETo itself.
    e.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                 climate.radiation.data(), climate.eto.data(), days, climate.latitude);
    // Creates the vegetation as the LAI type, which the unchecked static_cast on the next line
    // relies on.
    e.SetVegetationCount(1, TVegetationModel::LAI);
    SetExampleCrop(*static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(0)));
    SetFullModel(e, climate.start, days);
    e.StartDate = climate.start;
    e.number_of_days_in_simulation = days;
    auto out = env.Make();
    // These counts repeat what the engine was given above: three layers, one crop and one
    // pesticide. Change both sides together.
    out->SetLayerCount(3);
    out->SetCropCount(1);
    out->SetPesticideCount(1);
    select(*out);
    // Follows the selection, because the series to prepare are the ones `select` has ticked.
    out->PrepareSeriesForRun(days);
    e.SetOutputObject(out.get());
    // Opens the update before the engine is initialised. No EndUpdate follows here, so closing it
    // is left to the caller.
    if (inUpdate)
        out->BeginUpdate();
    e.InitialiseSimulation();
    return out;
}

// The same, writing every series.
inline std::unique_ptr<TVeldranOutputObject> StartFullModelWithEveryOutput(TVELDRANSimulation& e,
                                                                           TOutputEnvironment& env,
                                                                           const TClimateRecord& climate, int days,
                                                                           bool inUpdate = false)
{
    return StartFullModel(e, env, climate, days, inUpdate, [](TVeldranOutputObject& out) { out.SelectAllSeries(); });
}

} // namespace qy::test
