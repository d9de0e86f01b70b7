// The day-table editors on the example's tables: what the grid and chart
// show, typing that recomputes the derived cells, a paste from a
// spreadsheet with and without its heading, a paste that fails and changes
// nothing, dragging a point, and the write-back in single precision.

#include "WidgetTestSupport.h"
#include "templates/TemplateTestSupport.h"

#include "core/InputDataTreeObject.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/CurveTableRules.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/widgets/CurveEditorForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace qy;
using namespace qy::test;

namespace {

struct EditorFixture : ::testing::Test
{
    void Prepare(TCurveEditorForm& editor)
    {
        editor.Confirm = [this](const QString& text) {
            questions << text;
            return true;
        };
        editor.Warn = [this](const QString& text) { warnings << text; };
    }
    TServicesScope services;
    TTestProject project;
    QStringList questions, warnings;
};

using CurveEditors = EditorFixture;

TEST_F(CurveEditors, CoverEditorShowsPastesDragsAndWritesBack)
{
    auto* pasture = NewTemplate<TCoverVegDataTemplate>(project, project.crops, QString());
    ASSERT_TRUE(pasture->LoadXMLTemplate(QStringLiteral(QY_EXAMPLE_DATA "/GrassPasture.vege")));
    TInputDataTreeObject* table = pasture->GetCoverTable();
    ASSERT_GT(table->GetCount(), 2);

    TCurveEditorForm editor(TCurveEditorKind::Cover);
    Prepare(editor);
    editor.SetEditedTable(table);
    editor.LoadTable();
    ASSERT_TRUE(ShowActive(editor));
    QTableWidget* grid = editor.GetGrid();
    EXPECT_EQ(grid->rowCount(), 1000) << "a short table keeps the grid's 1000 rows";
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Total Cover"));
    const QStringList first = editor.RowTexts(0);
    EXPECT_EQ(first[1], QString::number(std::lround(table->GetX(0))));
    EXPECT_EQ(first[0], DayMonthText(int(std::lround(table->GetX(0)))));
    EXPECT_EQ(editor.GetChart()->graph(0)->dataCount(), table->GetCount());
    EXPECT_EQ(editor.GetChart()->graph(0)->name(), QStringLiteral("Green Cover"));
    SaveScreenshot(editor, QStringLiteral("cover_editor"));

    // Typing a day and two covers fills the date and the total.
    const int row = table->GetCount() + 2;
    for (auto [column, text] : {std::pair{1, "45"}, {2, "40"}, {3, "50"}, {5, "250"}})
        grid->setItem(row, column, new QTableWidgetItem(QString::fromLatin1(text)));
    EXPECT_EQ(editor.RowTexts(row)[0], QStringLiteral("14/Feb"));
    EXPECT_EQ(editor.RowTexts(row)[4], QStringLiteral("70"));

    // A paste that does not read changes nothing and names its line.
    const QStringList before = editor.RowTexts(0);
    editor.PasteTable(QStringLiteral("01/Jan\t1\t10\t20\t28\t100\n02/Jan\t2\t10\t20\t28\n"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Line 2 "))) << warnings[0].toStdString();
    EXPECT_EQ(editor.RowTexts(0), before);
    EXPECT_TRUE(questions.isEmpty());

    // A three-row sheet with its heading fills the first rows.
    editor.PasteTable(QStringLiteral("Day/Month\tDay No\tGreen\tResidue\tTotal\tRoot\r\n"
                                     "01/Jan\t1\t10.1\t20\t28\t100\r\n"
                                     "01/Mar\t60\t30\t20\t44\t200\r\n"
                                     "01/Jun\t152\t80\t10\t82\t400\r\n"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(editor.RowTexts(2).mid(0, 6), (QStringList{"01/Jun", "152", "80", "10", "82", "400"}));
    EXPECT_TRUE(editor.RowTexts(3)[1].isEmpty()) << "the rest of the grid is emptied";

    // Dragging the green cover of day 60 to 35.5 lands in its cell.
    ASSERT_TRUE(editor.DragPoint(0, 60, 35.504));
    EXPECT_EQ(editor.RowTexts(1)[2], QStringLiteral("35.5"));
    EXPECT_FALSE(editor.DragPoint(0, 61, 1));

    editor.GetComments()->setPlainText(QStringLiteral("From the paddock trial"));
    QTest::mouseClick(editor.GetUpdateButton(), Qt::LeftButton);
    ASSERT_EQ(table->GetCount(), 3);
    EXPECT_EQ(table->GetY(0), static_cast<double>(10.1f)) << "single precision";
    EXPECT_EQ(table->GetX(2), 152);
    EXPECT_EQ(table->GetW(2), 400);
    EXPECT_EQ(table->GetComments(), QStringLiteral("From the paddock trial"));
}

TEST_F(CurveEditors, CropFactorAndNitrateEditors)
{
    auto* lucerne = NewTemplate<TCropFactorVegDataTemplate>(project, project.crops, QString());
    ASSERT_TRUE(lucerne->LoadXMLTemplate(QStringLiteral(QY_EXAMPLE_DATA "/Lucerne.vege")));
    {
        TCurveEditorForm editor(TCurveEditorKind::CropFactor);
        Prepare(editor);
        editor.SetEditedTable(lucerne->GetTable());
        editor.LoadTable();
        ASSERT_TRUE(ShowActive(editor));
        EXPECT_EQ(editor.GetGrid()->horizontalHeaderItem(2)->text(), QStringLiteral("Crop Factors"));
        EXPECT_EQ(editor.GetChart()->graph(0)->dataCount(), lucerne->GetTable()->GetCount());
        SaveScreenshot(editor, QStringLiteral("crop_factor_editor"));
        // Clearing empties every row; written back, the table is empty.
        editor.ClearAll();
        EXPECT_EQ(questions.back(), QStringLiteral("Are you sure you want to clear all data?"));
        editor.WriteBack();
        EXPECT_EQ(lucerne->GetTable()->GetCount(), 0);
    }
    auto* nitrate = NewTemplate<TNitrateDataTemplate>(project, project.soils, QStringLiteral("Nitrate"));
    TInputDataTreeObject& table = *nitrate->GetLevelsNode(0);
    table.SetCount(2);
    table.SetX(0, 1);
    table.SetY(0, 12.5);
    table.SetX(1, 182);
    table.SetY(1, 30);
    TCurveEditorForm editor(TCurveEditorKind::Nitrate);
    Prepare(editor);
    editor.SetValueCaption(QStringLiteral("N03 (kg/ha)"));
    editor.SetEditedTable(&table);
    editor.LoadTable();
    ASSERT_TRUE(ShowActive(editor));
    EXPECT_EQ(editor.GetGrid()->horizontalHeaderItem(4)->text(), QStringLiteral("N03 (kg/ha)"));
    EXPECT_EQ(editor.RowTexts(1).mid(0, 5), (QStringList{"01/Jul", "182", "1", "7", "30"}));
    // Two years of monthly rows, then a value typed in one of them.
    editor.ClearAll(2);
    EXPECT_EQ(editor.RowTexts(23)[1], QStringLiteral("335"));
    editor.GetGrid()->setItem(0, 4, new QTableWidgetItem(QStringLiteral("7.5")));
    // A month that does not exist leaves the row's other cells alone.
    editor.GetGrid()->setItem(1, 3, new QTableWidgetItem(QStringLiteral("13")));
    EXPECT_EQ(editor.RowTexts(1)[1], QStringLiteral("32"));
    SaveScreenshot(editor, QStringLiteral("nitrate_editor"));
    editor.WriteBack();
    ASSERT_EQ(table.GetCount(), 1) << "only rows with a value are written back";
    EXPECT_EQ(table.GetX(0), 1);
    EXPECT_EQ(table.GetY(0), 7.5);
}

} // namespace
