/*
 * Works out tables, labels, colours and chart texts from values passed in, keeping no state
 * between calls; only TrendOverRange writes to a caller's object. For the table, TableDates gives
 * the range, TableRowCount its number of rows, and range.first is then the zero point for
 * TableRowDate and TableCellText. To change the time step, take TableTopDate with the old type
 * first, then pass that date to TableTopRow with the new type and row count. Dates are doubles
 * counted in days, with the time of day in the fraction.
 */
#include "TimeSeriesRules.h"

#include "core/Formats.h"
#include "core/Tools.h"
#include "data/PeriodMath.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qy {

namespace {

// A row is found by its position, so the order of the table is the numbering of the period types.
// Inserting or moving a row changes the texts of every type after it.
struct TPeriodRow
{
    const char* name;        // in the header lines
    const char* productName; // the product's header line
    const char* tableFormat; // the table's date column
};
// One row per period type 0..6.
constexpr TPeriodRow kPeriods[] = {
    {"Secondly", "Secondly Time-series", "dd/MM/yyyy hh::mm::ss"},
    {"Minutely", "Minutely Time-series", "dd/MM/yyyy hh::mm::ss"},
    {"Hourly", "Hourly Time-series", "dd/MM/yyyy hh::mm::ss"},
    {"Daily", "Daily Time-series", "dd/MM/yyyy"},
    {"Weekly", "Weekly Time-series", "dd/MM/yyyy"},
    {"Monthly", "Montly Time-series", "MM/yyyy"},
    {"Yearly", "Yearly Time-series", "yyyy"},
};

// Null means that no time step is current, and the header and table functions use it as their
// range check. The bound 6 is the last index of kPeriods and has to change with it.
const TPeriodRow* Period(int type)
{
    return type >= 0 && type <= 6 ? &kPeriods[type] : nullptr;
}

// Indexed directly by underlay type, so the order is fixed and the bound 8 in UnderlayCaption must
// match the nine entries.
const char* const kUnderlayCaptions[] = {
    "Underlay: Maximum",       "Underlay: 75th Percentile", "Underlay: 66th Percentile",
    "Underlay: Median",        "Underlay: Mean",            "Underlay: 33rd Percentile",
    "Underlay: 25th Percentile", "Underlay: Minimum",       "Underlay: Boxplot"};

int YearOf(double date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return y;
}

} // namespace

QString TimeSeriesHeaderLine(int periodType)
{
    const TPeriodRow* p = Period(periodType);
    return p ? QStringLiteral("Time Series (%1 Format)").arg(QString::fromUtf8(p->name)) : QString();
}

QString ProductTimeSeriesHeaderLine(int periodType)
{
    const TPeriodRow* p = Period(periodType);
    return p ? QString::fromUtf8(p->productName) : QString();
}

// Takes front() and back() as the earliest and latest date, so the dates of a series must be in
// ascending order.
TTableRange TableDates(const std::vector<TTableSeries>& series)
{
    TTableRange r;
    for (size_t i = 0; i < series.size(); ++i) {
        const TTableSeries& s = series[i];
        const bool usable = s.HasPoints() && !s.busy;
        // The first series assigns instead of merging: std::min against the initial 0 would hold
        // the start at 0 for any later date.
        if (i == 0) {
            if (usable) {
                r.first = s.dates->front();
                r.last = s.dates->back();
            }
            continue;
        }
        if (!usable)
            continue;
        r.first = std::min(r.first, s.dates->front());
        r.last = std::max(r.last, s.dates->back());
    }
    return r;
}

int TableRowCount(const TTableRange& range, int periodType)
{
    // The negated comparison also turns away NaN dates, for which every comparison is false. A
    // range of a single date gives no rows.
    if (!Period(periodType) || !(range.first < range.last))
        return 0;
    // Adding 0.5 before truncating rounds to the nearest whole step, and the extra 1 counts the
    // first row itself: a span of 9.8 steps becomes 10, so 11 rows, numbered 0 to 10.
    return static_cast<int>(std::trunc(period::Span(range.first, range.last, periodType) + 0.5)) + 1;
}

QString TableRowDate(double firstDate, int row, int periodType)
{
    const TPeriodRow* p = Period(periodType);
    if (!p)
        return {};
    // Advanced from the first date and not from the row above, so rows can be asked for in any
    // order and rounding does not build up.
    const double date = period::Advance(firstDate, row, periodType);
    return QLocale::c().toString(DateTimeToQDateTime(date), QString::fromUtf8(p->tableFormat));
}

// Values are found by counting steps, not by searching the dates: value k is taken to stand k
// steps after the series' first date. A series with gaps must therefore hold missing markers to
// stay in line with the rows.
QString TableCellText(const TTableSeries& series, double firstDate, int row, int periodType)
{
    if (series.busy || !Period(periodType) || !series.HasPoints() || !series.values)
        return {};
    const double span = period::Span(firstDate, series.dates->front(), periodType);
    // The sign comes from comparing the dates: positive when the series starts after the table,
    // negative when it starts before.
    const double signedSpan = series.dates->front() < firstDate ? -span : span;
    const long long offset = std::llround(signedSpan); // half away from zero
    // With a series starting 3 steps after the table, row 5 reads index 2, while rows 0 to 2 give
    // a negative index and stay blank. Signed 64-bit arithmetic is needed here, as an unsigned
    // index would wrap round.
    const long long index = row - offset;
    if (index < 0 || index >= static_cast<long long>(series.values->size()))
        return {};
    const double v = (*series.values)[static_cast<size_t>(index)];
    // Exact comparison, so series.missing must be the very marker stored in the values.
    if (v == series.missing)
        return {};
    return series.decimals < 0 ? FormatNumber(v, 9) : FormatFixedPrecision(v, series.decimals, 15);
}

int SeriesDecimals(const std::vector<double>& values, double missing)
{
    constexpr int kSignificant = 4;
    constexpr int kMostDecimals = 6;
    double largest = 0;
    for (double v : values)
        if (v != missing && std::isfinite(v))
            largest = std::max(largest, std::fabs(v));
    // Also covers a series with no usable values, and keeps log10 away from 0, where it has no
    // finite result.
    if (largest == 0)
        return 0;
    // The floor of log10 is the position of the leading digit: 12.7 gives 1, so 4 - 1 - 1 = 2
    // decimals; 0.05 gives -2, so 5; 1000 gives 3, so 0. The clamp stops larger values from going
    // negative.
    const int byMagnitude = std::clamp(kSignificant - 1 - static_cast<int>(std::floor(std::log10(largest))), 0, kMostDecimals);
    // Fewer when the values are whole at fewer: a value stored in single
    // precision (12.7 kept as 12.699999809) counts as what it was written as.
    for (int d = 0; d < byMagnitude; ++d) {
        const double scale = std::pow(10.0, d);
        // Missing and non-finite values count as whole, so they cannot force more decimals on the
        // rest.
        const bool whole = std::all_of(values.begin(), values.end(), [&](double v) {
            if (v == missing || !std::isfinite(v))
                return true;
            // The tolerance grows with the value above 1. For 12.699999809 at one decimal the
            // difference from 12.7 is about 0.0000002, well below the 0.0000127 allowed, so one
            // decimal is returned instead of two.
            return std::fabs(std::round(v * scale) / scale - v) <= 1e-6 * std::max(1.0, std::fabs(v));
        });
        if (whole)
            return d;
    }
    return byMagnitude;
}

// Needs a valid period type, because the span of one day is the divisor. For months, 12 rows give
// 12 * 30.4375 = 365.25 days after the first date.
double TableTopDate(double firstDate, int topRow, int periodType)
{
    // One step's length in days: the inverse of the span of a day.
    const double stepsPerDay = period::Span(0, 1, periodType);
    return firstDate + topRow / stepsPerDay;
}

std::optional<int> TableTopRow(const TTableRange& range, double topDate, int periodType, int rowCount)
{
    // The last date itself is outside the range, so a table standing there gets no row to scroll
    // to.
    if (!Period(periodType) || !(range.first <= topDate && topDate < range.last))
        return std::nullopt;
    // Rounded as in TableRowCount, so a date lying between two rows goes to the nearer one. The
    // rounding can reach past the last row, hence the check against rowCount.
    const int index = static_cast<int>(std::trunc(period::Span(range.first, topDate, periodType) + 0.5));
    if (index < 0 || index >= rowCount)
        return std::nullopt;
    return index;
}

TPeriod FitPeriodToData(TPeriod period, double dataMinimum, double dataMaximum)
{
    // Equal ends mean that no period has been chosen yet. This must come before the clipping,
    // which would otherwise keep a period without length.
    if (period.start == period.end)
        return {dataMinimum, dataMaximum};
    if (period.start < dataMinimum)
        period.start = dataMinimum;
    if (period.end > dataMaximum)
        period.end = dataMaximum;
    return period;
}

int FinestStoredPeriodType(const std::vector<TStepSeries>& series)
{
    if (series.empty())
        return ptYear;
    const TStepSeries& first = series.front();
    // A smaller type is a finer step, so ptYear is the neutral start for the minimum below: a busy
    // first series followed by one with stored type 3 gives 3.
    int finest = first.busy || first.storedPeriodType < 0 ? ptYear : first.storedPeriodType;
    for (size_t i = 1; i < series.size(); ++i)
        if (!series[i].busy && series[i].storedPeriodType >= 0)
            finest = std::min(finest, series[i].storedPeriodType);
    return finest;
}

// Works with indices into `definitions`, not period types, both for the list offered and for the
// current step.
TOfferedSteps OfferedSteps(const std::vector<TStepDefinition>& definitions, int finest, int current,
                           bool rawDataButton)
{
    TOfferedSteps offered;
    for (size_t i = 0; i < definitions.size(); ++i)
        if (definitions[i].periodType >= finest && !definitions[i].hidden)
            offered.definitions.push_back(static_cast<int>(i));
    offered.current = current;
    const bool valid = current >= 0 && current < static_cast<int>(definitions.size());
    // Only a missing or too fine current step is replaced; a hidden one stays current although it
    // has no button. When nothing is offered, `current` is returned unchanged, even if it is out
    // of range.
    if (!offered.definitions.empty() && (!valid || definitions[static_cast<size_t>(current)].periodType < finest))
        offered.current = offered.definitions.front();
    const int buttons = static_cast<int>(offered.definitions.size()) + (rawDataButton ? 1 : 0);
    // Three steps and the raw-data button make 4 * 32 + 75 = 203 pixels.
    offered.panelWidth = buttons * 32 + 75;
    return offered;
}

QString DateAxisLabel(double date, double axisMinimum, double axisMaximum)
{
    // 30.4375 is 365.25 / 12, the mean month in days. A range of 365 days truncates to 11 months
    // and gets full dates; 396 days reach 13 and get month and year.
    const int months = static_cast<int>(std::trunc((axisMaximum - axisMinimum) / 30.4375));
    if (months < 13)
        return FormatDate(date);
    // The calendar day of the date and its time of day rounded to the
    // millisecond (the last one may reach the next day), without the time
    // zone look-ups of a local date-time at every label.
    const double day = std::floor(date);
    // A fraction of 0.999999999 is 86399999.9 milliseconds, which rounds to the full 86400000, so
    // the label takes the next day. Using floor above keeps the fraction from 0 to 1 for negative
    // dates too.
    const bool nextDay = std::llround((date - day) * 86400000.0) >= 86400000;
    const QDate d = DateTimeToDate(day + (nextDay ? 1 : 0));
    const QString year = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    if (months > 120)
        return year;
    return QStringLiteral("%1/").arg(d.month(), 2, 10, QLatin1Char('0')) + year;
}

QString MessagePrefix(int periodType)
{
    switch (periodType) {
    case ptDay:
        return QStringLiteral("Daily ");
    case ptMonth:
        return QStringLiteral("Monthly ");
    case ptYear:
        return QStringLiteral("Yearly ");
    default:
        return periodType < 0 ? QString() : QStringLiteral("Sub-daily ");
    }
}

QString UnderlayCaption(int underlayType)
{
    if (underlayType < 0 || underlayType > 8)
        return {};
    return QString::fromUtf8(kUnderlayCaptions[underlayType]);
}

// Schemes 2 and 3 colour all three phases, 4 and 5 only phase 1, 6 and 7 only phase 2; the odd
// scheme of each pair is the lighter one. Colours are written blue, green, red, so 0x0000FF is
// red.
TColor YearBandColour(int scheme, int year, const TPhaseAt& phaseAt)
{
    constexpr TColor kYellow = 0x80FFFF, kWhite = 0xFFFFFF;
    if (scheme == 0)
        return kYellow;
    if (scheme == 1)
        return LightenColor(kYellow, 0.5);
    if (scheme < 0 || scheme > 7)
        return kWhite;
    // One date stands for the whole year: 1 June lies inside the band that YearBands starts on 1
    // April. Without a phase table the phase is 0 and the band turns out white.
    const int phase = phaseAt ? phaseAt(EncodeDate(year, 6, 1)) : 0;
    TColor colour = kWhite;
    switch (phase) {
    case 1:
        colour = LightenColor(0x0000FF, 0.8);
        break;
    case 2:
        colour = LightenColor(0xFF0000, 0.8);
        break;
    case 3:
        colour = LightenColor(0xC0C0C0, 0.8);
        break;
    default:
        break;
    }
    if ((scheme == 4 || scheme == 5) && phase != 1)
        colour = kWhite;
    if ((scheme == 6 || scheme == 7) && phase != 2)
        colour = kWhite;
    const bool light = scheme % 2 == 1;
    return light ? LightenColor(colour, 0.5) : colour;
}

std::vector<TYearBand> YearBands(int scheme, const TChartAxis& horizontal, const TPixelRect& plot,
                                 const TPhaseAt& phaseAt)
{
    // As the period bar darkens its own label colour.
    constexpr double kLabelDarkening = 0.55;
    std::vector<TYearBand> bands;
    const bool calendar = scheme == 0 || scheme == 1;
    const double lo = horizontal.minimum, hi = horizontal.maximum;
    if (!(lo < hi))
        return bands;
    // January to March belong to the band begun the April before, so an axis starting in February
    // 2001 needs the band of 2000. If the extra year lies wholly before the axis, clipping leaves
    // it empty and it is dropped.
    const int firstYear = YearOf(lo) - (calendar ? 0 : 1);
    const int lastYear = YearOf(hi);
    for (int y = firstYear; y <= lastYear; ++y) {
        const double periodStart = calendar ? EncodeDate(y, 1, 1) : EncodeDate(y, 4, 1);
        const double periodEnd = calendar ? EncodeDate(y + 1, 1, 1) : EncodeDate(y + 1, 4, 1);
        TYearBand b;
        b.year = y;
        b.start = std::clamp(periodStart, lo, hi);
        b.end = std::clamp(periodEnd, lo, hi);
        // Clipping moves a period outside the axis onto one of its ends, giving no length. A band
        // exactly one day long is left out as well.
        if (b.end - 1 == b.start || b.end <= b.start)
            continue;
        // A band cut off by the axis takes the plot's own edge, so the colour reaches the border
        // without a gap from the conversion.
        b.left = b.start <= lo ? plot.left : horizontal.ValueToPixel(b.start, plot);
        b.right = b.end >= hi ? plot.right : horizontal.ValueToPixel(b.end, plot);
        b.colour = YearBandColour(scheme, y, phaseAt);
        b.filled = !calendar || y % 2 == 0;
        // Uses the start before clipping, so the label of a band begun before the axis minimum can
        // lie outside the plot.
        b.labelX = horizontal.ValueToPixel(periodStart, plot);
        b.labelColour = DarkenColor(b.colour, kLabelDarkening);
        bands.push_back(b);
    }
    return bands;
}

// Two passes: the first counts the series that are empty or busy, because y0 depends on that
// number; the second writes names until it meets the first message.
TChartMessages TimeSeriesChartMessages(const TChartModel& chart, int viewType, int periodType,
                                       const TSeriesStateOf& stateOf, const ITextMeasure& measure, int nameFontSize)
{
    constexpr int kFontSize = 14;
    TChartMessages result;
    const TPixelRect& plot = chart.plot;
    const int h = measure.TextHeight(QStringLiteral("T"), kFontSize);
    int n = 0;
    for (const TChartSeries* s : chart.series) {
        const auto state = stateOf ? stateOf(*s) : std::nullopt;
        if (s->Count() == 0 || (state && state->busy))
            ++n;
    }
    const int y0 = static_cast<int>(std::trunc((plot.top + plot.bottom - static_cast<double>(h) * n) / 2));
    auto centred = [&](const QString& text, int size) {
        return plot.left + (plot.Width() - measure.TextWidth(text, size)) / 2;
    };
    for (const TChartSeries* s : chart.series) {
        const auto state = stateOf ? stateOf(*s) : std::nullopt;
        // A series without a state belongs to no node of the view and gets neither message nor
        // name.
        if (!state)
            continue;
        const TChartAxis& axis = chart.Axis(s->verticalAxis);
        QString message;
        // Emptiness is tested before busy, so a series that is both is reported as not available.
        if (s->Count() == 0)
            message = MessagePrefix(periodType) + s->title + QStringLiteral(" is not available");
        else if (state->busy)
            message = QStringLiteral("Updating time-series...");
        if (!message.isEmpty()) {
            int y = y0 + h;
            if (viewType == vtStacked) {
                const int top = static_cast<int>(std::trunc(chart.height * axis.startPosition * 0.01));
                const int bottom = static_cast<int>(std::trunc(chart.height * axis.endPosition * 0.01));
                // The axis positions are percentages of the chart's height: from 50 to 100 at
                // height 400 with a text 20 high, y is (200 + 400 - 20) / 2 = 290.
                y = static_cast<int>(std::trunc((top + bottom - h) / 2.0));
            }
            // Names already written for earlier series of a stacked view stay in the result beside
            // the message.
            result.texts.push_back({message, centred(message, kFontSize), y, 0});
            result.ended = true;
            return result;
        }
        if (viewType == vtStacked) {
            const int th = measure.TextHeight(QStringLiteral("T"), nameFontSize);
            // The sum of both edges, not yet their middle; the halving follows once the text
            // height is taken off.
            const double mid = axis.ValueToPixel(axis.maximum, plot) + axis.ValueToPixel(axis.minimum, plot);
            result.texts.push_back({state->displayName, centred(state->displayName, nameFontSize),
                                    static_cast<int>(std::trunc((mid - th) / 2)), 0});
        }
    }
    return result;
}

std::vector<TBaseline> StackBaselines(const TChartModel& chart)
{
    std::vector<TBaseline> lines;
    const TPixelRect& plot = chart.plot;
    // Tested before rounding, so a line at 399.6 in a plot ending at 400 is kept and drawn at 400.
    auto inside = [&](double y) { return y > plot.top && y < plot.bottom; };
    for (const TChartSeries* s : chart.series) {
        const TChartAxis& axis = chart.Axis(s->verticalAxis);
        const double bottom = axis.ValueToPixel(axis.minimum, plot);
        if (inside(bottom))
            lines.push_back({static_cast<int>(std::lround(bottom)), false});
        if (axis.minimum < 0) {
            const double zero = axis.ValueToPixel(0, plot);
            if (inside(zero))
                lines.push_back({static_cast<int>(std::lround(zero)), true});
        }
    }
    return lines;
}

// `pairs` is emptied first and afterwards holds the points used, so nothing the caller keeps in it
// survives.
std::optional<TTrendLine> TrendOverRange(const std::vector<double>& x, const std::vector<double>& y, double minimum,
                                         double maximum, TScatterValues& pairs)
{
    pairs.Clear();
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        // Dropping the time of day comes before the range test: a point at 10.75 counts as day 10
        // and falls outside a minimum of 10.5.
        const double day = std::trunc(x[i]);
        if (day >= minimum && day <= maximum && !IsMissing(y[i]))
            pairs.AddPair(day, y[i]);
    }
    // Fewer than two points, or all on one date, give no line.
    if (pairs.GetCount() < 2)
        return std::nullopt;
    TScatterFit fit;
    if (!TScatterRegression::CalculateStatistics(pairs, fit, false))
        return std::nullopt;
    TTrendLine t;
    t.slope = fit.slope;
    t.intercept = fit.intercept;
    t.x1 = minimum;
    t.y1 = t.slope * minimum + t.intercept;
    t.x2 = maximum;
    t.y2 = t.slope * maximum + t.intercept;
    return t;
}

} // namespace qy
