#include "DialogPlacement.h"

#include "app/MainWindowRules.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qy {

namespace {
bool IsDialog(const QObject* object)
{
    const auto* dialog = qobject_cast<const QDialog*>(object);
    if (!dialog || !dialog->isWindow())
        return false;
    const Qt::WindowType type = dialog->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}
} // namespace

TDialogPlacement::TDialogPlacement(QWidget* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

TDialogPlacement::~TDialogPlacement()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QWidget* TDialogPlacement::OwnerOf(const QWidget& dialog) const
{
    const auto shows = [](const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); };
    if (QWidget* parent = dialog.parentWidget())
        if (QWidget* window = parent->window(); shows(window) && window != &dialog)
            return window;
    return shows(m_mainWindow) && m_mainWindow != &dialog ? m_mainWindow.data() : nullptr;
}

void TDialogPlacement::Place(QWidget& dialog) const
{
    QWidget* owner = OwnerOf(dialog);
    if (!owner)
        return;
    const QScreen* screen = owner->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    dialog.move(CentredDialogPosition(dialog.frameGeometry(), owner->frameGeometry(), available));
    // Not a position of its own: shown again, the dialog is centred again.
    dialog.setAttribute(Qt::WA_Moved, false);
    // A dialog without a parent stays in front of the window it stands over.
    if (!dialog.parentWidget() && dialog.windowHandle() && owner->windowHandle() &&
        !dialog.windowHandle()->transientParent())
        dialog.windowHandle()->setTransientParent(owner->windowHandle());
}

bool TDialogPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !IsDialog(watched))
        return QObject::eventFilter(watched, event);
    auto* dialog = static_cast<QWidget*>(watched);
    // A position its own code gave it stands.
    if (dialog->testAttribute(Qt::WA_Moved))
        return QObject::eventFilter(watched, event);
    Place(*dialog);
    // Its final size is known once it shows: centred again, unless moved meanwhile.
    const QPoint placed = dialog->pos();
    QTimer::singleShot(0, dialog, [self = QPointer<TDialogPlacement>(this), dialog, placed] {
        if (!self || !dialog->isVisible() || dialog->pos() != placed)
            return;
        self->Place(*dialog);
        dialog->raise();
    });
    return QObject::eventFilter(watched, event);
}

} // namespace qy
