#pragma once
// T_SWATDialogForm ("SWAT File Importer"): asks which sub-system of a SWAT
// output file to read (a number up to the file's count, or all of them) and
// in which year the output begins. Ok and closing the window accept; Cancel
// refuses. TSWATDialogChoice offers it to the SWAT reader.

#include "data/SWATFileModule.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qy {

class T_SWATDialogForm : public QDialog
{
    Q_OBJECT
public:
    // `subSystem` from 1, -1 for all.
    T_SWATDialogForm(int systemCount, int subSystem, int startYear, QWidget* parent = nullptr);

    // The answer as the reader takes it: -1 (all) when the text is no number.
    int GetSubSystem() const;
    // 1900 when the text is no number.
    int GetStartYear() const;
    bool IsRefused() const { return m_refused; }

    QLineEdit* GetSubSystemEdit() const { return m_subSystem; }
    QLineEdit* GetStartYearEdit() const { return m_startYear; }
    QCheckBox* GetAllBox() const { return m_all; }
    QLabel* GetSubCaption() const { return m_subCaption; }
    QToolButton* GetOkButton() const { return m_ok; }
    QToolButton* GetCancelButton() const { return m_cancel; }

    void reject() override;

private:
    int m_systemCount;
    bool m_refused = false;
    QLabel* m_subCaption = nullptr;
    QLineEdit* m_subSystem = nullptr;
    QCheckBox* m_all = nullptr;
    QLineEdit* m_startYear = nullptr;
    QToolButton* m_ok = nullptr;
    QToolButton* m_cancel = nullptr;
};

// Shows the dialog, modal, before a multi-system file is read.
class TSWATDialogChoice : public ISWATChoice
{
public:
    explicit TSWATDialogChoice(QWidget* parent = nullptr) : m_parent(parent) {}
    bool Choose(int systemCount, int& subSystem, int& startYear) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace qy
