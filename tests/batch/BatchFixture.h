/*
 * Builds one fixed batch setup and runs it through the real exporter, so that the text it writes
 * can be checked against known numbers. FixtureSetup gathers the project, outputs and simulations;
 * RunBatch then makes a new exporter for each simulation and binds it to the fields of one
 * FakeEngine. The exporter is given addresses, not values, so each day must be computed before its
 * row is written. Outputs are bound by their position in the setup's list, which ties
 * FixtureOutputs to RunBatch. ReadAll fetches a written file as raw bytes.
 */
#pragma once
// A small fixed batch run for the batch tests: a project, five outputs, two
// simulations and a stand-in engine whose daily values follow fixed
// formulas. RunBatch drives the exporter the way a batch worker does.

#include "batch/BatchColumnStore.h"
#include "batch/BatchFileExporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cmath>

namespace batchtest {

using namespace qy;

// Given to the exporter as its clock, so a time it takes from there is the same on every run.
// Every part but the year has one digit, which shows whether zeros are padded.
inline QDateTime FixedMoment()
{
    return QDateTime(QDate(2012, 3, 5), QTime(9, 7, 3));
}

// The order is fixed: RunBatch binds entry 0 to rainfall, 1 to maximum temperature, 2 to the soil
// layers, 3 to the crops and 4 to the curve number. A new output in between would shift the others
// onto wrong values.
inline QVector<TBatchOutputInfo> FixtureOutputs()
{
    return {
        {1050, QStringLiteral("Rainfall"), QStringLiteral("Rainfall"), QStringLiteral("mm"), true},
        {1052, QStringLiteral("MaxTemp"), QStringLiteral("Maximum Temperature"), QStringLiteral("oC"), false},
        {2001, QStringLiteral("SoilWater"), QStringLiteral("Soil Water"), QStringLiteral("mm"), false},
        {4009, QStringLiteral("Yield"), QStringLiteral("Yield"), QStringLiteral("t/ha"), true},
        {7002, QStringLiteral("RunoffCurveNumber"), QStringLiteral("Runoff Curve Number"), QString(), false},
    };
}

inline QVector<TBatchSimulationInfo> FixtureSimulations()
{
    // Two layers and two crops give this simulation 3 + 2 + 2 = 7 columns; the second one has 3 +
    // 1 + 1 = 5. The ids 0 and 2 leave a gap, so an id cannot stand in for a position in the list.
    TBatchSimulationInfo a;
    a.id = 0;
    a.descriptiveName = QStringLiteral("1. Ash Creek, Clay Loam, Wheat, Sorghum (28/11/1990 - 03/01/1991)");
    a.longFileStem = QStringLiteral("1__ash_creek,_clay_loam,_wheat,_sorghum");
    a.stationName = QStringLiteral("Ash Creek");
    a.modelOptionsSummary = QStringLiteral("Erosion: Yes, Pesticides: No");
    a.layerCount = 2;
    a.vegetationOptions = {QStringLiteral("Wheat"), QStringLiteral("Sorghum")};
    // The comma inside the second file name is part of the name, not a separator.
    a.vegetationFileNames = {QStringLiteral("wheat.crp"), QStringLiteral("sorghum, late.crp")};
    // Both ends count: 3 days of November, 31 of December and 3 of January make 37 rows, across
    // two month ends and a year end.
    a.startDate = EncodeDate(1990, 11, 28);
    a.endDate = EncodeDate(1991, 1, 3);

    TBatchSimulationInfo b;
    b.id = 2;
    b.descriptiveName = QStringLiteral("3. Bell Flat, Sand, Wheat (15/12/1990 - 31/01/1991)");
    b.longFileStem = QStringLiteral("3__bell_flat,_sand,_wheat");
    b.stationName = QStringLiteral("Bell Flat");
    b.modelOptionsSummary = QStringLiteral("Erosion: No, Pesticides: No");
    b.layerCount = 1;
    b.vegetationOptions = {QStringLiteral("Wheat")};
    b.vegetationFileNames = {QStringLiteral("wheat.crp")};
    b.pesticideFileNames = {QStringLiteral("atrazine.pst")};
    // 17 + 31 = 48 days. The period overlaps the first simulation's from 15 December to 3 January,
    // but neither contains the other.
    b.startDate = EncodeDate(1990, 12, 15);
    b.endDate = EncodeDate(1991, 1, 31);
    return {a, b};
}

inline TBatchProjectInfo FixtureProject()
{
    return {QStringLiteral("Golden Farm"), QStringLiteral("C:\\Runs\\Golden Farm.qyk"),
            QStringLiteral("Acme Soils"), QString()};
}

inline TBatchRunSetup FixtureSetup(int formatIndex, const QString& folder)
{
    TBatchRunSetup setup;
    setup.configurationName = QStringLiteral("Golden run");
    setup.outputFolder = folder;
    setup.format.SetFormatIndex(formatIndex);
    setup.project = FixtureProject();
    setup.outputs = FixtureOutputs();
    setup.simulations = FixtureSimulations();
    // Comes after the simulations are filled in, as they hold the only dates the setup is given.
    setup.ComputeDateRange();
    return setup;
}

// The stand-in engine's values of one day.
struct FakeEngine
{
    double rainfall = 0, maxTemp = 0, curveNumber = 0;
    double soilWater[2] = {};
    double yield[2] = {};

    // Here d counts from 0 at the simulation's own start, so the same calendar day has different
    // values in the two simulations. For id 2 and d = 4, rainfall is 4 * 1.25 + 1 = 6 and the
    // curve number is 77.
    void Day(int simulationId, int d)
    {
        rainfall = (d % 7) * 1.25 + simulationId * 0.5;
        maxTemp = 20.0 + d / 3.0;
        soilWater[0] = 100.0 + d * 0.123456789;
        // Days 4, 9, 14 and so on are missing; the others are tiny negative numbers, from -1.5e-7
        // on day 0. Only a simulation with two layers exports them.
        soilWater[1] = d % 5 == 4 ? kMissing : -1.5e-7 * (d + 1);
        yield[0] = d * 0.001;
        yield[1] = 12345678.9 + d;
        curveNumber = 75 + simulationId;
    }
};

// Runs the fixture's simulations through one exporter per simulation, as the
// workers do; with column stores for the per-output and combined layouts.
// The outputs are bound in a worker's order.
inline void RunBatch(const TBatchRunSetup& setup, TFileStreamManager* stores)
{
    // The exporter receives the addresses of these elements, so the list must not change while a
    // run is going on.
    const QVector<TBatchOutputInfo>& outs = setup.outputs;
    for (const TBatchSimulationInfo& sim : setup.simulations) {
        TBatchFileExporter exporter(setup.project, setup.format.GetLayout(), stores, {},
                                    setup.format.GetTimeStep(), setup.format.GetFileType());
        exporter.SetClock(&FixedMoment);
        for (const TBatchOutputInfo& o : outs)
            exporter.AddSelectedOutput(&o);
        FakeEngine engine;
        exporter.ClearColumns();
        exporter.SetupWriters();
        exporter.SetCurrentSimulation(sim.id);
        exporter.AddOutput(&outs[0], &engine.rainfall);
        exporter.AddOutput(&outs[1], &engine.maxTemp);
        // The engine has room for two layers and two crops, so a simulation may not have more of
        // either. Labels count from 1: k = 0 becomes "[Layer 1]".
        for (int k = 0; k < sim.layerCount; ++k)
            exporter.AddIndexedOutput(&outs[2], k, &engine.soilWater[k],
                                      QStringLiteral("[Layer %1]").arg(k + 1));
        for (int c = 0; c < sim.vegetationOptions.size(); ++c)
            exporter.AddIndexedOutput(&outs[3], c, &engine.yield[c],
                                      QLatin1Char('[') + sim.vegetationOptions[c] + QLatin1Char(']'));
        exporter.AddOutput(&outs[4], &engine.curveNumber);
        exporter.OpenSimulationFile(sim.descriptiveName, setup.outputFolder, sim.modelOptionsSummary,
                                    sim.FileStem(setup.format.GetLongFileNames()));
        const int days = static_cast<int>(sim.endDate - sim.startDate) + 1;
        for (int d = 0; d < days; ++d) {
            // WriteRow is passed only a date, so the bound fields must already hold this day's
            // values.
            engine.Day(sim.id, d);
            // A day's value is dated at its last millisecond.
            exporter.WriteRow(sim.startDate + d + 86399999.0 / 86400000.0);
        }
        exporter.CloseSimulationFile();
    }
}

// A file that cannot be opened gives the same empty array as an empty file. Line ends come back as
// they are on disk, since the file is not opened in text mode.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace batchtest
