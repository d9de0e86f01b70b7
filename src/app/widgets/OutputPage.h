#pragma once
// TOutputPage: an output form of the main window's output panel whose own
// window is not part of the program: it shows its caption over an empty
// page, so choosing its tab never fails.

#include <QWidget>

class QLabel;

namespace qy {

class TOutputPage : public QWidget
{
    Q_OBJECT
public:
    TOutputPage(const QString& caption, QWidget* parent = nullptr);
    void SetCaption(const QString& caption);
    QString GetCaption() const;

private:
    QLabel* m_caption;
};

} // namespace qy
