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
// The report face is also the export source of the sensitivity page: the
// File and Edit menus save, copy, paste and print the report it shows.
//
// Progress arrives from the sensitivity thread and is handed to the main
// thread, through the window's own queue, before it touches a widget or is
// told further: PassStateChanged is emitted on the main thread, in the
// pass's order, and a notice still queued when the window goes is dropped.

#include "charts/ExportManagerPort.h"
#include "engine/MainThreadQueue.h"
#include "reports/ReportView.h"
#include "sensitivity/SensitivityEngine.h"
#include "sensitivity/SensitivityManager.h"

#include <QWidget>
#include <atomic>
#include <functional>

class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QTabBar;
class QTextEdit;
class QToolButton;

namespace qy {

class T_SurfaceParameterAnalysis;

class T_SensitivityAnalysisForm : public QWidget,
                                  public IReportView,
                                  public ISensitivityProgress,
                                  public ISensitivityAnalysisFace,
                                  public IExportSource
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
    void PrintReport() override;
    // Prints the report on `printer`; false (nothing printed) when it is empty.
    bool PrintOn(QPrinter& printer) const;

    // ---- IExportSource (the report face) --------------------------------------------------------
    QString GetExportName() const override { return QStringLiteral("Sensitivity Report"); }
    QString GetAnalysisName() const override { return QStringLiteral("Sensitivity Report"); }
    QTextDocument* GetReportDocument() const override;
    void SelectAll() override;
    void CopySelection() override;
    void Paste() override;

    // ---- Tabs -----------------------------------------------------------------------------------
    // The menu a right click over the tab strip shows (over tab `tab`, -1 between tabs).
    QMenu* TabMenuAt(int tab);
    // "Close.": closes the tab last under the mouse.
    void CloseTabUnderMouse();
    // "Add new report template...": asks for a style sheet and adds it.
    void AddTemplate();
    int TabUnderMouse() const { return m_tabUnderMouse; }

    // ---- Services (tests replace them) ----------------------------------------------------------
    // The open dialog: title, folder, filter; the chosen file, empty on cancel.
    std::function<QString(const QString&, const QString&, const QString&)> ChooseStyleSheet;
    std::function<bool(QPrinter&)> SetUpPrinter;
    std::function<void(int)> ShowHelp;
    std::function<void(const QString&)> ShowError;
    // The program directory, whose "Reports" folder the open dialog starts in.
    QString ProgramDirectory;
    // Called when the window turns from one face to the other.
    std::function<void()> OnFaceChanged;

    // ---- ISensitivityProgress (sensitivity thread) ----------------------------------------------
    void PassStarted() override;
    void Progress(int percent) override;
    void PassEnded() override;

    // ---- ISensitivityAnalysisFace ---------------------------------------------------------------
    bool IsAnalysisFaceShown() const override { return m_analysisShown; }
    void RefreshAnalysisFace() override;
    int GetAnalysisOutputType() const override;

    // Stops the running analysis (its results are not saved).
    void CancelAnalysis();
    bool IsReportShown() const { return !m_analysisShown; }
    // The report face fills the window, the analysis face is hidden.
    void ShowReportFace();
    // The analysis face fills the window with the response surfaces, drawn anew.
    void ShowResponseSurfaces();
    T_SurfaceParameterAnalysis* GetSurfaceView() const { return m_surfaces; }

    QTabBar* TabSet = nullptr;
    QTextEdit* RichView = nullptr;
    QToolButton* bHelp = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QToolButton* bCancel = nullptr;
    QToolButton* bHistoryBack = nullptr;
    QLabel* StatusLabel = nullptr;
    QWidget* ReportPanel = nullptr;
    QWidget* AnalysisPanel = nullptr;

signals:
    // On the main thread: the pass's percent, and whether it still runs.
    void PassStateChanged(int percent, bool running);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowEditMenu(const QPoint& at);
    void ShowPassState(int percent, bool running);
    // On the main thread, from the queue: shows the pass's state and emits it.
    void TellPassState(int percent, bool running);
    void TabChanged(int index);

    TSensitivityAnalysisManager* m_manager = nullptr;
    ISensitivityProgress* m_next = nullptr;
    bool m_rebuilding = false;
    bool m_analysisShown = false;
    T_SurfaceParameterAnalysis* m_surfaces = nullptr;
    QWidget* m_progressRow = nullptr;
    QWidget* m_tabStrip = nullptr;
    QMenu* m_tabMenu = nullptr;
    QAction* m_closeTab = nullptr;
    int m_tabUnderMouse = -1;
    // The sensitivity thread's notices reach the window through it, in their
    // order; what is still queued when the window goes is dropped. Last, so
    // it goes first.
    TMainThreadQueue m_mainThread{this};
};

} // namespace qy
