/*
 * Edits one batch configuration and runs it. The manager's current configuration is the source:
 * RefreshView fills the head and both trees from it, and edits and ticks are written straight back
 * to it. The tree models show rows held in two containers, so a model is cleared before its rows
 * are deleted. RunBatchProcessClick both starts and stops a run. Reports come in through
 * SimulationFinished and RunFinished, which post them to the main thread, where m_running and
 * m_generation decide whether they still count.
 */
#include "batch/widgets/BatchProcessWizard.h"

#include "batch/BatchFormat.h"
#include "batch/BatchProcessManager.h"
#include "batch/BatchProcessObject.h"
#include "batch/BatchSelectionRows.h"
#include "batch/BatchWindowTexts.h"
#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/Tools.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "project/QuillabyProject.h"
#include "project/widgets/SimulationProxyRowDelegate.h"
#include "templates/SimulationObject.h"
#include "registry/ParameterRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include "core/widgets/DesktopOpen.h"
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qy {

namespace {

const QString kUnit = QStringLiteral("BatchProcessWizard");
const QString kClass = QStringLiteral("T_BatchProcessWizard");

// The trees' rows: folder rows show their count after their name, in white
// on the folders' colour; unticked outputs are grey.
class TBatchTreeModel : public TTreeModel
{
public:
    TBatchTreeModel(QObject* parent) : TTreeModel({QStringLiteral("Name")}, parent) {}

    // A row is tried as a simulation pointer first and as an output only if that fails. Whatever
    // is not answered here, the tick state for one, falls through to the base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(ObjectAt(index));
        auto* output = row ? nullptr : dynamic_cast<TBatchProcessTimeSeriesPointer*>(ObjectAt(index));
        try {
            // Folder rows take their own text, colours and bold font. Other roles leave the switch
            // and meet the general tests below, so a folder has no icon either.
            if (row && row->GetFolder()) {
                switch (role) {
                case Qt::DisplayRole:
                    return row->GetColumnText(0) + QStringLiteral("   ") + row->GetStaticText();
                case Qt::BackgroundRole:
                    return QColor(0x00, 0x80, 0xFF);
                case Qt::ForegroundRole:
                    return QColor(Qt::white);
                case Qt::FontRole: {
                    QFont f;
                    f.setBold(true);
                    return f;
                }
                default:
                    break;
                }
            }
            if (row && role == Qt::DisplayRole)
                return row->GetColumnText(0);
            if (output && role == Qt::ForegroundRole && output->GetCheckState() != kCheckStateChecked)
                return QColor(Qt::gray);
            // An empty value keeps the base model's icon and font off these rows. Folders have
            // already returned their bold font by this point.
            if ((row || output) && (role == Qt::DecorationRole || role == Qt::FontRole))
                return {};
        } catch (...) {
            return {}; // drawing never fails the window
        }
        return TTreeModel::data(index, role);
    }
};

// WA_StyledBackground asks Qt to paint the style sheet's background for this plain widget. The
// caller adds the panel to a layout or splitter.
QWidget* Panel(QWidget* parent, const QString& style)
{
    auto* panel = new QWidget(parent);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(style);
    return panel;
}

} // namespace

// The row containers must exist before Build, which hands them to the filter bars. The dialogs are
// kept as replaceable functions that the handlers call when needed, so they can be set after
// Build. EnableEditing comes last because it touches widgets that Build creates.
T_BatchProcessWizard::T_BatchProcessWizard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("_BatchProcessWizard"));
    setWindowTitle(QStringLiteral("Batch Processes"));
    // Both containers are made without a parent, so the destructor deletes them itself.
    m_simulationRows = new TDataContainerTreeObject(nullptr, QStringLiteral("Simulations"), QStringLiteral("Simulations"));
    m_outputRows =
        new TDataContainerTreeObject(nullptr, QStringLiteral("TimeSeriesOutputs"), QStringLiteral("TimeSeriesOutputs"));
    Build();
    // Only Ok is a yes; Cancel, or closing the box, makes RunBatchProcessClick return before it
    // has changed anything.
    Confirm = [this](const QString& text) {
        return QMessageBox::warning(this, QStringLiteral("Warning"), text, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
    ShowWarning = [this](const QString& text) { QMessageBox::warning(this, QStringLiteral("Warning"), text); };
    ShowError = [this](const QString& text) { QMessageBox::critical(this, QStringLiteral("Error"), text); };
    // The box has this window as its parent, but it is deleted at once so that boxes don't pile up
    // until the window closes.
    AskOpenFolder = [this](const QString& text) {
        QMessageBox* box = CreateCompletionBox(this, text);
        const bool yes = box->exec() == QMessageBox::Yes;
        delete box;
        return yes;
    };
    OpenFolder = [this](const QString& folder) { OpenOnDesktop(folder, this); };
    // Qt returns an empty string when the user cancels, and SelectPath takes that as "leave the
    // folder alone".
    ChooseFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Locate output path"), start);
    };
    EnableEditing(false);
    ShowRunButton();
}

T_BatchProcessWizard::~T_BatchProcessWizard()
{
    // The run is cancelled, which joins its workers, before the observer is taken away, so that no
    // worker is still reporting to this window while it is being destroyed.
    if (m_manager) {
        m_manager->Cancel();
        m_manager->SetObserver(nullptr);
        m_manager->OnCurrentChanged = nullptr;
    }
    // The rows go before the views that show them: each forgets its node first.
    m_simulationsModel->Clear();
    m_outputsModel->Clear();
    m_simulationRows->DeleteChildren();
    m_outputRows->DeleteChildren();
    // The views and models are child widgets and objects that Qt deletes after this body, so they
    // were still there to be cleared above.
    delete m_simulationRows;
    delete m_outputRows;
}

// Creates the widgets once and connects them; later calls only fill them. The order matters in the
// lower half: the delegate, the filter containers and the signal connections all use the trees and
// models that the two calls of half create.
void T_BatchProcessWizard::Build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The head.
    QWidget* head = Panel(this, QStringLiteral("background: white;"));
    head->setMinimumHeight(197);
    auto* grid = new QGridLayout(head);
    grid->setContentsMargins(10, 8, 10, 8);
    m_run = new QToolButton(head);
    m_run->setText(QStringLiteral("Run"));
    m_run->setToolTip(QStringLiteral("Run the batch process"));
    m_run->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_run->setIconSize(QSize(48, 48));
    m_run->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_run->setAutoRaise(true);
    m_run->setMinimumSize(80, 80);
    m_stop = new QToolButton(head);
    m_stop->setText(QStringLiteral("STOP!!!"));
    m_stop->setStyleSheet(QStringLiteral("QToolButton { color: white; background: red; font-weight: bold; "
                                         "font-size: 14pt; padding: 8px; }"));
    m_stop->setMinimumSize(80, 80);
    m_stop->hide();
    // Both buttons lead to the same slot, which tells a start from a stop by m_running and not by
    // the button pressed. Only one of the two is shown at a time.
    connect(m_run, &QToolButton::clicked, this, &T_BatchProcessWizard::RunBatchProcessClick);
    connect(m_stop, &QToolButton::clicked, this, &T_BatchProcessWizard::RunBatchProcessClick);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_run);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 0, 5, 1);

    m_name = new QLabel(QStringLiteral("Batch Process Name"), head);
    QFont nameFont = m_name->font();
    nameFont.setPointSize(nameFont.pointSize() + 4);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_name->setStyleSheet(QStringLiteral("color: #0080ff;"));
    grid->addWidget(m_name, 0, 1, 1, 3);
    m_timeStamp = new QLabel(head);
    m_timeStamp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_timeStamp, 0, 4);

    grid->addWidget(new QLabel(QStringLiteral("Format:"), head), 1, 1);
    m_format = new QComboBox(head);
    m_format->addItems(BatchFormatCaptions());
    m_format->setMaxVisibleItems(18);
    // An index of -1 means that no listed format is selected and must not be stored. RefreshView
    // and ClearView also block the box's signals, so this handler answers the user's choice and
    // not the window's own filling.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int index) {
        TBatchProcessObject* configuration = GetBatchProcess();
        if (!configuration || m_simulationsUpdating || index < 0)
            return;
        configuration->SetFormatIndex(index);
        UpdateFormatNotes();
    });
    grid->addWidget(m_format, 1, 2, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Output path:"), head), 2, 1);
    m_path = new QLineEdit(head);
    // Qt emits textEdited for typing but not for setText, so showing a configuration's folder
    // doesn't write it back. For the same reason SelectPath has to store the folder itself.
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (TBatchProcessObject* configuration = GetBatchProcess())
            configuration->SetOutputFolder(text);
    });
    grid->addWidget(m_path, 2, 2);
    auto* pathButtons = new QHBoxLayout;
    m_changePath = new QToolButton(head);
    m_changePath->setText(QStringLiteral("Change Path"));
    connect(m_changePath, &QToolButton::clicked, this, &T_BatchProcessWizard::SelectPath);
    m_explorePath = new QToolButton(head);
    m_explorePath->setText(QStringLiteral("Explore Path"));
    connect(m_explorePath, &QToolButton::clicked, this, &T_BatchProcessWizard::ExplorePath);
    m_help = new QToolButton(head);
    m_help->setObjectName(QStringLiteral("bHelp"));
    m_help->setAutoRaise(true);
    m_help->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    m_help->setToolTip(QStringLiteral("Help me!!!"));
    m_help->setStatusTip(QStringLiteral("Click this button to get help for this analysis."));
    // With no ShowHelp function set, the click does nothing.
    connect(m_help, &QToolButton::clicked, this, [this] {
        if (ShowHelp)
            ShowHelp(5493);
    });
    pathButtons->addWidget(m_changePath);
    pathButtons->addWidget(m_explorePath);
    pathButtons->addWidget(m_help);
    grid->addLayout(pathButtons, 2, 3);

    m_summary = new QCheckBox(QStringLiteral("Create output summary file to accompany batch outputs."), head);
    // Qt emits toggled for setChecked too, which is why RefreshView blocks this box's signals
    // while it shows the stored value.
    connect(m_summary, &QCheckBox::toggled, this, [this](bool on) {
        if (TBatchProcessObject* configuration = GetBatchProcess(); configuration && !m_simulationsUpdating)
            configuration->SetIncludeSummaryFile(on);
    });
    grid->addWidget(m_summary, 3, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("Notes:"), head), 1, 4);
    m_notes = new QPlainTextEdit(head);
    m_notes->setReadOnly(true);
    m_notes->setFrameShape(QFrame::NoFrame);
    m_notes->setStyleSheet(QStringLiteral("background: white;"));
    grid->addWidget(m_notes, 2, 4, 3, 1);

    m_progress = new QProgressBar(head);
    // The range makes the bar's value a percentage, which is what SimulationFinished works out.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progressText = new QLabel(head);
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_progressText, 1);
    progress->addWidget(m_progress, 1);
    grid->addLayout(progress, 4, 1, 1, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(4, 2);
    layout->addWidget(head);

    // The two halves.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // Builds one half of the splitter and hands its parts back through the reference parameters,
    // so both halves stay alike. The colour is used for the border and the caption, for example
    // 0x80, 0x80, 0xFF as "#8080ff".
    auto half = [&](const QString& caption, const QColor& colour, TTreeView*& tree, TTreeModel*& model,
                    TTreeFilterTool*& bar, QPushButton*& clear, QPushButton*& all) {
        // The style names the object "back", set on the next line, so that the border is drawn
        // round the panel alone and is not inherited by the widgets inside it.
        QWidget* back = Panel(splitter, QStringLiteral("QWidget#back { border: 2px solid %1; }").arg(colour.name()));
        back->setObjectName(QStringLiteral("back"));
        auto* v = new QVBoxLayout(back);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(0);
        auto* label = new QLabel(caption, back);
        label->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; padding: 4px;")
                                 .arg(colour.name()));
        v->addWidget(label);
        tree = new TTreeView(back);
        model = new TBatchTreeModel(tree);
        tree->SetTreeModel(model);
        tree->setHeaderHidden(true);
        tree->header()->setStretchLastSection(true);
        tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // A half may end up without a bar, so code that uses m_simulationsBar or m_outputsBar
        // tests it for null first. The rebuild methods then connect the rows to the tree
        // themselves.
        try {
            bar = new TTreeFilterTool(back);
            bar->SetColor(0xFF8080);
            bar->SetCaption(QString());
            bar->SetTree(tree);
            v->addWidget(bar);
        } catch (...) {
            bar = nullptr; // the half works without its bar
        }
        v->addWidget(tree, 1);
        auto* foot = new QHBoxLayout;
        clear = new QPushButton(QStringLiteral("Clear"), back);
        all = new QPushButton(QStringLiteral("Select All"), back);
        foot->addStretch();
        foot->addWidget(clear);
        foot->addWidget(all);
        v->addLayout(foot);
        splitter->addWidget(back);
    };
    half(QStringLiteral("Available Simulations"), QColor(0x80, 0x80, 0xFF), m_simulationsTree, m_simulationsModel,
         m_simulationsBar, m_clearSimulations, m_selectAllSimulations);
    half(QStringLiteral("Available Time-series Outputs"), QColor(0x00, 0x80, 0xFF), m_outputsTree, m_outputsModel,
         m_outputsBar, m_clearOutputs, m_selectAllOutputs);
    // Each simulation shows its own row, in the colours of its tick here.
    m_simulationsTree->setItemDelegate(new TSimulationProxyRowDelegate(
        m_simulationsTree, [model = m_simulationsModel](const QModelIndex& index) -> std::optional<TProxyRow> {
            // Rows that are not simulation pointers, and those that hold no simulation, such as
            // folders, give nullopt, so a proxy is described only where there is a simulation to
            // describe.
            auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(model->ObjectAt(index));
            if (!row || !row->GetSimulation())
                return std::nullopt;
            TProxyRow proxy;
            proxy.simulation = row->GetSimulation();
            // Only a ready simulation gets a tick box, which matches SimulationsTicked, where a
            // folder's tick skips the simulations that are not ready.
            proxy.state.hasCheckBox = row->IsReadySimulation();
            proxy.state.ticked = row->GetCheckState() == kCheckStateChecked;
            proxy.state.belowTopLevel = index.parent().isValid();
            proxy.state.simulationModified = proxy.simulation->GetModified();
            return proxy;
        }));
    m_outputsTree->setStatusTip(
        QStringLiteral("Double-Click (or shift-click) to select all time-series with this name (and de-select "
                       "everything else). Ctrl-click to do this without de-selecting other time-series."));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // The bars keep these containers for the window's whole life. The rebuild methods change only
    // the rows inside them, so the containers are registered just once.
    if (m_simulationsBar)
        m_simulationsBar->Filter().AddDataContainer(m_simulationRows);
    if (m_outputsBar)
        m_outputsBar->Filter().AddDataContainer(m_outputRows);

    // The model reports many kinds of change, and only those that name the tick role count as
    // ticks. The index is passed on because a folder's tick and a simulation's tick are handled
    // differently.
    connect(m_simulationsModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::CheckStateRole))
                    SimulationsTicked(from);
            });
    // No index is needed here: OutputsTicked reads the whole selection again from the model.
    connect(m_outputsModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::CheckStateRole))
                    OutputsTicked();
            });
    // A click on a row's caption ticks or unticks it, as a click on its box does.
    for (TTreeView* tree : {m_simulationsTree, m_outputsTree})
        tree->viewport()->installEventFilter(this);
    // The first argument picks the tree, true for simulations, and the second says whether to tick
    // or untick.
    connect(m_clearSimulations, &QPushButton::clicked, this, [this] { SelectAll(true, false); });
    connect(m_selectAllSimulations, &QPushButton::clicked, this, [this] { SelectAll(true, true); });
    connect(m_clearOutputs, &QPushButton::clicked, this, [this] { SelectAll(false, false); });
    connect(m_selectAllOutputs, &QPushButton::clicked, this, [this] { SelectAll(false, true); });
}

// Watches the viewports of both trees, because mouse presses arrive there and not at the tree
// itself. The event is passed on afterwards, so the tree still handles the press in its usual way.
bool T_BatchProcessWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        TTreeView* tree = watched == m_simulationsTree->viewport() ? m_simulationsTree
                          : watched == m_outputsTree->viewport()   ? m_outputsTree
                                                                   : nullptr;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Presses with Ctrl, Shift or another modifier are left to the tree. A disabled tree, as
        // during a run, is not toggled. The second press of a double-click comes as another event
        // type, so a double-click toggles the row once.
        if (tree && mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier && tree->isEnabled())
            ToggleRowUnder(*tree, mouse->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void T_BatchProcessWizard::ToggleRowUnder(TTreeView& tree, const QPoint& point)
{
    try {
        const QModelIndex index = tree.indexAt(point);
        // Not on the row's box (the tree ticks that itself) nor left of it, on the expand button.
        if (!index.isValid() || tree.HitTest(point).onCheckBox || point.x() < tree.visualRect(index).left())
            return;
        // Rows without a tick box have nothing to toggle.
        if (!index.flags().testFlag(Qt::ItemIsUserCheckable))
            return;
        // Only a fully ticked row counts as ticked, so a partly ticked one becomes ticked on the
        // first click. The change goes through the model, so it reaches the same dataChanged
        // handlers as a click on the box.
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        tree.model()->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    } catch (...) {
        // the mouse never fails the window
    }
}

// The caller runs the box and deletes it. Yes is the default, so pressing Enter opens the folder.
QMessageBox* T_BatchProcessWizard::CreateCompletionBox(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Information"), text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    return box;
}

// The old manager is detached first, so that it can't go on calling this window after the switch.
// Null is allowed: the refresh at the end then empties the view and locks it.
void T_BatchProcessWizard::SetManager(TBatchProcessManager* manager)
{
    if (m_manager) {
        m_manager->SetObserver(nullptr);
        m_manager->OnCurrentChanged = nullptr;
    }
    m_manager = manager;
    if (m_manager) {
        m_manager->SetObserver(this);
        m_manager->SetYieldToWindow(true);
        // This is how the view follows the manager: whoever changes the current configuration,
        // this window or other code, the view is filled again from here.
        m_manager->OnCurrentChanged = [this] { RefreshView(); };
    }
    RefreshView();
}

// Only tells the manager. The view is not refreshed here but through OnCurrentChanged.
void T_BatchProcessWizard::SetCurrentBatchProcess(TBatchProcessObject* configuration)
{
    if (m_manager)
        m_manager->SetCurrentBatchProcess(configuration);
}

// The window keeps no configuration of its own to edit. It asks the manager each time, and the
// result is null when there is no manager or nothing is current, so callers test it.
TBatchProcessObject* T_BatchProcessWizard::GetBatchProcess() const
{
    return m_manager ? m_manager->GetCurrentBatchProcess() : nullptr;
}

// Locks what would change the configuration. Run, STOP, Explore Path and Help are not in the list,
// as STOP has to work while the rest is locked.
void T_BatchProcessWizard::EnableEditing(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_simulationsTree, m_outputsTree, m_format, m_path,
                                                      m_summary, m_changePath, m_clearSimulations,
                                                      m_selectAllSimulations, m_clearOutputs, m_selectAllOutputs})
        w->setEnabled(on);
}

void T_BatchProcessWizard::ClearView()
{
    // The models let go of their nodes before the rows behind them are deleted; the other way
    // round, a view could reach a deleted row.
    m_simulationsModel->Clear();
    m_outputsModel->Clear();
    m_simulationRows->DeleteChildren();
    m_outputRows->DeleteChildren();
    const QSignalBlocker block(m_format);
    m_format->setCurrentIndex(-1);
    m_path->clear();
}

void T_BatchProcessWizard::RefreshView()
{
    TBatchProcessObject* configuration = GetBatchProcess();
    if (!configuration) {
        ClearView();
        EnableEditing(false);
        UpdateTimeStampLabel();
        UpdateProgress();
        return;
    }
    // Editing stays locked while a run is going, even when the user moves to another configuration
    // meanwhile.
    EnableEditing(!m_running);
    RebuildSimulationsTree();
    RebuildOutputsTree();
    {
        const QSignalBlocker blockFormat(m_format);
        const QSignalBlocker blockSummary(m_summary);
        const int index = configuration->GetFormatIndex();
        // A stored index outside the listed formats is shown as no selection. As the signals are
        // blocked, the configuration keeps its own index and is not changed by being looked at.
        m_format->setCurrentIndex(index >= 0 && index < kBatchListedFormatCount ? index : -1);
        m_summary->setChecked(configuration->GetIncludeSummaryFile());
    }
    UpdateFormatNotes();
    m_name->setText(configuration->GetColumnText(0));
    m_path->setText(configuration->GetOutputFolder());
    UpdateTimeStampLabel();
    UpdateProgress();
}

// Makes the simulation rows anew from the project's folder, ticks those the configuration has
// stored, and connects them to the tree. Without a project it returns and leaves the tree as it
// is.
void T_BatchProcessWizard::RebuildSimulationsTree()
{
    TBatchProcessObject* configuration = GetBatchProcess();
    TQuillabyProject* project = configuration ? configuration->GetProject() : nullptr;
    if (!project)
        return;
    // While the flag is set, SimulationsTicked returns at once. Otherwise the ticks applied below
    // could be taken for the user's, and a half-built tree stored as the selection.
    m_simulationsUpdating = true;
    m_simulationsModel->Clear();
    BuildSimulationPointers(*m_simulationRows, project->GetSimulationsFolder());
    ApplySimulationSelection(*m_simulationRows, configuration->GetSimulationIds());
    // The bar connects the rows itself, so that its filter decides which ones show. Without a bar
    // each top row is connected here with no filter text, and its counts are thrown away.
    if (m_simulationsBar) {
        m_simulationsBar->ConnectTreeObjects();
        m_simulationsBar->UpdateCheckedCount();
    } else {
        for (TCustomTreeObject* row : m_simulationRows->GetChildList()) {
            TFilterCounts counts;
            row->ConnectFilteredToTree(m_simulationsModel, QString(), counts);
        }
    }
    m_simulationsUpdating = false;
}

// Works as RebuildSimulationsTree does, but the rows come from the registry's time-series outputs
// and the ticks from the stored output codes. The flag keeps OutputsTicked from storing anything
// meanwhile.
void T_BatchProcessWizard::RebuildOutputsTree()
{
    TBatchProcessObject* configuration = GetBatchProcess();
    if (!configuration || !configuration->GetRegistry())
        return;
    m_outputsUpdating = true;
    m_outputsModel->Clear();
    BuildOutputPointers(*m_outputRows, configuration->GetRegistry()->GetTimeSeriesOutputs());
    ApplyOutputSelection(*m_outputRows, configuration->GetOutputCodes());
    if (m_outputsBar) {
        m_outputsBar->ConnectTreeObjects();
        m_outputsBar->UpdateCheckedCount();
    } else {
        for (TCustomTreeObject* row : m_outputRows->GetChildList()) {
            TFilterCounts counts;
            row->ConnectFilteredToTree(m_outputsModel, QString(), counts);
        }
    }
    m_outputsUpdating = false;
}

// The notes are emptied first, so they stay blank when there is no configuration.
void T_BatchProcessWizard::UpdateFormatNotes()
{
    m_notes->clear();
    if (TBatchProcessObject* configuration = GetBatchProcess())
        m_notes->setPlainText(BatchFormatNotes(configuration->GetFormatIndex()).join(QLatin1Char('\n')));
}

void T_BatchProcessWizard::UpdateTimeStampLabel()
{
    TBatchProcessObject* configuration = GetBatchProcess();
    m_timeStamp->setText(configuration ? BatchTimeStampText(configuration->GetTimestamp()) : QString());
}

// The progress is stored even when another configuration is on screen, so it is there to show when
// the user comes back to the one that ran.
void T_BatchProcessWizard::ShowRunProgress(int value, const QString& text)
{
    m_runProgress = {value, text};
    UpdateProgress();
}

void T_BatchProcessWizard::UpdateProgress()
{
    // Only the configuration that ran shows its run; any other an empty bar.
    const bool ran = GetBatchProcess() && GetBatchProcess() == m_runConfiguration;
    m_progress->setValue(ran ? m_runProgress.value : 0);
    m_progressText->setText(ran ? m_runProgress.text : QString());
}

// Brings folders and their simulations into step after a tick, then stores the selection in the
// configuration. It does nothing during a run, or while the window itself is changing the ticks.
void T_BatchProcessWizard::SimulationsTicked(const QModelIndex& index)
{
    TBatchProcessObject* configuration = GetBatchProcess();
    if (!configuration || m_simulationsUpdating || m_running)
        return;
    try {
        // Ticking the children below changes the model again and would call this method once more
        // for each of them; the flag makes those calls return.
        m_simulationsUpdating = true;
        // A folder's tick goes to its ready simulations; a simulation's tick
        // updates its folder.
        if (auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(m_simulationsModel->ObjectAt(index))) {
            if (row->GetFolder()) {
                // Anything other than a full tick on the folder is passed down as unticked, so the
                // children never get a partial state.
                const int state = row->GetCheckState() == kCheckStateChecked ? kCheckStateChecked
                                                                              : kCheckStateUnchecked;
                for (TCustomTreeObject* child : row->GetChildList())
                    if (auto* inner = dynamic_cast<TBatchProcessSimulationPointer*>(child);
                        inner && inner->IsReadySimulation() && inner->IsConnected())
                        inner->SetCheckState(state);
                // The folder's state is worked out again from its children, because not all of
                // them may have followed. If a filter hides two of five ready simulations, only
                // the three connected ones change.
                row->UpdateFolderState();
            } else if (auto* folder = dynamic_cast<TBatchProcessSimulationPointer*>(row->GetParent())) {
                folder->UpdateFolderState();
            }
        }
        // The stored ids are read from the whole model and not patched for one row, so a folder's
        // tick and a single tick are stored in the same way.
        configuration->SetSimulationIds(StoreSimulationSelection(*m_simulationsModel));
        // Cleared before the bar and OnSelectionChanged are called, so that a tick made from the
        // callback is handled as usual.
        m_simulationsUpdating = false;
        if (m_simulationsBar)
            m_simulationsBar->UpdateCheckedCount();
        if (OnSelectionChanged)
            OnSelectionChanged();
    } catch (...) {
        // Without this reset, one failure would leave the flag set and later ticks would be
        // ignored.
        m_simulationsUpdating = false;
        ReportError(kUnit, kClass, QStringLiteral("TreeChecked"),
                    QStringLiteral("There was an on the tree TreeChecked event."));
    }
}

// Unlike SimulationsTicked it passes no ticks on to other rows, so it doesn't set the updating
// flag and only tests it.
void T_BatchProcessWizard::OutputsTicked()
{
    TBatchProcessObject* configuration = GetBatchProcess();
    if (!configuration || m_outputsUpdating || m_running)
        return;
    try {
        configuration->SetOutputCodes(StoreOutputSelection(*m_outputsModel));
        if (m_outputsBar)
            m_outputsBar->UpdateCheckedCount();
        if (OnSelectionChanged)
            OnSelectionChanged();
    } catch (...) {
        ReportError(kUnit, kClass, QStringLiteral("TreeChecked"),
                    QStringLiteral("There was an on the tree TreeChecked event."));
    }
}

// Serves the Clear and Select All buttons of both trees. The selection is stored once at the end
// instead of once for each row.
void T_BatchProcessWizard::SelectAll(bool simulations, bool check)
{
    TBatchProcessObject* configuration = GetBatchProcess();
    if (!configuration || m_running)
        return;
    // A reference, so that setting and clearing it below acts on the flag of the chosen tree.
    // While it is set, that tree's tick handler stays quiet.
    bool& updating = simulations ? m_simulationsUpdating : m_outputsUpdating;
    updating = true;
    // The list starts as the stored selection, is changed along with the rows, and then goes back
    // to the configuration.
    QStringList list = simulations ? configuration->GetSimulationIds() : configuration->GetOutputCodes();
    TTreeModel& model = simulations ? *m_simulationsModel : *m_outputsModel;
    if (check)
        CheckAllRows(model, list);
    else
        UncheckAllRows(model, list);
    if (simulations)
        configuration->SetSimulationIds(list);
    else
        configuration->SetOutputCodes(list);
    updating = false;
    if (TTreeFilterTool* bar = simulations ? m_simulationsBar : m_outputsBar)
        bar->UpdateCheckedCount();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

void T_BatchProcessWizard::SelectPath()
{
    TBatchProcessObject* configuration = GetBatchProcess();
    if (!configuration || !ChooseFolder)
        return;
    // The folder the configuration writes to, as the run resolves it.
    const QString start = configuration->GetOutputFolderPath();
    const QString chosen = ChooseFolder(start);
    if (chosen.isEmpty())
        return;
    // Qt gives the folder with forward slashes. On Windows C:/data/out becomes C:\data\out, both
    // on screen and in the configuration.
    const QString folder = QDir::toNativeSeparators(chosen);
    m_path->setText(folder);
    configuration->SetOutputFolder(folder);
}

void T_BatchProcessWizard::ExplorePath()
{
    TBatchProcessObject* configuration = GetBatchProcess();
    if (!configuration) {
        ShowWarning(QStringLiteral("Sorry... No batch object selected to run."));
        return;
    }
    // The path as shown, resolved as the run resolves it: the desktop is
    // handed an absolute folder.
    TQuillabyProject* project = configuration->GetProject();
    // The text field is read, not the stored folder. Without a project a relative path is taken
    // from the program's current directory: "out" under /work becomes /work/out.
    const QString folder = project ? project->ResolveProjectPath(m_path->text())
                                   : QDir::cleanPath(QDir(m_path->text()).absolutePath());
    if (OpenFolder)
        OpenFolder(folder);
}

void T_BatchProcessWizard::ShowRunButton()
{
    m_run->show();
    m_stop->hide();
}

// The flag is set before OnRunStateChanged is called, so the callback sees the new state. When a
// run ends, editing is unlocked only if there is a configuration to edit.
void T_BatchProcessWizard::SetRunning(bool running)
{
    m_running = running;
    EnableEditing(!running && GetBatchProcess());
    if (OnRunStateChanged)
        OnRunStateChanged(running);
}

// Does one of two things. During a run it stops the run and reports how far it got. Otherwise it
// asks about large files if the format calls for it, notes what the end report will need, and
// starts the run.
void T_BatchProcessWizard::RunBatchProcessClick()
{
    TBatchProcessObject* configuration = GetBatchProcess();
    if (!configuration || !m_manager) {
        ShowWarning(QStringLiteral("Sorry... No batch object selected to run."));
        return;
    }
    if (m_running) {
        // STOP: the workers end their simulations in progress unwritten; the
        // files already finished stay whole and the run's temporaries go.
        // A run that has just completed is not stopped: its end is on its way.
        TBatchRun* run = m_manager->GetRun();
        if (run && run->IsFinished())
            return;
        m_manager->Cancel(); // stops and joins the workers
        // Read after Cancel has joined the workers, so the count can no longer rise. This needs
        // the manager to keep the run object after a cancel.
        const int finished = run ? run->GetFinishedCount() : 0;
        ShowRunButton();
        // The run is marked as over before the message box opens. The box runs its own event loop,
        // and reports still queued from the workers may be delivered there; they find m_running
        // false and are dropped.
        SetRunning(false);
        ShowRunProgress(m_runProgress.value, QStringLiteral("Stopped: %1 of %2 simulations finished.").arg(finished).arg(m_total));
        ShowError(BatchCancelledText(finished, m_total));
        return;
    }
    // Asked before anything is changed, so a refusal needs no undoing.
    if (BatchNeedsLargeFileWarning(configuration->GetFormat()) && !Confirm(BatchLargeFileWarningText()))
        return;
    setCursor(Qt::WaitCursor);
    m_run->hide();
    m_stop->show();
    // Set before the first ShowRunProgress, because UpdateProgress shows a run only for this
    // configuration.
    m_runConfiguration = configuration;
    ShowRunProgress(0, QStringLiteral("Initialising Batch Files"));
    // The start time and folder are noted now, since the configuration may be edited or swapped
    // before the end report uses them.
    m_started = QDateTime::currentDateTime();
    m_runFolder = configuration->GetOutputFolder();
    m_runFolderPath = configuration->GetOutputFolderPath();
    // The reports still queued from an earlier run are dropped: its workers
    // have all ended before this one's start.
    m_generation.fetch_add(1);
    // The flag is set directly and not through SetRunning, so the window is locked and
    // OnRunStateChanged called only once the run is known to be still going.
    m_running = true; // a run with nothing to do finishes inside the call
    const bool started = m_manager->RunBatchProcess(configuration);
    if (started) {
        // The time stamp is the start of the run, and it is written only when the run did start.
        configuration->SetTimestamp(QDateTimeToDateTime(m_started));
        UpdateTimeStampLabel();
        if (OnRunStarted)
            OnRunStarted();
        // The unready simulations are added to the selected count: 8 and 2 give a total of 10,
        // which is also the total in the text shown after STOP.
        m_total = configuration->GetSelectedSimulationCount() +
                  static_cast<int>(configuration->GetUnreadySimulations().size());
        // A run that is already finished is not locked here. Its end report is queued, and
        // FinishRun will put the buttons back.
        if (m_manager->GetRun() && !m_manager->GetRun()->IsFinished()) {
            ShowRunProgress(0, QStringLiteral("Running %1 simulations").arg(m_total));
            SetRunning(true);
        }
    } else {
        // Editing was never locked on this path, so clearing the flag and restoring the button and
        // the bar is enough. An empty error text means that no box is shown.
        m_running = false;
        ShowRunButton();
        ShowRunProgress(0, QString());
        if (!m_manager->GetLastError().isEmpty())
            ShowError(m_manager->GetLastError());
    }
    unsetCursor();
}

// May be called on a worker's thread, so it touches no widgets: it reads the atomic generation and
// posts copies of its values to the main thread.
void T_BatchProcessWizard::SimulationFinished(int finished, int total, const QString& name, bool ok,
                                              const QString&)
{
    const int generation = m_generation.load();
    m_mainThread.Post([this, generation, finished, total, name, ok] {
        // A report counts only for the run it came from. If it was posted under generation 4 and a
        // new run has made it 5, it is dropped, as it is after STOP.
        if (!m_running || generation != m_generation.load())
            return;
        // Whole-number percentage: 1 of 3 gives 33 and 3 of 3 gives 100. A total of zero gives 100
        // instead of dividing by zero. The simulation's name goes in with the last arg call, so a
        // percent sign in it is not taken for a placeholder.
        ShowRunProgress(total > 0 ? finished * 100 / total : 100,
                        QStringLiteral("%1 of %2 simulations finished%3")
                            .arg(finished)
                            .arg(total)
                            .arg(ok ? QString() : QStringLiteral(" (%1 failed)").arg(name)));
    });
}

void T_BatchProcessWizard::RunFinished(bool completed, const QString& message)
{
    // Taken when the run reports its end and not when the main thread gets to it, so time spent
    // waiting in the queue isn't counted in the run's length.
    const QDateTime end = QDateTime::currentDateTime();
    const int generation = m_generation.load();
    m_mainThread.Post([this, generation, completed, message, end] {
        if (generation == m_generation.load())
            FinishRun(completed, message, end);
    });
}

// The last step of a run that was not stopped, on the main thread. The window is put back in order
// before any box opens, so it can be used again, and a second report would find m_running false.
// The length reported is the time from m_started to end in seconds.
void T_BatchProcessWizard::FinishRun(bool completed, const QString& message, const QDateTime& end)
{
    if (!m_running)
        return; // stopped meanwhile: STOP has said what became of the run
    if (m_manager)
        m_manager->WaitForRun(); // the workers have ended their loops: joining takes no time
    ShowRunButton();
    SetRunning(false);
    // The bar goes to 100 even when the run failed; the message beside it tells how it ended.
    ShowRunProgress(100, message);
    unsetCursor();
    if (!completed) {
        // The failures come from the manager's run, which is still there after the wait. They are
        // added below the message, one to a line, and with none the message stands alone. The
        // question about opening the folder is then skipped.
        const QStringList failures = m_manager && m_manager->GetRun() ? m_manager->GetRun()->GetFailures() : QStringList();
        ShowError(failures.isEmpty() ? message : message + QStringLiteral("\n") + failures.join(QLatin1Char('\n')));
        return;
    }
    // The folder of the configuration that ran (another may have been chosen meanwhile).
    if (AskOpenFolder && AskOpenFolder(BatchCompletionReportText(m_started.secsTo(end), QDir::toNativeSeparators(m_runFolderPath))) && OpenFolder)
        OpenFolder(m_runFolderPath);
}

} // namespace qy
