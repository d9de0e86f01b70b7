#include "sensitivity/widgets/SensitivityAnalysisForm.h"

#include "sensitivity/SensitivityManager.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qy {

T_SensitivityAnalysisForm::T_SensitivityAnalysisForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("T_SensitivityAnalysisForm"));
    setAutoFillBackground(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 0, 2, 2);
    root->setSpacing(0);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel5"));
    strip->setFixedHeight(35);
    strip->setAutoFillBackground(true);
    strip->setStyleSheet(QStringLiteral("#Panel5 { background: rgb(0,128,255); }"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 1, 2, 0);
    bHistoryBack = new QToolButton(strip);
    bHistoryBack->setText(QStringLiteral("View Response Surfaces"));
    bHistoryBack->setToolTip(QStringLiteral("Return to previous view."));
    bHistoryBack->setAutoRaise(true);
    bHistoryBack->setMinimumSize(121, 32);
    bHistoryBack->setStyleSheet(QStringLiteral("QToolButton { color: white; }"));
    // The response surfaces are not drawn in this window yet.
    bHistoryBack->hide();
    stripLayout->addWidget(bHistoryBack);
    TabSet = new QTabBar(strip);
    TabSet->setDrawBase(false);
    TabSet->setExpanding(false);
    stripLayout->addWidget(TabSet, 1, Qt::AlignBottom);
    root->addWidget(strip);

    m_progressRow = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(m_progressRow);
    progressLayout->setContentsMargins(4, 4, 4, 4);
    StatusLabel = new QLabel(QStringLiteral("Running Sensitivity Analysis"), m_progressRow);
    ProgressBar = new QProgressBar(m_progressRow);
    ProgressBar->setRange(0, 100);
    bCancel = new QToolButton(m_progressRow);
    bCancel->setText(QStringLiteral("Cancel"));
    progressLayout->addWidget(StatusLabel);
    progressLayout->addWidget(ProgressBar, 1);
    progressLayout->addWidget(bCancel);
    m_progressRow->hide();
    root->addWidget(m_progressRow);

    RichView = new QTextBrowser(this);
    RichView->setOpenLinks(false);
    root->addWidget(RichView, 1);

    connect(TabSet, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    connect(bCancel, &QToolButton::clicked, this, [this] { CancelAnalysis(); });
    connect(this, &T_SensitivityAnalysisForm::PassStateChanged, this,
            [this](int percent, bool running) { ShowPassState(percent, running); }, Qt::QueuedConnection);
}

T_SensitivityAnalysisForm::~T_SensitivityAnalysisForm()
{
    SetManager(nullptr);
}

void T_SensitivityAnalysisForm::SetManager(TSensitivityAnalysisManager* manager, ISensitivityProgress* next)
{
    if (m_manager) {
        // No pass may report to a window that lets go of its manager.
        CancelAnalysis();
        m_manager->GetEngine()->WaitUntilIdle();
        m_manager->SetProgressObserver(m_next);
        m_manager->SetView(nullptr);
    }
    m_manager = manager;
    m_next = next;
    if (!manager)
        return;
    manager->SetView(this);
    manager->SetProgressObserver(this);
    UpdateReportTabs(manager->GetStyleSheets());
    if (TabSet->count() > 0)
        SetActiveTab(0);
}

void T_SensitivityAnalysisForm::ShowReport(const QString& html)
{
    RichView->setHtml(html);
}

void T_SensitivityAnalysisForm::ClearReport()
{
    RichView->clear();
}

void T_SensitivityAnalysisForm::UpdateReportTabs(const QStringList& styleSheets)
{
    m_rebuilding = true;
    while (TabSet->count() > 0)
        TabSet->removeTab(0);
    for (const QString& path : styleSheets) {
        // Listed paths may use either separator.
        const QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        TabSet->addTab(dot < 0 ? QString() : name.left(dot));
    }
    m_rebuilding = false;
}

void T_SensitivityAnalysisForm::SetActiveTab(int index)
{
    m_rebuilding = true;
    TabSet->setCurrentIndex(index);
    for (int i = 0; i < TabSet->count(); ++i)
        TabSet->setTabTextColor(i, i == TabSet->currentIndex() ? QColor(Qt::blue) : QColor(Qt::black));
    m_rebuilding = false;
}

int T_SensitivityAnalysisForm::GetTabCount() const
{
    return TabSet->count();
}

void T_SensitivityAnalysisForm::TabChanged(int index)
{
    if (m_rebuilding)
        return;
    for (int i = 0; i < TabSet->count(); ++i)
        TabSet->setTabTextColor(i, i == index ? QColor(Qt::blue) : QColor(Qt::black));
    if (m_manager)
        m_manager->ChangeReport(index);
}

bool T_SensitivityAnalysisForm::IsReportShown() const
{
    return RichView->isVisible();
}

void T_SensitivityAnalysisForm::PassStarted()
{
    emit PassStateChanged(0, true);
    if (m_next)
        m_next->PassStarted();
}

void T_SensitivityAnalysisForm::Progress(int percent)
{
    emit PassStateChanged(percent, true);
    if (m_next)
        m_next->Progress(percent);
}

void T_SensitivityAnalysisForm::PassEnded()
{
    emit PassStateChanged(100, false);
    if (m_next)
        m_next->PassEnded();
}

void T_SensitivityAnalysisForm::ShowPassState(int percent, bool running)
{
    ProgressBar->setValue(percent);
    m_progressRow->setVisible(running);
    if (!running && m_manager)
        m_manager->UpdateOutput();
}

void T_SensitivityAnalysisForm::CancelAnalysis()
{
    if (m_manager && m_manager->IsRunning())
        m_manager->GetEngine()->Abort();
    m_progressRow->hide();
}

void T_SensitivityAnalysisForm::closeEvent(QCloseEvent* event)
{
    CancelAnalysis();
    QWidget::closeEvent(event);
}

} // namespace qy
