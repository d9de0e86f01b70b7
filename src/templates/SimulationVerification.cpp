// The simulation's part in the self-verification: preparing its outputs,
// writing the versioned output file after a run, and comparing its outputs
// with its stored reference.

#include "templates/SimulationVerification.h"

#include "core/ErrorReport.h"
#include "templates/SimulationObject.h"

#include "core/Formats.h"
#include "core/RegularFile.h"
#include "core/Tools.h"
#include "templates/DataTemplate.h"
#include "templates/TemplateServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qy {

namespace {
// The version label of the program that the versioned output files carry.
const QString kVersionLabel = QStringLiteral("V5-49-03");

// The project file's name without its folders, the first ".qyk" removed.
QString ProjectStem(const QString& projectFile)
{
    QString name = QFileInfo(QDir::fromNativeSeparators(projectFile)).fileName();
    const int at = name.indexOf(QStringLiteral(".qyk"));
    if (at >= 0)
        name.remove(at, 4);
    return name;
}

// The number of value columns named by the header line of an output text file.
int HeaderColumnCount(const QString& path)
{
    QFile file(path);
    if (!OpenRegularFile(file))
        return -1;
    for (int i = 0; i < 2 && !file.atEnd(); ++i)
        file.readLine();
    const QString header = QString::fromLatin1(file.readLine()).trimmed();
    return static_cast<int>(SplitCommaText(header).size()) - 1;
}
void ReportFailure(const QString& function)
{
    ReportSeriousError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"), function);
}
} // namespace

void TSimulationObject::WriteVerificationOutput()
{
    TSimulationVerification(*this).WriteVerificationOutput();
}

QString TSimulationVerification::GetOutputsFolder() const
{
    ITemplateProject* project = m_simulation.GetProject();
    const QString program = project ? project->GetProgramDirectory() : QString();
    return QDir::cleanPath(program + QStringLiteral("/Verification/outputs"));
}

QString TSimulationVerification::GetReferenceFile() const
{
    ITemplateProject* project = m_simulation.GetProject();
    const QString file = project ? project->GetProjectFileName() : QString();
    return GetOutputsFolder() + QLatin1Char('/') + ProjectStem(file) + QLatin1Char('/') +
           m_simulation.GetSafeFileStem(true) + QStringLiteral(".usr");
}

void TSimulationVerification::SelectAllOutputSeries()
{
    try {
        // Sized first: series that the run's groups add would not be selected.
        m_simulation.CreateOutputObject();
        m_simulation.SizeOutputObject();
        if (TVeldranOutputObject* output = m_simulation.GetVeldranOutputObject())
            output->SelectAllSeries();
    } catch (const std::exception&) {
        ReportFailure(QStringLiteral("SelectAllOutputSeries"));
    }
}

void TSimulationVerification::WriteVerificationOutput()
{
    try {
        ITemplateProject* project = m_simulation.GetProject();
        TVeldranOutputObject* output = m_simulation.GetVeldranOutputObject();
        const QString program = project ? project->GetProgramFilePath() : QString();
        if (program.isEmpty() || !QFileInfo(program).isFile())
            return;
        const QDate date = QFileInfo(program).lastModified().date();
        const QString folder = GetOutputsFolder();
        if (!QDir().mkpath(folder))
            return;
        const QString path = folder + QLatin1Char('/') + kVersionLabel + QLatin1Char('_') +
                             date.toString(QStringLiteral("(dd-MM-yyyy)_")) + m_simulation.GetSafeFileStem(true) +
                             QStringLiteral(".usr");
        if (output) {
            QString error;
            if (!output->WriteOutputsToFile(path, &error)) {
                ReportError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"),
                            QStringLiteral("WriteVerificationOutput"), error);
                return;
            }
        }
        // The project finds the file's template by its path (letter case
        // ignored), so a second run of the same program adds nothing.
        if (project)
            project->FindOrAddImportedDataTemplate(path);
    } catch (const std::exception&) {
        ReportFailure(QStringLiteral("WriteVerificationOutput"));
    }
}

std::unique_ptr<TVerificationSimulationStatus> TSimulationVerification::Validate()
{
    try {
        TVeldranOutputObject* output = m_simulation.GetVeldranOutputObject();
        if (!output)
            return nullptr;
        ITemplateProject* project = m_simulation.GetProject();
        auto status = std::make_unique<TVerificationSimulationStatus>();
        status->Name = m_simulation.GetDescriptiveName();
        const QString reference = GetReferenceFile();
        if (!QDir().mkpath(QFileInfo(reference).absolutePath())) {
            ReportError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"),
                        QStringLiteral("Validate"),
                        QStringLiteral("The folder of \"%1\" could not be made.").arg(reference));
            return nullptr;
        }
        QString error;
        if (!QFileInfo(reference).isFile()) {
            // The first validation keeps these outputs as the reference.
            if (!output->WriteOutputsToFile(reference, &error)) {
                ReportError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"),
                            QStringLiteral("Validate"), error);
                return nullptr;
            }
            return status;
        }
        // The reference file holds the series that were active when it was
        // written; it is read, in order, into the same series of an object
        // shaped like this one.
        using TChoice = TVeldranOutputObject::TSeriesChoice;
        TVeldranOutputObject stored(&m_simulation, project->GetParameterDescriptors(),
                                    project->GetDataDefinitionManager());
        stored.SetLayerCount(output->GetLayerCount());
        stored.SetCropCount(output->GetCropCount());
        stored.SetPesticideCount(output->GetPesticideCount());
        for (int i = 0; i < stored.GetSeriesCount() && i < output->GetSeriesCount(); ++i)
            stored.GetSeries(i)->SetActiveOutput(output->GetSeries(i)->GetActiveOutput());
        const int own = static_cast<int>(output->ChosenSeries(TChoice::Active).size());
        const int columns = HeaderColumnCount(reference);
        if (columns >= 0 && columns < own) {
            // A reference written with fewer series: one failed count says so.
            TVerificationTimeSeriesStatus stale;
            stale.Name = QStringLiteral("Series in the reference");
            stale.Count = own;
            stale.ReferenceCount = columns;
            status->AddTimeSeriesStatus(stale);
        } else if (!stored.ReadOutputsFromFile(reference, &error, TChoice::Active) ||
                   !output->CompareWithReference(*status, stored, &error, TChoice::Active)) {
            // A reference that cannot be compared: its reason, untested.
            TVerificationTimeSeriesStatus unreadable;
            unreadable.Name = error;
            status->AddTimeSeriesStatus(unreadable);
        }
        return status;
    } catch (const std::exception&) {
        ReportFailure(QStringLiteral("Validate"));
        return nullptr;
    }
}

} // namespace qy
