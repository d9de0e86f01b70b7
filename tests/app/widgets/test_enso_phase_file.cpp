// Without an SOI phase file in the program folder the ENSO options say so,
// naming the file and the folder it is read from: beside "Group By ENSO" on
// the probability page and at the foot of the time series' fill colours.

#include "ProductAnalysesFixture.h"
#include "analyses/widgets/ProbabilityAnalysis.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace qy::test {
namespace {

TEST_F(ProductAnalysesTest, WithoutAPhaseFileTheEnsoOptionsNameTheFileAndItsFolder)
{
    OpenAndRun(false);
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    const QString folder = QDir::toNativeSeparators(QFileInfo(dir.filePath(QStringLiteral("Data - Climate/ENSO"))).absoluteFilePath());

    auto* probabilities = dynamic_cast<T_QYProbDistAnalysis*>(ClickOutputTab(4));
    ASSERT_NE(probabilities, nullptr);
    QLabel* note = probabilities->ENSONote();
    ASSERT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("\"SOIValues.txt\""))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(folder)) << note->text().toStdString();
    EXPECT_TRUE(probabilities->ENSOBox()->isVisible());

    auto* series = dynamic_cast<T_QYTimeSeriesAnalysis*>(ClickOutputTab(1));
    ASSERT_NE(series, nullptr);
    QToolButton* fill = series->FillButton();
    ASSERT_TRUE(fill->isVisible());
    // The arrow of the fill button opens its colours; the last item is the note.
    QStringList shown;
    QTimer::singleShot(200, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (a->isVisible())
                    shown << a->text();
            menu->close();
        }
    });
    QTest::mouseClick(fill, Qt::LeftButton, {}, QPoint(fill->width() - 4, fill->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 5000);
    EXPECT_TRUE(shown.contains(QStringLiteral("Colour according to ENSO State (dark)")));
    EXPECT_TRUE(shown.last().contains(QStringLiteral("\"SOIValues.txt\"")) && shown.last().contains(folder))
        << shown.last().toStdString();
}

} // namespace
} // namespace qy::test
