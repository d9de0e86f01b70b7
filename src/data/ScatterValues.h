#pragma once
// Paired values: ordered X and Y lists of equal length (optionally one date
// per pair), their extents, and the texts of a fitted regression line. The
// engine's vegetation curves and several templates keep their tables here;
// scatter plots also fit a line through the pairs (TScatterRegression).

#include <QString>
#include <vector>

namespace qy {

class TScatterPlotObject;

class TScatterValues
{
public:
    explicit TScatterValues(TScatterPlotObject* owner = nullptr) : m_owner(owner) {}

    void AddPair(double x, double y)
    {
        m_x.push_back(x);
        m_y.push_back(y);
    }
    // Empties the pairs; dates, extents, statistics and texts stay.
    void Clear()
    {
        m_x.clear();
        m_y.clear();
    }
    int GetCount() const { return static_cast<int>(m_x.size()); }
    double GetX(int index) const { return m_x[static_cast<size_t>(index)]; }
    double GetY(int index) const { return m_y[static_cast<size_t>(index)]; }
    const std::vector<double>& XValues() const { return m_x; }
    const std::vector<double>& YValues() const { return m_y; }

    void ClearDates() { m_dates.clear(); }
    void AddDate(double date) { m_dates.push_back(date); }
    // The zero date for an index outside the dates.
    double GetDate(int index) const
    {
        return index < 0 || index >= static_cast<int>(m_dates.size()) ? 0.0
                                                                      : m_dates[static_cast<size_t>(index)];
    }
    int GetDateCount() const { return static_cast<int>(m_dates.size()); }

    void SetMinX(double v) { m_minX = v; }
    void SetMinY(double v) { m_minY = v; }
    void SetMaxX(double v) { m_maxX = v; }
    void SetMaxY(double v) { m_maxY = v; }
    double GetMinX() const { return m_minX; }
    double GetMinY() const { return m_minY; }
    double GetMaxX() const { return m_maxX; }
    double GetMaxY() const { return m_maxY; }

    void SetEquationText(const QString& s) { m_equation = s; }
    const QString& GetEquationText() const { return m_equation; }
    void SetRSquaredText(const QString& s) { m_r2Text = s; }
    const QString& GetRSquaredText() const { return m_r2Text; }
    void SetRText(const QString& s) { m_rText = s; }
    const QString& GetRText() const { return m_rText; }
    void SetRMSEText(const QString& s) { m_rmseText = s; }
    const QString& GetRMSEText() const { return m_rmseText; }
    void SetSSEText(const QString& s) { m_sseText = s; }
    const QString& GetSSEText() const { return m_sseText; }
    void SetPText(const QString& s) { m_pText = s; }
    const QString& GetPText() const { return m_pText; }
    void SetSSEMeanObsText(const QString& s) { m_sseMeanObsText = s; }
    const QString& GetSSEMeanObsText() const { return m_sseMeanObsText; }

    void SetRSquared(double v) { m_r2 = v; }
    double GetRSquared() const { return m_r2; }
    void SetR(double v) { m_r = v; }
    double GetR() const { return m_r; }
    void SetP(double v) { m_p = v; }
    double GetP() const { return m_p; }
    void SetSSE(double v) { m_sse = v; }
    double GetSSE() const { return m_sse; }

    TScatterPlotObject* GetOwner() const { return m_owner; }

private:
    QString m_equation;
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    TScatterPlotObject* m_owner;
    QString m_sseText, m_sseMeanObsText, m_rmseText, m_r2Text, m_rText, m_pText;
    std::vector<double> m_dates;
    double m_r2 = 0, m_r = 0, m_p = 0, m_sse = 0;
    std::vector<double> m_x, m_y;
};

// The fit kinds of a scatter plot.
enum TFitKind : int
{
    fkLinearBest = 0,
    fkLinearOneToOne = 1,
    fkGauss = 2,
    fkParabolic = 3,
    fkHyperbolic = 4,
    fkLogarithmic = 5,
    fkPolynomial = 6
};

// The fit record of a scatter plot.
struct TScatterFit
{
    double slope = 0;
    double intercept = 0;
    double r = 0;
    double r2 = 0;
    int kind = fkLinearBest;
};

// The regression of a scatter plot over its paired values. Only the linear
// least-squares and the 1:1 fits are computed; other kinds leave the record
// and the texts as they were. Arithmetic that is not finite (all X equal, a
// single pair, overflow) is a failed fit: slope and intercept become 0 and
// the statistics texts keep what they held.
class TScatterRegression
{
public:
    // Runs the fit of fit.kind. Returns true when a fit line was computed.
    static bool CalculateRegression(TScatterValues& values, TScatterFit& fit);
    // Least-squares (or 1:1) line and statistics; false when the fit failed.
    static bool CalculateStatistics(TScatterValues& values, TScatterFit& fit, bool oneToOne);
    static void BuildEquationText(TScatterValues& values, const TScatterFit& fit);
    static void SetUndefined(TScatterValues& values);
    // The two end points of the fit line at the X extents of the values.
    static void FitLineEnds(const TScatterValues& values, const TScatterFit& fit, double& x1, double& y1,
                            double& x2, double& y2);
    // Two-sided probability that a correlation r of n pairs arose by chance
    // (Student's t with n - 2 degrees of freedom); 1 for two pairs or fewer.
    static double CorrelationSignificance(double r, int n);
};

} // namespace qy
