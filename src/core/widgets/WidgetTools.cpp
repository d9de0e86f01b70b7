/*
 * Holds stateless helpers for screen metrics, colours, painting and menus, and a popup menu that
 * builds itself from a model. The popup's constructor stores the model, reserves room for the side
 * bar and then fills the menu recursively, handing plain entries to the general menu helper. Each
 * handler points back into the stored model, so the model must stay unchanged while the menu
 * lives. Painting lets the base class draw the entries first and then fills the reserved margin
 * with the bar.
 */
#include "WidgetTools.h"

#include "core/widgets/TreeImages.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QThread>

namespace qy {

double ScreenPixelsPerInch()
{
    // The cast gives null both without an application object and with a console-only one, so the
    // primary screen is asked for only when a GUI application exists.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

int AdjustFontSizeForScreen(int size)
{
    return AdjustFontSizeForScreen(size, ScreenPixelsPerInch());
}


bool OnMainThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

QColor ToQColor(TColor colour)
{
    // The window-text code stands for a palette entry and is no real colour, so it must be tested
    // before the value is split into bytes.
    if (colour == kWindowTextColour)
        return QApplication::palette().color(QPalette::WindowText);
    // Red sits in the low byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

void SetControlRedraw(QWidget* widget, bool frozen)
{
    if (!widget)
        return;
    widget->setUpdatesEnabled(!frozen);
    // The repaint runs before this call returns, so whatever the widget paints from must be
    // complete before it is thawed.
    if (!frozen)
        widget->repaint();
}

void DrawProgressBar(QPainter& painter, int percent, const QRect& rect)
{
    // Edges as the drawing code counts them: right and bottom are exclusive.
    const int left = rect.left(), top = rect.top();
    const int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    const QString label = QString::number(percent) + QLatin1Char('%');
    QPen pen = painter.pen();
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(1);
    painter.setPen(pen);
    const QFontMetrics metrics(painter.font());
    // Room is kept for the widest label, so the bar keeps its length as the percentage grows. With
    // left 0, right 100 and a label 30 pixels wide, x2 is 60 and the next step makes it 59.
    int x2 = right - metrics.horizontalAdvance(QStringLiteral("100%")) - 10;
    if ((x2 - left) % 2 == 0)
        --x2;
    // A one-pixel outline covering columns left .. x2 - 1 and rows top + 3 .. bottom - 3.
    painter.drawRect(QRect(left, top + 3, x2 - left - 1, bottom - top - 6));
    // With a bar 59 wide, 50 percent gives 29 after truncation, so lines stand at 2, 4 and so on
    // up to 28. The odd width puts both frame edges on even offsets, in step with the hatching.
    const int fillEnd = left + static_cast<int>((x2 - left) * percent * 0.01);
    for (int x = left + 2; x <= fillEnd; x += 2)
        painter.drawLine(x, top + 5, x, bottom - 5);
    const int h = metrics.height();
    const int y = (top + bottom - h) / 2;
    painter.drawText(QRect(x2 + 5, y, right - x2 - 5, h), Qt::AlignLeft | Qt::AlignVCenter, label);
}

QAction* AddMenuItem(QMenu* menu, const QString& caption, const QString& hint, int imageIndex, int tag,
                     bool radioItem, bool checked, const std::function<void()>& onClick)
{
    // A separator takes none of the other arguments: hint, tag, tick and handler are ignored.
    if (caption == QLatin1String("-"))
        return menu->addSeparator();
    auto* action = new QAction(caption, menu);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setData(tag);
    // A radio entry must be checkable even when it starts unticked, or it could not be chosen
    // later.
    if (radioItem || checked) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
    if (radioItem) {
        // Radio entries of one menu share a group, one ticked at a time.
        auto* group = menu->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
        // The group is a direct child of this menu, so entries of a submenu get a group of their
        // own and do not untick those above.
        if (!group)
            group = new QActionGroup(menu);
        group->addAction(action);
    }
    if (imageIndex >= 0)
        action->setIcon(TreeImage(imageIndex));
    // The menu is the connection's context, so the handler is dropped when the menu is destroyed.
    // The lambda keeps its own copy of the function.
    if (onClick)
        QObject::connect(action, &QAction::triggered, menu, [onClick] { onClick(); });
    menu->addAction(action);
    return action;
}

void ClearMenu(QMenu* menu)
{
    if (menu)
        menu->clear();
}

void FitButtonToCaption(QAbstractButton* button)
{
    const double scale = button->logicalDpiX() / 96.0;
    const QFontMetrics metrics(button->font());
    // At 120 dpi the scale is 1.25, which adds 55 pixels to the caption's width.
    button->setFixedWidth(metrics.horizontalAdvance(button->text()) + static_cast<int>(44 * scale));
}

// ---- Styled popup menu --------------------------------------------------------------------------

TStyledPopupMenu::TStyledPopupMenu(TPopupMenuModel model, QWidget* parent) : QMenu(parent), m_model(std::move(model))
{
    if (m_model.sideBarVisible) {
        setContentsMargins(BarWidth(), 0, 0, 0);
        setTitle(m_model.sideBarCaption);
    }
    // The items are read from the member and not from the parameter, which has been moved from;
    // the handlers also need addresses that last as long as the menu.
    AddItems(this, m_model.items);
}

int TStyledPopupMenu::BarWidth() const
{
    // A model width of 24 becomes 30 pixels at 120 dpi. The margin and the painting both use this
    // result, so they agree.
    return static_cast<int>(m_model.sideBarWidth * logicalDpiX() / 96.0);
}

void TStyledPopupMenu::AddItems(QMenu* menu, const std::vector<TMenuItem>& items)
{
    for (const TMenuItem& item : items) {
        // An entry with children becomes a submenu that takes over only caption, tag and tick; its
        // own handler, hint and image are not used.
        if (!item.items.empty()) {
            QMenu* sub = menu->addMenu(item.caption);
            sub->menuAction()->setData(item.tag);
            if (item.checked) {
                sub->menuAction()->setCheckable(true);
                sub->menuAction()->setChecked(true);
            }
            AddItems(sub, item.items);
            continue;
        }
        const TMenuItem* entry = &item; // the model is kept, unchanged, as long as the menu
        // Image index -1 means no icon, and an empty function leaves the action unconnected.
        AddMenuItem(menu, item.caption, item.hint, m_model.hasImages ? item.imageIndex : -1, item.tag,
                    item.radioItem, item.checked, item.onClick ? std::function<void()>([entry] { entry->Click(); })
                                                               : std::function<void()>());
    }
}

QAction* TStyledPopupMenu::FindAction(const QString& caption) const
{
    // An explicit stack replaces recursion. A menu's own entries are compared before those of
    // submenus still waiting, and the submenu pushed last is searched first. A submenu's title can
    // match too.
    std::vector<const QMenu*> menus{this};
    while (!menus.empty()) {
        const QMenu* m = menus.back();
        menus.pop_back();
        for (QAction* a : m->actions()) {
            if (a->text() == caption)
                return a;
            if (a->menu())
                menus.push_back(a->menu());
        }
    }
    return nullptr;
}

void TStyledPopupMenu::paintEvent(QPaintEvent* event)
{
    QMenu::paintEvent(event);
    if (!m_model.sideBarVisible)
        return;
    QPainter p(this);
    const QRect bar(0, 0, BarWidth(), height());
    // The gradient runs from bottom to top, so the start colour lies at the bottom.
    QLinearGradient gradient(bar.bottomLeft(), bar.topLeft());
    gradient.setColorAt(0, ToQColor(m_model.sideBarGradientStart));
    gradient.setColorAt(1, ToQColor(m_model.sideBarGradientEnd));
    p.fillRect(bar, gradient);
    p.setPen(ToQColor(m_model.sideBarBorderColour));
    p.drawLine(bar.topRight(), bar.bottomRight());
    // The caption reads upwards along the bar.
    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(ToQColor(m_model.sideBarFont.colour));
    // After moving to the bottom left corner and turning by -90 degrees, x runs up the bar and y
    // runs across it. The text rectangle therefore takes the bar's height as its width, with 6
    // pixels free at each end.
    p.translate(bar.left(), bar.bottom());
    p.rotate(-90);
    p.drawText(QRect(6, 0, bar.height() - 12, bar.width()), Qt::AlignLeft | Qt::AlignVCenter,
               m_model.sideBarCaption);
}

} // namespace qy
