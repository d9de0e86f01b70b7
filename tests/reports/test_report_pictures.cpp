// What the report window and the report pictures compute without a window:
// tab sizes and captions, the picture cache and its file names, and the
// points, labels and shading the pictures draw.

#include "core/InputDataTreeObject.h"
#include "reports/ReportPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;

TEST(ReportPictures, TabsAndCaptions)
{
    // The height grows in proportion to the dpi from 25 at 96 and is rounded to the nearest pixel:
    // 25 x 120 / 96 = 31.25 gives 31, and 25 x 144 / 96 = 37.5 gives 38.
    const struct
    {
        int dpi, height;
    } heights[] = {{96, 25}, {120, 31}, {144, 38}};
    for (const auto& c : heights) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(ReportTabHeight(c.dpi), c.height);
    }
    EXPECT_EQ(ReportTabCaption("/x/Reports/Summary.xslt"), "Summary");
    // Only the last extension is cut off, so an earlier dot stays in the caption; a name without
    // an extension gives an empty caption.
    EXPECT_EQ(ReportTabCaption("/x/Full report.old.xslt"), "Full report.old");
    EXPECT_EQ(ReportTabCaption("/x/Notes"), "");
}

TEST(ReportPictures, TheCacheFolderAndItsFallback)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cache = ReportImageDirectory(dir.path(), QStringLiteral("/program"));
    EXPECT_EQ(cache, dir.filePath("Quillaby/Reports/Cache"));
    // The call creates the folder as well as naming it, because the temporary folder starts out
    // empty.
    EXPECT_TRUE(QDir(cache).exists());
    // A "documents folder" that is a file cannot hold the cache: the program folder does.
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ReportImageDirectory(dir.filePath("plain"), QStringLiteral("/program")), "/program");
    // Names are made of the kind and the object's key, never of path characters.
    EXPECT_EQ(ReportImageFile("/c", "HeatMap", "_sim12"), "/c/HeatMap_sim12.png");
    // The slash, both dots and the backslash each become an underscore, which gives the four in a
    // row. The key brings its own leading underscore, so none is added after the kind.
    EXPECT_EQ(ReportImageFile("/c", "SoilImage", "_Clay/..\\x_3"), "/c/SoilImage_Clay____x_3.png");
}

TEST(ReportPictures, CoverAndLeafAreaProfiles)
{
    TInputDataTreeObject table(nullptr, nullptr);
    table.SetCount(2);
    // day, green %, residue %, root depth mm
    const double rows[2][4] = {{10.7, 20, 50, 100}, {120, 80, 10, 900}};
    for (int r = 0; r < 2; ++r) {
        table.SetX(r, rows[r][0]);
        table.SetY(r, rows[r][1]);
        table.SetZ(r, rows[r][2]);
        table.SetW(r, rows[r][3]);
    }
    // Days lose their fraction rather than being rounded: 10.7 is drawn at 10. The third curve
    // adds to the residue the share of the remaining ground that green leaves cover.
    const auto cover = CoverProfile(table);
    EXPECT_EQ(cover[0], (std::vector<QPointF>{{10, 20}, {120, 80}}));
    EXPECT_EQ(cover[1], (std::vector<QPointF>{{10, 50}, {120, 10}}));
    // 50 + (100 - 50) x 20 %, 10 + 90 x 80 %
    EXPECT_EQ(cover[2], (std::vector<QPointF>{{10, 60}, {120, 82}}));
    EXPECT_EQ(cover[3], (std::vector<QPointF>{{10, 100}, {120, 900}}));

    // Percentages are turned into values of the peak 5: 10 % at 20 is 0.5 and 60 % at 40 is 3. The
    // fraction 0.7 becomes 70, where the peak is reached, and the curve ends at zero at 100.
    EXPECT_EQ(LeafAreaProfile(5, 20, 10, 40, 60, 0.7),
              (std::vector<QPointF>{{0, 0}, {20, 0.5}, {40, 3}, {70, 5}, {100, 0}}));
}

TEST(ReportPictures, SoilStepsLabelsAndEvaporationZone)
{
    // Three layers, the third as deep as the second.
    const std::vector<TSoilLayerValues> layers{{100, 5, 10, 30, 45}, {300, 6, 12, 32, 46}, {300, 7, 13, 33, 47}};
    // Each layer gives two points, its top and its bottom, with depths negative so that they run
    // downwards. A layer starts where the one before it ends, so the third has both points at
    // -300.
    const auto steps = SoilLimitSteps(layers);
    EXPECT_EQ(steps[0], (std::vector<QPointF>{{5, 0}, {5, -100}, {6, -100}, {6, -300}, {7, -300}, {7, -300}}));
    EXPECT_EQ(steps[3].back(), QPointF(47, -300));
    const std::vector<TSoilLayerLabel> labels = SoilLayerLabels(steps[0]);
    ASSERT_EQ(labels.size(), 2u) << "a layer as deep as the one before it has no label";
    EXPECT_EQ(labels[0].text, "Layer 1");
    EXPECT_EQ(labels[0].top, 0);
    EXPECT_EQ(labels[0].bottom, -100);
    EXPECT_EQ(labels[1].text, "Layer 2");
    // Both start at 1, a value the zone cannot have here, so the checks show that the call has set
    // them.
    double top = 1, bottom = 1;
    ASSERT_TRUE(SoilEvaporationZone(steps[0], top, bottom));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, -300) << "the zone covers the first two layers";

    // A single layer has no evaporation zone, yet it still gets its label.
    const auto one = SoilLimitSteps({{200, 5, 10, 30, 45}});
    EXPECT_FALSE(SoilEvaporationZone(one[0], top, bottom));
    ASSERT_EQ(SoilLayerLabels(one[0]).size(), 1u);
    EXPECT_EQ(SoilLayerLabels(one[0])[0].text, "Layer 1");
}

TEST(ReportPictures, HeatMapSizeShadingAndMonthLabels)
{
    // Both sizes fit 100 plus 30 for each unit of the argument: 100 + 15 x 30 = 550 and 100 + 30 =
    // 130.
    EXPECT_EQ(HeatMapHeight(15), 550);
    EXPECT_EQ(HeatMapHeight(1), 130);
    // Days count from 0 in a year of 365 days, and every second month is shaded, starting with
    // January. The cases sit on month borders: January is 0 to 30, February 31 to 58, and November
    // starts at 304.
    const struct
    {
        int day;
        bool shaded;
    } days[] = {{0, true}, {30, true}, {31, false}, {58, false}, {59, true},
                 {303, false}, {304, true}, {334, false}, {364, false}};
    for (const auto& c : days) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(HeatMapShadedDay(c.day), c.shaded);
    }
    // Months count from 1 here but from 0 in ReportMonthName. The label lies 14 days after the
    // first of the month: March starts at day 59, so 59 + 14 = 73.
    EXPECT_EQ(HeatMapMonthLabelDay(1), 14);
    EXPECT_EQ(HeatMapMonthLabelDay(3), 73);
    EXPECT_EQ(ReportMonthName(0), "Jan");
    EXPECT_EQ(ReportMonthName(11), "Dec");
}
