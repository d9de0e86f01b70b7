#include "ProjectPromptWidgets.h"

#include "core/Tools.h"
#include "core/widgets/WidgetTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace qy {

namespace {
const QString kProjectFilter = QStringLiteral("Quillaby Project (*.qyk)|*.qyk|All Files(*.*)|*.*");

bool Question(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
} // namespace

TSaveAnswer TWidgetProjectPrompt::AskSaveModifiedTemplate(const QString& text)
{
    if (!OnMainThread())
        return THeadlessProjectPrompt::AskSaveModifiedTemplate(text);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("SaveModifiedTemplate"));
    // "All" saves this template and every later one without asking again.
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("&All"));
    box.setDefaultButton(QMessageBox::Yes);
    // Leaving the question unanswered leaves the template as it is.
    box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TSaveAnswer::Yes;
    case QMessageBox::YesToAll:
        return TSaveAnswer::All;
    default:
        return TSaveAnswer::No;
    }
}

bool TWidgetProjectPrompt::AskYesNo(const QString& text)
{
    if (!OnMainThread())
        return THeadlessProjectPrompt::AskYesNo(text);
    return Question(text);
}

QString TWidgetProjectPrompt::ChooseProjectSaveName(const QString& startFolder)
{
    if (!OnMainThread())
        return {};
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Save Quillaby project as..."), startFolder,
                       FileDialogFilter(kProjectFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program manager asks about replacing a file itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString TWidgetProjectPrompt::ChooseProjectFile(const QString& title, const QString& startFolder)
{
    if (!OnMainThread())
        return {};
    QFileDialog dialog(QApplication::activeWindow(), title, startFolder, FileDialogFilter(kProjectFilter));
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

bool TWidgetProjectPrompt::ConfirmOverwriteProject(const QString& path)
{
    if (!OnMainThread())
        return false;
    return Question(QDir::toNativeSeparators(path) + QStringLiteral(" already exists.\nDo you want to replace it?"));
}

} // namespace qy
