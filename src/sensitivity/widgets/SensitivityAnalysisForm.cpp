#include "sensitivity/widgets/SensitivityAnalysisForm.h"

#include "sensitivity/SensitivityManager.h"
#include "sensitivity/widgets/SurfaceParameterAnalysis.h"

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
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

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

    // The report face, framed in blue.
    ReportPanel = new QWidget(this);
    ReportPanel->setObjectName(QStringLiteral("ReportPanel"));
    ReportPanel->setStyleSheet(QStringLiteral("#ReportPanel { background: rgb(0,128,255); }"));
    auto* report = new QVBoxLayout(ReportPanel);
    report->setContentsMargins(2, 0, 2, 2);
    report->setSpacing(0);
    auto* strip = new QWidget(ReportPanel);
    strip->setObjectName(QStringLiteral("Panel5"));
    strip->setFixedHeight(35);
    strip->setAutoFillBackground(true);
    strip->setStyleSheet(QStringLiteral("#Panel5 { background: rgb(0,128,255); }"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 1, 2, 0);
    bHistoryBack = new QToolButton(strip);
    bHistoryBack->setObjectName(QStringLiteral("bHistoryBack"));
    bHistoryBack->setText(QStringLiteral("View Response Surfaces"));
    bHistoryBack->setToolTip(QStringLiteral("Return to previous view."));
    bHistoryBack->setAutoRaise(true);
    bHistoryBack->setMinimumSize(121, 32);
    // White on the blue strip, whatever the style paints behind a focused button.
    bHistoryBack->setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: 1px "
                                               "solid rgba(255,255,255,120); border-radius: 3px; padding: 2px 6px; }"
                                               "QToolButton:hover { background: rgba(255,255,255,40); }"));
    stripLayout->addWidget(bHistoryBack);
    TabSet = new QTabBar(strip);
    TabSet->setDrawBase(false);
    TabSet->setExpanding(false);
    stripLayout->addWidget(TabSet, 1, Qt::AlignBottom);
    report->addWidget(strip);
    RichView = new QTextBrowser(ReportPanel);
    RichView->setOpenLinks(false);
    report->addWidget(RichView, 1);
    root->addWidget(ReportPanel, 1);

    // The analysis face: the response surfaces.
    AnalysisPanel = new QWidget(this);
    AnalysisPanel->setObjectName(QStringLiteral("AnalysisPanel"));
    AnalysisPanel->setAutoFillBackground(true);
    auto* analysis = new QVBoxLayout(AnalysisPanel);
    analysis->setContentsMargins(0, 0, 0, 0);
    m_surfaces = new T_SurfaceParameterAnalysis(AnalysisPanel);
    m_surfaces->SetName(QStringLiteral("SurfacePA"));
    m_surfaces->SetHelpTopic(5483);
    m_surfaces->OnHistoryBack = [this] {
        ShowReportFace();
        if (m_manager)
            m_manager->UpdateOutput();
    };
    analysis->addWidget(m_surfaces);
    AnalysisPanel->hide();
    root->addWidget(AnalysisPanel, 1);

    connect(TabSet, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    connect(bCancel, &QToolButton::clicked, this, [this] { CancelAnalysis(); });
    connect(bHistoryBack, &QToolButton::clicked, this, [this] {
        ShowResponseSurfaces();
        if (m_manager)
            m_manager->UpdateOutput();
    });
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
        m_manager->SetAnalysisFace(nullptr);
    }
    m_manager = manager;
    m_next = next;
    m_surfaces->SetSensitivityManager(manager);
    if (!manager)
        return;
    manager->SetView(this);
    manager->SetAnalysisFace(this);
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

void T_SensitivityAnalysisForm::ShowReportFace()
{
    m_analysisShown = false;
    AnalysisPanel->hide();
    ReportPanel->show();
    m_surfaces->Deactivate();
}

void T_SensitivityAnalysisForm::ShowResponseSurfaces()
{
    setUpdatesEnabled(false);
    m_analysisShown = true;
    ReportPanel->hide();
    AnalysisPanel->show();
    m_surfaces->Activate();
    setUpdatesEnabled(true);
    update();
}

void T_SensitivityAnalysisForm::RefreshAnalysisFace()
{
    m_surfaces->RefreshAnalysis();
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
