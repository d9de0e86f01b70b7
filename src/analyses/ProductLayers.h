#pragma once
// The product time-series view's own layers, worked out without a window:
// the soil-water limit lines of an output series (which lines, at which
// values), the management-event markers of a day and their shapes, the
// planting-condition rows and their legend.

#include "charts/ChartAxis.h"
#include "charts/TextMeasure.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qy {

// Output codes that carry limit lines.
enum TLimitOutputCode : int
{
    locTotalAvailableSoilWater = 1018,
    locSoilWater = 2001,
    locLayerDrainage = 2002,
    locLeafAreaIndex = 4002
};

// The layer N (1..10) of a title holding "layer " followed by N and a
// non-digit (so "layer 10" is layer 10, not 1); 0 when there is none.
int LayerOfTitle(const QString& title);

// Soil-water values of a run's layers (index 0 = layer 1), in mm on the scale
// of the layer soil-water output, whose 0 is the wilting point.
struct TSoilWaterLimits
{
    std::vector<double> drainedUpperLimit;
    std::vector<double> saturation;
    std::vector<double> airDryLimit;
    std::vector<double> maxDrainage;
};

struct TLimitLine
{
    QString label;
    double value = 0;
    friend bool operator==(const TLimitLine&, const TLimitLine&) = default;
};

// The lines a series of the given output code gets; `potentialMaxLai` is the
// crop's potential maximum leaf area index (none, or -32768: no line).
std::vector<TLimitLine> LimitLinesFor(int outputCode, const QString& title, const TSoilWaterLimits& soil,
                                      std::optional<double> potentialMaxLai = std::nullopt);

// ---- Management events ----------------------------------------------------
// Whether flag vector `vector` is set on day `day` of the run.
using TFlagAt = std::function<bool(int vector, int day)>;

struct TEventMarker
{
    int vector = 0;
    QString label;
    TColor fill = 0;
};
// The markers of one day in drawing order: planting, harvest, tillage (not
// on a planting day), pesticide, irrigation.
std::vector<TEventMarker> EventMarkersOfDay(const TFlagAt& flagAt, int day);

struct TMarkShape
{
    bool ellipse = false;
    TPixelRect rect;
    friend bool operator==(const TMarkShape&, const TMarkShape&) = default;
};
// An event marker from the previous day's pixel x1 to the day's pixel x2 at
// height y: a 7 by 6 ellipse when the day is narrower than 6 pixels, else a
// rectangle over the day.
TMarkShape EventMarkerShape(int x1, int x2, int y);

// Planting-condition rows: k = 0..11 stands for flag vector 6 + k, crop
// k / 4 + 1, condition k % 4 (window, soil water, fallow, rain).
inline constexpr int kConditionRows = 12;
int ConditionRowY(int k, int plotTop, int lineHeight);
TColor ConditionColour(int k);
TMarkShape ConditionMarkShape(int x1, int x2, int rowY);

struct TLegendLine
{
    QString text;
    // The colour of its row; the text is written in `textColour`, the row's
    // colour darkened when it is too light to read on the legend's white.
    TColor colour = 0;
    TColor textColour = 0;
    int x = 0;
    int y = 0;
};
// The conditions' legend: the four texts of each marked crop (1..3, in crop
// order) one under the other from the plot top - 2, right-aligned 4 pixels
// inside the plot's right edge (clear of the vertical axis's labels and of
// the limit lines' labels). `markedCrops` holds per crop position the name
// of the crop (or crops, MarkedCrops) whose conditions the rows mark (empty:
// the position has no mark); each text says what its row marks and for
// which crop: "1.Window: planting window open (Winter wheat)".
std::vector<TLegendLine> ConditionLegend(const std::vector<QString>& markedCrops, const TPixelRect& plot,
                                         const ITextMeasure& measure, int fontSize = 7);
// A colour for text on white: the colour itself when it reads there, else
// the colour darkened so that it does (a light sky blue or money green).
TColor ReadableOnWhite(TColor colour);
// The crops of several runs at one crop position, for the legend: one or
// two named, else the first and how many more ("Maize and 2 more").
QString MarkedCrops(const QStringList& crops);

// Labels that may not cover one another (the events' upright labels): a
// label is taken when it overlaps none taken before, nor comes nearer to
// one than `gap` pixels across, so a close run of events keeps its labels
// readable, with room between them, instead of a block of ink.
class TLabelThinner
{
public:
    explicit TLabelThinner(int gap = 0) : m_gap(gap) {}
    bool Take(const TPixelRect& label);

private:
    int m_gap = 0;
    std::vector<TPixelRect> m_taken;
};
// The rectangle of an event's label written upright (reading upwards) from
// (x, bottom), `length` pixels long and `thickness` pixels wide.
TPixelRect UprightLabelRect(int x, int bottom, int length, int thickness);

// ---- The empty chart's help pictures -----------------------------------------
// Where the four help pictures of the empty chart go (sizes in, rectangles
// out, in chart pixels): the help centred, the notes at the top right, the
// time-series help at the top left and the period bar's help at the bottom
// left. A corner picture that does not fit beside the others is left out
// (an empty rectangle).
enum THelpPicture : int
{
    hpHelp = 0,
    hpNotes = 1,
    hpTimeSeriesHelp = 2,
    hpPeriodSetterHelp = 3
};
inline constexpr int kHelpPictureCount = 4;
struct THelpPictureSize
{
    int width = 0;
    int height = 0;
};
std::vector<TPixelRect> HelpPictureRects(int chartWidth, int chartHeight,
                                         const std::vector<THelpPictureSize>& sizes);

} // namespace qy
