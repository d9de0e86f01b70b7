/*
 * Paints the filter bar and turns mouse and key events into calls on m_filter, which holds the
 * filter's state, while this widget keeps only the layout, the hover target and the drag. Every
 * position comes from m_layout, computed by UpdateItemRects from Metrics and the filter, and both
 * painting and hit testing read it, so a change of the filter's shape, the caption or the size
 * needs a new layout before the next repaint or mouse lookup. A press goes through FindMouseObject
 * to m_filter.Press, whose answer decides between editing, the menu, a new layout and a drag. The
 * edit box is one hidden child, shown by BeginEdit and hidden by EndEdit.
 */
#include "TreeFilterTool.h"

#include "core/widgets/FilterImages.h"
#include "core/widgets/FilterMenuWindow.h"
#include "core/widgets/TreeImages.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QToolTip>

namespace qy {

namespace {
QRect ToQRect(const TRect& r)
{
    // TRect's right and bottom lie one past the last pixel, while QRect built from two points
    // includes both, hence the 1 taken off. Left 10 and right 30 become the pixels 10 to 29, still
    // 20 wide.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

QFont BarFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    return font;
}
} // namespace

TTreeFilterTool::TTreeFilterTool(QWidget* parent) : QWidget(parent)
{
    setFont(BarFont());
    setFixedHeight(kFilterBarHeight);
    // Without tracking Qt sends moves only while a button is held, and the hover images, cursor
    // and hints would not follow the mouse.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_edit = new QLineEdit(this);
    QFont editFont = BarFont();
    m_edit->setFont(editFont);
    m_edit->setFrame(false);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    m_edit->setPalette(palette);
    m_edit->hide();
    // The filter sees the box's keys and its loss of focus before the box does; eventFilter ends
    // the edit on them.
    m_edit->installEventFilter(this);
    // Every change of the text filters at once.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited is emitted for the user's changes and not for setText, so BeginEdit can fill
        // the box without filtering again.
        m_filter.SetEditedText(text);
        Refresh();
    });
    UpdateItemRects();
}

// The body runs before the members are destroyed, so the popup goes while m_filter still exists.
// The edit box is a child widget and is deleted by QWidget.
TTreeFilterTool::~TTreeFilterTool()
{
    // The popup has no parent, and its tree shows the filter's menu items.
    delete m_menuWindow;
}

QSize TTreeFilterTool::sizeHint() const
{
    return {400, kFilterBarHeight};
}

void TTreeFilterTool::SetTree(TTreeView* tree)
{
    m_tree = tree;
    m_filter.SetTree(tree ? tree->GetTreeModel() : nullptr);
    Refresh();
}

void TTreeFilterTool::SetCaption(const QString& caption)
{
    m_caption = caption;
    Refresh();
}

void TTreeFilterTool::SetColor(TColor colour)
{
    m_colour = colour;
    update();
}

void TTreeFilterTool::SetIconIndex(int index)
{
    m_filter.SetIconIndex(index);
    Refresh();
}

void TTreeFilterTool::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void TTreeFilterTool::Refresh()
{
    UpdateItemRects();
    update();
}

void TTreeFilterTool::ConnectTreeObjects()
{
    m_filter.ConnectTreeObjects();
    Refresh();
}

void TTreeFilterTool::UpdateCheckedCount()
{
    m_filter.UpdateCheckedCount();
    update();
}

void TTreeFilterTool::ZoomTreeNode(PTreeNode node)
{
    UpdateItemRects();
    m_filter.ZoomTreeNode(node);
}

TFilterBarMetrics TTreeFilterTool::Metrics() const
{
    const QFontMetrics metrics(font());
    TFilterBarMetrics m;
    m.width = width();
    m.height = height();
    m.textHeight = metrics.height();
    m.captionWidth = metrics.horizontalAdvance(m_caption);
    // Room for the icon depends on the tree and the index alone: a picture given through SetIcon
    // does not show while the index is negative.
    m.hasIcon = m_tree && m_filter.GetIconIndex() >= 0;
    return m;
}

void TTreeFilterTool::UpdateItemRects()
{
    m_layout = LayoutFilterBar(Metrics(), m_filter);
    // A negative left means the layout has no place for the edit box. It is then parked outside
    // the bar with no size, so that it covers nothing even if it is shown.
    if (m_layout.edit.left < 0) {
        m_edit->setGeometry(-1, -1, 0, 0);
        return;
    }
    m_edit->setGeometry(ToQRect(m_layout.edit));
}

void TTreeFilterTool::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateItemRects();
}

void TTreeFilterTool::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor barColour = ToQColor(m_colour);
    p.fillRect(rect(), barColour);

    // Icon, caption and counts.
    if (m_layout.icon.right > m_layout.icon.left)
        (m_icon.isNull() ? TreeImage(m_filter.GetIconIndex()) : m_icon).paint(&p, ToQRect(m_layout.icon));
    p.setFont(font());
    p.setPen(Qt::white);
    const QFontMetrics metrics(font());
    // drawText takes the baseline as its y, so the ascent is added to the top of the label. The
    // counts and the filter text use the same baseline and line up with the caption.
    const int baseline = m_layout.label.top + metrics.ascent();
    p.drawText(m_layout.label.left, baseline, m_caption);
    p.drawText(m_layout.label.right + 6, baseline,
               FilterCountsText(m_filter.GetCounts(), m_filter.GetFilterActive()));

    if (m_filter.GetCanShowFilterTool()) {
        if (m_filter.GetCollapsed()) {
            p.drawPixmap(m_layout.showFilter.left, m_layout.showFilter.top, FilterImage(ShowFilterImageIndex(m_colour)));
        } else {
            const QColor light = ToQColor(LightenColor(m_colour, 0.5));
            const QRect box = ToQRect(m_layout.filterBox);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(light);
            p.setBrush(Qt::white);
            // Half the height makes both ends of the box semicircles: a box 20 high gets a radius
            // of 10. The half pixel taken off each side keeps the one pixel outline within the
            // box.
            const double radius = box.height() / 2.0;
            p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            p.restore();
            const bool active = m_filter.GetFilterActive();
            const int drop = DropButtonImageIndex(m_mouseObject == TFilterBarObject::DropButton, active);
            p.drawPixmap(m_layout.dropButton.left, m_layout.dropButton.top, FilterDropImage(drop));
            // The divider: dots in the bar colour over the light colour.
            const int x = (m_layout.divider.left + m_layout.divider.right) / 2;
            const int top = m_layout.divider.top + 4, bottom = m_layout.divider.bottom - 4;
            p.setPen(light);
            p.drawLine(x, top, x, bottom);
            p.setPen(QPen(barColour, 1, Qt::DotLine));
            p.drawLine(x, top, x, bottom);
            if (m_edit->isHidden()) {
                const TFilterTextDisplay text = FilterTextDisplay(m_filter, m_colour);
                if (!text.text.isEmpty()) {
                    p.save();
                    // A keyword longer than its region would otherwise be drawn over the
                    // neighbouring parts of the bar.
                    p.setClipRect(ToQRect(m_layout.text));
                    p.setPen(ToQColor(text.colour));
                    p.drawText(m_layout.text.left, baseline, text.text);
                    p.restore();
                }
            }
            if (active)
                p.drawPixmap(m_layout.cancel.left, m_layout.cancel.top, FilterImage(kImageCancel));
        }
        p.drawPixmap(m_layout.optimise.left, m_layout.optimise.top, FilterImage(OptimiseImageIndex(m_colour)));
    }
}

void TTreeFilterTool::FindMouseObject(const QPoint& point)
{
    m_mouseObject = FilterBarObjectAt(m_layout, Metrics(), m_filter.GetCanShowFilterTool(), {point.x(), point.y()});
}

void TTreeFilterTool::ShowCursorAndHint()
{
    switch (FilterBarCursor(m_mouseObject, m_filter.GetFilterActive())) {
    case TFilterCursor::HandPoint:
        setCursor(Qt::PointingHandCursor);
        break;
    case TFilterCursor::SplitHorizontal:
        setCursor(Qt::SplitHCursor);
        break;
    case TFilterCursor::IBeam:
        setCursor(Qt::IBeamCursor);
        break;
    case TFilterCursor::Default:
        unsetCursor();
        break;
    }
    // The short hint shows beside the mouse (the long one where there is
    // none), the long one in the main window's status bar.
    const QString hint = FilterBarHint(m_mouseObject, m_filter);
    // The filter's hint holds both texts with a bar between them: "Menu|Opens the menu" gives
    // "Menu" and "Opens the menu". Without a bar the whole text is the short hint and the long one
    // is empty.
    const QString shortHint = hint.section(QLatin1Char('|'), 0, 0);
    const QString longHint = hint.section(QLatin1Char('|'), 1);
    setToolTip(shortHint.isEmpty() ? longHint : shortHint);
    setStatusTip(longHint);
}

void TTreeFilterTool::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (!m_buttonDown) {
        FindMouseObject(position);
        update();
        ShowCursorAndHint();
    } else if (m_filter.GetCanShowFilterTool() && position.x() != m_lastX) {
        // The movement counts from the press and is applied to the width at the press, so steps do
        // not add up rounding or clamping. Pressed at x 300 and now at 290 it is -10, however many
        // moves came between.
        const int movement = position.x() - m_pressPosition.x();
        if (movement != m_lastMovement) {
            m_filter.SetFilterBoxWidth(DraggedFilterBoxWidth(m_widthAtPress, movement, width()));
            Refresh();
            m_lastMovement = movement;
        }
    }
    m_lastX = position.x();
}

void TTreeFilterTool::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPosition = event->position().toPoint();
    FindMouseObject(m_pressPosition);
    m_buttonDown = true;
    m_widthAtPress = m_filter.GetFilterBoxWidth();
    m_lastMovement = 0;
    // A running edit is closed before the press is handed on, so the filter has finished with the
    // old text when it acts on the click.
    if (m_edit->isVisible())
        EndEdit();
    const TFilterPress press = m_filter.Press(m_mouseObject);
    UpdateItemRects();
    // The filter decides whether the button counts as held, which is what lets mouseMoveEvent
    // treat later moves as a drag.
    m_buttonDown = press.buttonDown;
    switch (press.action) {
    case TFilterPressAction::StartEditing:
        BeginEdit();
        break;
    case TFilterPressAction::ShowMenu:
        ShowFilterMenu();
        break;
    case TFilterPressAction::Relayout:
        // The regions have moved under a mouse that stands still, so the object beneath it is
        // looked up again.
        FindMouseObject(m_pressPosition);
        break;
    case TFilterPressAction::None:
        break;
    }
    update();
}

void TTreeFilterTool::mouseReleaseEvent(QMouseEvent*)
{
    m_buttonDown = false;
    update();
}

void TTreeFilterTool::mouseDoubleClickEvent(QMouseEvent* event)
{
    FindMouseObject(event->position().toPoint());
    if (m_mouseObject != TFilterBarObject::Divider) {
        // Qt delivers the second of two quick clicks as a double click instead of a press. Passing
        // it on keeps fast clicking on the buttons from losing every other click.
        mousePressEvent(event);
        return;
    }
    m_filter.CollapseFilterBox();
    UpdateItemRects();
    FindMouseObject(event->position().toPoint());
    update();
    ShowCursorAndHint();
}

void TTreeFilterTool::leaveEvent(QEvent*)
{
    m_mouseObject = TFilterBarObject::None;
    m_buttonDown = false;
    update();
}

void TTreeFilterTool::EnvokeEditor()
{
    m_filter.EnvokeEditor();
    UpdateItemRects();
    BeginEdit();
}

void TTreeFilterTool::BeginEdit()
{
    // The box takes its geometry from the layout, so it is placed before it is shown.
    UpdateItemRects();
    m_edit->setText(m_filter.GetFilterText());
    m_edit->show();
    m_edit->setFocus();
    update();
}

void TTreeFilterTool::EndEdit()
{
    if (m_edit->isHidden())
        return;
    // Hiding the focused box makes it lose the focus, and eventFilter answers that by calling
    // EndEdit again. The check above stops that second call, so the filter's EndEdit runs once for
    // an edit.
    m_edit->hide();
    m_filter.EndEdit();
    update();
}

bool TTreeFilterTool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        // The event is not consumed: it falls through to the return below, and the edit box still
        // handles its loss of focus.
        if (event->type() == QEvent::FocusOut) {
            EndEdit();
        } else if (event->type() == QEvent::KeyPress) {
            m_filter.ExpandTreeNodes();
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape: // the typed text stays
                EndEdit();
                // True stops the key here, so it reaches neither the edit box nor the widgets
                // around it.
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTreeFilterTool::ShowFilterMenu()
{
    // Made at the first use and kept for later ones; the destructor deletes it.
    if (!m_menuWindow)
        m_menuWindow = new TFilterMenuWindow(this);
    if (m_menuWindow->isVisible()) {
        m_menuWindow->hide();
        return;
    }
    m_menuWindow->Popup();
}

} // namespace qy
