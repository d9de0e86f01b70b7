/*
 * Builds the window that tells whether a verification succeeded and shows the report behind the
 * verdict. The constructor creates the headline, the explanation, the read-only text and the close
 * button once. SetReport then fills them and sets the frame colour, and it can be called again for
 * another report. Until then the headline keeps its neutral caption and the other two texts are
 * empty.
 */
#include "ValidationReportDialog.h"

#include "engine/VerificationStatus.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy {

namespace {
const QColor kGreen(0, 160, 0);
const QColor kRed(220, 0, 0);
} // namespace

T_ValidationReportDialog::T_ValidationReportDialog(QWidget* parent) : TFramedDialog(parent, 620, 440)
{
    setObjectName(QStringLiteral("T_ValidationReportDialog"));
    setWindowTitle(QStringLiteral("Verification Report"));
    auto* layout = new QVBoxLayout(this);
    const int margin = Scaled(22);
    layout->setContentsMargins(margin, margin, margin, margin);
    m_headline = MakeHeading(QStringLiteral("Verification Report"));
    m_headline->setObjectName(QStringLiteral("Heading"));
    layout->addWidget(m_headline);
    m_explanation = new QLabel(this);
    m_explanation->setObjectName(QStringLiteral("Label1"));
    m_explanation->setWordWrap(true);
    layout->addWidget(m_explanation);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // Each report line stays on one line of the screen, and long ones scroll sideways.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Liberation Mono"));
    // The hint lets Qt pick another fixed-pitch font where the named family is not installed.
    fixed.setStyleHint(QFont::Monospace);
    m_memo->setFont(fixed);
    // Stretch 1 gives the report the spare height when the dialog grows.
    layout->addWidget(m_memo, 1);
    auto* buttons = new QDialogButtonBox(this);
    // RejectRole makes a click emit rejected, which is connected to reject below.
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("ToolbarButton971"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void T_ValidationReportDialog::SetReport(const TVerificationReportObject* report, const QString& projectName)
{
    // Without a report the previous verdict, text and frame colour stay as they are.
    if (!report)
        return;
    m_memo->setPlainText(report->GetReportText(projectName).join(QLatin1Char('\n')));
    if (report->IsVerified()) {
        m_headline->setText(QStringLiteral("Verification Successful"));
        m_explanation->setText(QStringLiteral("There have been no changes to the model since the previous version"));
        SetFrameColour(kGreen);
    } else {
        m_headline->setText(QStringLiteral("Verification Error!!!!"));
        m_explanation->setText(QStringLiteral(
            "Quillaby has performed a self validation which has failed. This means that the science has probably "
            "been changed between versions which has affected the results. Please contact the developer if you "
            "are concerned."));
        SetFrameColour(kRed);
    }
}

} // namespace qy
