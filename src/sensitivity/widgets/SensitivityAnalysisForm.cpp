/*
 * Runs the sensitivity page: a report face with one tab per style sheet, a response-surface face,
 * and a progress row above both. SetManager ties the page to a manager as its view, analysis face
 * and progress observer, and undoes those ties before another manager or none takes over. Tab
 * changes by the user go to the manager, which answers through the report methods; m_rebuilding
 * keeps changes made by the code from going back. Pass notices are posted to the main thread,
 * where they update the widgets, are emitted as a signal and go on to the next observer.
 */
#include "sensitivity/widgets/SensitivityAnalysisForm.h"

#include "sensitivity/SensitivityManager.h"
#include "sensitivity/widgets/SurfaceParameterAnalysis.h"

#include "core/DialogFolders.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qy {

namespace {
constexpr int kHelpTopic = 5483;
const QString kAddFailure =
    QStringLiteral("There was an error in the report manager during the loading of a new template.");
} // namespace

T_SensitivityAnalysisForm::T_SensitivityAnalysisForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("T_SensitivityAnalysisForm"));
    setAutoFillBackground(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_progressRow = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(m_progressRow);
    progressLayout->setContentsMargins(4, 4, 4, 4);
    StatusLabel = new QLabel(QStringLiteral("Running Sensitivity Analysis"), m_progressRow);
    ProgressBar = new QProgressBar(m_progressRow);
    // Matches the percent that Progress hands on; PassStarted shows 0 and PassEnded 100.
    ProgressBar->setRange(0, 100);
    bCancel = new QToolButton(m_progressRow);
    bCancel->setText(QStringLiteral("Cancel"));
    progressLayout->addWidget(StatusLabel);
    progressLayout->addWidget(ProgressBar, 1);
    progressLayout->addWidget(bCancel);
    // Stays hidden until ShowPassState is told of a running pass.
    m_progressRow->hide();
    root->addWidget(m_progressRow);

    // The report face, framed in blue.
    ReportPanel = new QWidget(this);
    ReportPanel->setObjectName(QStringLiteral("ReportPanel"));
    // The selector names this one widget; a bare background rule would also colour the widgets
    // inside it.
    ReportPanel->setStyleSheet(QStringLiteral("#ReportPanel { background: rgb(0,128,255); }"));
    auto* report = new QVBoxLayout(ReportPanel);
    // The margins of 2 at the sides and bottom let the blue panel show as a frame; the top needs
    // none, as the strip there is blue itself.
    report->setContentsMargins(2, 0, 2, 2);
    report->setSpacing(0);
    auto* strip = new QWidget(ReportPanel);
    strip->setObjectName(QStringLiteral("Panel5"));
    strip->setFixedHeight(35);
    strip->setAutoFillBackground(true);
    strip->setStyleSheet(QStringLiteral("#Panel5 { background: rgb(0,128,255); }"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 1, 2, 0);
    bHistoryBack = new QToolButton(strip);
    bHistoryBack->setObjectName(QStringLiteral("bHistoryBack"));
    bHistoryBack->setText(QStringLiteral("View Response Surfaces"));
    bHistoryBack->setToolTip(QStringLiteral("Return to previous view."));
    bHistoryBack->setAutoRaise(true);
    bHistoryBack->setMinimumSize(121, 32);
    // White on the blue strip, whatever the style paints behind a focused button.
    bHistoryBack->setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: 1px "
                                               "solid rgba(255,255,255,120); border-radius: 3px; padding: 2px 6px; }"
                                               "QToolButton:hover { background: rgba(255,255,255,40); }"));
    stripLayout->addWidget(bHistoryBack);
    bHelp = new QToolButton(strip);
    bHelp->setObjectName(QStringLiteral("bHelp"));
    bHelp->setAutoRaise(true);
    bHelp->setFixedSize(32, 32);
    bHelp->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    bHelp->setToolTip(QStringLiteral("Help me!!!"));
    bHelp->setStatusTip(QStringLiteral("Click this button to get help for this analysis."));
    // ShowHelp is looked up at the click, so it can be set after construction; without it the
    // button does nothing.
    connect(bHelp, &QToolButton::clicked, this, [this] {
        if (ShowHelp)
            ShowHelp(kHelpTopic);
    });
    stripLayout->addWidget(bHelp);
    // The rest of the strip: the tabs, and the tab menu over all of it.
    m_tabStrip = new QWidget(strip);
    m_tabStrip->setObjectName(QStringLiteral("Panel7"));
    // The filter on the strip catches right clicks beside the tabs, the one on TabSet those over a
    // tab.
    m_tabStrip->installEventFilter(this);
    auto* tabRow = new QHBoxLayout(m_tabStrip);
    tabRow->setContentsMargins(0, 0, 0, 0);
    TabSet = new QTabBar(m_tabStrip);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setDrawBase(false);
    TabSet->setExpanding(false);
    // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter could
    // not keep m_tabUnderMouse up to date.
    TabSet->setMouseTracking(true);
    TabSet->installEventFilter(this);
    tabRow->addWidget(TabSet, 0, Qt::AlignBottom);
    tabRow->addStretch(1);
    stripLayout->addWidget(m_tabStrip, 1);
    report->addWidget(strip);
    RichView = new QTextEdit(ReportPanel);
    RichView->setObjectName(QStringLiteral("RichView"));
    RichView->setAcceptRichText(true);
    // Replaces the editor's own context menu with the one from ShowEditMenu.
    RichView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichView, &QWidget::customContextMenuRequested, this, &T_SensitivityAnalysisForm::ShowEditMenu);
    report->addWidget(RichView, 1);

    m_tabMenu = new QMenu(this);
    m_tabMenu->setObjectName(QStringLiteral("TabMenu"));
    m_closeTab = m_tabMenu->addAction(QStringLiteral("Close."), this, &T_SensitivityAnalysisForm::CloseTabUnderMouse);
    m_tabMenu->addSeparator();
    m_tabMenu->addAction(QStringLiteral("Add new report template..."), this, &T_SensitivityAnalysisForm::AddTemplate);
    // The default services open real dialogs with this window as parent. They are plain function
    // members, so a caller can replace them without touching the code that uses them.
    ChooseStyleSheet = [this](const QString& title, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, folder, filter);
    };
    SetUpPrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    ShowError = [this](const QString& text) { QMessageBox::critical(this, QStringLiteral("Quillaby"), text); };
    root->addWidget(ReportPanel, 1);

    // The analysis face: the response surfaces.
    AnalysisPanel = new QWidget(this);
    AnalysisPanel->setObjectName(QStringLiteral("AnalysisPanel"));
    AnalysisPanel->setAutoFillBackground(true);
    auto* analysis = new QVBoxLayout(AnalysisPanel);
    analysis->setContentsMargins(0, 0, 0, 0);
    m_surfaces = new T_SurfaceParameterAnalysis(AnalysisPanel);
    m_surfaces->SetName(QStringLiteral("SurfacePA"));
    m_surfaces->SetHelpTopic(5483);
    // The face is turned before the manager updates, so that IsAnalysisFaceShown and
    // GetReportDocument already answer for the report face.
    m_surfaces->OnHistoryBack = [this] {
        ShowReportFace();
        if (OnFaceChanged)
            OnFaceChanged();
        if (m_manager)
            m_manager->UpdateOutput();
    };
    analysis->addWidget(m_surfaces);
    // The starting face must agree with m_analysisShown, which begins as false.
    AnalysisPanel->hide();
    root->addWidget(AnalysisPanel, 1);

    connect(TabSet, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    connect(bCancel, &QToolButton::clicked, this, [this] { CancelAnalysis(); });
    // The counterpart of OnHistoryBack: here too the face changes before UpdateOutput is called.
    connect(bHistoryBack, &QToolButton::clicked, this, [this] {
        ShowResponseSurfaces();
        if (m_manager)
            m_manager->UpdateOutput();
        if (OnFaceChanged)
            OnFaceChanged();
    });
}

T_SensitivityAnalysisForm::~T_SensitivityAnalysisForm()
{
    // Runs while the widgets still exist: the pass is stopped and the manager drops its pointers
    // to this window before they would dangle.
    SetManager(nullptr);
}

// Lets go of the old manager completely before taking the new one. With a null manager it only
// detaches, which is how the destructor uses it.
void T_SensitivityAnalysisForm::SetManager(TSensitivityAnalysisManager* manager, ISensitivityProgress* next)
{
    if (m_manager) {
        // No pass may report to a window that lets go of its manager.
        CancelAnalysis();
        // CancelAnalysis only asks the engine to abort, so the wait is needed before the observer
        // changes and the window may go.
        m_manager->GetEngine()->WaitUntilIdle();
        // Gives progress back to the observer this window was passing it on to; m_next must
        // therefore still hold the old value here.
        m_manager->SetProgressObserver(m_next);
        m_manager->SetView(nullptr);
        m_manager->SetAnalysisFace(nullptr);
    }
    m_manager = manager;
    m_next = next;
    // Told of a null manager too, so the surface view does not keep the old one.
    m_surfaces->SetSensitivityManager(manager);
    if (!manager)
        return;
    // All three ties are made before Initialise, so that the tabs it sets up have a view to go to.
    manager->SetView(this);
    manager->SetAnalysisFace(this);
    manager->SetProgressObserver(this);
    // The manager's first step: the tabs, and the first style sheet to report with.
    manager->Initialise();
    // Only selects and colours the first tab. SetActiveTab suppresses TabChanged, so this does not
    // ask the manager for another report.
    if (TabSet->count() > 0)
        SetActiveTab(0);
}

void T_SensitivityAnalysisForm::ShowReport(const QString& html)
{
    RichView->setHtml(html);
}

void T_SensitivityAnalysisForm::ClearReport()
{
    RichView->clear();
}

void T_SensitivityAnalysisForm::UpdateReportTabs(const QStringList& styleSheets)
{
    // Removing and adding tabs changes the current index, and each currentChanged signal would
    // otherwise make TabChanged call ChangeReport with a passing index.
    m_rebuilding = true;
    while (TabSet->count() > 0)
        TabSet->removeTab(0);
    for (const QString& path : styleSheets) {
        // Listed paths may use either separator.
        const QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
        // Only the last extension is cut, so "flow.v2.xslt" becomes "flow.v2". A name without a
        // dot still gets a tab, with an empty label, which keeps tab numbers equal to positions in
        // the list.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        TabSet->addTab(dot < 0 ? QString() : name.left(dot));
    }
    m_rebuilding = false;
}

void T_SensitivityAnalysisForm::SetActiveTab(int index)
{
    // Called from code rather than by a click, so the change must not be reported back through
    // TabChanged.
    m_rebuilding = true;
    TabSet->setCurrentIndex(index);
    // Compares with the tab bar's own current index, since setCurrentIndex ignores an index out of
    // range and the old tab then stays blue.
    for (int i = 0; i < TabSet->count(); ++i)
        TabSet->setTabTextColor(i, i == TabSet->currentIndex() ? QColor(Qt::blue) : QColor(Qt::black));
    m_rebuilding = false;
}

int T_SensitivityAnalysisForm::GetTabCount() const
{
    return TabSet->count();
}

void T_SensitivityAnalysisForm::TabChanged(int index)
{
    // Only a change by the user goes further; UpdateReportTabs and SetActiveTab raise this flag
    // around their own changes.
    if (m_rebuilding)
        return;
    for (int i = 0; i < TabSet->count(); ++i)
        TabSet->setTabTextColor(i, i == index ? QColor(Qt::blue) : QColor(Qt::black));
    if (m_manager)
        m_manager->ChangeReport(index);
}

// ---- Export source --------------------------------------------------------------------------------

QTextDocument* T_SensitivityAnalysisForm::GetReportDocument() const
{
    // Null while the response surfaces are shown, so an exporter is not handed a report that is
    // out of sight.
    return m_analysisShown ? nullptr : RichView->document();
}

void T_SensitivityAnalysisForm::SelectAll()
{
    RichView->selectAll();
}

void T_SensitivityAnalysisForm::CopySelection()
{
    RichView->copy();
}

void T_SensitivityAnalysisForm::Paste()
{
    RichView->paste();
}

void T_SensitivityAnalysisForm::ShowEditMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("EditMenu"));
    menu.addAction(QStringLiteral("Copy"), RichView, &QTextEdit::copy);
    menu.addAction(QStringLiteral("Paste"), RichView, &QTextEdit::paste);
    menu.addSeparator();
    menu.addAction(QStringLiteral("SelectAll"), RichView, &QTextEdit::selectAll);
    menu.exec(RichView->mapToGlobal(at));
}

bool T_SensitivityAnalysisForm::PrintOn(QPrinter& printer) const
{
    // Tested before the printer is touched, so an empty report leaves its settings unchanged and
    // starts no print job.
    if (RichView->document()->isEmpty())
        return false;
    printer.setDocName(QStringLiteral("Quillaby sensitivity report"));
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    RichView->document()->print(&printer);
    return true;
}

void T_SensitivityAnalysisForm::PrintReport()
{
    QPrinter printer(QPrinter::HighResolution);
    // Printing needs both a set-up service and its consent; a cancelled dialog ends here. An empty
    // report is left to PrintOn, which prints nothing.
    if (SetUpPrinter && SetUpPrinter(printer))
        PrintOn(printer);
}

// ---- Tab menu -------------------------------------------------------------------------------------

QMenu* T_SensitivityAnalysisForm::TabMenuAt(int tab)
{
    // Remembered for CloseTabUnderMouse, which the menu action calls without an argument. A value
    // of -1 also clears a tab noted by an earlier mouse move.
    m_tabUnderMouse = tab;
    // A tab is closed only from over it, and never the last one.
    m_closeTab->setEnabled(tab >= 0 && TabSet->count() > 1);
    return m_tabMenu;
}

bool T_SensitivityAnalysisForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only noted, not consumed: the event goes on to the base class so that the tab bar still
    // handles it. tabAt gives -1 where there is no tab.
    if (watched == TabSet && event->type() == QEvent::MouseMove)
        m_tabUnderMouse = TabSet->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if ((watched == TabSet || watched == m_tabStrip) && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // The position is relative to the watched widget, so it can be looked up only when that is
        // TabSet; on the rest of the strip there is no tab, which disables "Close.".
        const int tab = watched == TabSet ? TabSet->tabAt(menuEvent->pos()) : -1;
        TabMenuAt(tab)->exec(menuEvent->globalPos());
        // Consumed, so that a right click over a tab does not travel on to the strip and open the
        // menu a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void T_SensitivityAnalysisForm::CloseTabUnderMouse()
{
    // With -1 no tab is meant. The tab itself is not removed here: the manager is asked to close
    // the report.
    if (m_manager && m_tabUnderMouse >= 0)
        m_manager->CloseReport(m_tabUnderMouse);
}

void T_SensitivityAnalysisForm::AddTemplate()
{
    // Runs from a menu action, and Qt does not support exceptions leaving a slot, so any failure
    // ends here as a message.
    try {
        // With a program directory the dialog starts in its "Reports" folder, otherwise in the
        // folder DialogStartFolder gives for "StyleSheet".
        const QString folder = ProgramDirectory.isEmpty() ? DialogStartFolder(QStringLiteral("StyleSheet"), QString())
                                                          : QDir(ProgramDirectory).filePath(QStringLiteral("Reports"));
        const QString path = ChooseStyleSheet(QStringLiteral("Please select a template to open..."), folder,
                                              QStringLiteral("Report Template (*.xslt);;All Files (*)"));
        // An empty path means the dialog was cancelled, which is no error and shows no message.
        if (path.isEmpty() || !m_manager)
            return;
        m_manager->AddNewReportTemplate(path);
    } catch (...) {
        if (ShowError)
            ShowError(kAddFailure);
    }
}

int T_SensitivityAnalysisForm::GetAnalysisOutputType() const
{
    return m_surfaces->GetOutputType();
}

void T_SensitivityAnalysisForm::ShowReportFace()
{
    // Set before the panels change, since the queries about the shown face read this flag.
    // OnFaceChanged is not called here; the button handlers do that, so a direct caller gets no
    // notice.
    m_analysisShown = false;
    AnalysisPanel->hide();
    ReportPanel->show();
    m_surfaces->Deactivate();
}

void T_SensitivityAnalysisForm::ShowResponseSurfaces()
{
    // Painting is held back until the panels are swapped and the surfaces activated, so the steps
    // in between are not seen.
    setUpdatesEnabled(false);
    m_analysisShown = true;
    ReportPanel->hide();
    AnalysisPanel->show();
    m_surfaces->Activate();
    setUpdatesEnabled(true);
    update();
}

void T_SensitivityAnalysisForm::RefreshAnalysisFace()
{
    m_surfaces->RefreshAnalysis();
}

void T_SensitivityAnalysisForm::PassStarted()
{
    // The sensitivity thread only posts. The captured pointer is used later on the main thread,
    // and m_next is read there as well, so the notice goes to whoever is next when it is
    // delivered.
    m_mainThread.Post([this] {
        TellPassState(0, true);
        if (m_next)
            m_next->PassStarted();
    });
}

void T_SensitivityAnalysisForm::Progress(int percent)
{
    m_mainThread.Post([this, percent] {
        TellPassState(percent, true);
        if (m_next)
            m_next->Progress(percent);
    });
}

void T_SensitivityAnalysisForm::PassEnded()
{
    m_mainThread.Post([this] {
        // The page and the signal's receivers learn of the end before the next observer does, as
        // with the other two notices.
        TellPassState(100, false);
        if (m_next)
            m_next->PassEnded();
    });
}

void T_SensitivityAnalysisForm::TellPassState(int percent, bool running)
{
    // The widgets are brought up to date before the signal, so a directly connected slot finds the
    // page already in the new state.
    ShowPassState(percent, running);
    emit PassStateChanged(percent, running);
}

void T_SensitivityAnalysisForm::ShowPassState(int percent, bool running)
{
    ProgressBar->setValue(percent);
    m_progressRow->setVisible(running);
    // At the end of a pass the manager is asked to update its output; while the pass runs only the
    // bar moves.
    if (!running && m_manager)
        m_manager->UpdateOutput();
}

void T_SensitivityAnalysisForm::CancelAnalysis()
{
    // The engine is told to abort only while a pass runs, but the row is hidden in either case.
    // This does not wait for the thread to stop; SetManager does so separately.
    if (m_manager && m_manager->IsRunning())
        m_manager->GetEngine()->Abort();
    m_progressRow->hide();
}

void T_SensitivityAnalysisForm::closeEvent(QCloseEvent* event)
{
    // The abort is requested before the base class handles the close, so a pass does not run on
    // for a closed window.
    CancelAnalysis();
    QWidget::closeEvent(event);
}

} // namespace qy
