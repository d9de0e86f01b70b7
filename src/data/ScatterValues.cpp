/*
 * Fits a straight line through paired values and turns the result into numbers and display texts.
 * CalculateRegression is the entry for a fit: it passes the two linear kinds to
 * CalculateStatistics, which writes the line to the fit record and the statistics to the values
 * object. The p value comes from the incomplete beta helpers in the unnamed namespace.
 * BuildEquationText and FitLineEnds read the fit record, so they have to run after the fit. No
 * state is kept between calls except in the two objects passed in.
 */
#include "ScatterValues.h"

#include "core/Formats.h"
#include "core/Tools.h"

#include <cmath>

namespace qy {

namespace {

QString TwoDecimals(double v)
{
    return FormatFixedPrecision(v, 2, 4);
}

// Continued fraction of the regularized incomplete beta function (modified
// Lentz), valid for x < (a + 1) / (a + b + 2).
double BetaContinuedFraction(double a, double b, double x)
{
    // The method divides by c and d, so a value that falls to almost zero is replaced by this tiny
    // number at each step.
    const double tiny = 1e-300;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    if (std::fabs(d) < tiny)
        d = tiny;
    d = 1.0 / d;
    double h = d;
    for (int m = 1; m <= 300; ++m) {
        const double m2 = 2.0 * m;
        // One round applies two terms of the fraction: the even one here, the odd one further
        // down.
        double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        // Stops once the last factor differs from 1 by less than 1e-14; otherwise the value after
        // 300 rounds is returned.
        if (std::fabs(delta - 1.0) < 1e-14)
            break;
    }
    return h;
}

double RegularizedBeta(double a, double b, double x)
{
    // These two exits also keep log(0) and the log of a negative number out of the front factor.
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // The factor is built from logarithms because the gamma function itself overflows a double for
    // arguments above about 171, which a few hundred pairs reach.
    const double lnFront =
        std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log(1.0 - x);
    const double front = std::exp(lnFront);
    // The fraction converges quickly only below this limit. Above it the symmetry I_x(a, b) = 1 -
    // I_(1-x)(b, a) is used, hence the swapped arguments.
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * BetaContinuedFraction(a, b, x) / a;
    return 1.0 - front * BetaContinuedFraction(b, a, 1.0 - x) / b;
}

} // namespace

// Turns r into t squared and takes the two-sided tail from the beta function. For r = 0.5 and n =
// 12: df = 10, t2 = 0.25 * 10 / 0.75 = 3.33, and the beta argument is 10 / 13.33 = 0.75.
double TScatterRegression::CorrelationSignificance(double r, int n)
{
    if (n <= 2 || !std::isfinite(r))
        return 1.0;
    const double r2 = r * r;
    // A perfect correlation would divide by zero in t2.
    if (r2 >= 1.0)
        return 0.0;
    const double df = n - 2.0;
    const double t2 = r2 * df / (1.0 - r2);
    return RegularizedBeta(df / 2.0, 0.5, df / (df + t2));
}

bool TScatterRegression::CalculateStatistics(TScatterValues& values, TScatterFit& fit, bool oneToOne)
{
    const int n = values.GetCount();
    // No pairs counts as success here and leaves the fit record untouched; CalculateRegression
    // tests the count itself before it reports a line.
    if (n <= 0) {
        values.SetRSquaredText(QStringLiteral("r^2 : undefined"));
        values.SetRText(QStringLiteral("r : undefined"));
        values.SetRMSEText(QStringLiteral("rmse : undefined"));
        values.SetSSEMeanObsText(QStringLiteral("SSE(MeanObs) : undefined"));
        values.SetSSEText(QStringLiteral("SSE : undefined"));
        values.SetPText(QStringLiteral("p : undefined"));
        values.SetRSquared(0);
        values.SetR(0);
        values.SetP(0);
        values.SetSSE(0);
        return true;
    }

    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double x = values.GetX(i), y = values.GetY(i);
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    const double mean = sy / n;
    double slope = 1, intercept = 0;
    if (!oneToOne) {
        // With all X equal, or a single pair, the denominator is 0 and the quotient is not finite;
        // the test below turns that into a failed fit.
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        intercept = (sy - slope * sx) / n;
    }
    auto fail = [&fit] {
        fit.slope = 0;
        fit.intercept = 0;
        return false;
    };
    if (!std::isfinite(slope) || !std::isfinite(intercept))
        return fail();

    // ssTot is the spread of Y about its mean, sse that of Y about the line, ssem that of the line
    // about the mean of Y.
    double ssTot = 0, sse = 0, ssem = 0;
    for (int i = 0; i < n; ++i) {
        const double y = values.GetY(i);
        const double f = slope * values.GetX(i) + intercept;
        ssTot += (y - mean) * (y - mean);
        sse += (y - f) * (y - f);
        ssem += (mean - f) * (mean - f);
    }

    double r = 0, r2 = 0;
    if (ssTot != 0) {
        const double dx = n * sxx - sx * sx;
        const double dy = n * syy - sy * sy;
        // Written as negations so that NaN, which fails every comparison, also takes this branch;
        // r and r2 then stay 0.
        if (!(dx >= 0) || !(dy >= 0)) {
            slope = 0;
        } else {
            r = (n * sxy - sx * sy) / (std::sqrt(dx) * std::sqrt(dy));
            // A 1:1 line can fit worse than the mean. For the pairs (3,1), (2,2), (1,3) sse is 8
            // and ssTot 2, which gives -3 and is raised to 0.
            r2 = 1 - sse / ssTot;
            if (r2 < 0)
                r2 = 0;
        }
    }
    // The record is written only after this test, so a failure resets slope and intercept but not
    // r and r2.
    if (!std::isfinite(ssTot) || !std::isfinite(sse) || !std::isfinite(ssem) || !std::isfinite(r) ||
        !std::isfinite(r2))
        return fail();

    fit.slope = slope;
    fit.intercept = intercept;
    fit.r = r;
    fit.r2 = r2;
    if (n > 2 && !(r2 < 1 && r2 >= 0))
        r2 = 1;

    values.SetRSquared(r2);
    values.SetRSquaredText(QStringLiteral("r^2 =  ") + TwoDecimals(r2));
    if (oneToOne) {
        values.SetRText(QStringLiteral("r = N.A."));
        values.SetPText(QStringLiteral("p = N.A."));
    } else {
        const double p = CorrelationSignificance(r, n);
        values.SetRText(QStringLiteral("r =  ") + TwoDecimals(r));
        values.SetPText(QStringLiteral("p =  ") + FormatNumberAdaptive(p) +
                        (p < 0.05 ? QStringLiteral(" (S)") : QStringLiteral(" (NS)")));
        values.SetR(r);
        values.SetP(p);
    }
    values.SetRMSEText(QStringLiteral("rmse =  ") + FormatNumberAdaptive(std::sqrt(sse / n)));
    values.SetSSEMeanObsText(QStringLiteral("SSE(MeanObs) =  ") + FormatNumberAdaptive(ssem));
    values.SetSSEText(QStringLiteral("SSE =  ") + FormatNumberAdaptive(sse));
    values.SetSSE(sse);
    return true;
}

bool TScatterRegression::CalculateRegression(TScatterValues& values, TScatterFit& fit)
{
    bool drawn = false;
    try {
        if (fit.kind == fkLinearBest || fit.kind == fkLinearOneToOne)
            drawn = CalculateStatistics(values, fit, fit.kind == fkLinearOneToOne) && values.GetCount() > 0;
        if (fit.slope == 0)
            fit.slope = 0.0; // no negative zero reaches the equation
        // Negative zero equals 0 in this test, so the assignment drops its sign.
        if (fit.intercept == 0)
            fit.intercept = 0.0;
    } catch (...) {
        fit.slope = 0;
        fit.intercept = 0;
        drawn = false;
    }
    return drawn;
}

void TScatterRegression::BuildEquationText(TScatterValues& values, const TScatterFit& fit)
{
    // Both zero is the mark a failed fit leaves, so a computed line Y = 0 gets this text too.
    if (fit.intercept == 0 && fit.slope == 0) {
        values.SetEquationText(QStringLiteral("Equation undefined"));
        return;
    }
    const QString a = FormatNumberAdaptive(fit.slope);
    const QString b = FormatNumberAdaptive(fit.intercept);
    switch (fit.kind) {
    case fkLinearBest:
    case fkLinearOneToOne:
    case fkGauss:
        // A negative intercept brings its own minus sign, so the plus is written only for the
        // others.
        values.SetEquationText(QStringLiteral("Y = ") + a + QStringLiteral("X ") +
                               (fit.intercept >= 0 ? QStringLiteral(" + ") : QString()) + b);
        break;
    case fkParabolic:
        values.SetEquationText(QStringLiteral("Y = ") + a + QStringLiteral(" + ") + b + QStringLiteral("X+") +
                               b + QStringLiteral("X^2"));
        break;
    case fkHyperbolic:
        values.SetEquationText(QStringLiteral("Y = ") + a + QStringLiteral(" + ") + b + QStringLiteral("/X"));
        break;
    case fkLogarithmic:
        values.SetEquationText(QStringLiteral("Y = ") + a + QStringLiteral(" + ") + b +
                               QStringLiteral("ln(X)"));
        break;
    default:
        break;
    }
}

void TScatterRegression::SetUndefined(TScatterValues& values)
{
    values.Clear();
    values.ClearDates();
    values.SetMinX(0);
    values.SetMinY(0);
    values.SetMaxX(0);
    values.SetMaxY(0);
    values.SetEquationText(QStringLiteral("Undefined"));
    values.SetRSquaredText(QStringLiteral("r^2 : undefined"));
    values.SetRText(QStringLiteral("r : undefined"));
    values.SetRMSEText(QStringLiteral("rmse : undefined"));
    values.SetSSEMeanObsText(QStringLiteral("SSE(MeanObs) : undefined"));
    values.SetSSEText(QStringLiteral("SSE : undefined"));
    values.SetPText(QStringLiteral("p : undefined"));
}

void TScatterRegression::FitLineEnds(const TScatterValues& values, const TScatterFit& fit, double& x1,
                                     double& y1, double& x2, double& y2)
{
    // The X extents are not derived from the pairs here; they must have been set before. With
    // slope 2, intercept 1 and extents 0 and 5 the ends are (0, 1) and (5, 11).
    x1 = values.GetMinX();
    y1 = fit.slope * x1 + fit.intercept;
    x2 = values.GetMaxX();
    y2 = fit.slope * x2 + fit.intercept;
}

} // namespace qy
