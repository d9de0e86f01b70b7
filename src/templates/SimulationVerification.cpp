// The simulation's part in the self-verification: preparing its outputs,
// writing the versioned output file after a run, and comparing its outputs
// with its stored reference.

#include "SimulationObject.h"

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
} // namespace

QString TSimulationObject::GetVerificationOutputsFolder() const
{
    const QString program = m_project ? m_project->GetProgramDirectory() : QString();
    return QDir::cleanPath(program + QStringLiteral("/Verification/outputs"));
}

QString TSimulationObject::GetVerificationReferenceFile() const
{
    const QString project = m_project ? m_project->GetProjectFileName() : QString();
    return GetVerificationOutputsFolder() + QLatin1Char('/') + ProjectStem(project) + QLatin1Char('/') +
           GetSafeFileStem(true) + QStringLiteral(".usr");
}

void TSimulationObject::SelectAllOutputSeries()
{
    try {
        // Sized first: series that the run's groups add would not be selected.
        CreateOutputObject();
        SizeOutputObject();
        if (m_output)
            m_output->SelectAllSeries();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("SelectAllOutputSeries"));
    }
}

void TSimulationObject::WriteVerificationOutput()
{
    try {
        const QString program = m_project ? m_project->GetProgramFilePath() : QString();
        if (program.isEmpty() || !QFileInfo(program).isFile())
            return;
        const QDate date = QFileInfo(program).lastModified().date();
        const QString folder = GetVerificationOutputsFolder();
        if (!QDir().mkpath(folder))
            return;
        const QString path = folder + QLatin1Char('/') + kVersionLabel + QLatin1Char('_') +
                             date.toString(QStringLiteral("(dd-MM-yyyy)_")) + GetSafeFileStem(true) +
                             QStringLiteral(".usr");
        if (m_output) {
            QString error;
            if (!m_output->WriteOutputsToFile(path, &error)) {
                ReportError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"),
                            QStringLiteral("WriteVerificationOutput"), error);
                return;
            }
        }
        // The project finds the file's template by its path (letter case
        // ignored), so a second run of the same program adds nothing.
        if (m_project)
            m_project->FindOrAddImportedDataTemplate(path);
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("WriteVerificationOutput"));
    }
}

std::unique_ptr<TVerificationSimulationStatus> TSimulationObject::Validate()
{
    try {
        if (!m_output)
            return nullptr;
        auto status = std::make_unique<TVerificationSimulationStatus>();
        status->Name = GetDescriptiveName();
        const QString reference = GetVerificationReferenceFile();
        if (!QDir().mkpath(QFileInfo(reference).absolutePath())) {
            ReportError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"),
                        QStringLiteral("Validate"),
                        QStringLiteral("The folder of \"%1\" could not be made.").arg(reference));
            return nullptr;
        }
        QString error;
        if (!QFileInfo(reference).isFile()) {
            // The first validation keeps these outputs as the reference.
            if (!m_output->WriteOutputsToFile(reference, &error)) {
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
        TVeldranOutputObject stored(this, m_project->GetParameterDescriptors(),
                                    m_project->GetDataDefinitionManager());
        stored.SetLayerCount(m_output->GetLayerCount());
        stored.SetCropCount(m_output->GetCropCount());
        stored.SetPesticideCount(m_output->GetPesticideCount());
        for (int i = 0; i < stored.GetSeriesCount() && i < m_output->GetSeriesCount(); ++i)
            stored.GetSeries(i)->SetActiveOutput(m_output->GetSeries(i)->GetActiveOutput());
        const int own = static_cast<int>(m_output->ChosenSeries(TChoice::Active).size());
        const int columns = HeaderColumnCount(reference);
        if (columns >= 0 && columns < own) {
            // A reference written with fewer series: one failed count says so.
            TVerificationTimeSeriesStatus stale;
            stale.Name = QStringLiteral("Series in the reference");
            stale.Count = own;
            stale.ReferenceCount = columns;
            status->AddTimeSeriesStatus(stale);
        } else if (!stored.ReadOutputsFromFile(reference, &error, TChoice::Active) ||
                   !m_output->CompareWithReference(*status, stored, &error, TChoice::Active)) {
            // A reference that cannot be compared: its reason, untested.
            TVerificationTimeSeriesStatus unreadable;
            unreadable.Name = error;
            status->AddTimeSeriesStatus(unreadable);
        }
        return status;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("Validate"));
        return nullptr;
    }
}

} // namespace qy
