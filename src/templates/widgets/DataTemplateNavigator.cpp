#include "DataTemplateNavigator.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/WidgetTools.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/NavigatorLayout.h"
#include "templates/widgets/NavigatorImages.h"

#include <QPainter>
#include <functional>
#include <QToolButton>

namespace qy {

namespace {

const QString kUnit = QStringLiteral("DataTemplateNavigator");

int Scaled(const QWidget* widget, int pixels)
{
    return pixels * widget->logicalDpiX() / 96;
}

// The width that shows the texts of a column in the open rows of the tree
// (a template's row draws itself across the tree and is left out).
int ContentsWidth(TNavigatorTree& tree, const TTreeModel& model, int column)
{
    int widest = 0;
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (!dynamic_cast<TCustomDataTemplate*>(model.ObjectAt(index))) {
                const QModelIndex cell = index.siblingAtColumn(column);
                const int indent = column == 0 ? depth * tree.indentation() : 0;
                widest = std::max(widest, tree.sizeHintForIndex(cell).width() + indent);
            }
            if (tree.isExpanded(index))
                walk(index, depth + 1);
        }
    };
    walk({}, tree.rootIsDecorated() ? 1 : 0);
    return widest;
}

// Whether an open row of the tree has a text in the column (a template's
// row is left out, as above).
bool HasTexts(const TNavigatorTree& tree, const TTreeModel& model, int column, const QModelIndex& parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (!dynamic_cast<TCustomDataTemplate*>(model.ObjectAt(index)) &&
            !index.siblingAtColumn(column).data().toString().trimmed().isEmpty())
            return true;
        if (tree.isExpanded(index) && HasTexts(tree, model, column, index))
            return true;
    }
    return false;
}

} // namespace

// ---- A panel ---------------------------------------------------------------------------------

TDataTemplatePanel::TDataTemplatePanel(TDataTemplateNavigator* navigator, const QString& caption)
    : QWidget(navigator), m_navigator(navigator), m_caption(caption), m_valueWidth(kNavigatorValueColumnWidth)
{
    setObjectName(caption);
    setAutoFillBackground(false);
    m_tree = new TNavigatorTree(this);
    m_bar = new TTreeFilterTool(this);
    m_bar->SetCaption(caption);
    m_bar->SetColor(navigator->GetColor());
    m_bar->Filter().SetDataTemplatePanel(this);
    m_strip = new QWidget(this);
    m_strip->setAutoFillBackground(true);
    QPalette white = m_strip->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_strip->setPalette(white);
    auto button = [this](const QString& text) {
        auto* b = new QToolButton(m_strip);
        b->setText(text);
        b->setAutoRaise(true);
        b->setStyleSheet(QStringLiteral("QToolButton { color: #0080FF; font-family: Arial; font-size: %1px; }")
                             .arg(Scaled(this, 12)));
        return b;
    };
    m_new = button(QStringLiteral("New"));
    m_import = button(QStringLiteral("Import"));
    m_remove = button(QStringLiteral("Remove"));
    connect(m_new, &QToolButton::clicked, this, [this] {
        if (m_navigator->OnNewTemplate)
            m_navigator->OnNewTemplate(GetDataContainer());
    });
    connect(m_import, &QToolButton::clicked, this, [this] {
        if (m_navigator->OnImportTemplate)
            m_navigator->OnImportTemplate(GetDataContainer());
    });
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_navigator->OnRemoveTemplates)
            m_navigator->OnRemoveTemplates(GetDataContainer());
    });
    resize(Scaled(this, 352), Scaled(this, 26));
    SetColumnCount(3);
}

TDataTemplatePanel::~TDataTemplatePanel()
{
    // The tree lets go of its rows' objects before the bar that registered them.
    if (m_model)
        m_model->Clear();
}

TDataContainerTreeObject* TDataTemplatePanel::GetDataContainer() const
{
    return m_bar ? m_bar->Filter().GetDataContainer() : nullptr;
}

void TDataTemplatePanel::SetColumnCount(int count)
{
    if (m_model && m_model->columnCount() == count)
        return;
    QStringList headers;
    for (int c = 0; c < count; ++c)
        headers << QString();
    TTreeModel* old = m_model;
    m_model = new TTreeModel(headers, m_tree);
    m_tree->SetTreeModel(m_model);
    m_bar->SetTree(m_tree);
    delete old;
    m_tree->setColumnWidth(0, Scaled(this, kNavigatorFirstColumnWidth));
    for (int c = 1; c < count; ++c)
        m_tree->setColumnWidth(c, Scaled(this, m_valueWidth));
    // More layers than the panel's width holds are reached by scrolling.
    m_tree->setHorizontalScrollBarPolicy(count > 3 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The columns fit the texts of the rows shown: again when a template opens or closes.
    const auto refit = [this] { AdjustColumnWidths(); };
    connect(m_tree, &QTreeView::expanded, this, refit);
    connect(m_tree, &QTreeView::collapsed, this, refit);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, refit, Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::modelReset, this, refit, Qt::QueuedConnection);
    AdjustControlSizes();
}

void TDataTemplatePanel::SetValueColumnWidth(int width)
{
    m_valueWidth = width;
    AdjustColumnWidths();
}

void TDataTemplatePanel::UpdateButtonHints()
{
    const TPanelButtonHints hints = PanelButtonHints(m_caption);
    auto apply = [](QToolButton* b, const QString& hint) {
        const int bar = hint.indexOf(QLatin1Char('|'));
        b->setToolTip(hint.left(bar));
        b->setStatusTip(hint.mid(bar + 1));
    };
    apply(m_new, hints.newHint);
    apply(m_import, hints.importHint);
    apply(m_remove, hints.removeHint);
}

void TDataTemplatePanel::AdjustControlSizes()
{
    const int unit = Scaled(this, 22);
    const int buttonWidth = std::max(Scaled(this, kNavigatorButtonWidth), m_import->sizeHint().width());
    // The layout's 22-pixel parts, scaled: the bar, the strip and what is left for the tree.
    const TPanelLayout l = LayoutDataTemplatePanel(width() - 2, height(), buttonWidth);
    m_bar->setGeometry(1, 1, width() - 2, unit);
    const int treeTop = unit + 1;
    m_tree->setGeometry(1, treeTop, width() - 2, std::max(0, height() - treeTop - unit - 1));
    m_strip->setGeometry(1, height() - unit - 1, width() - 2, unit);
    const int buttonTop = Scaled(this, 2);
    const int buttonHeight = unit - buttonTop - 1;
    m_new->setGeometry(l.newLeft, buttonTop, buttonWidth, buttonHeight);
    m_import->setGeometry(l.importLeft, buttonTop, buttonWidth, buttonHeight);
    m_remove->setGeometry(l.removeLeft, buttonTop, buttonWidth, buttonHeight);
    AdjustColumnWidths();
}

void TDataTemplatePanel::AdjustColumnWidths()
{
    if (!m_model)
        return;
    // At their design widths the columns still show their texts whole: the
    // names ("Layer Depth (Cumulative)") and the values as far as the names
    // leave room. A width the user dragged the value columns to stays as it is.
    const bool dragged = m_valueWidth != kNavigatorValueColumnWidth;
    const auto fitted = [this](int column, int design) {
        return std::max(design, ContentsWidth(*m_tree, *m_model, column));
    };
    if (m_model->columnCount() != 3) {
        // The soil tree: a column per layer. The layers the open rows have
        // take the width of their values, the others none, and the tree
        // scrolls sideways to the layers that lie past its right edge.
        m_tree->setColumnWidth(0, fitted(0, Scaled(this, kNavigatorFirstColumnWidth)));
        for (int c = 1; c < m_model->columnCount(); ++c) {
            m_tree->setColumnWidth(c, HasTexts(*m_tree, *m_model, c) ? fitted(c, Scaled(this, m_valueWidth)) : 0);
        }
        return;
    }
    const int treeWidth = m_tree->viewport()->width();
    int value = Scaled(this, m_valueWidth);
    int unit = value;
    int names = treeWidth - 2 * value - 20;
    if (!dragged) {
        // The units take the width of their texts, up to a quarter of the
        // tree; the names theirs, up to half of it, and the values what is
        // left, as far as their texts need it. No column is narrower than
        // the design width; names and values wrap where they are longer.
        // (The viewport already leaves out the scroll bar that the 20 pixels
        // of the design's rule keep room for.)
        unit = std::max(unit, std::min(ContentsWidth(*m_tree, *m_model, 2), treeWidth / 4));
        const int least = std::min(ContentsWidth(*m_tree, *m_model, 0), treeWidth / 2);
        value = std::max(value, std::min(ContentsWidth(*m_tree, *m_model, 1), treeWidth - unit - least));
        names = treeWidth - value - unit;
    }
    names = std::max(Scaled(this, 40), names);
    const bool wrapsAnew = names != m_tree->columnWidth(0) || value != m_tree->columnWidth(1);
    m_tree->setColumnWidth(0, names);
    m_tree->setColumnWidth(1, value);
    m_tree->setColumnWidth(2, unit);
    // New widths give the wrapped names and values new heights.
    if (wrapsAnew)
        m_tree->doItemsLayout();
}

void TDataTemplatePanel::ZoomToTemplate(TCustomDataTemplate* dataTemplate)
{
    if (!dataTemplate || !dataTemplate->GetNode() || dataTemplate->GetTree() != m_model)
        return;
    AdjustControlSizes();
    m_bar->ZoomTreeNode(dataTemplate->GetNode());
    const QModelIndex index = m_model->IndexOf(dataTemplate->GetNode());
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtTop);
}

bool TDataTemplatePanel::IsActivePanel() const
{
    return m_navigator->GetActivePanel() == this;
}

void TDataTemplatePanel::Activate()
{
    if (TDataTemplatePanel* active = m_navigator->GetActivePanel())
        active->GetFilterBar()->EndEdit();
    m_navigator->SetActivePanel(this);
}

void TDataTemplatePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The bevel along the top of the button strip.
    if (m_strip->isVisible()) {
        const int y = m_strip->y();
        p.setPen(QColor(160, 160, 160));
        p.drawLine(1, y - 2, width() - 2, y - 2);
        p.setPen(Qt::white);
        p.drawLine(1, y - 1, width() - 2, y - 1);
    }
}

void TDataTemplatePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AdjustControlSizes();
}

// ---- The navigator ---------------------------------------------------------------------------

TDataTemplateNavigator::TDataTemplateNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DataTemplateNavigator"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TDataTemplateNavigator::~TDataTemplateNavigator() = default;

TDataTemplatePanel* TDataTemplateNavigator::AddDataTemplatePanel(const QString& caption, int columnCount,
                                                                 bool showNew, int imageIndex)
{
    try {
        auto* panel = new TDataTemplatePanel(this, caption);
        m_panels.push_back(panel);
        panel->GetNewButton()->setVisible(showNew);
        panel->GetFilterBar()->SetIconIndex(imageIndex);
        panel->GetFilterBar()->SetIcon(CategoryImage(imageIndex));
        panel->SetColumnCount(columnCount);
        if (!m_active)
            m_active = panel;
        panel->UpdateButtonHints();
        panel->show();
        AdjustControlSizes();
        return panel;
    } catch (...) {
        ReportSeriousError(kUnit, QStringLiteral("TDataTemplateNavigator"), QStringLiteral("AddDataTemplatePanel"));
        return nullptr;
    }
}

void TDataTemplateNavigator::AddCategoryPanels()
{
    for (const TNavigatorCategory& c : kNavigatorCategories)
        AddDataTemplatePanel(QString::fromLatin1(c.caption), c.columns, c.showNew, c.image);
}

void TDataTemplateNavigator::SetActivePanel(TDataTemplatePanel* panel)
{
    if (!panel)
        return;
    m_active = panel;
    AdjustControlSizes();
    panel->GetFilterBar()->Refresh();
    for (TDataTemplatePanel* p : m_panels)
        if (p != panel)
            p->GetFilterBar()->Refresh();
}

TDataTemplatePanel* TDataTemplateNavigator::FindPanel(const QString& caption) const
{
    for (TDataTemplatePanel* p : m_panels)
        if (p->GetCaption() == caption)
            return p;
    return nullptr;
}

void TDataTemplateNavigator::AdjustControlSizes()
{
    try {
        const int unit = Scaled(this, kNavigatorCaptionHeight);
        const int count = int(m_panels.size());
        int active = 0;
        for (int i = 0; i < count; ++i)
            if (m_panels[std::size_t(i)] == m_active)
                active = i;
        // The stack in design pixels, with the caption bars at the screen's scale.
        const int openHeight = height() - unit * (count - 1);
        const std::vector<TPanelPlacement> placements = StackNavigatorPanels(count, active, width(), height());
        int top = 1;
        for (int i = 0; i < count; ++i) {
            TDataTemplatePanel* panel = m_panels[std::size_t(i)];
            const TPanelPlacement& p = placements[std::size_t(i)];
            const int h = p.open ? openHeight : unit;
            panel->setGeometry(p.left, top, p.width, h);
            panel->GetTree()->setVisible(p.open);
            for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child != panel->GetFilterBar() && child != panel->GetTree())
                    child->setVisible(p.open);
            top += h;
        }
    } catch (...) {
        ReportSeriousError(kUnit, QStringLiteral("TDataTemplateNavigator"), QStringLiteral("AdjustControlSizes"));
    }
}

void TDataTemplateNavigator::ClearTrees()
{
    for (TDataTemplatePanel* p : m_panels) {
        p->GetTreeModel()->BeginUpdate();
        p->GetTreeModel()->Clear();
        p->GetTreeModel()->EndUpdate();
    }
}

void TDataTemplateNavigator::ConnectTreeObjects()
{
    for (TDataTemplatePanel* p : m_panels) {
        p->GetFilterBar()->ConnectTreeObjects();
        // A template's row is painted across the whole row.
        TTreeModel* model = p->GetTreeModel();
        for (int r = 0; r < model->rowCount(); ++r)
            p->GetTree()->setFirstColumnSpanned(r, {}, dynamic_cast<TCustomDataTemplate*>(
                                                           model->ObjectAt(model->index(r, 0))) != nullptr);
    }
}

void TDataTemplateNavigator::ClearContainers()
{
    for (TDataTemplatePanel* p : m_panels)
        p->GetFilterBar()->Filter().ClearContainers();
}

void TDataTemplateNavigator::AddDataContainer(const QString& caption, TDataContainerTreeObject* container)
{
    TDataTemplatePanel* panel = FindPanel(caption);
    if (!panel || !container)
        return;
    panel->GetFilterBar()->Filter().AddDataContainer(container);
    panel->UpdateButtonHints();
}

void TDataTemplateNavigator::Goto(const QString& caption, TDataTemplatePointerTreeObject* pointer)
{
    try {
        if (!pointer)
            return;
        TDataTemplatePanel* panel = FindPanel(caption);
        if (!panel)
            return;
        if (TCustomDataTemplate* t = pointer->GetDataTemplate())
            panel->ZoomToTemplate(t);
        SetActivePanel(panel);
    } catch (...) {
        ReportSeriousError(kUnit, QStringLiteral("TDataTemplateNavigator"), QStringLiteral("Goto"));
    }
}

void TDataTemplateNavigator::SetColor(TColor colour)
{
    m_colour = colour;
    for (TDataTemplatePanel* p : m_panels)
        p->GetFilterBar()->SetColor(colour);
    update();
}

void TDataTemplateNavigator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(ToQColor(m_colour));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TDataTemplateNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AdjustControlSizes();
}

} // namespace qy
