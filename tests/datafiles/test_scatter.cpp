/*
 * Checks a set of X/Y pairs with its separate date list, and the straight-line fit made from such
 * pairs. In the fit tests CalculateRegression runs first: it reads the pairs, fills the fit and
 * writes the statistics texts back into the same values object. BuildEquationText then turns the
 * fit into the equation text, so it can also be given a hand-made fit. The expected numbers are
 * small enough to be worked out by hand.
 */
#include "data/ScatterValues.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {
TScatterValues Pairs(std::initializer_list<std::pair<double, double>> pairs)
{
    TScatterValues v;
    for (const auto& [x, y] : pairs)
        v.AddPair(x, y);
    return v;
}
} // namespace

TEST(ScatterValues, PairsAndDates)
{
    TScatterValues v;
    v.AddPair(1, 10);
    v.AddPair(3, 30);
    v.AddPair(2, 20);
    // One date against three pairs: the two lists have independent lengths. GetDate answers 0 for
    // an index past the end or below zero, so a caller need not check the range first.
    v.AddDate(100);
    ASSERT_EQ(v.GetCount(), 3);
    EXPECT_EQ(v.GetX(2), 2);
    EXPECT_EQ(v.GetY(1), 30);
    EXPECT_EQ(v.GetDate(0), 100);
    EXPECT_EQ(v.GetDate(1), 0);
    EXPECT_EQ(v.GetDate(-1), 0);
    // Clear empties the pairs and keeps the dates; ClearDates is needed for those.
    v.Clear();
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.GetDateCount(), 1);
    v.ClearDates();
    EXPECT_EQ(v.GetDateCount(), 0);
    v.AddPair(5, 6); // still usable
    EXPECT_EQ(v.GetCount(), 1);
}

TEST(ScatterRegression, LeastSquaresOnAPerfectLine)
{
    TScatterValues v = Pairs({{1, 2}, {2, 4}, {3, 6}});
    TScatterFit fit;
    fit.kind = fkLinearBest;
    EXPECT_TRUE(TScatterRegression::CalculateRegression(v, fit));
    TScatterRegression::BuildEquationText(v, fit);
    EXPECT_DOUBLE_EQ(fit.slope, 2);
    EXPECT_DOUBLE_EQ(fit.intercept, 0);
    EXPECT_DOUBLE_EQ(fit.r, 1);
    EXPECT_DOUBLE_EQ(fit.r2, 1);
    EXPECT_EQ(v.GetSSE(), 0);
    EXPECT_EQ(v.GetRSquaredText(), QStringLiteral("r^2 =  1.00"));
    EXPECT_EQ(v.GetRText(), QStringLiteral("r =  1.00"));
    EXPECT_EQ(v.GetRMSEText(), QStringLiteral("rmse =  0"));
    EXPECT_EQ(v.GetSSEText(), QStringLiteral("SSE =  0"));
    EXPECT_EQ(v.GetPText(), QStringLiteral("p =  0 (S)"));
    EXPECT_EQ(v.GetEquationText(), QStringLiteral("Y = 2X  + 0"));
}

TEST(ScatterRegression, OneToOneLine)
{
    TScatterValues v = Pairs({{1, 2}, {2, 4}, {3, 6}});
    // A marker value: the one-to-one fit reports r as not applicable and must not overwrite the
    // number stored here.
    v.SetR(0.5);
    TScatterFit fit;
    fit.kind = fkLinearOneToOne;
    EXPECT_TRUE(TScatterRegression::CalculateRegression(v, fit));
    TScatterRegression::BuildEquationText(v, fit);
    EXPECT_EQ(fit.slope, 1);
    EXPECT_EQ(fit.intercept, 0);
    // The line Y = X misses by 1, 2 and 3, so SSE is 1 + 4 + 9 = 14. Around the mean of 4 the Y
    // values give 4 + 0 + 4 = 8. The result of -0.75 is reported as 0.
    EXPECT_EQ(fit.r2, 0); // 1 - 14/8 is negative
    EXPECT_EQ(v.GetRSquaredText(), QStringLiteral("r^2 =  0.00"));
    EXPECT_EQ(v.GetRText(), QStringLiteral("r = N.A."));
    EXPECT_EQ(v.GetPText(), QStringLiteral("p = N.A."));
    EXPECT_EQ(v.GetR(), 0.5); // left as it was
    EXPECT_EQ(v.GetSSE(), 14);
    EXPECT_EQ(v.GetEquationText(), QStringLiteral("Y = 1X  + 0"));
}

TEST(ScatterRegression, ConstantYAndSignOfIntercept)
{
    // With Y constant there is no variation to explain, so r has a zero denominator. The fit still
    // has a valid line, Y = 5, and r and r^2 come out as 0.
    TScatterValues flat = Pairs({{1, 5}, {2, 5}, {4, 5}});
    TScatterFit fit;
    TScatterRegression::CalculateRegression(flat, fit);
    TScatterRegression::BuildEquationText(flat, fit);
    EXPECT_EQ(fit.r, 0);
    EXPECT_EQ(fit.r2, 0);
    EXPECT_EQ(fit.slope, 0);
    // EXPECT_EQ treats -0.0 and 0 as equal, so the sign is tested separately; a negative zero
    // could otherwise reach the equation text.
    EXPECT_FALSE(std::signbit(fit.slope));
    EXPECT_EQ(fit.intercept, 5);
    EXPECT_EQ(flat.GetRSquaredText(), QStringLiteral("r^2 =  0.00"));
    EXPECT_EQ(flat.GetEquationText(), QStringLiteral("Y = 0X  + 5"));

    TScatterValues v;
    // The fields are slope, intercept, r, r^2 and kind. A negative intercept brings its own sign,
    // so the text has no plus before it.
    TScatterFit negative{1.5, -2, 0, 0, fkLinearBest};
    TScatterRegression::BuildEquationText(v, negative);
    EXPECT_EQ(v.GetEquationText(), QStringLiteral("Y = 1.5X -2"));
    TScatterFit positive{1.5, 2, 0, 0, fkLinearBest};
    TScatterRegression::BuildEquationText(v, positive);
    EXPECT_EQ(v.GetEquationText(), QStringLiteral("Y = 1.5X  + 2"));
    // Slope and intercept must both be 0 for the text to be undefined: 0X + 5 and 2X + 0 above are
    // ordinary equations.
    TScatterFit none{0, 0, 0, 0, fkLinearBest};
    TScatterRegression::BuildEquationText(v, none);
    EXPECT_EQ(v.GetEquationText(), QStringLiteral("Equation undefined"));
}

// All X equal, or a single pair: the slope has a zero denominator. The fit
// fails (slope and intercept 0, texts kept) rather than reporting r^2 = 1.
TEST(ScatterRegression, DegenerateSetsFail)
{
    // The loop variable is a copy because the elements of an initializer list are const and the
    // body changes v.
    for (TScatterValues v : {Pairs({{2, 1}, {2, 5}, {2, 9}}), Pairs({{3, 4}})}) {
        v.SetRSquaredText(QStringLiteral("before"));
        // Non-zero starting values show that a failed fit resets slope and intercept instead of
        // leaving old results.
        TScatterFit fit{7, 7, 0.3, 0.09, fkLinearBest};
        EXPECT_FALSE(TScatterRegression::CalculateRegression(v, fit));
        TScatterRegression::BuildEquationText(v, fit);
        EXPECT_EQ(fit.slope, 0);
        EXPECT_EQ(fit.intercept, 0);
        EXPECT_EQ(v.GetRSquaredText(), QStringLiteral("before"));
        EXPECT_EQ(v.GetEquationText(), QStringLiteral("Equation undefined"));
    }
}

TEST(ScatterRegression, NoPairsAndOtherKinds)
{
    TScatterValues empty;
    TScatterFit fit;
    TScatterRegression::CalculateRegression(empty, fit);
    EXPECT_EQ(empty.GetRSquaredText(), QStringLiteral("r^2 : undefined"));
    EXPECT_EQ(empty.GetPText(), QStringLiteral("p : undefined"));

    TScatterValues v = Pairs({{1, 2}, {2, 4}, {3, 7}});
    // This kind is not calculated: the call returns false and leaves both the coefficients and the
    // statistics texts alone. The equation text is still built from the coefficients given.
    TScatterFit parabolic{0.5, 0.25, 0, 0, fkParabolic};
    EXPECT_FALSE(TScatterRegression::CalculateRegression(v, parabolic));
    EXPECT_EQ(parabolic.slope, 0.5);
    EXPECT_TRUE(v.GetRSquaredText().isEmpty());
    TScatterRegression::BuildEquationText(v, parabolic);
    EXPECT_EQ(v.GetEquationText(), QStringLiteral("Y = 0.5 + 0.25X+0.25X^2"));

    TScatterRegression::SetUndefined(v);
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.GetEquationText(), QStringLiteral("Undefined"));
    EXPECT_EQ(v.GetSSEText(), QStringLiteral("SSE : undefined"));
}

TEST(ScatterRegression, SignificanceOfCorrelation)
{
    // r = 0.5 over 10 pairs: t = 1.633 with 8 degrees of freedom, p = 0.141.
    EXPECT_NEAR(TScatterRegression::CorrelationSignificance(0.5, 10), 0.1411, 1e-3);
    EXPECT_NEAR(TScatterRegression::CorrelationSignificance(0.8, 10), 0.00546, 1e-4);
    // Two pairs leave no degrees of freedom, so p is 1 however strong r is.
    EXPECT_EQ(TScatterRegression::CorrelationSignificance(0.9, 2), 1);
    EXPECT_EQ(TScatterRegression::CorrelationSignificance(0, 20), 1);

    // Both means are 3, the squared deviations add up to 10 for X and for Y, and the cross
    // products to 8. That gives r = 0.8, slope 0.8 and intercept 3 - 0.8 * 3 = 0.6. With five
    // pairs even this r is not significant.
    TScatterValues v = Pairs({{1, 1}, {2, 3}, {3, 2}, {4, 5}, {5, 4}});
    TScatterFit fit;
    TScatterRegression::CalculateRegression(v, fit);
    EXPECT_NEAR(fit.r, 0.8, 1e-12);
    EXPECT_TRUE(v.GetPText().endsWith(QStringLiteral(" (NS)"))) << v.GetPText().toStdString();
    double x1, y1, x2, y2;
    // The line is drawn between these X limits: 0.6 + 0.8 * 1 = 1.4 and 0.6 + 0.8 * 5 = 4.6.
    v.SetMinX(1);
    v.SetMaxX(5);
    TScatterRegression::FitLineEnds(v, fit, x1, y1, x2, y2);
    EXPECT_NEAR(y1, 1.4, 1e-12);
    EXPECT_NEAR(y2, 4.6, 1e-12);
}
