#pragma once
// T_SensitivityAnalysisForm: the sensitivity page of the main window's
// output area. It has two faces that take turns: the report face shows the
// sensitivity report in tabs, one per style sheet (the chosen tab's text
// blue), over a rich-text view; the analysis face shows the response
// surfaces ("View Response Surfaces" turns to it, "Back to the Report-view"
// back). While an analysis runs, a progress bar and "Cancel" sit above
// either face. A running
// analysis is cancelled when the window closes; a cancelled pass saves
// nothing, so its partial results are never kept as a finished analysis.
//
// Progress arrives from the sensitivity thread and is handed to the main
// thread before it touches a widget.

#include "reports/ReportView.h"
#include "sensitivity/SensitivityEngine.h"
#include "sensitivity/SensitivityManager.h"

#include <QWidget>
#include <atomic>

class QLabel;
class QProgressBar;
class QTabBar;
class QTextBrowser;
class QToolButton;

namespace qy {

class T_SurfaceParameterAnalysis;

class T_SensitivityAnalysisForm : public QWidget,
                                  public IReportView,
                                  public ISensitivityProgress,
                                  public ISensitivityAnalysisFace
{
    Q_OBJECT
public:
    explicit T_SensitivityAnalysisForm(QWidget* parent = nullptr);
    ~T_SensitivityAnalysisForm() override;

    // Connects the manager: its report goes to this window, its progress too
    // (and on to `next`, the program's progress box, when given).
    void SetManager(TSensitivityAnalysisManager* manager, ISensitivityProgress* next = nullptr);
    TSensitivityAnalysisManager* GetManager() const { return m_manager; }

    // ---- IReportView ----------------------------------------------------------------------------
    void ShowReport(const QString& html) override;
    void ClearReport() override;
    void UpdateReportTabs(const QStringList& styleSheets) override;
    void SetActiveTab(int index) override;
    int GetTabCount() const override;

    // ---- ISensitivityProgress (sensitivity thread) ----------------------------------------------
    void PassStarted() override;
    void Progress(int percent) override;
    void PassEnded() override;

    // ---- ISensitivityAnalysisFace ---------------------------------------------------------------
    bool IsAnalysisFaceShown() const override { return m_analysisShown; }
    void RefreshAnalysisFace() override;

    // Stops the running analysis (its results are not saved).
    void CancelAnalysis();
    bool IsReportShown() const { return !m_analysisShown; }
    // The report face fills the window, the analysis face is hidden.
    void ShowReportFace();
    // The analysis face fills the window with the response surfaces, drawn anew.
    void ShowResponseSurfaces();
    T_SurfaceParameterAnalysis* GetSurfaceView() const { return m_surfaces; }

    QTabBar* TabSet = nullptr;
    QTextBrowser* RichView = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QToolButton* bCancel = nullptr;
    QToolButton* bHistoryBack = nullptr;
    QLabel* StatusLabel = nullptr;
    QWidget* ReportPanel = nullptr;
    QWidget* AnalysisPanel = nullptr;

signals:
    void PassStateChanged(int percent, bool running);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPassState(int percent, bool running);
    void TabChanged(int index);

    TSensitivityAnalysisManager* m_manager = nullptr;
    ISensitivityProgress* m_next = nullptr;
    bool m_rebuilding = false;
    bool m_analysisShown = false;
    T_SurfaceParameterAnalysis* m_surfaces = nullptr;
    QWidget* m_progressRow = nullptr;
};

} // namespace qy
