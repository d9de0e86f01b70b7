// The main window's parts: its menus, start panel, work area with the input and
// output panels, the input pages' trees and the program's forms.

#include "MainForm.h"
#include "core/DialogFolders.h"
#include "MainFormLook.h"
#include "reports/ReportManager.h"
#include "reports/ReportPictures.h"
#include "reports/widgets/ReportForm.h"
#include "sensitivity/widgets/SensitivityAnalysisForm.h"
#include "sensitivity/widgets/SurfaceParameterAnalysis.h"
#include "sensitivity/widgets/SensitivityPageButtons.h"
#include "sensitivity/widgets/SensitivitySetupDialog.h"
#include "reports/widgets/ReportImages.h"

#include <QItemSelectionModel>
#include <QShortcut>
#include <QStandardPaths>

#include "analyses/widgets/AnalysisHost.h"
#include "outputs/VeldranOutputObject.h"
#include "analyses/widgets/ProductAnalysisViews.h"
#include "app/ProgramAssembly.h"
#include "batch/BatchProcessManager.h"
#include "batch/BatchProcessObject.h"
#include "batch/widgets/BatchFileFormatDialog.h"
#include "batch/widgets/BatchProcessWizard.h"
#include "reports/widgets/ExportManager.h"
#include "CaptionBar.h"
#include "InputFilterForm.h"
#include "NewProjectDialog.h"
#include "OutputPage.h"
#include "OutputsPageHost.h"
#include "outputs/widgets/OutputsTree.h"
#include "ProgressDialog.h"
#include "app/ApplicationObject.h"
#include "core/ErrorReport.h"
#include "core/FileHistory.h"
#include "core/widgets/FileHistoryMenu.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"
#include "engine/QtEngineHost.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "sensitivity/SensitivityManager.h"
#include "templates/SimulationObject.h"
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QUrl>
#include <QToolButton>
#include <QVBoxLayout>

namespace qy {

using namespace mainform;

// Builds the contents of the main window: a start panel and a work area, both added to m_body, and
// the forms that live in the output panel. BuildWorkArea creates the input pages through
// BuildInputPages, which stores their trees, models and filter bars by page number. CreateForms
// then parents forms to m_outputPanel and hooks the batch page's tree, so it has to run after
// BuildWorkArea and with m_program already set. User actions flow from the widgets to m_program,
// and the forms reach back into the window through the callbacks stored in them.
void T_MainForm::OpenProjectFromDialog()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open a Quillaby project"),
                                                      DialogStartFolder(QStringLiteral("Project"), CurrentProjectFile()),
                                                      QStringLiteral("Quillaby projects (*.qyk)"));
    RememberDialogFolder(QStringLiteral("Project"), path);
    // A cancelled dialog returns an empty string, so nothing is opened then.
    if (!path.isEmpty() && m_program)
        m_program->OpenFile(path);
}

// Centres one bordered box in the panel: the stretches above and below it in the outer column, and
// left and right of it in the row, share the spare space equally. The buttons test m_program when
// clicked, not when they are built.
void T_MainForm::BuildStartPanel()
{
    m_startPanel = new QWidget(m_body);
    auto* outer = new QVBoxLayout(m_startPanel);
    outer->addStretch(1);
    auto* box = new QWidget(m_startPanel);
    // The style sheet selects the box by this name, so the border is drawn round the box and not
    // round the labels and buttons inside it. Changing one string without the other loses the
    // border.
    box->setObjectName(QStringLiteral("ButtonPanel"));
    box->setStyleSheet(QStringLiteral("#ButtonPanel { border: 1px solid #F59F49; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(Scaled(this, 24), Scaled(this, 18), Scaled(this, 24), Scaled(this, 18));
    auto* welcome = new QLabel(QStringLiteral("Welcome to Quillaby"), box);
    QFont font = welcome->font();
    // Scales the label's own font, so the heading follows the user's font size: 10 points become
    // 18.
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    welcome->setFont(font);
    welcome->setStyleSheet(QStringLiteral("color: #F59F49;"));
    layout->addWidget(welcome);
    layout->addWidget(new QLabel(QStringLiteral("No Projects are currently open..."), box));
    layout->addWidget(new QLabel(QStringLiteral("You will need to do one of the following..."), box));
    // The ampersand makes Alt+N press this button.
    auto* create = new QPushButton(QStringLiteral("Create a &New Quillaby Project"), box);
    create->setObjectName(QStringLiteral("ToolbarButton971"));
    connect(create, &QPushButton::clicked, this, [this] {
        if (m_program)
            m_program->CreateNewProject(false);
    });
    auto* open = new QPushButton(QStringLiteral("Open an existing Quillaby Project"), box);
    connect(open, &QPushButton::clicked, this, &T_MainForm::OpenProjectFromDialog);
    m_reload = new QPushButton(QStringLiteral("Reload last project;"), box);
    // A disabled button sends no clicks, so reloading stays out of reach until m_reload is
    // enabled.
    m_reload->setEnabled(false);
    connect(m_reload, &QPushButton::clicked, this, [this] {
        if (m_program)
            m_program->ReloadLastProject();
    });
    layout->addWidget(create);
    layout->addWidget(open);
    layout->addWidget(m_reload);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    m_body->addWidget(m_startPanel);
}

// Lays out a horizontal splitter with the input panel on the left and the output body on the
// right. The order of construction matters: m_inputPages must exist before BuildInputPages parents
// its panels to it, and the m_outputPanel made here becomes the parent of most of the forms in
// CreateForms.
void T_MainForm::BuildWorkArea()
{
    m_workArea = new QWidget(m_body);
    auto* layout = new QHBoxLayout(m_workArea);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, m_workArea);
    layout->addWidget(m_splitter);

    // The input panel: tabs with the filter button, then the pages.
    m_inputPanel = new QWidget(m_splitter);
    auto* inputLayout = new QVBoxLayout(m_inputPanel);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(0);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    m_inputTabs = new QTabBar(m_inputPanel);
    m_inputTabs->setExpanding(false);
    m_inputTabs->setDrawBase(false);
    // A narrow panel scrolls its tabs rather than holding the splitter back.
    m_inputTabs->setUsesScrollButtons(true);
    // Tabs are added in page order, and BuildInputPages adds one panel per page in the same order,
    // so a tab and its page share one index.
    for (int page = 0; page < kInputPageCount; ++page)
        m_inputTabs->addTab(QString::fromLatin1(InputPageStyle(page)->caption));
    // The window sees this tab bar's events in its eventFilter before the bar handles them; the
    // output tabs and the output panel are watched in the same way.
    m_inputTabs->installEventFilter(this);
    tabRow->addWidget(m_inputTabs, 1);
    m_filterButtonPanel = new QWidget(m_inputPanel);
    auto* filterLayout = new QHBoxLayout(m_filterButtonPanel);
    filterLayout->setContentsMargins(2, 0, 2, 0);
    m_filterButton = new QToolButton(m_filterButtonPanel);
    // A short caption, so that every input tab shows beside it in the panel's design width.
    m_filterButton->setText(QStringLiteral("Filter..."));
    m_filterButton->setToolTip(QStringLiteral("Filter Input Parameters"));
    m_filterButton->setStatusTip(QStringLiteral("Choose which input parameters the trees show"));
    connect(m_filterButton, &QToolButton::clicked, this, &T_MainForm::ToggleInputFilter);
    filterLayout->addWidget(m_filterButton);
    // The whole panel is hidden, not just the button, so its margins take no room from the tabs.
    m_filterButtonPanel->hide();
    tabRow->addWidget(m_filterButtonPanel);
    inputLayout->addLayout(tabRow);
    m_inputPages = new QStackedWidget(m_inputPanel);
    inputLayout->addWidget(m_inputPages, 1);
    // The column is handed over after the pages have joined it, so anything appended to it lands
    // below them.
    BuildVerificationPanel(inputLayout);
    BuildInputPages();

    // The body: output tabs with the logo, then the output panel.
    auto* body = new QWidget(m_splitter);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    auto* outputRow = new QHBoxLayout;
    m_outputTabs = new QTabBar(body);
    m_outputTabs->setExpanding(false);
    m_outputTabs->setIconSize(QSize(Scaled(this, 24), Scaled(this, 24)));
    // Without tracking, Qt sends move events only while a mouse button is held; with it, the event
    // filter installed next also sees plain hovering.
    m_outputTabs->setMouseTracking(true);
    m_outputTabs->installEventFilter(this);
    for (int tab = 0; tab < kOutputTabCount; ++tab) {
        // A picture only: the tab's name is its tooltip and the page's own caption.
        m_outputTabs->addTab(QIcon(QString::fromLatin1(kOutputTabs[tab].image)), QString());
        // The tab has no text, so a screen reader needs this name to announce it.
        m_outputTabs->setAccessibleTabName(tab, QString::fromLatin1(kOutputTabs[tab].caption));
        m_outputTabs->setTabToolTip(tab, Tooltip(OutputTabHint(tab)));
    }
    // Qt made the first tab current when it was added; this starts the window on the second one
    // instead.
    m_outputTabs->setCurrentIndex(1);
    outputRow->addWidget(m_outputTabs);
    outputRow->addStretch(1);
    m_logo = new QLabel(QStringLiteral("Quillaby"), body);
    m_logo->setStyleSheet(QStringLiteral("color: #0080FF; font-weight: bold; font-style: italic; padding-right: 8px;"));
    outputRow->addWidget(m_logo);
    bodyLayout->addLayout(outputRow);
    m_outputPanel = new QWidget(body);
    // No layout is set on this panel here, although forms are parented to it later. The filter
    // lets the window see the panel's events, resizes included.
    m_outputPanel->installEventFilter(this);
    bodyLayout->addWidget(m_outputPanel, 1);

    // This order gives the input panel index 0 and the body index 1, which the stretch factor and
    // the list of sizes below depend on.
    m_splitter->addWidget(m_inputPanel);
    m_splitter->addWidget(body);
    // Neither side's contents hold the splitter: its sizes follow the window's rule.
    m_inputPanel->setMinimumWidth(Scaled(this, kInputPanelMinimumWidth));
    body->setMinimumWidth(Scaled(this, kInputPanelMinimumWidth));
    // Dragging the handle stops at the minimum widths set above instead of folding a side away.
    m_splitter->setChildrenCollapsible(false);
    // The body, index 1, takes the extra width when the window grows, while the input panel keeps
    // its factor of 0 and so its width.
    m_splitter->setStretchFactor(1, 1);
    m_inputPanelWidth = Scaled(this, kInputPanelWidth);
    // The two sizes add up to about the scaled design width. If the splitter's real width differs,
    // Qt shares the difference out between them.
    m_splitter->setSizes({m_inputPanelWidth, Scaled(this, kDesignWidth - kInputPanelWidth)});
    m_body->addWidget(m_workArea);
}

// Creates the forms hidden, sets their callbacks and connects them to the program's managers.
// m_program is used without a test, so it must exist by now. A manager that is null or of another
// type fails its dynamic_cast, and its form is then left without a manager while the rest are
// still set up.
void T_MainForm::CreateForms()
{
    // The program's forms in their fixed order after the window itself.
    auto created = [this](QWidget* form, const char* name) {
        // A child created before its parent is shown would appear together with it, unless it is
        // hidden explicitly.
        form->hide();
        m_formCreationOrder << QString::fromLatin1(name);
    };
    m_reportForm = new T_ReportForm(m_outputPanel);
    created(m_reportForm, "T_ReportForm");
    m_reportForm->ProgramDirectory = m_rootDirectory;
    // The path is asked for at the moment of use, so the form follows a change of project without
    // being told.
    m_reportForm->ProjectFile = [this] { return CurrentProjectFile(); };
    m_reportForm->ShowHelp = [this](int topic) { ShowHelpContext(topic); };
    if (auto* reports = dynamic_cast<TReportManager*>(m_program->GetReportManager())) {
        // The window owns the images, and the report manager gets a plain pointer to them below.
        // They must therefore outlive the manager's use of them, and replacing them means calling
        // SetImages again.
        m_reportImages = std::make_unique<TReportImages>(ReportImageDirectory(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), m_rootDirectory));
        m_reportImages->ReportFailure = [](const QString& operation) {
            ReportSeriousError(QStringLiteral("ReportManager"), QStringLiteral("TReportManager"), operation);
        };
        reports->SetImages(m_reportImages.get());
        m_reportForm->SetManager(reports);
    }
    m_analysisForm = new T_VelloraForm(m_outputPanel);
    created(m_analysisForm, "T_VelloraForm");
    m_analysisForm->ShowHelp = [this](int topic) { ShowHelpContext(topic); };
    if (auto* analyses = dynamic_cast<TAnalysisManager*>(m_program->GetAnalysisManager())) {
        // No project open: an empty page with a hint, never an error.
        m_analysisForm->ProjectOpen = [this] { return m_program && m_program->GetCurrentProject(); };
        // ProjectOpen is set before this call, so it can already answer if the form fills its page
        // here.
        m_analysisForm->SetManager(analyses);
        m_analysisForm->OnAnalysisDocked = [this](T_CustomAnalysis* analysis) { ConnectAnalysisExport(analysis); };
        m_analysisForm->MapControl = [this] { return ProjectMap(); };
    }
    m_sensitivityForm = new T_SensitivityAnalysisForm(m_outputPanel);
    created(m_sensitivityForm, "T_SensitivityAnalysisForm");
    m_sensitivityForm->ProgramDirectory = m_rootDirectory;
    m_sensitivityForm->ShowHelp = [this](int topic) { ShowHelpContext(topic); };
    m_sensitivityForm->GetSurfaceView()->OnShowHelp = [this](int topic) { ShowHelpContext(topic); };
    // Each face exports what it shows: the report, or the surfaces' charts or table.
    m_sensitivityForm->OnFaceChanged = [this] { ConnectSensitivityExport(); };
    // Unlike the report, analysis, sensitivity and batch forms, this one is a child of the window
    // itself, not of the output panel.
    m_inputFilter = new T_InputFilterForm(m_program->GetInputModule(), this);
    m_inputFilter->OnFilterChange = [this] { m_program->UpdateInputParameterForm(); };
    m_inputFilter->MaximumHeight = [this] { return height(); };
    created(m_inputFilter, "T_InputFilterForm");
    m_batchForm = new T_BatchProcessWizard(m_outputPanel);
    created(m_batchForm, "T_BatchProcessWizard");
    m_batchForm->ShowHelp = [this](int topic) { ShowHelpContext(topic); };
    if (auto* batch = dynamic_cast<TBatchProcessManager*>(m_program->GetBatchProcessManager()))
        m_batchForm->SetManager(batch);
    // A tick changes the count the configuration's row shows.
    m_batchForm->OnSelectionChanged = [this] {
        // Page 4 is the batch page, the one BuildInputPages hands to BuildBatchProcessPage. The
        // repaint needs no program, but marking the project as edited does.
        RepaintInputPage(4);
        if (m_program)
            m_program->NoteProjectEdited();
    };
    // A run's start is its configuration's last run: the project has changed.
    m_batchForm->OnRunStarted = [this] {
        RepaintInputPage(4);
        if (m_program)
            m_program->NoteProjectEdited();
    };
    // The configuration chosen in the batch tree is the one the window shows.
    if (TTreeView* tree = GetInputTree(4))
        connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, m_batchForm,
                [this, tree](const QModelIndex& current) {
                    TTreeModel* model = tree->GetTreeModel();
                    // With no current row, or a row that is not a configuration, the cast gives
                    // null and the form keeps the configuration it had.
                    if (auto* configuration =
                            dynamic_cast<TBatchProcessObject*>(model ? model->ObjectAt(current) : nullptr))
                        m_batchForm->SetCurrentBatchProcess(configuration);
                });
    // Must exist before the sensitivity manager and form are connected below, since both receive
    // this pointer.
    m_progress = new T_ProgressDialog(this);
    created(m_progress, "T_ProgressDialog");
    if (auto* sensitivity = dynamic_cast<TSensitivityAnalysisManager*>(m_program->GetSensitivityAnalysisManager())) {
        sensitivity->SetProgressObserver(m_progress);
        // The sensitivity page follows the runs and passes their progress on to the box.
        m_sensitivityForm->SetManager(sensitivity, m_progress);
        if (m_sensitivityButtons) {
            m_sensitivityButtons->SetManager(sensitivity);
            m_sensitivityButtons->Follow(m_sensitivityForm);
        }
    }
}

// Returns null after reporting if anything throws, so a failed filter bar costs the page its bar
// and not the whole window. Callers must test the result.
TTreeFilterTool* T_MainForm::CreateFilterTool(TColor colour, TTreeView* tree, QWidget* panel)
{
    try {
        auto* bar = new TTreeFilterTool(panel);
        bar->SetColor(colour);
        bar->SetCaption(QString());
        bar->SetTree(tree);
        return bar;
    } catch (...) {
        ReportError(QStringLiteral("CreateFilterTool"));
        return nullptr;
    }
}

// Collects the objects behind the selected rows, skipping rows without one. The result is empty if
// the tree has no TTreeModel or no selection model. The pointers are borrowed, so use them at once
// rather than storing them.
std::vector<TCustomTreeObject*> T_MainForm::SelectedObjects(const TTreeView& tree) const
{
    std::vector<TCustomTreeObject*> objects;
    const auto* model = qobject_cast<const TTreeModel*>(tree.model());
    if (!model || !tree.selectionModel())
        return objects;
    // selectedRows gives one index per fully selected row: a selected row of four columns yields
    // its object once, not four times.
    for (const QModelIndex& index : tree.selectionModel()->selectedRows())
        if (TCustomTreeObject* object = model->ObjectAt(index))
            objects.push_back(object);
    return objects;
}

// Builds one panel per input page and adds it to m_inputPages, so that panel order equals page
// number. Page 1 is left to BuildNavigator; the others get a tree with its model, a filter bar
// above it, and on pages 0, 3 and 4 some further parts of their own.
void T_MainForm::BuildInputPages()
{
    const QStringList simulationColumns{QStringLiteral("Simulation"), QStringLiteral("Template"), QString(),
                                        QString()};
    QStringList databaseColumns{QStringLiteral("Parameter")};
    for (int c = 1; c < 12; ++c)
        databaseColumns << QString();
    for (int page = 0; page < kInputPageCount; ++page) {
        auto* panel = new QWidget(m_inputPages);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (page == 1) {
            // The templates are shown by category in the navigator.
            BuildNavigator(panel, layout);
            m_pagePanels[page] = panel;
            m_inputPages->addWidget(panel);
            // Skips the tree set-up, so this loop puts nothing into m_trees, m_models or
            // m_filterBars for page 1.
            continue;
        }
        // The model belongs to its view, which reads it while it is destroyed.
        // The outputs tree has one column and its own click and tick rules.
        auto* outputs = page == 2 ? new TOutputsTree(panel) : nullptr;
        m_trees[page] = outputs ? outputs : new TTreeView(panel);
        m_models[page] = new TTreeModel(page == 1   ? databaseColumns
                                        : outputs ? QStringList{QStringLiteral("Outputs")}
                                                  : simulationColumns,
                                        m_trees[page]);
        // Must come before the selection connection below, because a Qt view creates its selection
        // model when it is given a model.
        m_trees[page]->SetTreeModel(m_models[page]);
        // The project trees' sizes are those of a 96 pixels-per-inch screen.
        m_models[page]->SetScreenAdjustedFonts(page != 1);
        if (outputs)
            outputs->SetEmptyText(QString::fromLatin1(kOutputsWaitingHint));
        // The parameter report follows what is selected in an input tree,
        // and "What's This?" (Shift+F1) shows it for the selection.
        TTreeView* tree = m_trees[page];
        // The lambda holds the tree itself, not the page number, because the loop has moved on by
        // the time a selection changes.
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, tree] {
            if (m_program)
                m_program->RefreshDynamicHelp(SelectedObjects(*tree));
        });
        // WidgetShortcut limits the key to the tree that has the focus. With a wider context the
        // same key on several trees would be ambiguous, and Qt would then not send activated.
        auto* whatsThis = new QShortcut(QKeySequence::WhatsThis, tree, nullptr, nullptr, Qt::WidgetShortcut);
        connect(whatsThis, &QShortcut::activated, this, [this, tree] {
            if (m_program)
                m_program->ShowDynamicHelp(SelectedObjects(*tree));
        });
        m_trees[page]->setHeaderHidden(true);
        m_trees[page]->setColumnWidth(0, Scaled(this, page == 1 ? 220 : 280));
        // Starts at 1 because the first column has its own width above. A simulation tree gets 280
        // + 3 × 160 = 760 units before scaling, while the one-column outputs tree skips the loop.
        for (int column = 1; column < m_models[page]->columnCount(); ++column)
            m_trees[page]->setColumnWidth(column, Scaled(this, page == 1 ? 70 : 160));
        if (page != 1) {
            m_filterBars[page] = CreateFilterTool(kFilterColours[page], m_trees[page], panel);
            if (m_filterBars[page])
                layout->addWidget(m_filterBars[page]);
        }
        // The page's own parts are built while the layout holds just the filter bar, so what they
        // append lands between the bar and the tree. The tree already exists and has its model.
        if (page == 0)
            BuildSimulationsPage(panel, layout);
        if (page == 3)
            BuildSensitivityPage(panel, layout);
        if (page == 4)
            BuildBatchProcessPage(panel, layout);
        // The stretch of 1 gives the tree the height left over by the parts above it.
        layout->addWidget(m_trees[page], 1);
        // The bar can be null if its creation failed. As the context object it also ends the
        // connection when it is destroyed, so the lambda cannot run on a deleted bar.
        if (outputs && m_filterBars[page]) {
            TTreeFilterTool* bar = m_filterBars[page];
            connect(outputs, &TOutputsTree::TicksChanged, bar, [bar] { bar->UpdateCheckedCount(); });
        }
        m_pagePanels[page] = panel;
        m_inputPages->addWidget(panel);
    }
}

} // namespace qy
