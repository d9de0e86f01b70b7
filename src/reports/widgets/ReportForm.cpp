/*
 * Shows the reports of one report manager as a row of tabs over a stack of rich-text views, and
 * prints the view in front. A tab change, a closed tab or an added style sheet goes to the
 * manager, and results come back through the IReportView methods. Transform runs a job at once or
 * on a pool thread, and m_generation decides whether its outcome still counts. ShowReport keeps up
 * to four laid-out views in m_kept; m_editor points at the view in front, which is either one of
 * those or m_plain. Copying, exporting and printing work on m_editor, so it must stay valid
 * whenever a view is deleted.
 */
#include "ReportForm.h"

#include "core/DialogFolders.h"
#include "reports/ReportManager.h"
#include "reports/ReportPictures.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <functional>
#include <QTimer>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qy {

namespace {
const QColor kFrameColour(0, 128, 255);
constexpr int kHelpTopic = 1165;
constexpr double kMarginMillimetres = 20.0;
const QString kAddFailure =
    QStringLiteral("There was an error in the report manager during the loading of a new template.");

// Qt's thread pool hands a task to one of its threads under its own
// futex-based lock, which the thread checker cannot see: to the checker, a
// task taken by a thread the pool already had looks unordered with the
// making of the task. Each task is published under this lock before it is
// started and taken under it before anything else on the pool's thread, so
// the checker sees the hand-over that the pool makes.
std::mutex& TaskHandover()
{
    // Made on first use, which the language guards against two threads arriving together. The one
    // lock serves the tasks of every form.
    static std::mutex lock;
    return lock;
}

// A copy of `document` without its pictures: printing leaves them out.
std::unique_ptr<QTextDocument> WithoutPictures(const QTextDocument& document)
{
    // The clone is made without a parent, so the unique_ptr alone owns it, and the document on
    // screen keeps its pictures.
    std::unique_ptr<QTextDocument> copy(document.clone());
    // Found first and removed from the end, so no position moves under the search.
    std::vector<std::pair<int, int>> pictures;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
                pictures.emplace_back(it.fragment().position(), it.fragment().length());
    QTextCursor cursor(copy.get());
    // With one-character pictures at positions 5 and 9, the one at 9 goes first and 5 still points
    // at the other. From front to back, the second would have slipped to 8 before its turn.
    for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) {
        cursor.setPosition(p->first);
        cursor.setPosition(p->first + p->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    return copy;
}

// The picture files `document` shows, each with the time it was saved.
std::vector<std::pair<QString, QDateTime>> PictureFiles(const QTextDocument& document)
{
    std::vector<std::pair<QString, QDateTime>> files;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                const QUrl url(name);
                const QString file = url.isLocalFile() ? url.toLocalFile() : name;
                // A file that is missing gives an invalid time, which is kept like any other and
                // compared later.
                files.emplace_back(file, QFileInfo(file).lastModified());
            }
    return files;
}

bool PicturesUnchanged(const std::vector<std::pair<QString, QDateTime>>& files)
{
    // An empty list passes, so a report without pictures is judged by its HTML and its edits
    // alone. Two invalid times compare equal, so a picture still missing counts as unchanged and
    // one that has since appeared does not.
    return std::all_of(files.begin(), files.end(),
                       [](const auto& file) { return QFileInfo(file.first).lastModified() == file.second; });
}
} // namespace

T_ReportForm::T_ReportForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportForm"));
    auto* frame = new QVBoxLayout(this);
    // The one-pixel margin lets the form's own background show as a thin blue line around the tab
    // strip and the pages.
    frame->setContentsMargins(1, 1, 1, 1);
    frame->setSpacing(0);
    setAutoFillBackground(true);
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, kFrameColour);
    setPalette(framePalette);

    const int tabHeight = ReportTabHeight(logicalDpiY());
    auto* strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    strip->setPalette(framePalette);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_help = new QToolButton(strip);
    m_help->setAutoRaise(true);
    m_help->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    m_help->setToolTip(QStringLiteral("Help on reports"));
    // ShowHelp is looked at when the button is clicked, so it may be set after construction; while
    // it is unset the click does nothing.
    connect(m_help, &QToolButton::clicked, this, [this] {
        if (ShowHelp)
            ShowHelp(kHelpTopic);
    });
    row->addWidget(m_help);
    m_tabs = new QTabBar(strip);
    m_tabs->setObjectName(QStringLiteral("TabSet"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    // Without tracking, the bar would get mouse moves only while a button is held, and eventFilter
    // could not keep m_tabUnderMouse up to date.
    m_tabs->setMouseTracking(true);
    m_tabs->setFixedHeight(tabHeight);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: rgb(0,128,255); color: white; padding: 2px 12px; "
                                         "border: none; } QTabBar::tab:selected { background: white; "
                                         "color: rgb(0,128,255); }"));
    m_tabs->installEventFilter(this);
    connect(m_tabs, &QTabBar::currentChanged, this, &T_ReportForm::TabChanged);
    row->addWidget(m_tabs, 1);
    m_add = new QToolButton(strip);
    m_add->setText(QStringLiteral("Add"));
    m_add->setToolTip(QStringLiteral("Add new report stylesheet"));
    m_add->setAutoRaise(true);
    m_add->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    connect(m_add, &QToolButton::clicked, this, &T_ReportForm::AddTemplate);
    row->addWidget(m_add);
    strip->setFixedHeight(tabHeight + 5);
    frame->addWidget(strip);

    m_pages = new QStackedWidget(this);
    frame->addWidget(m_pages, 1);
    // Needs m_pages, and runs while m_editor is still null, so there is no geometry to copy yet.
    // This view never enters m_kept, so ShowReport never deletes it and there is always a view to
    // fall back on.
    m_plain = MakeEditor();
    m_editor = m_plain;

    m_tabMenu = new QMenu(this);
    m_tabMenu->addAction(QStringLiteral("Close."), this, &T_ReportForm::CloseTabUnderMouse);
    m_tabMenu->addSeparator();
    m_tabMenu->addAction(QStringLiteral("Add new report template..."), this, &T_ReportForm::AddTemplate);

    // These three are defaults that the owner may replace. An empty path from ChooseStyleSheet
    // means cancelled, and AddTemplate then adds nothing.
    ChooseStyleSheet = [this](const QString& title, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, folder, filter);
    };
    SetUpPrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    ShowError = [this](const QString& text) { QMessageBox::critical(this, QStringLiteral("Quillaby"), text); };
}

T_ReportForm::~T_ReportForm()
{
    // The manager may have been given another view in the meantime; only a link that still points
    // here is cut, so that the other view stays connected.
    if (m_manager && m_manager->GetView() == this)
        m_manager->SetView(nullptr);
}

void T_ReportForm::SetManager(TReportManager* manager)
{
    // Comes first, so that a job started for the former manager cannot deliver its report once the
    // new one is in place.
    CancelTransforms();
    if (m_manager && m_manager->GetView() == this)
        m_manager->SetView(nullptr);
    m_manager = manager;
    if (!m_manager)
        return;
    // The view is set before Initialise, because that step fills the tabs through it.
    m_manager->SetView(this);
    m_manager->Initialise();
}

// ---- The report ---------------------------------------------------------------------------------

bool T_ReportForm::IsShowing() const
{
    // A hidden form in a visible window is on a page not shown now. If the window itself is
    // hidden, the form counts as showing, in line with Transform, which then works at once.
    return isVisible() || !window()->isVisible();
}

void T_ReportForm::Transform(TPreparedTransform job, std::function<void(const TTransformOutcome&)> done)
{
    // Each request takes a new number, which outdates any job still on the pool, also when this
    // one runs at once.
    const quint64 generation = ++m_generation;
    if (!window()->isVisible()) {
        // An older job on the pool is outdated by now and will return before it clears the flag,
        // so it is cleared here. On this path `done` has run by the time Transform returns.
        m_building = false;
        done(TXMLTransformer::Run(std::move(job)));
        return;
    }
    m_building = true;
    QPointer<T_ReportForm> form(this);
    // The task carries its own job, callback and poster, so the worker touches no member of the
    // form. The QPointer and the generation only travel with it and are read back on the main
    // thread. The lambda is mutable because the job is moved out of it.
    std::function<void()> task = [job = std::move(job), done = std::move(done), form, generation,
                                  post = m_mainThread.Poster()]() mutable {
        { const std::lock_guard taken(TaskHandover()); }
        TTransformOutcome outcome = TXMLTransformer::Run(std::move(job));
        // Back on the main thread through the form's own queue, which drops
        // the report when the form has gone; the form may also have asked
        // for a newer report or taken another manager (CancelTransforms).
        post([outcome = std::move(outcome), done = std::move(done), form, generation] {
            // If job 5 is running when job 6 is asked for, 5 no longer matches and returns here
            // without calling `done`. It leaves m_building alone too, since the flag now belongs
            // to job 6.
            if (!form || form->m_generation != generation)
                return;
            form->m_building = false;
            done(outcome);
        });
    };
    { const std::lock_guard published(TaskHandover()); }
    QThreadPool::globalInstance()->start(std::move(task));
}

void T_ReportForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After the event: a page change that showed the form rebuilds the
    // report itself, and the late call then finds nothing out of date.
    QTimer::singleShot(0, this, [this] {
        // Tested when the call runs, since the manager can change between the event and the timer.
        // With the form as context object, the call is dropped if the form is gone.
        if (m_manager)
            m_manager->ViewShown();
    });
}

QTextEdit* T_ReportForm::MakeEditor()
{
    auto* editor = new QTextEdit(m_pages);
    editor->setObjectName(QStringLiteral("RichView"));
    editor->setFrameShape(QFrame::NoFrame);
    editor->setAcceptRichText(true);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, &T_ReportForm::ShowEditMenu);
    if (m_editor)
        editor->setGeometry(m_editor->geometry()); // laid out at the width it is shown at
    // A stacked widget makes its first page current by itself; later views stay behind until
    // ShowEditor brings them forward.
    m_pages->addWidget(editor);
    return editor;
}

void T_ReportForm::ShowEditor(QTextEdit* editor)
{
    if (editor == m_editor)
        return;
    if (editor->geometry() != m_editor->geometry())
        editor->setGeometry(m_editor->geometry());
    // Read before the switch, because the old view is hidden by it and loses the focus.
    const bool focused = m_editor->hasFocus();
    m_pages->setCurrentWidget(editor);
    m_editor = editor;
    if (focused)
        editor->setFocus();
}

void T_ReportForm::ShowReport(const QString& html)
{
    // A view is used again only if the HTML is the same, the user has not edited it and its
    // pictures have the same file times. A hit leaves the order of the list as it is, so the order
    // is that of making, not of last use.
    for (const TKeptDocument& kept : m_kept)
        if (kept.html == html && !kept.editor->document()->isModified() && PicturesUnchanged(kept.pictures)) {
            ShowEditor(kept.editor);
            return;
        }
    // Shown first, so that the report is laid out once, at the width it shows at.
    QTextEdit* editor = MakeEditor();
    // The former view must still exist here, since ShowEditor reads its geometry and focus. Views
    // are deleted only further down, when m_editor already points at the new one.
    ShowEditor(editor);
    // The editor is the parent, so deleting a kept view also frees its document.
    auto* document = new QTextDocument(editor);
    document->setDefaultFont(editor->font());
    document->setHtml(html);
    // From here on a set flag means that the user has changed the text, which is how the search
    // above tells an edited report.
    document->setModified(false);
    editor->setDocument(document);
    // A report of each of a few tabs; the oldest goes first.
    constexpr std::size_t kKept = 4;
    // The same HTML can still be listed if its view was edited or a picture was saved again. That
    // view goes, so each HTML has one entry at most.
    std::erase_if(m_kept, [&html](const TKeptDocument& kept) {
        const bool drop = kept.html == html;
        if (drop)
            delete kept.editor;
        return drop;
    });
    // With A, B, C and D kept, a fifth report E deletes A and its view before E is added, so the
    // list never holds more than four.
    if (m_kept.size() >= kKept) {
        delete m_kept.front().editor;
        m_kept.erase(m_kept.begin());
    }
    m_kept.push_back({html, editor, PictureFiles(*document)});
}

void T_ReportForm::UsePlainDocument()
{
    ShowEditor(m_plain);
}

void T_ReportForm::ShowPlainText(const QString& text)
{
    UsePlainDocument();
    m_editor->setPlainText(text);
}

void T_ReportForm::ClearReport()
{
    // Otherwise a job still running could put its report back on the page just cleared.
    CancelTransforms();
    UsePlainDocument();
    m_editor->clear();
}

void T_ReportForm::CancelTransforms()
{
    // A running job is not stopped: it works to its end and its outcome is then dropped for its
    // old number. Since that job will not reset m_building, it is done here.
    ++m_generation;
    m_building = false;
}

QTextDocument* T_ReportForm::GetReportDocument() const
{
    // The document belongs to its view, and a later ShowReport may delete that view, so the
    // pointer should be fetched again for each use.
    return m_editor->document();
}

QString T_ReportForm::GetExportName() const
{
    return m_manager ? m_manager->GetExportFileName() : QStringLiteral("Report");
}

void T_ReportForm::SelectAll()
{
    m_editor->selectAll();
}

void T_ReportForm::CopySelection()
{
    m_editor->copy();
}

void T_ReportForm::Paste()
{
    m_editor->paste();
}

void T_ReportForm::ShowEditMenu(const QPoint& at)
{
    // The entries are tied to the view in front when the menu opens, and exec returns only after
    // the menu has closed, so a menu on the stack is enough.
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy"), m_editor, &QTextEdit::copy);
    menu.addAction(QStringLiteral("Paste"), m_editor, &QTextEdit::paste);
    menu.addSeparator();
    menu.addAction(QStringLiteral("SelectAll"), m_editor, &QTextEdit::selectAll);
    menu.exec(m_editor->mapToGlobal(at));
}

// ---- Tabs ---------------------------------------------------------------------------------------

void T_ReportForm::UpdateReportTabs(const QStringList& styleSheets)
{
    // The manager's list already starts with the verification report when
    // the verification project is current.
    m_rebuilding = true;
    // Removing tabs and adding the first one both emit currentChanged. m_rebuilding keeps
    // TabChanged from passing these on as choices of the user.
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const QString& path : styleSheets) {
        const int tab = m_tabs->addTab(ReportTabCaption(path));
        m_tabs->setTabToolTip(tab, QDir::toNativeSeparators(path));
    }
    m_rebuilding = false;
}

void T_ReportForm::SetActiveTab(int index)
{
    // Not covered by m_rebuilding: a new index reaches the manager as ChangeReport through
    // TabChanged. The index already current emits no signal, so nothing is asked for.
    m_tabs->setCurrentIndex(index);
}

int T_ReportForm::GetTabCount() const
{
    return m_tabs->count();
}

void T_ReportForm::TabChanged(int index)
{
    // The index is -1 when the bar has no tab left.
    if (m_rebuilding || !m_manager || index < 0)
        return;
    m_manager->ChangeReport(index);
}

QMenu* T_ReportForm::TabMenuAt(int tab)
{
    // Stored even when it is -1, so that a close after a click between tabs finds no tab to act
    // on.
    m_tabUnderMouse = tab;
    return tab < 0 ? nullptr : m_tabMenu;
}

bool T_ReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabs) {
        // Only noted, not consumed: the move goes on to the bar for its own hover handling.
        if (event->type() == QEvent::MouseMove)
            m_tabUnderMouse = m_tabs->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            if (QMenu* menu = TabMenuAt(m_tabs->tabAt(menuEvent->pos())))
                menu->exec(menuEvent->globalPos());
            // The event counts as handled between tabs too, where no menu opens.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void T_ReportForm::CloseTabUnderMouse()
{
    if (m_manager && m_tabUnderMouse >= 0)
        m_manager->CloseReport(m_tabUnderMouse);
}

void T_ReportForm::AddTemplate()
{
    try {
        // An unset ProjectFile counts as no open project and gives an empty file name.
        const QString path = ChooseStyleSheet(QStringLiteral("Please select a template to open..."),
                                              DialogStartFolder(QStringLiteral("StyleSheet"), ProjectFile ? ProjectFile() : QString()),
                                              QStringLiteral("Report Template (*.xslt);;All Files (*)"));
        RememberDialogFolder(QStringLiteral("StyleSheet"), path);
        if (path.isEmpty() || !m_manager)
            return;
        m_manager->AddNewReportTemplate(path);
    } catch (...) {
        // Covers the dialog as well as the manager: whatever is thrown ends as one message and
        // does not reach Qt's event loop, through which exceptions must not pass.
        ShowError(kAddFailure);
    }
}

// ---- Printing -----------------------------------------------------------------------------------

bool T_ReportForm::PrintOn(QPrinter& printer) const
{
    if (m_editor->document()->isEmpty())
        return false;
    std::unique_ptr<QTextDocument> document = WithoutPictures(*m_editor->document());
    printer.setDocName(QStringLiteral("Quillaby report"));
    printer.setPageMargins(QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                           QPageLayout::Millimeter);
    // Set after the printer dialog has run, so these values replace a number of copies or a
    // collation chosen there.
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    document->print(&printer);
    return true;
}

void T_ReportForm::PrintReport()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(printer))
        return;
    PrintOn(printer);
}

} // namespace qy
