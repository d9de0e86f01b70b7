// The colours of the Database page: the template navigator and its filter
// bars in the navigator's orange, and the input filter's rows: categories
// in the filter's orange, parameters black, ticked rows bold.

#include "MainWindowFixture.h"
#include "app/widgets/InputFilterForm.h"
#include "core/ParameterFilterTreeObject.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/WidgetTools.h"

#include <QToolButton>

namespace qy::test {
namespace {

TEST_F(MainWindowTest, TheNavigatorAndTheInputFilterRowsShowTheirColours)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1366, 768);
    ClickInputTab(1);
    OpenSoilsPanel();
    QCoreApplication::processEvents();
    TDataTemplateNavigator& navigator = *window->GetNavigator();
    const QColor orange(245, 159, 73);
    EXPECT_EQ(ToQColor(navigator.GetColor()), orange);
    ASSERT_NE(navigator.GetActivePanel(), nullptr);
    TTreeFilterTool* bar = navigator.GetActivePanel()->GetFilterBar();
    ASSERT_NE(bar, nullptr);
    // The bar is painted in the navigator's colour.
    const QImage barImage = bar->grab().toImage();
    EXPECT_EQ(barImage.pixelColor(barImage.width() / 2, 2), orange);

    // The filter's rows: a category and one of its parameters, ticked.
    QToolButton* button = window->GetFilterButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Filter Input Parameters"));
    QTest::mouseClick(button, Qt::LeftButton);
    T_InputFilterForm& filter = *window->GetInputFilterForm();
    ASSERT_TRUE(filter.isVisible());
    TTreeModel& rows = *filter.GetModel();
    const QModelIndex category = rows.index(0, 0);
    ASSERT_TRUE(category.isValid());
    filter.GetTree()->expand(category);
    const QModelIndex parameter = rows.index(0, 0, category);
    ASSERT_TRUE(parameter.isValid());
    EXPECT_EQ(category.data(Qt::ForegroundRole).value<QColor>(), orange);
    EXPECT_EQ(parameter.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(parameter.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(parameter.data(Qt::FontRole).value<QFont>().bold());
    // Unticked by a click on its box, it is no longer bold.
    const QRect cell = filter.GetTree()->visualRect(parameter);
    const int box = filter.GetTree()->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    QTest::mouseClick(filter.GetTree()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + box / 2 + 2, cell.center().y()));
    const QModelIndex after = rows.index(0, 0, rows.index(0, 0));
    EXPECT_EQ(after.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(after.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(after.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    if (auto* row = dynamic_cast<TCustomFormatTreeObject*>(rows.ObjectAt(after)); row && row->GetToolbox())
        row->GetToolbox()->SetHidden(false);
}

} // namespace
} // namespace qy::test
