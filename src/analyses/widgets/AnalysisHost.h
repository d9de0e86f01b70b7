#pragma once
// T_VelloraForm: the page of the main window's output panel that shows the
// analyses. Exactly one analysis is docked at a time, the current analysis
// of its manager; the previous one is hidden and deactivated. The "Screen"
// button of an analysis takes the page out of the main window onto the whole
// screen and back (Escape also brings it back). Main thread only.

#include "AnalysisFrame.h"

#include <QPointer>
#include <functional>
#include <QWidget>

class QLabel;
class QShortcut;

namespace qy {

class TCustomAnalysisManager;

class T_VelloraForm : public QWidget
{
    Q_OBJECT
public:
    explicit T_VelloraForm(QWidget* parent = nullptr);
    ~T_VelloraForm() override;

    // The manager whose current analysis is shown; null: an empty page with
    // a short hint.
    void SetManager(TCustomAnalysisManager* manager);
    TCustomAnalysisManager* GetManager() const { return m_manager; }
    T_CustomAnalysis* GetCurrentAnalysis() const;
    T_CustomAnalysis* GetDockedAnalysis() const { return m_previous; }

    void SetHighlightColor(TColor colour);
    TColor GetHighlightColor() const { return m_highlight; }
    int GetOutputType() const { return m_outputType; }
    void SyncTabWithAnalysis() { UpdateAnalysisConnections(); }
    // Docks the current analysis in the output panel.
    void UpdateAnalysisConnections();
    void ToggleFullScreen();
    bool IsFullScreen() const { return m_fullScreen; }
    QWidget* OutputPanel() const { return m_outputPanel; }
    // The hint of the empty page ("" hides it).
    void SetHint(const QString& text);
    QString GetHint() const;
    // Whether there is anything to show; unset: always.
    std::function<bool()> ProjectOpen;
    // The map lent to the analysis shown, asked at each docking; unset or
    // null: no map view is offered.
    std::function<TStationMap*()> MapControl;
    // Opens a help topic in the program's help; handed to each analysis
    // docked, whose help button asks it for the analysis's topic.
    std::function<void(int)> ShowHelp;
    // Called after each docking with the analysis now shown (null: none).
    std::function<void(T_CustomAnalysis*)> OnAnalysisDocked;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TCustomAnalysisManager* m_manager = nullptr;
    QWidget* m_outputPanel = nullptr;
    QLabel* m_hint = nullptr;
    QPointer<T_CustomAnalysis> m_previous;
    QPointer<QWidget> m_homeParent;
    // Escape while on the whole screen.
    QShortcut* m_leaveFullScreen = nullptr;
    TColor m_highlight = 0;
    int m_outputType = 0;
    bool m_fullScreen = false;
};

} // namespace qy
