#pragma once
// Plain descriptions of what a batch run writes about: the project, the
// daily outputs it selected and the simulations it runs. The batch writers
// read only these values; the run copies them from the project, the
// parameter registry and the simulations before its workers start, so the
// writers never touch tree nodes.

#include "core/Formats.h"
#include "engine/OutputTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace qy {

// Output file type, layout and time step of a batch configuration.
enum TBatchFileType : int
{
    kBatchUsr = 0,
    kBatchTxt = 1,
    kBatchCsv = 2
};
enum TBatchLayout : int
{
    kBatchPerSimulation = 0,
    kBatchPerOutput = 1,
    kBatchCombined = 2
};
enum TBatchTimeStep : int
{
    kBatchDaily = 0,
    kBatchMonthly = 1,
    kBatchYearly = 2
};

// How many values an output has per simulation, by its output code (the
// engine's output table says).
enum class TBatchOutputGroup
{
    Single,
    PerLayer,
    PerCrop,
    PerPesticide
};
TBatchOutputGroup BatchOutputGroup(int outputCode);
// The batch group of the engine's output group: solute layers are layers.
TBatchOutputGroup BatchOutputGroup(TOutputGroup group);

// A daily output descriptor as the batch writers see it.
struct TBatchOutputInfo
{
    int code = 0;
    QString key;
    QString caption;
    QString units;
    bool summed = false; // a period value is the sum of its days, else their mean

    TBatchOutputGroup Group() const { return BatchOutputGroup(code); }
    // The caption, one blank and the units ("Runoff mm"; empty units leave a
    // trailing blank).
    QString ColumnCaption() const { return caption + QLatin1Char(' ') + units; }
};

// The project texts that the file headers carry.
struct TBatchProjectInfo
{
    QString name;
    QString fileName; // the project file's full path
    QString companyName;
    QString contactDetails;
};

// One selected simulation of a run.
struct TBatchSimulationInfo
{
    int id = 0;                  // the simulation identifier; shown to users as id + 1
    QString descriptiveName;     // "1. Station, Soil, Crop (1990-1999)"
    QString longFileStem;        // the file-name-safe stem built from the linked templates
    QString stationName;         // the text of the "Station" pointer
    QString modelOptionsSummary; // the one-line list of model options
    int layerCount = 0;          // the soil's horizon count
    // The names of the templates of the vegetation (pesticide) options that
    // link one, in option order: the engine's crops (pesticides), one each.
    QStringList vegetationOptions;
    QStringList pesticideOptions;
    // File names (without folder) of the linked templates of the options;
    // "None" stands for a missing one.
    QStringList vegetationFileNames;
    QStringList pesticideFileNames;
    TDateTime startDate = 0; // first simulated day
    TDateTime endDate = 0;   // last simulated day

    // "Sim" followed by the identifier plus 1.
    QString Label() const { return QStringLiteral("Sim") + QString::number(id + 1); }
    // Numbered ("simulation 3") or named after the templates.
    QString FileStem(bool longNames) const
    {
        return longNames ? longFileStem : QStringLiteral("simulation ") + QString::number(id + 1);
    }
    // The number of values a simulation has for an output of the group.
    int BlockWidth(TBatchOutputGroup group) const;
    // The option names of a per-crop or per-pesticide group.
    const QStringList& Options(TBatchOutputGroup group) const
    {
        return group == TBatchOutputGroup::PerPesticide ? pesticideOptions : vegetationOptions;
    }
    QString VegetationFileName(int i) const;
    QString PesticideFileName(int i) const;
};

} // namespace qy
