/*
 * Works out what is laid over the product charts: limit lines for an output, event markers and
 * condition marks of a day, the condition legend, which labels to keep and where the help pictures
 * go. The functions take plain values and return texts, colours and pixel rectangles, and do no
 * drawing themselves. Apart from TLabelThinner, which remembers the labels it accepted, nothing
 * carries over from one call to the next.
 */
#include "ProductLayers.h"

#include "core/Formats.h"
#include "core/Tools.h"

#include <cmath>

namespace qy {

namespace {

// `vector` is the number handed to the flag function. The two constants below the table repeat the
// numbers of planting and tillage and must change with it.
struct TEventRow
{
    int vector;
    const char* label;
    TColor fill;
};
constexpr TEventRow kEvents[] = {{0, "Planting", 0xFFFFFF},
                                 {1, "Harvest", 0x00FFFF},
                                 {2, "Tillage", 0x00FF00},
                                 {3, "Pesticide", 0xFFFF00},
                                 {4, "Irrigation", 0xFF00FF}};
constexpr int kPlantingVector = 0;
constexpr int kTillageVector = 2;

struct TConditionRow
{
    const char* name;
    TColor colour;
    // What a mark on the row says about its day.
    const char* meaning;
};
// By k mod 4.
constexpr TConditionRow kConditions[] = {{"Window", 0x008000, "planting window open"},
                                         {"Soil Water", 0xF0CAA6, "soil-water planting condition met"},
                                         {"Fallow", 0xC0DCC0, "fallow condition met"},
                                         {"Rain", 0x008080, "rain condition met"}};

// Rounds towards zero, so -1.5 becomes -1.
int Trunc(double v)
{
    return static_cast<int>(std::trunc(v));
}

// Layers count from 1. A layer outside the vector throws, so callers compare it with the size
// first.
double At(const std::vector<double>& v, int layer)
{
    return v.at(static_cast<size_t>(layer - 1));
}

} // namespace

// Tries each "layer " in the title, in lower case only, until one is followed by a number from 1
// to 10; 0 means none. "layer 12, layer 3" gives 3.
int LayerOfTitle(const QString& title)
{
    const QString key = QStringLiteral("layer ");
    for (int from = title.indexOf(key); from >= 0; from = title.indexOf(key, from + 1)) {
        int i = from + static_cast<int>(key.size()), n = 0, digits = 0;
        while (i < title.size() && title[i].isDigit() && digits < 3) {
            n = n * 10 + title[i].digitValue();
            ++i;
            ++digits;
        }
        // At most three digits are read, which keeps n small. A fourth digit rejects the number,
        // so "layer 0012" is not taken for layer 1.
        const bool ends = i >= title.size() || !title[i].isDigit();
        if (digits > 0 && ends && n >= 1 && n <= 10)
            return n;
    }
    return 0;
}

std::vector<TLimitLine> LimitLinesFor(int outputCode, const QString& title, const TSoilWaterLimits& soil,
                                      std::optional<double> potentialMaxLai)
{
    std::vector<TLimitLine> lines;
    switch (outputCode) {
    case locSoilWater:
    case locLayerDrainage: {
        const int layer = LayerOfTitle(title);
        if (layer == 0)
            return lines;
        if (outputCode == locLayerDrainage) {
            if (layer <= static_cast<int>(soil.maxDrainage.size()))
                lines.push_back({QStringLiteral("Maximim daily drainage from layer (mm)"), At(soil.maxDrainage, layer)});
            return lines;
        }
        // The four lines appear together or not at all: one vector too short for the layer
        // suppresses them all.
        if (layer > static_cast<int>(soil.drainedUpperLimit.size()) ||
            layer > static_cast<int>(soil.saturation.size()) || layer > static_cast<int>(soil.airDryLimit.size()))
            return lines;
        lines.push_back({QStringLiteral("Drained Upper Limit (mm)"), At(soil.drainedUpperLimit, layer)});
        lines.push_back({QStringLiteral("Wilting Point (mm)"), 0});
        lines.push_back({QStringLiteral("Saturation (mm)"), At(soil.saturation, layer)});
        lines.push_back({QStringLiteral("Air Dry Limit (mm)"), At(soil.airDryLimit, layer)});
        return lines;
    }
    case locTotalAvailableSoilWater: {
        // Sums over all layers, whatever the title says; without layers the line is still given,
        // at 0.
        double total = 0;
        for (double v : soil.drainedUpperLimit)
            total += v;
        lines.push_back({QStringLiteral("Total Plant Available Water (mm)"), total});
        return lines;
    }
    case locLeafAreaIndex:
        if (potentialMaxLai && !IsMissing(*potentialMaxLai))
            lines.push_back({QStringLiteral("Potial Max. LAI"), *potentialMaxLai});
        return lines;
    default:
        return lines;
    }
}

std::vector<TEventMarker> EventMarkersOfDay(const TFlagAt& flagAt, int day)
{
    std::vector<TEventMarker> markers;
    if (!flagAt)
        return markers;
    // Read before the loop because planting hides tillage on the same day: with planting, tillage
    // and irrigation flagged, only the markers for planting and irrigation come back.
    const bool planted = flagAt(kPlantingVector, day);
    for (const TEventRow& e : kEvents) {
        if (!flagAt(e.vector, day))
            continue;
        if (e.vector == kTillageVector && planted)
            continue;
        markers.push_back({e.vector, QString::fromUtf8(e.label), e.fill});
    }
    return markers;
}

TMarkShape EventMarkerShape(int x1, int x2, int y)
{
    // A day narrower than 6 pixels gets a mark of fixed size around its middle, so it stays
    // visible when the time axis is compressed. x1 = 100 and x2 = 102 give m = 98 and a mark from
    // 98 to 105.
    if (x2 - x1 < 6) {
        const int m = Trunc((x1 + x2 - 6) / 2.0);
        return {true, {m, y - 3, m + 7, y + 3}};
    }
    return {false, {x1, y - 3, x2, y + 3}};
}

int ConditionRowY(int k, int plotTop, int lineHeight)
{
    return lineHeight * k + plotTop + 4;
}

TColor ConditionColour(int k)
{
    // The second modulo brings a negative k into range: -1 % 4 is -1 in C++, which becomes 3.
    return kConditions[((k % 4) + 4) % 4].colour;
}

TMarkShape ConditionMarkShape(int x1, int x2, int rowY)
{
    if (x2 - x1 > 3)
        return {false, {x1, rowY - 2, x2, rowY + 2}};
    // Days up to 3 pixels wide get a mark 5 pixels wide: x1 = 10 and x2 = 12 give 9 to 14.
    const int d = Trunc((x1 + x2 - 4) / 2.0);
    return {true, {d, rowY - 2, d + 5, rowY + 2}};
}

TColor ReadableOnWhite(TColor colour)
{
    // Relative luminance (colours are 0x00BBGGRR); above 0.6 the text is
    // too faint on white, and darkened by 55 % it reads (contrast > 4).
    const double r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // Green weighs most. The fallow colour 0xC0DCC0 comes to about 0.83 and is darkened; the rain
    // colour 0x008080 comes to about 0.47 and stays as it is.
    const double luminance = (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0;
    return luminance > 0.6 ? DarkenColor(colour, 0.55) : colour;
}

QString MarkedCrops(const QStringList& crops)
{
    // Three crops give the first name "and 2 more", while one or two are written out in full.
    if (crops.size() > 2)
        return crops.front() + QStringLiteral(" and %1 more").arg(crops.size() - 1);
    return crops.join(QStringLiteral(", "));
}

std::vector<TLegendLine> ConditionLegend(const std::vector<QString>& markedCrops, const TPixelRect& plot,
                                         const ITextMeasure& measure, int fontSize)
{
    std::vector<TLegendLine> lines;
    const int h = measure.TextHeight(QStringLiteral("W"), fontSize);
    int p = plot.top - 2;
    for (int crop = 1; crop <= 3; ++crop) {
        // An empty slot is skipped but keeps its number, so the third crop is still labelled 3.
        // Since p only advances for lines that are added, no gap is left.
        if (static_cast<size_t>(crop - 1) >= markedCrops.size() || markedCrops[static_cast<size_t>(crop - 1)].isEmpty())
            continue;
        for (const TConditionRow& c : kConditions) {
            TLegendLine line;
            line.text = QString::number(crop) + QLatin1Char('.') + QString::fromUtf8(c.name) + QStringLiteral(": ") +
                        QString::fromUtf8(c.meaning) + QStringLiteral(" (") +
                        markedCrops[static_cast<size_t>(crop - 1)] + QLatin1Char(')');
            line.colour = c.colour;
            line.textColour = ReadableOnWhite(c.colour);
            // Inside the plot, right-aligned 4 pixels from its right edge:
            // left of the plot stand the vertical axis's labels, and along
            // its left edge the limit lines' labels, which it would cover.
            line.x = plot.right - measure.TextWidth(line.text, fontSize) - 4;
            line.y = p;
            lines.push_back(line);
            p += h;
        }
    }
    return lines;
}

namespace {
// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const TPixelRect& a, const TPixelRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
} // namespace

// The first label to ask for a place keeps it, so the order of the calls decides which labels
// survive; a refused one is not remembered. The gap widens accepted labels sideways only: with a
// gap of 4 and a label ending at 20, a neighbour at the same height may start at 24 but not at 23.
bool TLabelThinner::Take(const TPixelRect& label)
{
    for (const TPixelRect& r : m_taken)
        if (Overlap({r.left - m_gap, r.top, r.right + m_gap, r.bottom}, label))
            return false;
    m_taken.push_back(label);
    return true;
}

TPixelRect UprightLabelRect(int x, int bottom, int length, int thickness)
{
    // The text runs upwards from `bottom`, so its length becomes the height of the rectangle and
    // its thickness the width.
    return {x, bottom - length, x + thickness, bottom};
}

std::vector<TPixelRect> HelpPictureRects(int chartWidth, int chartHeight, const std::vector<THelpPictureSize>& sizes)
{
    std::vector<TPixelRect> rects(kHelpPictureCount);
    auto size = [&](int i) { return i < static_cast<int>(sizes.size()) ? sizes[static_cast<size_t>(i)] : THelpPictureSize{}; };
    const THelpPictureSize help = size(hpHelp);
    // The help picture is centred without a check for fit, and the corner pictures have to give
    // way to it.
    const int left = (chartWidth - help.width) / 2, top = (chartHeight - help.height) / 2;
    rects[hpHelp] = {left, top, left + help.width, top + help.height};
    const THelpPictureSize notes = size(hpNotes), series = size(hpTimeSeriesHelp), period = size(hpPeriodSetterHelp);
    // Indexed by picture number; the empty first entry only keeps the others at their index.
    const TPixelRect corners[] = {
        {},
        {chartWidth - notes.width, 0, chartWidth, notes.height},
        {0, 0, series.width, series.height},
        {0, chartHeight - period.height, period.width, chartHeight},
    };
    for (int i = hpNotes; i < kHelpPictureCount; ++i) {
        const TPixelRect& r = corners[i];
        bool fits = r.Width() > 0 && r.Height() > 0 && r.left >= 0 && r.top >= 0 && r.right <= chartWidth &&
                    r.bottom <= chartHeight && !Overlap(r, rects[hpHelp]);
        // Earlier pictures take precedence over later ones. In a 400 by 300 chart with a 200 by
        // 100 help picture, notes of 120 by 90 fit above it, but at 120 by 110 they would reach
        // into it and keep the default rectangle.
        for (int j = hpNotes; j < i && fits; ++j)
            fits = !Overlap(r, rects[static_cast<size_t>(j)]);
        if (fits)
            rects[static_cast<size_t>(i)] = r;
    }
    return rects;
}

} // namespace qy
