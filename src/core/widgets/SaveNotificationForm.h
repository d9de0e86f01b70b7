#pragma once
// T_SaveNotificationForm: the short notice "Project has been saved!" (or a
// template's "Template has been saved!") that stands on top of the program
// for about a second after a save and then closes and frees itself. Several
// may be open at once, each on its own timer.

#include <QWidget>

class QLabel;
class QTimer;

namespace qy {

class T_SaveNotificationForm : public QWidget
{
    Q_OBJECT
public:
    explicit T_SaveNotificationForm(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const;
    // How long the notice stays once shown (1000 ms).
    int GetInterval() const;

    // Shows a new notice with the text; it frees itself when it closes.
    static T_SaveNotificationForm* ShowNotice(const QString& text = QStringLiteral("Project has been saved!"));

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace qy
