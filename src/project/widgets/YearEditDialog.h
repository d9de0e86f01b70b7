#pragma once
// T_YearEditDialog: the one-line entry dialog of the simulations' start year,
// end year and pan evaporation multiplier. The caller sets the caption and
// the text and reads the text back when the dialog was accepted; the dialog
// does not check the text. Enter means Ok, Escape and closing mean Cancel.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qy {

class T_YearEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit T_YearEditDialog(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const;
    bool GetAccepted() const { return result() == QDialog::Accepted; }
    QLineEdit* GetEditBox() const { return m_edit; }

private:
    QLineEdit* m_edit = nullptr;
};

} // namespace qy
