#pragma once
// T_ValidationReportDialog: the verdict of a self-verification: a green
// "Verification Successful" or a red "Verification Error!!!!" with its
// explanation, and the report's text below. "Close" (or Escape) closes it.

#include "FramedDialog.h"

class QLabel;
class QPlainTextEdit;

namespace qy {

class TVerificationReportObject;

class T_ValidationReportDialog : public TFramedDialog
{
    Q_OBJECT
public:
    explicit T_ValidationReportDialog(QWidget* parent = nullptr);

    // Shows the report's verdict and its text for the project's name.
    void SetReport(const TVerificationReportObject* report, const QString& projectName);

    QLabel* GetHeadline() const { return m_headline; }
    QLabel* GetExplanation() const { return m_explanation; }
    QPlainTextEdit* GetMemo() const { return m_memo; }

private:
    QLabel* m_headline = nullptr;
    QLabel* m_explanation = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace qy
