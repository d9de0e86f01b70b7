#pragma once
// T_CropModelTypeDialog: which vegetation model a new vegetation template
// uses. Three buttons choose 1 (leaf area index), 2 (crop cover) or 3 (crop
// factor) and close; Cancel, Escape or closing the window choose 0, which
// makes no template.

#include <QDialog>

class QPushButton;

namespace qy {

class T_CropModelTypeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit T_CropModelTypeDialog(QWidget* parent = nullptr);

    // 0 none, 1 LAI, 2 crop cover, 3 crop factor.
    int GetChosenModel() const { return m_chosen; }
    QPushButton* GetModelButton(int model) const;
    QPushButton* GetCancelButton() const { return m_cancel; }

    // Shows the dialog modally and returns the chosen model.
    static int Choose(QWidget* parent);

private:
    int m_chosen = 0;
    QPushButton* m_buttons[3] = {};
    QPushButton* m_cancel = nullptr;
};

} // namespace qy
