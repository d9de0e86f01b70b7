#pragma once
// T_CreditsForm: the program's about box. A borderless light-yellow window
// in a blue frame scrolls a short rich-text document (the revision, what the
// program does, its acknowledgements and references) slowly upwards, over
// and over, with a pulsing red heading and an animated bullet, until the user
// clicks it. Its timer runs only while the window shows.

#include "app/MainWindowRules.h"

#include <QDialog>
#include <QTimer>
#include <QTextCursor>
#include <vector>

class QTextBrowser;
class QToolButton;

namespace qy {

class T_CreditsForm : public QDialog
{
    Q_OBJECT
public:
    explicit T_CreditsForm(QWidget* parent = nullptr);

    // One step of the scrolling and the animation (the timer's tick).
    void Tick();
    const TCreditsAnimation& GetAnimation() const { return m_animation; }
    QTextBrowser* GetView() const { return m_view; }
    QToolButton* GetCloseButton() const { return m_close; }
    bool IsTimerActive() const { return m_timer.isActive(); }
    // The heading's colour as the document shows it now.
    QColor GetHeadingColour() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDocument();
    void ShowHeadingColour();
    void ShowBullet();

    QTextBrowser* m_view = nullptr;
    QToolButton* m_close = nullptr;
    QTimer m_timer;
    std::vector<QImage> m_pictures;
    TCreditsAnimation m_animation;
    std::vector<QTextCursor> m_headings;
};

} // namespace qy
