/*
 * Shows a modal form in which the user picks an objective function, a simulation, parameters with
 * ranges, and outputs, and writes the choice into an analysis object. Callbacks, setup record and
 * objective names must be set before the first show, because Open() then fills the lists and
 * restores the earlier choice once. List entries carry an index into m_candidates or m_outputs, so
 * lists and vectors are refilled together. RunClick() checks the result of Choice(), applies it
 * and closes; both running and cancelling store the form in the setup record. While m_restoring is
 * set, the change handlers hold back.
 */
#include "sensitivity/widgets/SensitivitySetupDialog.h"

#include "core/IniFile.h"
#include "core/Toolbox.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/SensitivitySetupConfig.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qy {

namespace {

// Item data role with the entry's position in m_candidates or m_outputs. It travels with the entry
// from list to list, so an entry is still identified after reordering or when two have the same
// text.
constexpr int kIndexRole = Qt::UserRole + 1;

QToolButton* MoveButton(QWidget* parent, Qt::ArrowType arrow, bool all, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // A tool button shows only its arrow by default, so the text needs the beside-icon style to
    // appear.
    if (all)
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon), button->setText(QStringLiteral("All"));
    return button;
}

void StyleTypeButton(QRadioButton* button, bool on)
{
    button->setStyleSheet(on ? QStringLiteral("QRadioButton { background: rgb(0,128,255); color: white; padding: 3px; }")
                             : QStringLiteral("QRadioButton { background: white; color: black; padding: 3px; }"));
}

} // namespace

// ---- TSetupListBox ------------------------------------------------------------------------------

TSetupListBox::TSetupListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A drag takes the entry out of the source list; a copy would let the same parameter be
    // selected twice.
    setDefaultDropAction(Qt::MoveAction);
}

// Allows drags from this list and its partner only. An entry from the other pair would bring an
// index into the wrong vector, and a drag from another application has a null source, which
// matches neither.
bool TSetupListBox::Accepts(QObject* source) const
{
    return source == this || (m_partner && source == m_partner);
}

void TSetupListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (Accepts(event->source()))
        QListWidget::dragEnterEvent(event);
    else
        event->ignore();
}

void TSetupListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (Accepts(event->source()))
        QListWidget::dragMoveEvent(event);
    else
        event->ignore();
}

void TSetupListBox::dropEvent(QDropEvent* event)
{
    if (!Accepts(event->source())) {
        event->ignore();
        return;
    }
    if (event->source() == this) {
        // A move within the list reorders it.
        setDragDropMode(QAbstractItemView::InternalMove);
        QListWidget::dropEvent(event);
        // Left in InternalMove, the list would no longer take entries dragged over from its
        // partner.
        setDragDropMode(QAbstractItemView::DragDrop);
    } else {
        QListWidget::dropEvent(event);
    }
    // Comes after the base class has inserted the entries, so a listener finds them in this list.
    // A refused drop returns earlier and emits nothing.
    emit Dropped();
}

// ---- T_SensitivityAnalysisSetupDialog -----------------------------------------------------------

T_SensitivityAnalysisSetupDialog::T_SensitivityAnalysisSetupDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Create new parameter analysis..."));
    setModal(true);
    // Default display for the problem text that RunClick() reports.
    ShowWarning = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok); };
    // Must come first: the two calls below use the widgets it creates.
    BuildForm();
    UpdateRangeFields();
    SetCombined(true);
}

T_SensitivityAnalysisSetupDialog::~T_SensitivityAnalysisSetupDialog()
{
    // The title bar outlives this part of the dialog and still sends events.
    if (m_titleBar)
        m_titleBar->removeEventFilter(this);
}

// Creates the widgets and their connections once, without any data; Open() fills them on the first
// show.
void T_SensitivityAnalysisSetupDialog::BuildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 6);

    // Title bar: dragging it moves the dialog.
    auto* title = new QLabel(QStringLiteral("Sensitivity Analysis Designer"), this);
    title->setObjectName(QStringLiteral("Label11"));
    title->setStyleSheet(QStringLiteral("QLabel { background: rgb(0,128,255); color: white; font-weight: bold; "
                                        "padding: 6px; }"));
    // A plain label has no drag behaviour of its own, so its mouse events are handled in
    // eventFilter().
    title->installEventFilter(this);
    m_titleBar = title;
    root->addWidget(title);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(6, 0, 6, 0);
    auto* open = new QToolButton(this);
    open->setText(QStringLiteral("Open Existing File"));
    open->setEnabled(false);
    open->setToolTip(QStringLiteral("Saved parameter analyses cannot be opened here yet."));
    bRunSensitivityAnalysis = new QToolButton(this);
    bRunSensitivityAnalysis->setText(QStringLiteral("Run Sensitivity Analysis"));
    bCancel = new QToolButton(this);
    bCancel->setText(QStringLiteral("Cancel"));
    toolbar->addWidget(open);
    toolbar->addWidget(bRunSensitivityAnalysis);
    toolbar->addWidget(bCancel);
    toolbar->addStretch();
    root->addLayout(toolbar);
    connect(bRunSensitivityAnalysis, &QToolButton::clicked, this, [this] { RunClick(); });
    connect(bCancel, &QToolButton::clicked, this, [this] { CancelClick(); });

    auto* body = new QGridLayout;
    body->setContentsMargins(6, 0, 6, 0);
    root->addLayout(body);

    // Left column: objective, simulation, type.
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Outputs/Object-function"), this));
    ObjectiveFunctionDropDown = new QComboBox(this);
    left->addWidget(ObjectiveFunctionDropDown);
    left->addWidget(new QLabel(QStringLiteral("Simulation Record"), this));
    SimulationsDropDownBox = new QComboBox(this);
    SimulationsDropDownBox->setMinimumWidth(220);
    left->addWidget(SimulationsDropDownBox);
    left->addWidget(new QLabel(QStringLiteral("Type of Analysis"), this));
    left->addWidget(new QLabel(QStringLiteral("Parameter Interactions"), this));
    rbSingleMultiParameterAnalysis = new QRadioButton(QStringLiteral("Analyse combined effects"), this);
    rbMultiUnitParameterAnalyses = new QRadioButton(QStringLiteral("Analyse Individually"), this);
    left->addWidget(rbSingleMultiParameterAnalysis);
    left->addWidget(rbMultiUnitParameterAnalyses);
    left->addStretch();
    body->addLayout(left, 0, 0, 2, 1);
    // currentIndexChanged also fires when code changes the index, which is why Open() sets
    // m_restoring and FillSimulations() blocks signals.
    connect(ObjectiveFunctionDropDown, &QComboBox::currentIndexChanged, this, [this] { ObjectiveChanged(); });
    connect(SimulationsDropDownBox, &QComboBox::currentIndexChanged, this, [this] { SimulationChanged(); });
    // clicked fires for the user's clicks but not for setChecked(), so SetCombined() can set the
    // buttons without being called again.
    connect(rbSingleMultiParameterAnalysis, &QRadioButton::clicked, this, [this] { SetCombined(true); });
    connect(rbMultiUnitParameterAnalyses, &QRadioButton::clicked, this, [this] { SetCombined(false); });

    // Parameters: available, moves, selected.
    const auto listColumn = [this](const QString& heading, TSetupListBox*& list, QLabel** label) {
        // The new list goes back through the reference parameter, since the members are needed
        // later. A label pointer is passed only where the caption changes with the type of
        // analysis.
        auto* column = new QVBoxLayout;
        auto* caption = new QLabel(heading, this);
        if (label)
            *label = caption;
        column->addWidget(caption);
        list = new TSetupListBox(this);
        list->setMinimumWidth(400);
        column->addWidget(list);
        return column;
    };
    const auto moveColumn = [](std::array<QToolButton*, 4> buttons) {
        auto* column = new QVBoxLayout;
        column->addStretch();
        for (QToolButton* b : buttons)
            column->addWidget(b);
        column->addStretch();
        return column;
    };
    IncludeBtn = MoveButton(this, Qt::RightArrow, false, QStringLiteral("Add the selected parameters"));
    IncAllBtn = MoveButton(this, Qt::RightArrow, true, QStringLiteral("Add all parameters"));
    ExcludeBtn = MoveButton(this, Qt::LeftArrow, false, QStringLiteral("Remove the selected parameters"));
    ExAllBtn = MoveButton(this, Qt::LeftArrow, true, QStringLiteral("Remove all parameters"));
    body->addLayout(listColumn(QStringLiteral("Available Parameters"), SrcList, nullptr), 0, 1);
    body->addLayout(moveColumn({IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}), 0, 2);
    body->addLayout(listColumn(QStringLiteral("Selected Parameters (choose up to 3)"), DstList,
                               &SelectedParametersLabel),
                    0, 3);
    // Partners are set in both directions so that entries can be dragged over and back.
    SrcList->SetPartner(DstList);
    DstList->SetPartner(SrcList);

    // The order matters: the connections below address these buttons by position, 0 add selected,
    // 1 add all, 2 remove selected, 3 remove all.
    OutputMoveButtons = {MoveButton(this, Qt::RightArrow, false, QStringLiteral("Add the selected outputs")),
                         MoveButton(this, Qt::RightArrow, true, QStringLiteral("Add all outputs")),
                         MoveButton(this, Qt::LeftArrow, false, QStringLiteral("Remove the selected outputs")),
                         MoveButton(this, Qt::LeftArrow, true, QStringLiteral("Remove all outputs"))};
    body->addLayout(listColumn(QStringLiteral("Outputs/Object-function"), OutputsSrcList, nullptr), 1, 1);
    body->addLayout(moveColumn(OutputMoveButtons), 1, 2);
    body->addLayout(listColumn(QStringLiteral("Selected Outputs (no limit on number)"), OutputsDstList, nullptr), 1,
                    3);
    OutputsSrcList->SetPartner(OutputsDstList);
    OutputsDstList->SetPartner(OutputsSrcList);

    connect(IncludeBtn, &QToolButton::clicked, this, [this] { MoveSelected(SrcList, DstList, true); });
    connect(ExcludeBtn, &QToolButton::clicked, this, [this] { MoveSelected(DstList, SrcList, true); });
    connect(IncAllBtn, &QToolButton::clicked, this, [this] { MoveAll(SrcList, DstList); });
    connect(ExAllBtn, &QToolButton::clicked, this, [this] { MoveAll(DstList, SrcList); });
    connect(OutputMoveButtons[0], &QToolButton::clicked, this,
            [this] { MoveSelected(OutputsSrcList, OutputsDstList, true); });
    connect(OutputMoveButtons[1], &QToolButton::clicked, this, [this] { MoveAll(OutputsSrcList, OutputsDstList); });
    connect(OutputMoveButtons[2], &QToolButton::clicked, this,
            [this] { MoveSelected(OutputsDstList, OutputsSrcList, true); });
    connect(OutputMoveButtons[3], &QToolButton::clicked, this, [this] { MoveAll(OutputsDstList, OutputsSrcList); });
    for (auto [from, to] : {std::pair{SrcList, DstList}, std::pair{DstList, SrcList},
                            std::pair{OutputsSrcList, OutputsDstList}, std::pair{OutputsDstList, OutputsSrcList}}) {
        // The handler ignores the item it is given and moves the whole selection, in list order.
        // The pointers are copied in the capture because structured bindings cannot be captured by
        // name before C++20.
        connect(from, &QListWidget::itemDoubleClicked, this,
                [this, from = from, to = to](QListWidgetItem*) { MoveSelected(from, to, false); });
    }
    // Only the parameter lists need this: the range fields and move buttons depend on their
    // content, while nothing else in the form follows the output lists.
    for (TSetupListBox* list : {SrcList, DstList})
        connect(list, &TSetupListBox::Dropped, this, [this] { ParametersChanged(); });

    // Ranges and help.
    auto* ranges = new QGroupBox(QStringLiteral("Parameter ranges or lists"), this);
    auto* rangeGrid = new QGridLayout(ranges);
    rangeGrid->addWidget(new QLabel(QStringLiteral("Parameter Ranges"), ranges), 0, 0, 1, 2);
    // Row k belongs to the k-th entry of the selected parameters; it sits in grid row k + 1
    // because the heading takes row 0.
    for (int k = 0; k < 3; ++k) {
        NameCaptions[k] = new QLabel(ranges);
        NameCaptions[k]->setMinimumWidth(420);
        ParameterValues[k] = new QLineEdit(ranges);
        ParameterValues[k]->setMinimumWidth(180);
        rangeGrid->addWidget(NameCaptions[k], k + 1, 0);
        rangeGrid->addWidget(ParameterValues[k], k + 1, 1);
        // textEdited reports typing only, so the setText() calls in UpdateRangeFields() are not
        // written back as if the user had entered them.
        connect(ParameterValues[k], &QLineEdit::textEdited, this, [this, k] { RangeEdited(k); });
    }
    auto* help = new QPlainTextEdit(ranges);
    help->setReadOnly(true);
    help->setPlainText(QStringLiteral("Limits can be values, percentages, or discrete \nvalue lists.\nExamples:\n"
                                      "1. (defining a range):   100 to 1000 [5] \n"
                                      "2. (defining a range):  -10% to 10% [5]\n"
                                      "3. (user values):           100,200,300,400,55"));
    help->setFixedHeight(110);
    help->setMinimumWidth(300);
    rangeGrid->addWidget(help, 0, 2, 4, 1);
    body->addWidget(ranges, 2, 0, 1, 4);
}

// Moves the dialog by its title label. Positions are global because the label moves along with the
// dialog, which would shift local coordinates under the cursor. Pressed at (500,300) with the
// dialog at (400,280), a cursor at (520,310) puts the dialog at (420,290).
bool T_SensitivityAnalysisSetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleBar) {
        // An event is read as a mouse event only once its type says it is one.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_dragging = true;
            m_dragStart = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_formStart = pos();
            return true;
        case QEvent::MouseMove:
            if (m_dragging)
                move(m_formStart + (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragStart));
            // Movement without a pressed button is left to the label.
            return m_dragging;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A record of another class gives null, and the dialog then neither restores nor saves a setup.
// The record is written to when the dialog closes, so it must live at least that long.
void T_SensitivityAnalysisSetupDialog::SetSetupRecord(ISensitivitySetupRecord* record)
{
    m_config = dynamic_cast<TSensitivityAnalysisSetupConfig*>(record);
}

// The order of the calls is significant: a name's position is the objective index passed to the
// List callbacks and stored in the record and the analysis.
void T_SensitivityAnalysisSetupDialog::AddObjectiveFunction(const QString& name, int /*value*/)
{
    m_objectiveFunctions.append(name);
}

// Success is judged by m_accepted and the presence of an analysis, not by the return code of
// exec().
bool T_SensitivityAnalysisSetupDialog::Execute()
{
    exec();
    return m_accepted && m_analysis;
}

TCustomContainerTreeObject* T_SensitivityAnalysisSetupDialog::GetSensitivityAnalysisObject() const
{
    return m_analysis;
}

QString T_SensitivityAnalysisSetupDialog::GetObjectiveFunctionText() const
{
    return ObjectiveFunctionDropDown->currentText();
}

void T_SensitivityAnalysisSetupDialog::showEvent(QShowEvent* event)
{
    // Filling waits for the first show so that the owner can set everything up after construction.
    // A later show keeps the form as the user left it.
    if (!m_opened)
        Open();
    QDialog::showEvent(event);
}

void T_SensitivityAnalysisSetupDialog::Open()
{
    m_opened = true;
    // Setting the drop-downs below would otherwise trigger ObjectiveChanged() and
    // SimulationChanged(), which refill the lists and drop what is being restored. Fill calls are
    // therefore made explicitly, and ParametersChanged() runs once at the end.
    m_restoring = true;
    ObjectiveFunctionDropDown->clear();
    ObjectiveFunctionDropDown->addItems(m_objectiveFunctions);
    ObjectiveFunctionDropDown->setCurrentIndex(m_objectiveFunctions.isEmpty() ? -1 : 0);
    FillSimulations();
    FillCandidates();
    FillOutputs();
    // Without a settings file the first simulation is preselected. The empty parameter list means
    // that only the simulation index is wanted here; ranges are read in ApplyIniRanges().
    int iniSimulation = 0;
    if (!m_iniFileName.isEmpty())
        iniSimulation = ReadSensitivitySettings(TIniFile(m_iniFileName), {});

    if (m_config) {
        if (m_config->ObjectiveFunctionType >= 0 && m_config->ObjectiveFunctionType < ObjectiveFunctionDropDown->count())
            ObjectiveFunctionDropDown->setCurrentIndex(m_config->ObjectiveFunctionType);
        SetCombined(m_config->AnalysisType == 1);
        // A saved name that matches no simulation leaves -1, so nothing is selected rather than a
        // wrong simulation. If several names match, the last one is taken.
        int simulation = -1;
        if (m_config->SimulationName.isEmpty())
            simulation = iniSimulation;
        else
            for (int i = 0; i < SimulationsDropDownBox->count(); ++i)
                if (SimulationsDropDownBox->itemText(i).compare(m_config->SimulationName, Qt::CaseInsensitive) == 0)
                    simulation = i;
        // An index from the settings file can be too large for the present list: with 3
        // simulations a stored 4 becomes -1.
        SimulationsDropDownBox->setCurrentIndex(simulation < SimulationsDropDownBox->count() ? simulation : -1);
        // Needed because SimulationChanged() does nothing during the restore. It also empties the
        // selected list, so it has to precede the restoring of the names.
        FillCandidates();
        // Puts all entries back on the available side, then moves the saved names over one by one,
        // which reproduces the saved order. That order decides which range field a parameter gets.
        // Names no longer on offer are skipped.
        const auto restore = [this](TSetupListBox* from, TSetupListBox* to, const QStringList& names) {
            MoveAll(to, from);
            for (const QString& name : names)
                for (int i = 0; i < from->count(); ++i)
                    if (from->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
                        // Taking an entry shifts the rows behind it, so the search stops here and
                        // starts again for the next name.
                        to->addItem(from->takeItem(i));
                        break;
                    }
        };
        restore(SrcList, DstList, m_config->SelectedParameterNames);
        restore(OutputsSrcList, OutputsDstList, m_config->SelectedOutputNames);
    } else if (iniSimulation >= 0 && iniSimulation < SimulationsDropDownBox->count()) {
        SimulationsDropDownBox->setCurrentIndex(iniSimulation);
        FillCandidates();
    }
    m_restoring = false;
    // Also settles the type: a record saved as combined but now with four restored parameters is
    // switched to individual by UpdateRangeFields().
    ParametersChanged();
}

void T_SensitivityAnalysisSetupDialog::FillSimulations()
{
    // The first item added to an empty combo box becomes current and would emit
    // currentIndexChanged before the list is complete.
    const QSignalBlocker block(SimulationsDropDownBox);
    SimulationsDropDownBox->clear();
    m_simulations.clear();
    if (ListSimulations)
        ListSimulations(ObjectiveFunctionDropDown->currentIndex(), m_simulations);
    for (TSimulationObject* s : m_simulations)
        SimulationsDropDownBox->addItem(s->GetColumnText(0));
    // Leaves no simulation chosen, so after a change of objective the parameter lists stay empty
    // until the user picks one. Row i of the box corresponds to m_simulations[i].
    SimulationsDropDownBox->setCurrentIndex(-1);
}

// Rebuilds the parameters for the current objective and simulation, discarding the selection.
// Entries are cleared before m_candidates because their indices refer to it. Pointers handed out
// by Choice() or CandidatePointers() must not be kept beyond this call.
void T_SensitivityAnalysisSetupDialog::FillCandidates()
{
    SrcList->clear();
    DstList->clear();
    const int simulation = SimulationsDropDownBox->currentIndex();
    m_candidates.clear();
    if (simulation >= 0 && simulation < static_cast<int>(m_simulations.size()) && ListParameters) {
        ListParameters(ObjectiveFunctionDropDown->currentIndex(),
                       m_simulations[simulation], m_candidates);
    }
    // Has to run before ParametersChanged(), which shows the ranges held by the descriptors.
    ApplyIniRanges();
    for (int i = 0; i < static_cast<int>(m_candidates.size()); ++i)
        AddEntry(SrcList, i);
    if (!m_restoring)
        ParametersChanged();
}

void T_SensitivityAnalysisSetupDialog::FillOutputs()
{
    OutputsSrcList->clear();
    OutputsDstList->clear();
    m_outputs.clear();
    if (ListOutputs)
        ListOutputs(ObjectiveFunctionDropDown->currentIndex(), m_outputs);
    for (int i = 0; i < static_cast<int>(m_outputs.size()); ++i)
        AddEntry(OutputsSrcList, i);
}

// The list decides which vector the index refers to, so the vector must be filled before the call.
void T_SensitivityAnalysisSetupDialog::AddEntry(TSetupListBox* list, int index)
{
    const bool parameters = list == SrcList || list == DstList;
    auto* item = new QListWidgetItem(parameters ? CandidateListText(*m_candidates[index])
                                                : m_outputs[index]->GetCaption());
    item->setData(kIndexRole, index);
    list->addItem(item);
}

void T_SensitivityAnalysisSetupDialog::ObjectiveChanged()
{
    if (m_restoring)
        return;
    // Simulations go first, because FillCandidates() reads the current one.
    FillSimulations();
    FillCandidates();
    FillOutputs();
}

void T_SensitivityAnalysisSetupDialog::SimulationChanged()
{
    if (m_restoring)
        return;
    FillCandidates();
}

// Moves the selected entries to the end of the other list; reverse sets the order in which they
// arrive. With B and D selected in A to E, reverse appends D, B and otherwise B, D. With nothing
// selected no entry moves, but the first row becomes current.
void T_SensitivityAnalysisSetupDialog::MoveSelected(TSetupListBox* from, TSetupListBox* to, bool reverse)
{
    std::vector<int> rows;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected())
            rows.push_back(i);
    const int first = rows.empty() ? 0 : rows.front();
    if (reverse)
        std::reverse(rows.begin(), rows.end());
    // Items are collected before the first is taken, since each removal changes the row numbers of
    // those below it.
    std::vector<QListWidgetItem*> taken;
    for (int row : rows)
        taken.push_back(from->item(row));
    for (QListWidgetItem* item : taken) {
        from->takeItem(from->row(item));
        item->setSelected(false);
        to->addItem(item);
    }
    if (from->count() > 0) {
        // The entry that slid into the first freed row becomes current and selected, so pressing
        // the button again carries on from there. After B and D have left A to E, that is C in row
        // 1; past the end, the last row is used.
        from->setCurrentRow(std::min(first, from->count() - 1));
        if (isVisible())
            from->setFocus();
    }
    if (from == SrcList || from == DstList)
        ParametersChanged();
}

void T_SensitivityAnalysisSetupDialog::MoveAll(TSetupListBox* from, TSetupListBox* to)
{
    // Taking row 0 each time keeps the entries in their order.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
    if ((from == SrcList || from == DstList) && !m_restoring)
        ParametersChanged();
}

// Brings the buttons and range fields in line with the parameter lists. Reordering the selected
// list counts as a change too, because the position there decides the field.
void T_SensitivityAnalysisSetupDialog::ParametersChanged()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
    UpdateRangeFields();
}

// Null for a null item or an index outside m_candidates, so callers must test the result.
const TSenAnalParameter* T_SensitivityAnalysisSetupDialog::CandidateOf(const QListWidgetItem* item) const
{
    const int i = item ? item->data(kIndexRole).toInt() : -1;
    return i >= 0 && i < static_cast<int>(m_candidates.size()) ? m_candidates[i].get() : nullptr;
}

// Resets the three range rows, then fills one for each of the first three selected parameters.
// Texts come from the parameters' descriptors, where RangeEdited() put them, so a range follows
// its parameter to another row.
void T_SensitivityAnalysisSetupDialog::UpdateRangeFields()
{
    static const std::array<const char*, 3> names{"Parameter1", "Parameter2", "Parameter3"};
    for (int k = 0; k < 3; ++k) {
        ParameterValues[k]->clear();
        ParameterValues[k]->setEnabled(false);
        NameCaptions[k]->setText(QString::fromLatin1(names[k]));
        NameCaptions[k]->setStyleSheet(QStringLiteral("color: silver;"));
    }
    if (!m_combined)
        NameCaptions[0]->setText(QStringLiteral("All Parameters"));
    for (int k = 0; k < 3 && k < DstList->count(); ++k) {
        const TSenAnalParameter* candidate = CandidateOf(DstList->item(k));
        // In the individual type the first row keeps the caption "All Parameters".
        if (m_combined || k > 0)
            NameCaptions[k]->setText(DstList->item(k)->text());
        ParameterValues[k]->setText(SensitivityRangeText(candidate ? CandidateDescriptor(*candidate) : nullptr));
        ParameterValues[k]->setEnabled(true);
        NameCaptions[k]->setStyleSheet(QStringLiteral("color: black;"));
    }
    // A fourth parameter ends the combined type. SetCombined() calls this method again, but with
    // m_combined now false it does not come back here a second time.
    if (DstList->count() > 3 && m_combined)
        SetCombined(false);
}

// Stores the text with each keystroke. An empty field is not stored: deleting "10" from the end
// stores "1" and then keeps it, and "1" reappears at the next refresh.
void T_SensitivityAnalysisSetupDialog::RangeEdited(int position)
{
    const QString text = ParameterValues[position]->text();
    if (text.isEmpty() || position >= DstList->count())
        return;
    if (const TSenAnalParameter* candidate = CandidateOf(DstList->item(position)))
        SetSensitivityRangeText(CandidateDescriptor(*candidate), text);
}

void T_SensitivityAnalysisSetupDialog::SetCombined(bool combined)
{
    // More than three parameters cannot be combined, so a click on "Analyse combined effects" then
    // puts the buttons back to individual.
    if (combined && DstList->count() > 3)
        combined = false;
    m_combined = combined;
    {
        const QSignalBlocker a(rbSingleMultiParameterAnalysis);
        const QSignalBlocker b(rbMultiUnitParameterAnalyses);
        rbSingleMultiParameterAnalysis->setChecked(combined);
        // Qt does not let the checked button of an exclusive pair be unchecked directly, so in the
        // change to individual it is this line that switches both.
        rbMultiUnitParameterAnalyses->setChecked(!combined);
    }
    StyleTypeButton(rbSingleMultiParameterAnalysis, combined);
    StyleTypeButton(rbMultiUnitParameterAnalyses, !combined);
    // Rows 1 and 2 are hidden in the individual type, where a single range row is shown.
    for (int k = 1; k < 3; ++k) {
        NameCaptions[k]->setVisible(combined);
        ParameterValues[k]->setVisible(combined);
    }
    DstList->setFixedHeight(combined ? 84 : 234);
    SelectedParametersLabel->setText(combined ? QStringLiteral("Selected Parameters (choose up to 3)")
                                              : QStringLiteral("Selected Parameters"));
    // Comes last because the captions depend on the new m_combined.
    UpdateRangeFields();
}

std::vector<const TSenAnalParameter*> T_SensitivityAnalysisSetupDialog::CandidatePointers() const
{
    std::vector<const TSenAnalParameter*> list;
    for (const auto& c : m_candidates)
        list.push_back(c.get());
    return list;
}

void T_SensitivityAnalysisSetupDialog::ApplyIniRanges()
{
    if (m_iniFileName.isEmpty())
        return;
    // A range typed in this session stays; the file fills the others.
    std::vector<const TSenAnalParameter*> unset;
    // Only candidates without a range are passed on, so the file cannot overwrite what
    // RangeEdited() stored.
    for (const auto& c : m_candidates)
        if (!HasSensitivityRangeText(CandidateDescriptor(*c)))
            unset.push_back(c.get());
    ReadSensitivitySettings(TIniFile(m_iniFileName), unset);
}

void T_SensitivityAnalysisSetupDialog::WriteIni()
{
    if (m_iniFileName.isEmpty())
        return;
    TIniFile ini(m_iniFileName);
    // Passes all candidates, not just the selected ones, so ranges of parameters the user moved
    // back are handed over as well.
    WriteSensitivitySettings(ini, CandidatePointers(), SimulationsDropDownBox->currentIndex());
    // The user's settings folder exists once something was saved there.
    QDir().mkpath(QFileInfo(m_iniFileName).absolutePath());
    ini.Save();
}

// Collects the form as it stands. Parameters keep the order of the selected list, so in the
// combined type rangeTexts[k] belongs to parameters[k]; texts of unused rows are empty. An entry
// whose index fits no vector element is left out.
TSensitivitySetupChoice T_SensitivityAnalysisSetupDialog::Choice() const
{
    TSensitivitySetupChoice choice;
    choice.combined = m_combined;
    for (int i = 0; i < DstList->count(); ++i)
        if (const TSenAnalParameter* candidate = CandidateOf(DstList->item(i)))
            choice.parameters.push_back(candidate);
    for (int k = 0; k < 3; ++k)
        choice.rangeTexts[k] = ParameterValues[k]->text();
    for (int i = 0; i < OutputsDstList->count(); ++i) {
        const int index = OutputsDstList->item(i)->data(kIndexRole).toInt();
        if (index >= 0 && index < static_cast<int>(m_outputs.size()))
            choice.outputs.push_back(m_outputs[index]);
    }
    return choice;
}

void T_SensitivityAnalysisSetupDialog::RunClick()
{
    const TSensitivitySetupChoice choice = Choice();
    // On a problem the dialog stays open with the input intact, and nothing has been created or
    // saved yet.
    if (const QString problem = CheckSensitivitySetup(choice); !problem.isEmpty()) {
        if (ShowWarning)
            ShowWarning(problem);
        return;
    }
    // An analysis that already exists is used again, so a second run creates no further one.
    if (!m_analysis && CreateAnalysis)
        m_analysis = CreateAnalysis();
    auto* analysis = dynamic_cast<TSensitivityAnalysisObject*>(m_analysis);
    if (analysis) {
        const int simulation = SimulationsDropDownBox->currentIndex();
        if (simulation >= 0 && simulation < static_cast<int>(m_simulations.size())) {
            TSimulationObject* node = m_simulations[simulation];
            analysis->SetAnalysisName(SimulationsDropDownBox->currentText());
            analysis->SetSimulationID(node->GetIndex());
            analysis->ResolveSimulation(node->GetIndex());
            // If looking up the simulation by its index found nothing, the node chosen in the form
            // is set directly.
            if (!analysis->GetSimulation())
                analysis->SetSimulation(m_simulations[simulation]);
        }
        // The outputs against which the chosen ones are indexed: the list from the callback if
        // there is one, otherwise the outputs offered in this form, in the same order.
        std::vector<TCustomToolbox*> indexList;
        if (OutputIndexList)
            indexList = OutputIndexList();
        else
            for (const TCustomToolbox* o : m_outputs)
                indexList.push_back(const_cast<TCustomToolbox*>(o));
        ApplySensitivitySetup(*analysis, choice, indexList);
        analysis->SetObjectiveFunctionID(ObjectiveFunctionDropDown->currentIndex());
        m_accepted = true;
    } else {
        m_accepted = false;
    }
    // Setup and ranges are saved even when no analysis could be made, so the user's input is not
    // lost with the dialog.
    SaveSetup();
    WriteIni();
    done(m_accepted ? QDialog::Accepted : QDialog::Rejected);
}

void T_SensitivityAnalysisSetupDialog::CancelClick()
{
    // Clears the result of an earlier run, which Execute() would otherwise report again. The
    // settings file is not written on this path.
    m_accepted = false;
    SaveSetup();
    done(QDialog::Rejected);
}

void T_SensitivityAnalysisSetupDialog::reject()
{
    // The window's close button and Escape are Cancel.
    m_accepted = false;
    SaveSetup();
    QDialog::reject();
}

// Stores the form in the record for the next Open(). Entries are kept by their text, in list
// order, because indices would not hold for another simulation; Open() looks them up by the same
// text.
void T_SensitivityAnalysisSetupDialog::SaveSetup()
{
    if (!m_config)
        return;
    m_config->ObjectiveFunctionType = ObjectiveFunctionDropDown->currentIndex();
    m_config->AnalysisType = m_combined ? 1 : 0;
    m_config->SimulationName = SimulationsDropDownBox->currentText();
    m_config->SelectedParameterNames.clear();
    for (int i = 0; i < DstList->count(); ++i)
        m_config->SelectedParameterNames.append(DstList->item(i)->text());
    m_config->SelectedOutputNames.clear();
    for (int i = 0; i < OutputsDstList->count(); ++i)
        m_config->SelectedOutputNames.append(OutputsDstList->item(i)->text());
}

// The active window is asked for when the dialog is created, not when this function is called. If
// there is one, it becomes the parent and would delete the dialog with itself, so the returned
// pointer must be released before that window goes.
TSensitivitySetupDialogCreator SensitivitySetupDialogMaker()
{
    return []() -> std::unique_ptr<ISensitivitySetupDialog> {
        return std::make_unique<T_SensitivityAnalysisSetupDialog>(QApplication::activeWindow());
    };
}

} // namespace qy
