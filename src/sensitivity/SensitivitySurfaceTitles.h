#pragma once
// The texts of the response-surface charts, worked out without a window:
// a chart's title and its axis titles from the arrays it shows, the header
// line of an analysis at the third parameter's step, and the range of the
// third-parameter scroller.

#include <QString>
#include <QStringList>
#include <vector>

namespace qy {

class TSensitivityAnalysisDataArray;
class TSensitivityAnalysisObject;

// The distinct titles of the arrays a chart shows, in order: "undefined
// contours" for none, "Contours of t" for one, "Contours of t* (variations)"
// for two where one contains the other (letter case ignored), else "Mixed
// Contours: t1, t2, ...".
QString SurfaceChartTitle(const QStringList& titles);
// The same rule for an axis: "undefined", the text, "s* (variations)" or
// "Mixed: s1, s2, ...".
QString SurfaceAxisTitle(const QStringList& texts);
// An array's title for the charts: its title, or its output name when it has none.
QString SurfaceArrayTitle(const TSensitivityAnalysisDataArray& array);
// "name = value" of the analysis's third parameter at the step (" = " without one).
QString SurfaceHeaderLine(const TSensitivityAnalysisObject& analysis, int step);
// The scroller's maximum: the largest third-axis count of the arrays (0 for none).
int SurfaceScrollerMaximum(const std::vector<const TSensitivityAnalysisDataArray*>& arrays);

} // namespace qy
