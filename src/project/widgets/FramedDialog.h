#pragma once
// TFramedDialog: the look of the program's small borderless dialogs: a white
// face inside a frame of the program's blue (or another colour), a heading
// in that colour, centred on the screen, moved by dragging its face. Escape
// and the window's close command mean Cancel.

#include <QDialog>

class QLabel;

namespace qy {

class TFramedDialog : public QDialog
{
    Q_OBJECT
public:
    // Width and height at 96 pixels per inch; `frame` the frame's width.
    TFramedDialog(QWidget* parent, int width, int height, int frame = 10);

    void SetFrameColour(const QColor& colour);
    QColor GetFrameColour() const { return m_frameColour; }
    // A heading label in the frame's colour (21 pixels at 96 dpi).
    QLabel* MakeHeading(const QString& text);
    // Pixels at 96 dpi in this window's pixels.
    int Scaled(int pixels) const;
    // Puts the window in the middle of its screen.
    void CentreOnScreen();

    static const QColor kBlue;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_frame;
    QColor m_frameColour;
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_windowStart;
};

// A push button coloured as the program's dialogs colour their commands.
void StyleCommandButton(class QPushButton* button, const char* colour);

} // namespace qy
