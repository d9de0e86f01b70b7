// The templates' questions as windows, and the road of "Save As" through them.

#include "WidgetTestSupport.h"
#include "templates/TemplateTestSupport.h"

#include "core/widgets/SaveNotificationForm.h"
#include "templates/widgets/TemplatePromptWidgets.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>
#include <thread>

using namespace qy;
using namespace qy::test;

namespace {

// The save notice on the screen, the program's framed one.
T_SaveNotificationForm* VisibleSaveNotice()
{
    // Scans the application's top-level windows and returns the first visible match. Hidden
    // notices are skipped, and nullptr comes back when none is showing, so callers assert the
    // result before using it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* notice = qobject_cast<T_SaveNotificationForm*>(w); notice && notice->isVisible())
            return notice;
    return nullptr;
}

} // namespace

// Drives one prompt object through its yes/no question, file dialog and timed notice on the test's
// own thread, then calls all three from a worker thread.
TEST(TemplatePromptWindows, QuestionsFileDialogAndNotice)
{
    TWidgetTemplatePrompt prompt;
    QTemporaryDir dir;

    for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No}) {
        QString text;
        // The handler has to be set up before the question is asked, because AskYesNo returns only
        // once the box is answered, here by the click inside the handler.
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            text = box.text();
            box.button(button)->click();
        });
        EXPECT_EQ(prompt.AskYesNo(QStringLiteral("Overwrite the file?")), button == QMessageBox::Yes);
        EXPECT_EQ(text, "Overwrite the file?");
    }

    QStringList filters;
    QString folder;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        folder = dialog.directory().absolutePath();
        TypeFileName(dialog, QStringLiteral("Loam 2.soil"));
        // QFileDialog declares done() protected while QDialog has it public, hence the cast. The
        // call is virtual, so the file dialog's own handling still runs.
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
    EXPECT_EQ(prompt.AskSaveFileName(QStringLiteral("Save Soil template as..."),
                                     QStringLiteral("Soil templates (*.soil)|*.soil|All Files (*.*)|*.*"), dir.path(),
                                     QStringLiteral("Loam.soil")),
              dir.filePath(QStringLiteral("Loam 2.soil")));
    // The filter string alternates label and pattern between bars. Its four parts become two
    // dialog filters, and only the labels are kept.
    EXPECT_EQ(filters, (QStringList{"Soil templates (*.soil)", "All Files (*.*)"}));
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    WhenModalShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(prompt.AskSaveFileName(QStringLiteral("Save"), {}, dir.path(), {}).isEmpty()) << "cancelled";

    // The framed notice shows without holding anything up, and goes by
    // itself a second later.
    prompt.ShowSaveNotice(QStringLiteral("Template has been saved!"));
    // A guarded pointer is needed because the notice is deleted while the test still refers to it.
    // It turns null at that moment, which is what the wait below looks for.
    QPointer<T_SaveNotificationForm> notice = VisibleSaveNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->GetText(), "Template has been saved!");
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(notice->GetInterval(), 1000);
    // qWaitFor keeps events running so the 1000 ms timer can fire. The 10000 ms limit only leaves
    // room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.isNull(); }, 10000));

    // Another thread is answered at once, as a headless run would be.
    bool answer = true;
    // Both results start as the opposite of what is expected, so the checks prove that the worker
    // really overwrote them.
    QString name = QStringLiteral("x");
    std::thread worker([&] {
        answer = prompt.AskYesNo(QStringLiteral("Overwrite?"));
        name = prompt.AskSaveFileName(QStringLiteral("Save"), {}, {}, {});
        prompt.ShowSaveNotice(QStringLiteral("Saved"));
    });
    // Joining makes the results safe to read here. No events are processed meanwhile, so a prompt
    // that waited on this thread would hang the test.
    worker.join();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(name.isEmpty());
}

TEST(TemplatePromptWindows, SaveAsWritesTheChosenFile)
{
    TServicesScope services;
    TTestProject project;
    project.prompt = std::make_shared<TWidgetTemplatePrompt>();
    project.soils->SetFileFilter(QStringLiteral("Soil templates (*.soil)|*.soil|All Files (*.*)|*.*"));
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("Clay"));
    ASSERT_TRUE(soil->LoadXMLTemplate(QStringLiteral(QY_EXAMPLE_DATA "/Clay.soil")));

    // The extension is added to a name typed without it.
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        // The typed name is relative, so the dialog is first moved to the project's temporary
        // folder, where the target is looked up later.
        dialog.setDirectory(project.dir.path());
        TypeFileName(dialog, QStringLiteral("My clay"));
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
    ASSERT_TRUE(soil->SaveTemplateAs(true));
    const QString target = project.Path(QStringLiteral("My clay.soil"));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(QFileInfo(soil->GetFileName()).fileName(), "My clay.soil");
    T_SaveNotificationForm* notice = VisibleSaveNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->GetText(), "Template has been saved!");
    // Closed by hand rather than waiting for its timer, so it isn't left visible for a later
    // search.
    notice->close();
}
