#pragma once
// TSensitivityPageButtons: the buttons over the sensitivity tree. "New"
// designs a new analysis; "Remove" lets the user choose analyses to take
// out of the project. An analysis that is running cannot be removed (the
// sensitivity thread works on it): "Remove" is disabled from the start of a
// pass to its end, and a removal asked for while a pass is starting or
// running is refused with a message.
//
// Main thread only; the pass's state arrives from the sensitivity window on the main thread.

#include <QWidget>
#include <functional>

class QPushButton;

namespace qy {

class T_SensitivityAnalysisForm;
class TSensitivityAnalysisManager;

class TSensitivityPageButtons : public QWidget
{
    Q_OBJECT
public:
    explicit TSensitivityPageButtons(QWidget* parent = nullptr);

    // The manager whose engine tells whether a pass runs.
    void SetManager(TSensitivityAnalysisManager* manager) { m_manager = manager; }
    // Follows the passes the window reports.
    void Follow(T_SensitivityAnalysisForm* form);

    // "New"; "Remove" once allowed (it runs the removal dialog).
    std::function<void()> OnNew;
    std::function<void()> OnRemove;

    // The removal: refused with a message while a pass starts or runs
    // (false), otherwise OnRemove runs (true).
    bool Remove();

    static QString RunningMessage();

    QPushButton* bNewSensitivityAnalysis = nullptr;
    QPushButton* bRemoveSensitifityAnalysis = nullptr;

private:
    TSensitivityAnalysisManager* m_manager = nullptr;
};

} // namespace qy
