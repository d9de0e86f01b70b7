#pragma once
// The program's own help window: the HTML help shipped with the program in a
// text browser that follows the help's links and opens at a topic's anchor,
// so that help works on a desktop without a web browser. Links that leave
// the help (web addresses, mail) go to the desktop.

#include <QDialog>
#include <QString>

class QTextBrowser;
class QToolButton;

namespace qy {

class T_HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit T_HelpWindow(QWidget* parent = nullptr);

    // Shows `helpFile` at topic `topic` (its anchor "topic-<topic>"; 0 its
    // start) and brings the window to the front. False when the file cannot
    // be read.
    bool ShowTopic(const QString& helpFile, int topic);

    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_home = nullptr;
};

} // namespace qy
