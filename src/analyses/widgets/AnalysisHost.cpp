#include "AnalysisHost.h"

#include "AnalysisFrame.h"

#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace qy {

namespace {
QColor ToQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}
} // namespace

T_VelloraForm::T_VelloraForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("T_VelloraForm"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    // The thin frame around the page.
    layout->setContentsMargins(1, 1, 1, 1);
    m_outputPanel = new QWidget(this);
    m_outputPanel->setAutoFillBackground(true);
    QPalette white = m_outputPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_outputPanel->setPalette(white);
    auto* inner = new QVBoxLayout(m_outputPanel);
    inner->setContentsMargins(0, 0, 0, 0);
    m_hint = new QLabel(m_outputPanel);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    inner->addWidget(m_hint);
    layout->addWidget(m_outputPanel);
    SetHighlightColor(0xFF8000);
    SetHint(QStringLiteral("Open or create a project to see its results here."));
    // Escape leaves the whole screen; docked, the key stays the main window's.
    m_leaveFullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_leaveFullScreen->setContext(Qt::WindowShortcut);
    m_leaveFullScreen->setEnabled(false);
    connect(m_leaveFullScreen, &QShortcut::activated, this, [this] {
        if (m_fullScreen)
            ToggleFullScreen();
    });
}

T_VelloraForm::~T_VelloraForm()
{
    // The analyses belong to their manager: they are only docked here, and
    // the manager may be gone already, so only the panel's children are asked.
    for (T_CustomAnalysis* frame : m_outputPanel->findChildren<T_CustomAnalysis*>(Qt::FindDirectChildrenOnly)) {
        frame->hide();
        frame->OnToggleFullScreen = nullptr;
        frame->OnShowHelp = nullptr;
        frame->setParent(nullptr);
    }
}

void T_VelloraForm::SetManager(TCustomAnalysisManager* manager)
{
    m_manager = manager;
    if (m_manager) {
        // The page may go before its manager: the hooks then do nothing.
        QPointer<T_VelloraForm> self(this);
        m_manager->OnCurrentChanged = [self] {
            if (self)
                self->UpdateAnalysisConnections();
        };
        m_manager->OnRefreshing = [self] {
            if (self && self->GetCurrentAnalysis() != self->m_previous)
                self->UpdateAnalysisConnections();
        };
    }
    UpdateAnalysisConnections();
}

T_CustomAnalysis* T_VelloraForm::GetCurrentAnalysis() const
{
    if (!m_manager || (ProjectOpen && !ProjectOpen()))
        return nullptr;
    return dynamic_cast<T_CustomAnalysis*>(m_manager->GetCurrentAnalysis());
}

void T_VelloraForm::SetHint(const QString& text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty() && !m_previous);
}

QString T_VelloraForm::GetHint() const
{
    return m_hint->text();
}

void T_VelloraForm::SetHighlightColor(TColor colour)
{
    m_highlight = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colour));
    setPalette(pal);
}

void T_VelloraForm::UpdateAnalysisConnections()
{
    T_CustomAnalysis* current = GetCurrentAnalysis();
    setUpdatesEnabled(false);
    if (m_previous && m_previous != current) {
        m_previous->hide();
        m_previous->Deactivate();
        m_previous->SetMapControl(nullptr);
    }
    if (current) {
        TStationMap* map = MapControl ? MapControl() : nullptr;
        if (map)
            map->SetShowStations(false); // the analysis shows its own stations when it draws the map
        current->SetMapControl(map);
        if (current->parentWidget() != m_outputPanel) {
            current->setParent(m_outputPanel);
            m_outputPanel->layout()->addWidget(current);
        }
        current->OnToggleFullScreen = [this] { ToggleFullScreen(); };
        current->OnShowHelp = [this](int topic) {
            if (ShowHelp)
                ShowHelp(topic);
        };
        current->show();
        SetHighlightColor(current->GetHighlightColor());
        m_outputType = current->GetOutputType();
        current->Activate();
    }
    m_previous = current;
    m_hint->setVisible(!current && !m_hint->text().isEmpty());
    setUpdatesEnabled(true);
    update();
    if (OnAnalysisDocked)
        OnAnalysisDocked(current);
}

void T_VelloraForm::ToggleFullScreen()
{
    if (m_fullScreen) {
        // Back into the main window's output panel, filling it: a child
        // widget again in one step, its window state normal, on top of the
        // panel's other forms as before.
        m_fullScreen = false;
        m_leaveFullScreen->setEnabled(false);
        hide();
        layout()->setContentsMargins(1, 1, 1, 1);
        setParent(m_homeParent, Qt::Widget);
        setWindowState(Qt::WindowNoState);
        if (m_homeParent)
            setGeometry(m_homeParent->rect());
        show();
        raise();
        return;
    }
    m_fullScreen = true;
    m_homeParent = parentWidget();
    layout()->setContentsMargins(0, 0, 0, 0);
    setParent(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    m_leaveFullScreen->setEnabled(true);
    showMaximized();
    activateWindow();
}

void T_VelloraForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

} // namespace qy
