#pragma once
// T_ReportForm: the report page of the main window. One tab per report style
// sheet (the report manager owns the list), an editable rich-text view of the
// report the manager built, and printing. The window only shows the list as
// tabs and hands the user's choices (another tab, closing a tab, adding a
// style sheet) to the manager, which rebuilds the report; copy, paste and
// select all change only what is shown until the next rebuild.
//
// It is also the export source of the report page: the export manager saves
// and mails the document it shows. Main thread only.

#include "charts/ExportManagerPort.h"
#include "engine/MainThreadQueue.h"
#include "reports/ReportView.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QPrinter;
class QStackedWidget;
class QTabBar;
class QTextEdit;
class QToolButton;

namespace qy {

class TReportManager;

class T_ReportForm : public QWidget, public IReportView, public IExportSource
{
    Q_OBJECT
public:
    explicit T_ReportForm(QWidget* parent = nullptr);
    ~T_ReportForm() override;

    // Shows the manager's reports; null: none (the page stays empty). Runs
    // the manager's first step, which fills the tabs.
    void SetManager(TReportManager* manager);
    TReportManager* GetManager() const { return m_manager; }

    // ---- IReportView ----------------------------------------------------------------
    void ShowReport(const QString& html) override;
    void ShowPlainText(const QString& text) override;
    void ClearReport() override;
    void UpdateReportTabs(const QStringList& styleSheets) override;
    void SetActiveTab(int index) override;
    int GetTabCount() const override;
    void PrintReport() override;
    // False while the window shows another page; a form outside a shown
    // window (printing, tests) always takes its report at once.
    bool IsShowing() const override;
    // On a worker thread while the form shows in a window (a report takes a
    // tenth of a second to transform), else at once; only the newest
    // report's outcome is shown.
    void Transform(TPreparedTransform job, std::function<void(const TTransformOutcome&)> done) override;
    // Drops the outcome of every transformation still running.
    void CancelTransforms() override;
    // Whether a report is being transformed on a worker thread.
    bool IsBuilding() const { return m_building; }
    // Prints the report on `printer` without its pictures, margins 20 mm;
    // false (nothing printed) when the report lays out to no page.
    bool PrintOn(QPrinter& printer) const;

    // ---- IExportSource --------------------------------------------------------------
    QString GetExportName() const override;
    QString GetAnalysisName() const override { return QStringLiteral("Report"); }
    QTextDocument* GetReportDocument() const override;
    void SelectAll() override;
    void CopySelection() override;
    void Paste() override;

    // ---- Parts --------------------------------------------------------------------------
    QTabBar* Tabs() const { return m_tabs; }
    // The view of the report shown now (each kept report has a view of its own).
    QTextEdit* Editor() const { return m_editor; }
    QToolButton* AddButton() const { return m_add; }
    QToolButton* HelpButton() const { return m_help; }
    // The menu a right click over tab `tab` shows; null between tabs.
    QMenu* TabMenuAt(int tab);
    // "Add" and "Add new report template...": asks for a style sheet.
    void AddTemplate();
    // "Close.": closes the tab last under the mouse.
    void CloseTabUnderMouse();
    int TabUnderMouse() const { return m_tabUnderMouse; }

    // ---- Services (tests replace them) ----------------------------------------------
    // The open dialog: title, folder, filter; the chosen file, empty on cancel.
    std::function<QString(const QString&, const QString&, const QString&)> ChooseStyleSheet;
    // The printer dialog; false when cancelled.
    std::function<bool(QPrinter&)> SetUpPrinter;
    // Opens a help topic of the program's help.
    std::function<void(int)> ShowHelp;
    std::function<void(const QString&)> ShowError;
    // The program directory, whose "Reports" folder the open dialog starts in.
    QString ProgramDirectory;
    // The open project's file (empty: none), where "Add style sheet" starts
    // before a style sheet was added.
    std::function<QString()> ProjectFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void TabChanged(int index);
    void ShowEditMenu(const QPoint& at);
    // The view for text that is not a kept report.
    void UsePlainDocument();
    // A report view as the page's first one is set up, sized as the page.
    QTextEdit* MakeEditor();
    // Shows `editor` in the page, sized as the view it replaces.
    void ShowEditor(QTextEdit* editor);

    TReportManager* m_manager = nullptr;
    QTabBar* m_tabs = nullptr;
    QTextEdit* m_editor = nullptr;
    QStackedWidget* m_pages = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_help = nullptr;
    QMenu* m_tabMenu = nullptr;
    bool m_rebuilding = false;
    bool m_building = false;
    quint64 m_generation = 0;
    // Brings a worker's report back to the main thread; goes with the form.
    TMainThreadQueue m_mainThread{this};
    int m_tabUnderMouse = 0;
    // The reports shown last, each laid out in a view of its own with its
    // HTML: a tab switched back to shows its view again, without parsing or
    // laying the report out again (a view given another document lays it
    // out whole, even at the same width). A report the user has typed into
    // is made again, and so is one whose pictures were saved anew since.
    struct TKeptDocument
    {
        QString html;
        QTextEdit* editor = nullptr;
        std::vector<std::pair<QString, QDateTime>> pictures; // file, time it was saved
    };
    std::vector<TKeptDocument> m_kept;
    // The view of plain text and of no report.
    QTextEdit* m_plain = nullptr;
};

} // namespace qy
