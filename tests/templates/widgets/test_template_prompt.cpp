// The templates' questions as windows, on the road of "Save As".

#include "WidgetTestSupport.h"
#include "templates/TemplateTestSupport.h"

#include "templates/widgets/TemplatePromptWidgets.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <thread>

using namespace qy;
using namespace qy::test;

TEST(TemplatePromptWindows, SaveAsAsksForTheFileAndBeforeOverwriting)
{
    TServicesScope services;
    SetTemplatePrompt(std::make_shared<TWidgetTemplatePrompt>());
    TTestProject project;
    project.soils->SetFileFilter(QStringLiteral("Soil templates (*.soil)|*.soil|All Files (*.*)|*.*"));
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("Clay"));
    ASSERT_TRUE(soil->LoadXMLTemplate(QStringLiteral(QY_EXAMPLE_DATA "/Clay.soil")));
    const QString target = project.Path(QStringLiteral("My clay.soil"));

    QStringList filters;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        dialog.selectFile(target);
        static_cast<QDialog&>(dialog).accept(); // as the Save button does
    });
    ASSERT_TRUE(soil->SaveTemplateAs(true));
    EXPECT_EQ(filters, (QStringList{"Soil templates (*.soil)", "All Files (*.*)"}));
    EXPECT_TRUE(QFileInfo::exists(target));
    // The notice shows without holding anything up.
    QMessageBox* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            notice = box;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), "Template has been saved!");
    EXPECT_FALSE(notice->isModal());
    notice->close();

    // Saving over the file asks first; No keeps the file as it was.
    const QDateTime written = QFileInfo(target).lastModified();
    QString question;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(target);
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            box.button(QMessageBox::No)->click();
        });
        static_cast<QDialog&>(dialog).accept(); // as the Save button does
    });
    EXPECT_FALSE(soil->SaveTemplateAs(true));
    EXPECT_EQ(question, "Are you sure you want to overwrite this file with your data?");
    EXPECT_EQ(QFileInfo(target).lastModified(), written);

    // Cancelling the file dialog saves nothing.
    WhenModalShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(soil->SaveTemplateAs(true));

    // Another thread is answered at once, as a headless run would be.
    bool answer = true;
    QString name = QStringLiteral("x");
    std::thread worker([&] {
        answer = TemplatePrompt().AskYesNo(QStringLiteral("Overwrite?"));
        name = TemplatePrompt().AskSaveFileName(QStringLiteral("Save"), {}, {}, {});
    });
    worker.join();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(name.isEmpty());
}
