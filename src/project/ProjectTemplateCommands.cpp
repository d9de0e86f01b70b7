#include "ProjectTemplateCommands.h"

#include "core/DataContainerTreeObject.h"
#include "project/ProjectInterfaces.h"

#include <QStringList>

namespace qy {

namespace {
constexpr int kBatchFormatCancelled = 25;
} // namespace

const std::vector<TFolderTemplateCommand>& TemplateCommands()
{
    static const std::vector<TFolderTemplateCommand> commands = {
        {TProjectFolder::ClimateData, 0, false},
        {TProjectFolder::ImportedData, 1, false},
        {TProjectFolder::SoilTemplates, 2, true},
        {TProjectFolder::CropTemplates, 3, true},
        {TProjectFolder::TillageTemplates, 4, true},
        {TProjectFolder::IrrigationTemplates, 5, true},
        {TProjectFolder::PesticideTemplates, 6, true},
        {TProjectFolder::PhosphorusTemplates, 7, true},
        {TProjectFolder::NitratesTemplates, 8, true},
        {TProjectFolder::SolutesTemplates, -1, true},
        {TProjectFolder::ModelOptions, 9, true},
        {TProjectFolder::RingTankTemplates, 10, false},
        {TProjectFolder::ClimateChangeScenario, 11, false},
    };
    return commands;
}

const std::vector<TCropModelChoice>& CropModelChoices()
{
    static const std::vector<TCropModelChoice> choices = {
        {1, QStringLiteral("Leaf Area Index  Model")},
        {2, QStringLiteral("Crop-cover Model")},
        {3, QStringLiteral("Crop Factor Model")},
    };
    return choices;
}

QString LoadTemplateDialogTitle(const TDataContainerTreeObject& folder)
{
    return QStringLiteral("Select a ") + folder.GetCategoryName() + QStringLiteral("Data file to open...");
}

QString OpenDialogFilter(const QString& folderFilter)
{
    const QStringList parts = folderFilter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        if (patterns.isEmpty())
            continue;
        entries << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (entries.isEmpty())
        return QStringLiteral("All Files (*)");
    return entries.join(QStringLiteral(";;"));
}

TCustomContainerTreeObject* AddNewBatchConfiguration(TQuillabyProject& project, int formatChoice)
{
    if (formatChoice == kBatchFormatCancelled)
        return nullptr;
    TCustomContainerTreeObject* configuration = project.CreateBatchConfiguration(formatChoice);
    if (configuration && project.GetServices())
        project.GetServices()->UpdateInputParameterForm();
    return configuration;
}

} // namespace qy
