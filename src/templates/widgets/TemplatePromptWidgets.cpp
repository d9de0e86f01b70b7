/*
 * Turns the templates' questions into Qt windows and hands the user's answer back as a plain
 * value. Each method checks the thread first, because Qt widgets may be used only on the main one.
 * Elsewhere the yes/no question and the soil choice go to a temporary THeadlessTemplatePrompt, the
 * file name comes back empty and the notice is dropped. The methods share no state and can be
 * called in any order.
 */
#include "TemplatePromptWidgets.h"

#include "KESTRAImporterDialog.h"

#include "core/Tools.h"
#include "core/widgets/SaveNotificationForm.h"
#include "core/widgets/WidgetTools.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace qy {

bool TWidgetTemplatePrompt::AskYesNo(const QString& text)
{
    if (!OnMainThread())
        return THeadlessTemplatePrompt().AskYesNo(text);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // Enter on an untouched box answers No, so agreeing to a warning takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString TWidgetTemplatePrompt::AskSaveFileName(const QString& title, const QString& filter, const QString& folder,
                                               const QString& proposedName)
{
    if (!OnMainThread())
        return {};
    QFileDialog dialog(QApplication::activeWindow(), title, folder, FileDialogFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The caller asks about overwriting itself, in its own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // QDir::filePath leaves an absolute name as it is, so such a proposal overrides `folder`; a
    // relative "a.xls" is placed inside it.
    if (!proposedName.isEmpty())
        dialog.selectFile(QDir(folder).filePath(proposedName));
    // An empty string means cancelled to the caller; the check for an empty list also protects
    // front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void TWidgetTemplatePrompt::ShowSaveNotice(const QString& text)
{
    if (!OnMainThread())
        return;
    // The program's framed notice, as after a project's save: it goes by itself a second later.
    QApplication::beep();
    T_SaveNotificationForm::ShowNotice(text);
}

std::optional<int> TWidgetTemplatePrompt::ChooseSoilRecord(const QStringList& names)
{
    if (!OnMainThread())
        return THeadlessTemplatePrompt().ChooseSoilRecord(names);
    return T_KESTRAImporterDialog::Choose(names, QApplication::activeWindow());
}

} // namespace qy
