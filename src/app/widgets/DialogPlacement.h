#pragma once
// TDialogPlacement: every dialog the program opens stands centred on the
// window it belongs to and in front of it. The window is the dialog's
// parent's window; a dialog without a parent (one asked for while the
// program was not the active application) belongs to the main window, which
// it is then kept in front of as well.
//
// One object, installed on the application by the main window, watches
// every window that shows: a dialog is centred when it shows and once more
// when the event loop next runs, since a message box fits its size to its
// text only while it shows. A dialog that the user or its own code has moved
// by then stays where it is. Main thread only.

#include <QObject>
#include <QPointer>

class QWidget;

namespace qy {

class TDialogPlacement : public QObject
{
    Q_OBJECT
public:
    // Watches the application's windows while it lives; `mainWindow` owns it.
    explicit TDialogPlacement(QWidget* mainWindow);
    ~TDialogPlacement() override;

    // The window a dialog stands over: its parent's window when that shows,
    // else the main window when that shows; null: none.
    QWidget* OwnerOf(const QWidget& dialog) const;
    // Centres the dialog on its owner, within the owner's screen.
    void Place(QWidget& dialog) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_mainWindow;
};

} // namespace qy
