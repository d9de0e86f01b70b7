#pragma once
// What the time-series view shows besides the lines, worked out without a
// window: the header line and the table (its rows, dates and cells by time
// step), date labels of the horizontal axis, the coloured year bands, the
// trend line over the visible range, the messages and the underlay caption.

#include "charts/ChartModel.h"
#include "charts/SeriesGroup.h"
#include "core/Formats.h"
#include "data/ScatterValues.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qy {

// "Time Series (Daily Format)" and so on; empty for an unknown type.
QString TimeSeriesHeaderLine(int periodType);
// The product view's header line ("Daily Time-series" and so on).
QString ProductTimeSeriesHeaderLine(int periodType);

// ---- Table -----------------------------------------------------------------
// One series as the table sees it.
struct TTableSeries
{
    const std::vector<double>* dates = nullptr;
    const std::vector<double>* values = nullptr;
    bool busy = false;
    double missing = kMissing;
    // Decimals of every cell (SeriesDecimals); below 0, up to nine.
    int decimals = -1;
    bool HasPoints() const { return dates && !dates->empty(); }
};

// The decimals a series' values are shown with in a table: four significant
// digits of its largest value (none from 1000 up, at most six), fewer when
// every value is whole at fewer (a rainfall read to 0.1 mm shows one).
// Missing values do not count; a series without values gets 0.
int SeriesDecimals(const std::vector<double>& values, double missing = kMissing);

struct TTableRange
{
    double first = 0;
    double last = 0;
};
// The earliest first date and the latest last date of the series (the first
// series sets both, 0 when it is empty or busy).
TTableRange TableDates(const std::vector<TTableSeries>& series);
// One row per step from the first to the last date: trunc(span + 0.5) + 1
// rows, none unless first < last and a time step is current (type >= 0).
int TableRowCount(const TTableRange& range, int periodType);
// The date of a row, in the time step's format ("dd/mm/yyyy", "mm/yyyy"...).
QString TableRowDate(double firstDate, int row, int periodType);
// The cell of a series in a row: the value at the row's offset from the
// series' first date, with the series' decimals (up to nine when it has
// none); empty before or after its values, for a missing value, a busy
// series or no time step.
QString TableCellText(const TTableSeries& series, double firstDate, int row, int periodType);
// The date of the table's top row: the first date advanced by `topRow` steps
// counted in days (a month 30.4375, a year 365.25), so that another time step
// finds the row nearest the same date.
double TableTopDate(double firstDate, int topRow, int periodType);
// The row to scroll to so that the table stays at `topDate`, if any.
std::optional<int> TableTopRow(const TTableRange& range, double topDate, int periodType, int rowCount);

// ---- Period bar and time steps -----------------------------------------------
struct TPeriod
{
    double start = 0;
    double end = 0;
    friend bool operator==(const TPeriod&, const TPeriod&) = default;
};
// The period shown after new data: the whole data range when start equals
// end (the first data); else a start before the data is moved to its first
// date, then an end after the data to its last.
TPeriod FitPeriodToData(TPeriod period, double dataMinimum, double dataMaximum);

// A series as the "Format:" buttons see it: the period type of its stored
// values (-1: none) and whether it is being updated.
struct TStepSeries
{
    int storedPeriodType = -1;
    bool busy = false;
};
// The finest stored step: the first series' (yearly when it is busy or has
// none), lowered by every further series that is not busy and has one.
int FinestStoredPeriodType(const std::vector<TStepSeries>& series);

struct TStepDefinition
{
    int periodType = 0;
    bool hidden = false;
};
struct TOfferedSteps
{
    std::vector<int> definitions; // indices of the definitions offered, in order
    int current = -1;             // the current definition afterwards
    int panelWidth = 0;           // 32 pixels a button and 75 more
};
// The steps offered: every definition not hidden and not finer than the
// finest stored step. The current one stays unless there is none or it is
// finer; then the first offered becomes current. The raw-data button, when
// shown, counts for the panel's width.
TOfferedSteps OfferedSteps(const std::vector<TStepDefinition>& definitions, int finest, int current,
                           bool rawDataButton);

// ---- Chart layers ------------------------------------------------------------
// The label of a date on the horizontal axis: "yyyy" over more than 120
// months, "mm/yyyy" over 13 to 120, "dd/mm/yyyy" below 13.
QString DateAxisLabel(double date, double axisMinimum, double axisMaximum);

// The word before a series title in "... is not available".
QString MessagePrefix(int periodType);
// The caption of a statistical underlay kind; empty outside the menu.
QString UnderlayCaption(int underlayType);

// ENSO phase of a date (1 El Nino, 2 La Nina, 3 neutral, 0 unknown); empty
// when there is no phase table.
using TPhaseAt = std::function<int(double date)>;

// The colour of year `year` under a colouring scheme 0..7.
TColor YearBandColour(int scheme, int year, const TPhaseAt& phaseAt);

struct TYearBand
{
    int year = 0;
    double start = 0; // first day of the period (clipped to the axis)
    double end = 0;   // the day after its last day (clipped)
    double left = 0;  // pixels
    double right = 0;
    bool filled = false;
    TColor colour = 0xFFFFFF;
    double labelX = 0;      // pixel of the period's first day
    // The year's label: its band colour darkened by half and a little more,
    // so it reads on the filled band and on the white between bands alike
    // (the back wall's white on a yellow band did not).
    TColor labelColour = 0;
};
// The bands behind the series: calendar years (schemes 0, 1; even years
// filled) or ENSO years from 1 April (schemes 2..7; every year filled), over
// the horizontal axis range. A band is left out when it spans no day.
std::vector<TYearBand> YearBands(int scheme, const TChartAxis& horizontal, const TPixelRect& plot,
                                 const TPhaseAt& phaseAt);

// What a series of a chart is to the messages: its node's state, or none
// when the series belongs to no node of the view.
struct TSeriesState
{
    bool busy = false;
    QString displayName;
};
using TSeriesStateOf = std::function<std::optional<TSeriesState>(const TChartSeries&)>;

struct TChartMessages
{
    std::vector<TChartText> texts;
    // A series' message ends the chart's drawing: no caption, no trend.
    bool ended = false;
};
// The messages drawn after a chart: the first series without points
// ("<prefix><title> is not available") or busy ("Updating time-series...")
// ends the drawing with its message; in the stacked view every other series
// has its name written on its band.
TChartMessages TimeSeriesChartMessages(const TChartModel& chart, int viewType, int periodType,
                                       const TSeriesStateOf& stateOf, const ITextMeasure& measure,
                                       int nameFontSize = 12);

// The baselines of the stacked view: a solid line at each band's bottom and
// a dotted one at 0 where a band goes below 0, each only strictly inside
// the plot.
struct TBaseline
{
    int y = 0;
    bool dotted = false;
    friend bool operator==(const TBaseline&, const TBaseline&) = default;
};
std::vector<TBaseline> StackBaselines(const TChartModel& chart);

struct TTrendLine
{
    double slope = 0;
    double intercept = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The least-squares line through the points whose whole-day X lies in
// [minimum, maximum] and whose Y is not missing, from the axis minimum to
// its maximum. None with fewer than two such points or when all share one
// date. `pairs` is scratch room.
std::optional<TTrendLine> TrendOverRange(const std::vector<double>& x, const std::vector<double>& y, double minimum,
                                         double maximum, TScatterValues& pairs);

} // namespace qy
