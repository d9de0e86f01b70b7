/*
 * Builds the menu's command and crop model lists from the template kind and vegetation model
 * tables, prepares the texts of the open dialog and makes batch configurations. Each list is
 * filled on its first request and then handed out by reference, so callers share one copy in table
 * order.
 */
#include "ProjectTemplateCommands.h"

#include "core/DataContainerTreeObject.h"
#include "project/ProjectInterfaces.h"
#include "templates/TemplateKinds.h"

#include <QStringList>

namespace qy {

namespace {
constexpr int kBatchFormatCancelled = 25;
} // namespace

const std::vector<TFolderTemplateCommand>& TemplateCommands()
{
    static const std::vector<TFolderTemplateCommand> commands = [] {
        std::vector<TFolderTemplateCommand> list;
        for (const TTemplateKindRow& row : TemplateKinds())
            list.push_back({row.folder, row.removalIndex, row.makesNew});
        return list;
    }();
    return commands;
}

const std::vector<TCropModelChoice>& CropModelChoices()
{
    static const std::vector<TCropModelChoice> choices = [] {
        std::vector<TCropModelChoice> list;
        // The shown number is one above the row's fileIndex, and AddNewTemplate subtracts it
        // again: fileIndex 1 is offered as 2.
        for (const TVegetationModelRow& model : VegetationModels())
            list.push_back({model.fileIndex + 1, QString::fromLatin1(model.choice)});
        return list;
    }();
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
    // The parts are read as caption and pattern pairs. A last caption without a pattern is
    // dropped, so "Text|*.a;*.b|Rest" gives only "Text (*.a *.b)".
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
    TCustomContainerTreeObject* configuration =
        project.GetTemplateLibrary().CreateBatchConfiguration(formatChoice);
    // A refused or failed creation changes nothing, so the form is refreshed only for a real
    // configuration.
    if (configuration && project.GetServices())
        project.GetServices()->UpdateInputParameterForm();
    return configuration;
}

} // namespace qy
