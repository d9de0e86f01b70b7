#pragma once
// A point mark: the label of one point of a chart series with the point's
// date and value. Given the point, it works out its two texts, the size of
// its label box from the text metrics, and where the label sits (by default
// straight above the point); on a bar, the highlight and the value box beside
// the bar. The drawing layer paints what it holds.

#include "ChartAxis.h"
#include "ChartSeries.h"
#include "TextMeasure.h"

#include <QString>

namespace qy {

// A number with thousands separators and the given decimals ("1,234.6").
QString FormatWithThousands(double value, int decimals);

class TPointMark
{
public:
    static constexpr int kFontSize = 8;

    // Decimals of a value text by magnitude: 0 for 0 or above 10, 1 above 1,
    // 2 above 0.1 ... 6 above 0.00001, else 7.
    static int DecimalsFor(double y);
    // "dd mmm yyyy", with " - hh:nn" for a point of a series whose points lie
    // less than a day apart.
    static QString DateText(double dateTime, bool subDaily);
    // Whether the points around point `index` lie less than a day apart.
    static bool IsSubDaily(const TChartSeries& series, int index);
    // Thousands separators, 10 significant digits, DecimalsFor(y) decimals.
    static QString ValueText(double y);

    // The mark of point `index` of `series`; texts are empty when the index
    // is not below the point count.
    void Refresh(const TChartSeries& series, int index, const ITextMeasure& measure);

    // Places the label from the point's pixel position.
    void PlaceLabel(double px, double py);
    // Moves the label centre to (x, y) relative to the point at (px, py).
    void MoveLabelTo(double x, double y, double px, double py);
    bool ContainsPoint(int x, int y) const
    {
        return box.left <= x && x <= box.right && box.top <= y && y <= box.bottom;
    }

    QString dateText, valueText;
    double xValue = 0, yValue = 0;
    int dateTextWidth = 0, valueTextWidth = 0, textHeight = 0;
    int boxWidth = 0, boxHeight = 0;
    int radius = 0;
    double angle = -1.5707963267948966; // straight above, the vertical axis pointing down
    double labelX = 0, labelY = 0;
    TPixelRect box;
};

// The highlight of a bar under the pointer and the value box beside it.
struct TBarMark
{
    TColor colour = 0;     // lime on a red series, else red
    TPixelRect bar;        // the bar painted over, kept inside the plot
    TPixelRect valueBox;   // the box beside the bar
    int textCentre = 0;    // both texts centred on this x
    int xTextTop = 0;      // the X value text's top
    int valueTextTop = 0;  // the value text's top
    QString xText;         // the X value as a plain number
};
TBarMark BarMarkAt(const TChartSeries& series, int index, const TPointMark& mark, double barWidth, int ownIndex,
                   int seriesInChart, const TChartAxis& horizontal, const TChartAxis& vertical, const TPixelRect& plot,
                   int pointerY, const ITextMeasure& measure);

} // namespace qy
