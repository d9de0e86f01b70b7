/*
 * Offers a popup tree in which input parameters are ticked, grouped by kind, and tells its user
 * through OnFilterChange when a tick or an opened category changes. The constructor builds the
 * categories and rows from the registry but leaves the model empty; RefreshTree must run before
 * they appear. Presses on row texts are taken from the view's viewport in eventFilter, while boxes
 * and expanders are left to the view. The form's height follows the open rows, so FitHeight runs
 * after each refresh, expansion, collapse and show.
 */
#include "InputFilterForm.h"

#include "app/MainWindowRules.h"
#include "core/ParameterFilterTreeObject.h"
#include "core/Toolbox.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "registry/ParameterRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qy {

namespace {
constexpr int kTitleHeight = 28;
constexpr int kWidth = 380;
const QColor kTitleColour(245, 159, 73);

struct TCategory
{
    const char* name;
    TToolboxList* (TVeldranInputModule::*list)() const;
};
// The order here is the order in the tree and the index GetCategory takes. Each entry pairs a
// caption with the registry getter for its descriptors, so a new kind needs only a new line.
const TCategory kCategories[] = {
    {"SoilParameters", &TVeldranInputModule::GetSoilParameters},
    {"Vegetation Parameters", &TVeldranInputModule::GetVegetationParameters},
    {"Planting Parameters", &TVeldranInputModule::GetPlantingParameters},
    {"Tillage Parameters", &TVeldranInputModule::GetTillageParameters},
    {"Pesticide Parameters", &TVeldranInputModule::GetPesticideParameters},
    {"Phosphorus Parameters", &TVeldranInputModule::GetPhosphorusParameters},
    {"Nitrate Parameters", &TVeldranInputModule::GetNitratesParameters},
    {"Solute Parameters", &TVeldranInputModule::GetSolutesParameters},
    {"Irrigation Parameters", &TVeldranInputModule::GetIrrigationParameters},
};

// 96 dpi counts as unscaled and fractions are dropped: at 120 dpi, 28 pixels become 35 and 17
// become 21.
int Scaled(const QWidget* widget, int pixels)
{
    return pixels * widget->logicalDpiY() / 96;
}
} // namespace

T_InputFilterForm::T_InputFilterForm(TVeldranInputModule* registry, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("InputFilterForm"));
    // The press outside that hides the form is not passed on: on the filter
    // button it would show the form again at once.
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedWidth(Scaled(this, kWidth));
    auto* layout = new QVBoxLayout(this);
    // The 1-pixel black line along each side.
    layout->setContentsMargins(1, 0, 1, 1);
    layout->setSpacing(0);
    setStyleSheet(QStringLiteral("#InputFilterForm { background: black; }"));

    m_title = new QWidget(this);
    m_title->setAutoFillBackground(true);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::Window, kTitleColour);
    m_title->setPalette(palette);
    m_title->setFixedHeight(Scaled(this, kTitleHeight));
    auto* titleLayout = new QHBoxLayout(m_title);
    titleLayout->setContentsMargins(0, 0, 4, 0);
    auto* caption = new QLabel(QStringLiteral("   Input Parameter Filters"), m_title);
    QFont font = caption->font();
    font.setPixelSize(Scaled(this, 17));
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: white;"));
    titleLayout->addWidget(caption, 1);
    auto* close = new QToolButton(m_title);
    close->setText(QStringLiteral("\u00D7"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    close->setToolTip(QStringLiteral("Close"));
    // Closing only hides the form, so its rows and their ticks remain for the next time.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    titleLayout->addWidget(close);
    layout->addWidget(m_title);

    // The model belongs to its view, which reads it while it is destroyed.
    m_view = new TTreeView(this);
    m_model = new TTreeModel({QString()}, m_view);
    m_view->SetTreeModel(m_model);
    m_view->header()->hide();
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    // The rows are ticked, never edited.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setUniformRowHeights(true);
    // Up to 96 dpi a row is 17 pixels high; above that it is 19 scaled, so 23 at 120 dpi.
    m_view->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }")
                              .arg(logicalDpiY() <= 96 ? 17 : Scaled(this, 19)));
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QTreeView::expanded, this, &T_InputFilterForm::FitHeight);
    connect(m_view, &QTreeView::collapsed, this, &T_InputFilterForm::FitHeight);
    layout->addWidget(m_view, 1);

    // Without a registry the form still works, with its title and no categories.
    if (!registry)
        return;
    for (const TCategory& c : kCategories) {
        std::unique_ptr<TParameterFilterTreeObject> category =
            CreateParameterFilterTreeObject(nullptr, QString::fromLatin1(c.name));
        // Having no check box sends a press on the category's text to the open-or-close branch of
        // eventFilter.
        category->SetCheckType(kCheckTypeNone);
        // A null list leaves the category empty but still listed, so the indexes keep matching
        // kCategories.
        if (TToolboxList* list = (registry->*c.list)()) {
            for (TCustomToolbox* descriptor : *list) {
                if (!descriptor || descriptor->GetExcludedFromFilter())
                    continue;
                auto* row = new TParameterFilterTreeObject(category.get(), descriptor);
                // A descriptor without a caption shows its key.
                if (row->GetColumnText(0).isEmpty())
                    row->SetName(descriptor->GetKey());
                // The handler holds a bare pointer to this form, so the rows must not outlive it;
                // the destructor deletes them.
                row->SetOnCheckChange([this](TCustomFormatTreeObject*, int) { Changed(); });
            }
        }
        m_categories.push_back(std::move(category));
    }
}

T_InputFilterForm::~T_InputFilterForm()
{
    // The rows leave the view before they are deleted.
    m_model->Clear();
    // The view and its model are child objects, deleted by the QWidget destructor after
    // m_categories is gone. Both the clearing above and this deletion must therefore happen here.
    for (auto& category : m_categories)
        category->DeleteChildren();
}

TParameterFilterTreeObject* T_InputFilterForm::GetCategory(int i) const
{
    if (i < 0 || i >= GetCategoryCount())
        return nullptr;
    return m_categories[static_cast<std::size_t>(i)].get();
}

// Connects the existing row objects anew instead of rebuilding them. The height is taken last, as
// it is counted from the refilled model.
void T_InputFilterForm::RefreshTree()
{
    m_model->BeginUpdate();
    m_model->Clear();
    for (auto& category : m_categories)
        category->ConnectToTree(m_model);
    m_model->EndUpdate();
    FitHeight();
}

void T_InputFilterForm::Changed()
{
    if (OnFilterChange)
        OnFilterChange();
}

void T_InputFilterForm::FitHeight()
{
    int rows = 0;
    // A std::function, because the lambda calls itself for the children of open rows.
    std::function<void(const QModelIndex&)> count = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex index = m_model->index(r, 0, parent);
            rows += m_view->sizeHintForIndex(index).height() > 0 ? m_view->sizeHintForIndex(index).height()
                                                                 : Scaled(this, 17);
            // Closed categories add only their own row: nine of them at 17 pixels make 153, and
            // opening one with four rows makes 221.
            if (m_view->isExpanded(index))
                count(index);
        }
    };
    count(QModelIndex());
    // Without a MaximumHeight callback the limit is Qt's own largest widget size.
    const int most = MaximumHeight ? MaximumHeight() : QWIDGETSIZE_MAX;
    setFixedHeight(InputFilterFormHeight(m_title->height(), rows, most));
}

void T_InputFilterForm::ToggleAt(const QPoint& screenPoint)
{
    if (isVisible()) {
        hide();
        return;
    }
    // Moved before it is shown, so it never appears at its former place.
    move(screenPoint);
    show();
}

void T_InputFilterForm::showEvent(QShowEvent* event)
{
    // The limit from MaximumHeight may have changed while the form was hidden, so the height is
    // worked out again at each show.
    FitHeight();
    QWidget::showEvent(event);
}

bool T_InputFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched != m_view->viewport() || !press)
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    const THitInfo hit = m_view->HitTest(mouse->position().toPoint());
    if (!hit.node || !hit.onLabel || hit.onCheckBox)
        return QWidget::eventFilter(watched, event);
    const QModelIndex index = m_model->IndexOf(hit.node);
    // An object of another type gives null and is then treated like a category.
    auto* row = dynamic_cast<TCustomContainerTreeObject*>(m_model->ObjectAt(index));
    // A row with a box toggles it at each press, as its box does (its
    // change handler refreshes).
    if (row && row->GetCheckType() == kCheckTypeCheckBox) {
        row->ToggleCheckState();
        return true;
    }
    // A category's text opens or closes the category and refreshes the
    // input views. A double click counts once: whatever comes of it within
    // the double-click time after the press that toggled the category (a
    // second press, the double click) changes nothing more.
    if (!(m_lastToggled == index && m_sinceToggle.isValid() &&
          m_sinceToggle.elapsed() < QApplication::doubleClickInterval())) {
        // This emits expanded or collapsed, which in turn runs FitHeight.
        m_view->setExpanded(index, !m_view->isExpanded(index));
        m_lastToggled = index;
        // Restarted only by a press that toggles, so ignored presses do not lengthen the wait.
        // With a double-click time of 400 ms, presses at 0, 150 and 450 ms toggle, do nothing and
        // toggle again.
        m_sinceToggle.start();
        Changed();
    }
    // Consumed even when nothing changed, or the view would act on the double click itself.
    return true;
}

} // namespace qy
