/*
 * Builds the chart and axis titles, the header line and the scroller range of the response
 * surfaces from the arrays and the analysis. The two title functions differ only in the wording
 * they pass to Combine, which holds the shared rule for none, one, two related or several texts.
 */
#include "sensitivity/SensitivitySurfaceTitles.h"

#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"

#include <algorithm>

namespace qy {

namespace {

QString Combine(const QStringList& texts, const QString& none, const QString& single, const QString& mixed)
{
    if (texts.isEmpty())
        return none;
    if (texts.size() == 1)
        return single + texts[0];
    if (texts.size() == 2) {
        // Lower-case copies serve the comparison only; the title keeps the original letters. The
        // contained text is the one shown: "Total Flow" and "flow" give "flow* (variations)".
        // Texts equal but for case pass the first test, so the second one is shown.
        const QString a = texts[0].toLower();
        const QString b = texts[1].toLower();
        if (a.contains(b))
            return single + texts[1] + QStringLiteral("* (variations)");
        if (b.contains(a))
            return single + texts[0] + QStringLiteral("* (variations)");
    }
    return mixed + texts.join(QStringLiteral(", "));
}

} // namespace

QString SurfaceChartTitle(const QStringList& titles)
{
    return Combine(titles, QStringLiteral("undefined contours"), QStringLiteral("Contours of "),
                   QStringLiteral("Mixed Contours: "));
}

QString SurfaceAxisTitle(const QStringList& texts)
{
    return Combine(texts, QStringLiteral("undefined"), QString(), QStringLiteral("Mixed: "));
}

QString SurfaceArrayTitle(const TSensitivityAnalysisDataArray& array)
{
    return array.GetTitle().isEmpty() ? array.GetOutputName() : array.GetTitle();
}

QString SurfaceHeaderLine(const TSensitivityAnalysisObject& analysis, int step)
{
    return analysis.GetThirdParameterName() + QStringLiteral(" = ") + analysis.GetThirdParameterValueText(step);
}

int SurfaceScrollerMaximum(const std::vector<const TSensitivityAnalysisDataArray*>& arrays)
{
    int maximum = 0;
    // Null entries are skipped, and starting from 0 gives a list without arrays a maximum of 0.
    for (const TSensitivityAnalysisDataArray* array : arrays)
        if (array)
            maximum = std::max(maximum, array->GetZCount());
    return maximum;
}

} // namespace qy
