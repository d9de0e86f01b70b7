#pragma once
// What the report managers need of the window that shows their reports and
// of the painter of their pictures. The report window implements
// IReportView; the headless program has none, and a manager without a view
// still builds its documents and transforms them to files.

#include "reports/XMLTransformer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace qy {

class TCustomDataTemplate;
class TVeldranOutputObject;

class IReportView
{
public:
    virtual ~IReportView() = default;
    // Replaces the content by the HTML of a report (pictures are referred to
    // by absolute file paths).
    virtual void ShowReport(const QString& html) = 0;
    // Replaces the content by plain text (what a style sheet writes that is
    // not HTML).
    virtual void ShowPlainText(const QString& text) { ShowReport(text.toHtmlEscaped()); }
    // Shows an empty report.
    virtual void ClearReport() = 0;
    // One tab per style sheet of the list, in order.
    virtual void UpdateReportTabs(const QStringList& styleSheets) = 0;
    // Selects a tab. Selecting from here does not call back into the manager;
    // the tab the user chooses reaches it through ChangeReport.
    virtual void SetActiveTab(int index) = 0;
    virtual int GetTabCount() const = 0;
    virtual void PrintReport() {}
    // Runs the transformation of a report for the view and gives its outcome
    // to `done` on the main thread; the window runs it on a worker thread and
    // drops an outcome that a newer report has overtaken. Here: at once, on
    // the caller's thread.
    virtual void Transform(TPreparedTransform job, std::function<void(const TTransformOutcome&)> done)
    {
        done(TXMLTransformer::Run(std::move(job)));
    }
    // Drops the outcome of every transformation still running: a report
    // shown meanwhile is not replaced by an older one.
    virtual void CancelTransforms() {}
    // Whether a report given now would be seen: false while the window shows
    // another page. A report wanted meanwhile is built when the view shows
    // (TReportManager::ViewShown).
    virtual bool IsShowing() const { return true; }
};

// Draws the pictures a report refers to and returns their files; an empty
// text when there is no picture.
class IReportImages
{
public:
    virtual ~IReportImages() = default;
    virtual QString CreateWaterBalanceImage(TVeldranOutputObject& /*output*/) { return {}; }
    virtual QString CreateHeatMapImage(TVeldranOutputObject& /*output*/) { return {}; }
    virtual std::pair<QString, QString> CreateNitrateImages(TVeldranOutputObject& /*output*/) { return {}; }
    virtual QString CreateSoluteImage(TVeldranOutputObject& /*output*/) { return {}; }
    // The soil-limits, cover or leaf-area picture of a template.
    virtual QString CreateTemplateImage(TCustomDataTemplate& /*dataTemplate*/) { return {}; }
};

} // namespace qy
