#pragma once
// T_BatchProcessWizard: the batch window, the editor and launcher of the
// batch manager's current configuration. Two trees pick the simulations and
// the daily outputs (their ticks become the configuration's lists), a list
// picks the format and shows its notes, and the path box, the summary box,
// the time of the last start and the Run / STOP buttons sit in its head.
// The run goes on the manager's worker threads; their reports reach this
// window as queued calls, so it stays usable throughout. Editing is off
// while a run goes on (the run reads the configuration until it ends).

#include "batch/BatchRun.h"
#include "engine/MainThreadQueue.h"

#include <QDateTime>
#include <QModelIndex>
#include <QWidget>
#include <atomic>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace qy {

class TBatchProcessManager;
class TBatchProcessObject;
class TDataContainerTreeObject;
class TTreeFilterTool;
class TTreeModel;
class TTreeView;

class T_BatchProcessWizard : public QWidget, public IBatchRunObserver
{
    Q_OBJECT
public:
    explicit T_BatchProcessWizard(QWidget* parent = nullptr);
    ~T_BatchProcessWizard() override;

    // The manager whose current configuration the window shows; the window
    // becomes the manager's run observer. Not owned.
    void SetManager(TBatchProcessManager* manager);
    TBatchProcessManager* GetManager() const { return m_manager; }
    // Makes a configuration (or none) current and rebuilds the window when it changed.
    void SetCurrentBatchProcess(TBatchProcessObject* configuration);
    TBatchProcessObject* GetBatchProcess() const;
    void RefreshView();
    void ShowRunButton();
    bool IsRunning() const { return m_running; }

    // The questions and boxes of the window; tests replace them.
    std::function<bool(const QString&)> Confirm;       // OK / Cancel
    std::function<void(const QString&)> ShowWarning;    // OK
    std::function<void(const QString&)> ShowError;      // OK
    std::function<bool(const QString&)> AskOpenFolder;  // the end-of-run report, Yes / No
    std::function<void(const QString&)> OpenFolder;     // the file manager
    std::function<QString(const QString&)> ChooseFolder; // empty: none chosen
    std::function<void(int)> ShowHelp;                  // a topic of the program's help
    // Called when a tick changed a configuration's lists (its row in the batch tree repaints).
    std::function<void()> OnSelectionChanged;
    // Called when a run has started (the configuration's timestamp changed).
    std::function<void()> OnRunStarted;
    // Called when a run started or ended.
    std::function<void(bool running)> OnRunStateChanged;

    // The end-of-run report as its own box (shown by the default AskOpenFolder).
    static QMessageBox* CreateCompletionBox(QWidget* parent, const QString& text);

    // Controls, for the main window and the tests.
    TTreeView* SimulationsTree() const { return m_simulationsTree; }
    TTreeView* OutputsTree() const { return m_outputsTree; }
    TTreeFilterTool* SimulationsFilter() const { return m_simulationsBar; }
    TTreeFilterTool* OutputsFilter() const { return m_outputsBar; }
    QComboBox* FormatList() const { return m_format; }
    QPlainTextEdit* Notes() const { return m_notes; }
    QLineEdit* OutputPathEdit() const { return m_path; }
    QCheckBox* SummaryBox() const { return m_summary; }
    QLabel* NameLabel() const { return m_name; }
    QLabel* TimeStampLabel() const { return m_timeStamp; }
    QLabel* ProgressLabel() const { return m_progressText; }
    QProgressBar* Progress() const { return m_progress; }
    QToolButton* RunButton() const { return m_run; }
    QToolButton* StopButton() const { return m_stop; }
    QPushButton* SelectAllSimulationsButton() const { return m_selectAllSimulations; }
    QPushButton* ClearSimulationsButton() const { return m_clearSimulations; }
    QPushButton* SelectAllOutputsButton() const { return m_selectAllOutputs; }
    QPushButton* ClearOutputsButton() const { return m_clearOutputs; }
    QToolButton* ChangePathButton() const { return m_changePath; }
    QToolButton* ExplorePathButton() const { return m_explorePath; }
    QToolButton* HelpButton() const { return m_help; }

    // The run button's click (Run and STOP share it).
    void RunBatchProcessClick();

    // IBatchRunObserver: called on worker threads, forwarded to this window.
    void SimulationFinished(int finished, int total, const QString& name, bool ok, const QString& reason) override;
    void RunFinished(bool completed, const QString& message) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void ToggleRowUnder(TTreeView& tree, const QPoint& point);
    void EnableEditing(bool on);
    void ClearView();
    void RebuildSimulationsTree();
    void RebuildOutputsTree();
    void UpdateFormatNotes();
    void UpdateTimeStampLabel();
    // The run's progress, shown while its configuration is the one shown.
    void ShowRunProgress(int value, const QString& text);
    void UpdateProgress();
    void SimulationsTicked(const QModelIndex& index);
    void OutputsTicked();
    void SelectAll(bool simulations, bool check);
    void SelectPath();
    void ExplorePath();
    void FinishRun(bool completed, const QString& message, const QDateTime& end);
    void SetRunning(bool running);

    TBatchProcessManager* m_manager = nullptr;
    TDataContainerTreeObject* m_simulationRows = nullptr;
    TDataContainerTreeObject* m_outputRows = nullptr;
    bool m_simulationsUpdating = false;
    bool m_outputsUpdating = false;
    bool m_running = false;
    // Counts the runs started; a queued report of another run is dropped.
    std::atomic<int> m_generation{0};
    QDateTime m_started;
    QString m_runFolder, m_runFolderPath; // the running configuration's output folder: its text and its path
    int m_total = 0;
    // The configuration last run (compared, never followed: it may be gone) and its progress.
    const TBatchProcessObject* m_runConfiguration = nullptr;
    struct
    {
        int value = 0;
        QString text;
    } m_runProgress;

    TTreeView* m_simulationsTree = nullptr;
    TTreeView* m_outputsTree = nullptr;
    TTreeModel* m_simulationsModel = nullptr;
    TTreeModel* m_outputsModel = nullptr;
    TTreeFilterTool* m_simulationsBar = nullptr;
    TTreeFilterTool* m_outputsBar = nullptr;
    QComboBox* m_format = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLineEdit* m_path = nullptr;
    QCheckBox* m_summary = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_timeStamp = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_run = nullptr;
    QToolButton* m_stop = nullptr;
    QToolButton* m_changePath = nullptr;
    QToolButton* m_explorePath = nullptr;
    QToolButton* m_help = nullptr;
    QPushButton* m_clearSimulations = nullptr;
    QPushButton* m_selectAllSimulations = nullptr;
    QPushButton* m_clearOutputs = nullptr;
    QPushButton* m_selectAllOutputs = nullptr;
    // The workers' notices reach the window through it, in their order; what
    // is still queued when the window goes is dropped. Last, so it goes first.
    TMainThreadQueue m_mainThread{this};
};

} // namespace qy
