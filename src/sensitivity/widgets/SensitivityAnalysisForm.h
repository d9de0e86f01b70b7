#pragma once
// T_SensitivityAnalysisForm: the sensitivity page of the main window's
// output area. Its report face shows the sensitivity report in tabs, one per
// style sheet (the chosen tab's text blue), over a rich-text view; while an
// analysis runs, a progress bar and "Cancel" sit above the report. A running
// analysis is cancelled when the window closes; a cancelled pass saves
// nothing, so its partial results are never kept as a finished analysis.
//
// Progress arrives from the sensitivity thread and is handed to the main
// thread before it touches a widget.

#include "reports/ReportView.h"
#include "sensitivity/SensitivityEngine.h"

#include <QWidget>
#include <atomic>

class QLabel;
class QProgressBar;
class QTabBar;
class QTextBrowser;
class QToolButton;

namespace qy {

class TSensitivityAnalysisManager;

class T_SensitivityAnalysisForm : public QWidget, public IReportView, public ISensitivityProgress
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

    // Stops the running analysis (its results are not saved).
    void CancelAnalysis();
    bool IsReportShown() const;

    QTabBar* TabSet = nullptr;
    QTextBrowser* RichView = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QToolButton* bCancel = nullptr;
    QToolButton* bHistoryBack = nullptr;
    QLabel* StatusLabel = nullptr;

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
    QWidget* m_progressRow = nullptr;
};

} // namespace qy
