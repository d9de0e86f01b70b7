/*
 * Shows a bar's filter menu as a tree inside a popup frame and passes the pressed row to the menu
 * object. Popup loads the model, measures it and places the window; the delegate then paints the
 * rows, asking the window which one is hot. Hotness is worked out from the cursor position at each
 * call and stored nowhere, so the event filter has to request a repaint when the mouse moves or
 * leaves. The same filter takes the button presses before the view can act on them.
 */
#include "FilterMenuWindow.h"

#include "core/FilterMenu.h"
#include "core/FormatTreeObject.h"
#include "core/widgets/FilterImages.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/WidgetTools.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace qy {

namespace {

// Used both for the delegate's size hint and for the popup's height; the two must agree, as the
// view has no scroll bars to reach rows that do not fit.
constexpr int kRowHeight = 18;

// Paints a menu row: its image (highlighted while hot), its text, and the
// separator under "Filter from selection".
class TMenuDelegate : public QStyledItemDelegate
{
public:
    TMenuDelegate(TFilterMenuWindow* window, TTreeFilterTool* bar)
        : QStyledItemDelegate(window), m_window(window), m_bar(bar)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TCustomTreeObject* object = m_window->GetTreeModel()->ObjectAt(index);
        if (!object)
            return;
        TFilterMenu& menu = m_bar->Filter().GetMenu();
        // Compared by object with the row under the cursor; the view's own hover and selection
        // states play no part.
        const bool hot = object == m_window->GetHotObject();
        const QRect r = option.rect;
        p->save();
        if (hot)
            p->fillRect(r, ToQColor(LightenColor(m_bar->GetColor(), 0.85)));
        int x = r.left() + 2;
        const int image = menu.ImageIndex(object, hot);
        if (image >= 0)
            p->drawPixmap(x, r.top() + (r.height() - 16) / 2, FilterImage(image));
        // Advanced even for a row without an image, so the texts line up 22 pixels from the row's
        // left edge.
        x += 20;
        QFont font = option.font;
        TPaintFont paintFont;
        // Only the bold flag of the object's paint font is used. Objects of another kind keep the
        // default TPaintFont.
        if (auto* formatted = dynamic_cast<TCustomFormatTreeObject*>(object))
            formatted->SetPaintFont(paintFont, 0);
        font.setBold(paintFont.bold);
        p->setFont(font);
        p->setPen(Qt::black);
        p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                    object->GetColumnText(0));
        if (object == &menu.FromSelectionItem()) {
            p->setPen(ToQColor(kColourSilver));
            p->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }

private:
    TFilterMenuWindow* m_window;
    TTreeFilterTool* m_bar;
};

} // namespace

TFilterMenuWindow::TFilterMenuWindow(TTreeFilterTool* bar)
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_bar(bar),
      m_model(new TTreeModel({QString()}, this)), m_view(new QTreeView(this))
{
    // Closing leaves the window alive, so it can be shown again with Popup.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TMenuDelegate(this, bar));
    m_view->header()->hide();
    m_view->setRootIsDecorated(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setUniformRowHeights(true);
    m_view->setIndentation(16);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events would arrive only while a button is held and the hot row would
    // not follow the mouse.
    m_view->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_view->setPalette(palette);
}

TFilterMenuWindow::~TFilterMenuWindow()
{
    // The menu's items outlive this window: their nodes go first.
    m_view->setModel(nullptr);
    m_model->Clear();
}

// Gives null when the cursor is outside the viewport.
TCustomTreeObject* TFilterMenuWindow::GetHotObject() const
{
    const QPoint position = m_view->viewport()->mapFromGlobal(QCursor::pos());
    if (!m_view->viewport()->rect().contains(position))
        return nullptr;
    return m_model->ObjectAt(m_view->indexAt(position));
}

// The order matters: the height is taken from the model, so the menu must be connected to it
// first.
void TFilterMenuWindow::Popup()
{
    m_bar->Filter().GetMenu().ConnectMenuParametersToTree(m_model);
    m_view->expandAll();
    const TRect box = m_bar->GetLayout().filterBox;
    const QPoint corner = m_bar->mapToGlobal(QPoint(box.left, box.bottom));
    // A narrow filter box still gets a menu 160 pixels wide.
    const int width = std::max(box.right - box.left, 160);
    const int height = TFilterMenu::MenuHeight(*m_model, kRowHeight, m_bar->window()->height());
    setGeometry(corner.x(), corner.y(), width, height);
    // Inset by one pixel on each side so the view does not cover the frame drawn in paintEvent.
    m_view->setGeometry(1, 1, width - 2, height - 2);
    show();
}

void TFilterMenuWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(ToQColor(m_bar->GetColor()));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFilterMenuWindow::mousePressEvent(QMouseEvent* event)
{
    // A popup also receives presses made outside it, with a position beyond its own rectangle.
    if (!rect().contains(event->position().toPoint())) {
        // A press on the drop button only closes the menu; any other press
        // outside closes it and goes on to where it was made.
        const QPoint onBar = m_bar->mapFromGlobal(event->globalPosition().toPoint());
        const bool onDropButton = RegionContains(m_bar->GetLayout().dropButton, {onBar.x(), onBar.y()});
        // Qt may replay the closing press to the widget below. On the drop button that would open
        // the menu again at once, so the replay is switched off there; the flag is set anew on
        // each outside press because the window is reused.
        setAttribute(Qt::WA_NoMouseReplay, onDropButton);
        hide();
        return;
    }
    QFrame::mousePressEvent(event);
}

bool TFilterMenuWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave) {
            m_view->viewport()->update();
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            Choose(m_model->ObjectAt(m_view->indexAt(mouse->position().toPoint())));
            // Consumed, so the view does not expand, collapse or select anything in response.
            return true;
        } else if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonRelease) {
            // The rest of the click is swallowed too, since the press has already carried out the
            // choice.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TFilterMenuWindow::Choose(TCustomTreeObject* object)
{
    // With another answer the popup stays open and the bar is not refreshed from here.
    if (m_bar->Filter().GetMenu().Choose(object) != TFilterMenuChoice::HideMenu)
        return;
    hide();
    m_bar->Refresh();
}

} // namespace qy
