#pragma once
// The window side of the shared tools: colours, freezing a widget's
// painting, the small percentage bar, menu and button helpers, and popup
// menus built from a menu model (TPopupMenuModel) with the node's side bar.

#include "core/MenuModel.h"
#include "core/Tools.h"

#include <QColor>
#include <QMenu>
#include <QRect>
#include <functional>

class QAbstractButton;
class QPainter;
class QWidget;

namespace qy {

// True on the thread that runs the windows (false before the application
// object exists): only there may a window be shown or waited on.
bool OnMainThread();

// A font size in points adjusted for the primary screen's pixels per inch
// (AdjustFontSizeForScreen of Tools.h); unchanged without a screen.
int AdjustFontSizeForScreen(int size);
// The primary screen's pixels per inch (96 without a screen).
double ScreenPixelsPerInch();

// A colour value (0x00BBGGRR) as a QColor; the system's window-text colour
// code gives the palette's text colour.
QColor ToQColor(TColor colour);

// Freezes (true) or thaws (false) the painting of a widget; thawing repaints
// it at once. Calls are not counted: one thaw undoes any number of freezes.
// Nothing happens for a null widget.
void SetControlRedraw(QWidget* widget, bool frozen);

// A framed bar hatched with one-pixel lines two pixels apart up to `percent`
// of its width, followed by the label "<percent>%", in the painter's font,
// pen and brush. The bar leaves room for "100%" at the right and its width is
// always odd.
void DrawProgressBar(QPainter& painter, int percent, const QRect& rect);

// Adds an entry to a menu and returns it; `onClick` runs when it is chosen.
QAction* AddMenuItem(QMenu* menu, const QString& caption, const QString& hint, int imageIndex, int tag,
                     bool radioItem, bool checked, const std::function<void()>& onClick);
// Removes and deletes every entry of a menu, submenus included.
void ClearMenu(QMenu* menu);
// Makes a flat tool button as wide as its caption plus 44 pixels (at 96 dpi).
void FitButtonToCaption(QAbstractButton* button);

// A popup menu with a side bar carrying a caption, painted in the colours
// and fonts of the menu model. It keeps the model, whose entries' handlers
// run when entries are chosen.
class TStyledPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TStyledPopupMenu(TPopupMenuModel model, QWidget* parent = nullptr);
    const TPopupMenuModel& Model() const { return m_model; }
    // The action of the entry with that caption (searching submenus), or null.
    QAction* FindAction(const QString& caption) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AddItems(QMenu* menu, const std::vector<TMenuItem>& items);
    int BarWidth() const;

    TPopupMenuModel m_model;
};

} // namespace qy
