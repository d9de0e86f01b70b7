// A contour series drawn in a chart: the line of a cone's level passes
// through the pixels at the level's radius all round, and nowhere else.

#include "ChartWidgetFixture.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"

#include <cmath>

using namespace qy;
using namespace qy::test;

namespace {

bool Dark(const QColor& c)
{
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}

// A dark pixel within `reach` pixels of p.
bool DarkNear(const QImage& image, QPointF p, int reach)
{
    for (int dx = -reach; dx <= reach; ++dx)
        for (int dy = -reach; dy <= reach; ++dy) {
            const QPoint q(qRound(p.x()) + dx, qRound(p.y()) + dy);
            if (image.rect().contains(q) && Dark(image.pixelColor(q)))
                return true;
        }
    return false;
}

} // namespace

TEST(ContourPlottable, ConeLevelIsDrawnAtItsRadius)
{
    TChartSeries cone;
    cone.kind = TSeriesKind::Contour;
    cone.title = QStringLiteral("Cone");
    cone.colour = 0x000000;
    for (int x = -10; x <= 10; ++x)
        for (int y = -10; y <= 10; ++y) {
            cone.x.push_back(x);
            cone.y.push_back(y);
            cone.contourValues.push_back(std::hypot(x, y));
        }
    cone.levels = {6};
    TChartModel model;
    for (TChartAxis* a : {&model.Bottom(), &model.Left()}) {
        a->automatic = false;
        a->SetRange(-10, 10);
        a->gridVisible = false;
    }
    model.AddSeries(&cone);
    model.title = {QStringLiteral("A cone's contour at 6")};
    TAdvChart chart(model);
    chart.resize(500, 500);
    chart.show();
    chart.Rebuild();
    chart.replot(QCustomPlot::rpImmediateRefresh);
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.PlottableCount(), 1);
    const QImage image = chart.grab().toImage();
    auto pixel = [&](double x, double y) {
        return QPointF(chart.xAxis->coordToPixel(x), chart.yAxis->coordToPixel(y));
    };
    // The scale of one unit in pixels (about 20 here), so that 1.5 units in
    // and out stand well clear of the line.
    ASSERT_GT(std::fabs(pixel(1, 0).x() - pixel(0, 0).x()), 12);
    for (int degrees = 0; degrees < 360; degrees += 15) {
        SCOPED_TRACE(degrees);
        const double a = degrees * M_PI / 180;
        EXPECT_TRUE(DarkNear(image, pixel(6 * std::cos(a), 6 * std::sin(a)), 2));
        EXPECT_FALSE(DarkNear(image, pixel(4.5 * std::cos(a), 4.5 * std::sin(a)), 2));
        EXPECT_FALSE(DarkNear(image, pixel(7.5 * std::cos(a), 7.5 * std::sin(a)), 2));
    }
}
