// The choice of a workbook's soil: the dialog on its own, and a soil
// template importing the shared test workbook through it.

#include "WidgetTestSupport.h"
#include "templates/TemplateTestSupport.h"

#include "core/IntTreeObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/widgets/KESTRAImporterDialog.h"
#include "templates/widgets/TemplatePromptWidgets.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Checks the choice of a soil at two levels: first the dialog alone with a fixed list of names,
// then a soil template whose file load opens the same dialog through the project's prompt. In
// both, the current row of the list is what the Import button accepts. Chosen() gives that row as
// a zero-based index, or nullopt after a cancel.
TEST(SoilImportDialog, ListsTheSoilsAndImportsTheChosenOneOrNone)
{
    const QStringList names{QStringLiteral("Black Vertosol"), QStringLiteral("Clay A"), QStringLiteral("Loam B")};
    {
        T_KESTRAImporterDialog dialog(names);
        dialog.show();
        ASSERT_EQ(dialog.List()->count(), 3);
        EXPECT_EQ(dialog.List()->item(2)->text(), QStringLiteral("Loam B"));
        QStringList labels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("Select a Soil To Import")));
        EXPECT_EQ(dialog.ImportButton()->text(), QStringLiteral("Import Soil"));
        dialog.List()->setCurrentRow(2);
        SaveScreenshot(dialog, QStringLiteral("soil_import"));
        dialog.ImportButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Chosen(), 2);
    }
    {
        // Escape is Cancel: no soil.
        T_KESTRAImporterDialog dialog(names);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.Chosen(), std::nullopt);
    }
}

TEST(SoilImportDialog, ASoilTemplateImportsTheChosenSoilOfTheWorkbook)
{
    TServicesScope services;
    TTestProject project;
    // Set before the load, so that the load asks its question through the real dialog, which the
    // hook below then answers.
    project.prompt = std::make_shared<TWidgetTemplatePrompt>();
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("New Soil"));
    QStringList shown;
    // Registered before the load because the modal dialog holds LoadXMLTemplate until it is
    // closed. The lambda runs while it is open, notes the rows offered and accepts row 1.
    WhenModalShown<T_KESTRAImporterDialog>([&](T_KESTRAImporterDialog& dialog) {
        for (int i = 0; i < dialog.List()->count(); ++i)
            shown << dialog.List()->item(i)->text();
        dialog.List()->setCurrentRow(1);
        dialog.ImportButton()->click();
    });
    ASSERT_TRUE(soil->LoadXMLTemplate(QStringLiteral(QY_TEST_DATA "/datafiles/soils.xlsx")));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Soil database export"), QStringLiteral("Clay A"),
                                  QStringLiteral("Loam B")}));
    // Row 1 of the three offered is Clay A, so the template created as New Soil takes over that
    // name along with the soil's two horizons.
    EXPECT_EQ(soil->GetName(), QStringLiteral("Clay A"));
    EXPECT_EQ(soil->GetHorizonCountNode()->GetValue(), 2);
    EXPECT_TRUE(soil->GetModified());
}

} // namespace
