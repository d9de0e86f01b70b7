/*
 * Draws and drives a tree of tickable series. A delegate measures and paints the rows from shared
 * row-look functions, while the view turns mouse events into calls on a click-rules object and
 * emits TicksChanged when those calls report or make a change. The rules object exists only once
 * SetHost has run with a model in place; without it, presses get the plain Qt handling and
 * double-clicks do nothing. Dragging one series onto another relies on a pointer held for the
 * duration of the drag, not on the dragged data, and ends in a request to the host.
 */
#include "OutputsTree.h"

#include "core/ContainerTreeObject.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/WidgetTools.h"
#include "data/TimeSeriesTreeObject.h"

#include <QApplication>
#include <QColorDialog>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace qy {

namespace {

// Packs red into the lowest byte, green into the next and blue into the third, so red 255, green
// 128, blue 0 becomes 0x0080FF. Alpha is dropped.
TColor FromQColor(const QColor& colour)
{
    return static_cast<TColor>(colour.red()) | static_cast<TColor>(colour.green()) << 8 |
           static_cast<TColor>(colour.blue()) << 16;
}

// Counts the valid ancestors of the index: a top-level row gives 0, its child 1, its grandchild 2.
int Level(const QModelIndex& index)
{
    int level = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++level;
    return level;
}

// Paints a row of the outputs tree: its caption in the row's look, the line
// sample of a series in the room in front of the caption and the static text
// after it.
class TOutputsTreeDelegate : public QStyledItemDelegate
{
public:
    explicit TOutputsTreeDelegate(TOutputsTree* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TTreeModel* model = m_tree->GetTreeModel();
        TCustomTreeObject* object = model ? model->ObjectAt(index) : nullptr;
        if (!object || index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool scatter = m_tree->IsScatterPlotPage();
        QStyleOptionViewItem opt = option;
        // This fills opt from the model, so the text, font and colour have to be overridden after
        // it; set earlier, they would be overwritten.
        initStyleOption(&opt, index);
        const TOutputsRowLook look = OutputsRowLook(*object, Level(index), scatter, ScreenPixelsPerInch());
        opt.text = OutputsRowText(*object, scatter);
        opt.font = RowFont(opt.font, look);
        // The metrics do not follow a change of font by themselves, and the widths measured below
        // depend on them.
        opt.fontMetrics = QFontMetrics(opt.font);
        opt.palette.setColor(QPalette::Text, ToQColor(look.colour));
        // An option need not carry a widget; the application's style then stands in.
        const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        // Styles inset item text by the focus margin plus one pixel, so this finds where the
        // caption's first character really starts.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        painter->save();
        auto* series = dynamic_cast<TTimeSeriesTreeObject*>(object);
        if (series && !scatter && !object->GetColumnText(0).isEmpty()) {
            // The sample is given the width of three spaces in the row's own font, less two
            // pixels, so it scales with the caption.
            const int room = opt.fontMetrics.horizontalAdvance(QStringLiteral("   "));
            const int left = text.left() + margin;
            const TLineSample sample =
                OutputsLineSample(*series, {left, text.top() + 2, left + room - 2, text.bottom() - 2});
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(ToQColor(sample.colour), 2));
            painter->drawLine(sample.from.x, sample.from.y, sample.to.x, sample.to.y);
        }
        const QString after = OutputsRowStaticText(*object, scatter);
        if (!after.isEmpty()) {
            QFont small = opt.font;
            small.setPointSize(AdjustFontSizeForScreen(8));
            painter->setFont(small);
            painter->setPen(ToQColor(0x008000));
            // The static text starts 6 pixels after the caption: with the text area at 20, a
            // margin of 3 and a caption 100 wide, x is 129.
            const int x = text.left() + margin + opt.fontMetrics.horizontalAdvance(opt.text) + 6;
            // The box reaches 200 pixels past the text area so that a long static text is not cut
            // at its edge, and qMax keeps the width from going negative when the caption alone
            // runs further than that.
            painter->drawText(QRect(x, text.top(), qMax(0, text.right() - x + 200), text.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, after);
        }
        painter->restore();
    }

    // Must take in everything paint draws, since RightOfText also uses this width to tell a row
    // from the background. A caption 100 wide with a static text 50 wide needs 100 + 40 + 50 + 6 =
    // 196 pixels. The static text is measured in the row's font although it is painted in its own
    // size.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        TTreeModel* model = m_tree->GetTreeModel();
        TCustomTreeObject* object = model ? model->ObjectAt(index) : nullptr;
        if (!object || index.column() != 0)
            return size;
        const bool scatter = m_tree->IsScatterPlotPage();
        const TOutputsRowLook look = OutputsRowLook(*object, Level(index), scatter, ScreenPixelsPerInch());
        const QFontMetrics metrics(RowFont(option.font, look));
        QString text = OutputsRowText(*object, scatter);
        const QString after = OutputsRowStaticText(*object, scatter);
        int width = metrics.horizontalAdvance(text) + 40;
        if (!after.isEmpty())
            width += metrics.horizontalAdvance(after) + 6;
        size.setWidth(qMax(size.width(), width));
        size.setHeight(qMax(size.height(), metrics.height() + 4));
        return size;
    }

private:
    // Shared by paint and sizeHint so that rows are measured in the font they are drawn in. An
    // empty family keeps the font's own.
    static QFont RowFont(QFont font, const TOutputsRowLook& look)
    {
        if (!look.family.isEmpty())
            font.setFamily(look.family);
        font.setBold(look.bold);
        font.setPointSize(look.pointSize);
        return font;
    }

    TOutputsTree* m_tree;
};

constexpr char kSeriesDragType[] = "application/x-quillaby-series";

} // namespace

TOutputsTree::TOutputsTree(QWidget* parent) : TTreeView(parent)
{
    // The view does not take ownership of a delegate; being a child of the tree is what gets this
    // one deleted.
    setItemDelegate(new TOutputsTreeDelegate(this));
    setHeaderHidden(true);
    // No editing in place: the rows are picked, not typed into.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The ticks are the choice; Shift and Ctrl tick by their own rules, so a
    // selection that followed them would only cover the ticks with a band.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows differ in point size, so each height has to be asked for; with uniform heights the
    // first row's would be used throughout.
    setUniformRowHeights(false);
    // Takes what follows the first bar of the hint: "short|long" would give "long".
    setStatusTip(QString::fromLatin1(kOutputsTreeHint).section(QLatin1Char('|'), 1));
}

TOutputsTree::~TOutputsTree() = default;

bool TOutputsTree::ChooseColour(TColor& colour)
{
    const QColor chosen =
        QColorDialog::getColor(ToQColor(colour), QApplication::activeWindow(), QStringLiteral("Series Colour"));
    // Cancelling the dialog returns an invalid colour; the caller's colour then stays as it was.
    if (!chosen.isValid())
        return false;
    colour = FromQColor(chosen);
    return true;
}

void TOutputsTree::SetHost(IOutputsTreeHost* host)
{
    m_host = host;
    // The rules object is built for the model present now, so a later change of model needs
    // another call. Calling again replaces the object together with any state it held.
    m_clicks = host && GetTreeModel() ? std::make_unique<TOutputsTreeClicks>(*GetTreeModel(), *host) : nullptr;
    // The view starts a drag only from a row flagged draggable; what a drag
    // may do (a series onto another on the scatter-plot page) is decided in
    // startDrag and dropEvent, so the model's own moving never runs here.
    if (GetTreeModel())
        GetTreeModel()->SetDragMoveEnabled(true);
    setDragEnabled(true);
    setAcceptDrops(true);
}

void TOutputsTree::SetEmptyText(const QString& text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    viewport()->update();
}

TCustomTreeObject* TOutputsTree::ObjectAt(const QPoint& point) const
{
    return GetTreeModel() ? GetTreeModel()->ObjectAt(indexAt(point)) : nullptr;
}

// The limit is the row's left edge plus its size hint, which includes the static text and the
// spare width. With the left edge at 20 and a hint of 196, x = 216 still belongs to the row and
// 217 does not. A point on no row counts as right of the text.
bool TOutputsTree::RightOfText(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return true;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QSize size = itemDelegateForIndex(index)->sizeHint(option, index);
    return point.x() > visualRect(index).left() + size.width();
}

void TOutputsTree::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The hit and the object are taken before the base class sees the press, because that can
    // expand or collapse a branch and put another row under the point.
    const THitInfo hit = HitTest(point);
    TCustomTreeObject* object = ObjectAt(point);
    auto* series = dynamic_cast<TTimeSeriesTreeObject*>(object);
    if (m_clicks && series && hit.onCheckBox && event->button() == Qt::LeftButton) {
        // The check box is the tree's own: the tick follows the release.
        m_checkPressed = series;
        m_clicks->CheckBoxPressed(*series);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
    if (!m_clicks)
        return;
    TOutputsPress press;
    press.object = object;
    press.button = event->button() == Qt::RightButton ? TOutputsMouseButton::Right : TOutputsMouseButton::Left;
    press.shift = event->modifiers().testFlag(Qt::ShiftModifier);
    press.ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    press.onLabel = hit.onLabel || hit.onNormalIcon;
    press.onCheckBox = hit.onCheckBox;
    // Other buttons were mapped to Left above, so they have to be stopped here before they reach
    // the rules as left clicks.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    switch (m_clicks->Press(press)) {
    case TOutputsPressResult::Ticked:
        viewport()->update();
        emit TicksChanged();
        break;
    case TOutputsPressResult::ShowMenu:
        ShowSeriesMenu(*series, point);
        break;
    case TOutputsPressResult::Loaded:
    case TOutputsPressResult::Nothing:
        break;
    }
}

void TOutputsTree::mouseReleaseEvent(QMouseEvent* event)
{
    // Without a check box press pending, the release belongs to the base class, which also saw the
    // press.
    if (!m_checkPressed) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    TTimeSeriesTreeObject* series = m_checkPressed;
    // Cleared before any check, so a release that ticks nothing cannot leave the series pending
    // for the next one.
    m_checkPressed = nullptr;
    event->accept();
    const QPoint point = event->position().toPoint();
    // The tick needs press and release on the same series' box; sliding off before letting go
    // leaves it unchanged.
    if (ObjectAt(point) != series || !HitTest(point).onCheckBox || !m_clicks)
        return;
    // Any state other than checked turns into checked, a partial one included.
    const int state = series->GetCheckState() == kCheckStateChecked ? kCheckStateUnchecked : kCheckStateChecked;
    m_clicks->Checked(*series, state);
    m_clicks->CheckBoxReleased(*series);
    viewport()->update();
    emit TicksChanged();
}

// Qt sends a press and a release before the double-click, so the first click has already gone
// through Press. The base class is not called, which keeps Qt's own expanding of the
// double-clicked row from running.
void TOutputsTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!m_clicks)
        return;
    TCustomTreeObject* object = ObjectAt(point);
    if (!object || RightOfText(point)) {
        ExpandEverything();
        return;
    }
    const THitInfo hit = HitTest(point);
    if (m_clicks->DoubleClick(object, hit.onLabel || hit.onNormalIcon)) {
        viewport()->update();
        emit TicksChanged();
    }
}

void TOutputsTree::mouseMoveEvent(QMouseEvent* event)
{
    TTreeView::mouseMoveEvent(event);
    const bool over = indexAt(event->position().toPoint()).isValid();
    // Repaints only when the pointer crosses between rows and background, not on every move.
    if (over != m_mouseOverNode) {
        m_mouseOverNode = over;
        viewport()->update();
    }
}

void TOutputsTree::leaveEvent(QEvent* event)
{
    TTreeView::leaveEvent(event);
    // True hides the background hint, as paintEvent draws it only while this is false.
    m_mouseOverNode = true;
    viewport()->update();
}

void TOutputsTree::ExpandEverything()
{
    TTreeModel* model = GetTreeModel();
    if (!model)
        return;
    // The containers keep their own expanded flag, so both the objects and the view are set;
    // otherwise the two would disagree.
    for (PTreeNode node : model->GetNodes())
        if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(model->GetNodeData(node)))
            container->SetExpanded(true);
    expandAll();
}

void TOutputsTree::ShowSeriesMenu(TTimeSeriesTreeObject& series, const QPoint& point)
{
    TPopupMenuModel model;
    TPoint at{point.x(), point.y()};
    if (!series.CreateMenu(model, at) || model.items.empty())
        return;
    auto* menu = new TStyledPopupMenu(std::move(model), this);
    // popup returns at once, so the menu lives on the heap and deletes itself on closing.
    // m_lastMenu is a QPointer and turns null with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Any item picked counts as a possible change of ticks or look; the menu does not say which it
    // was.
    connect(menu, &QMenu::triggered, this, [this] {
        viewport()->update();
        emit TicksChanged();
    });
    m_lastMenu = menu;
    menu->popup(QPoint(at.x, at.y));
}

void TOutputsTree::paintEvent(QPaintEvent* event)
{
    TTreeView::paintEvent(event);
    // Opened after the base class has painted, so the texts lie over the rows.
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    if (model() && model()->rowCount() == 0) {
        if (m_emptyText.isEmpty())
            return;
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    if (m_mouseOverNode || !underMouse())
        return;
    // Over the background: how to open every node.
    QFont font(QStringLiteral("Comic Sans MS"), 8);
    painter.setFont(font);
    painter.setPen(ToQColor(kColourSilver));
    const QFontMetrics metrics(font);
    const QStringList lines{QStringLiteral("Double-click"), QStringLiteral("on background"),
                            QStringLiteral("to expand nodes")};
    // Centres the block of three lines: in an area 300 high with lines of 14, top is 150 - 21 =
    // 129 and the lines start at 129, 143 and 157.
    int top = static_cast<int>(area.height() / 2.0 - 1.5 * metrics.height());
    for (const QString& line : lines) {
        const int left = area.width() / 2 - metrics.horizontalAdvance(line) / 2;
        // drawText takes the baseline here, hence the ascent added to the line's top.
        painter.drawText(left, top + metrics.ascent(), line);
        top += metrics.height();
    }
}

void TOutputsTree::startDrag(Qt::DropActions)
{
    // Only on the scatter-plot page, and only a series.
    if (!IsScatterPlotPage())
        return;
    auto* series = dynamic_cast<TTimeSeriesTreeObject*>(GetTreeModel() ? GetTreeModel()->ObjectAt(currentIndex())
                                                                         : nullptr);
    if (!series)
        return;
    auto* data = new QMimeData;
    // The type name alone marks the drag; the series itself travels in m_dragged.
    data->setData(QString::fromLatin1(kSeriesDragType), QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    m_dragged = series;
    // exec returns only when the drag has ended, so dragMoveEvent and dropEvent run inside this
    // call and find m_dragged set.
    drag->exec(Qt::LinkAction);
    m_dragged = nullptr;
}

void TOutputsTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Looks at the type only, as the target is not known yet. A drag from another tree of this
    // class gets past here, but dragMoveEvent and dropEvent refuse it because m_dragged is null in
    // this one.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kSeriesDragType)))
        event->accept();
    else
        event->ignore();
}

void TOutputsTree::dragMoveEvent(QDragMoveEvent* event)
{
    // Only onto another series of this tree.
    auto* target = dynamic_cast<TTimeSeriesTreeObject*>(ObjectAt(event->position().toPoint()));
    if (m_dragged && target && target != m_dragged && IsScatterPlotPage())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOutputsTree::dropEvent(QDropEvent* event)
{
    auto* target = dynamic_cast<TTimeSeriesTreeObject*>(ObjectAt(event->position().toPoint()));
    if (!m_dragged || !target || target == m_dragged || !m_host || !IsScatterPlotPage()) {
        event->ignore();
        return;
    }
    // The host has the last word: if it declines, the drop is ignored and no signal goes out.
    if (m_host->DropSeries(*m_dragged, *target)) {
        event->acceptProposedAction();
        emit TicksChanged();
    } else {
        event->ignore();
    }
}

} // namespace qy
