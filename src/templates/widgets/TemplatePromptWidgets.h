#pragma once
// TWidgetTemplatePrompt: the templates' questions as windows: a warning
// question with Yes and No, the save-file dialog, the short notice after a
// save and the choice of a workbook's soil. Asked from any thread but the
// main one it never waits on a window and answers as a headless run does
// (No, cancelled, nothing shown).

#include "templates/TemplateServices.h"

namespace qy {

class TWidgetTemplatePrompt : public ITemplatePrompt
{
public:
    bool AskYesNo(const QString& text) override;
    // `filter` in the form "caption|patterns|..." of the template folders.
    QString AskSaveFileName(const QString& title, const QString& filter, const QString& folder,
                            const QString& proposedName) override;
    // The framed save notice (T_SaveNotificationForm) with the text; it closes
    // itself a second later and nothing waits on it.
    void ShowSaveNotice(const QString& text) override;
    // The soil-workbook dialog (T_KESTRAImporterDialog).
    std::optional<int> ChooseSoilRecord(const QStringList& names) override;
};

} // namespace qy
