/*
 * Builds a row with a "New" and a "Remove" button and turns their clicks into calls of callbacks
 * the owner sets. A click on "New" calls OnNew directly, while one on "Remove" goes through
 * Remove(), which asks the manager first. Follow() ties the button's enabled state to the pass
 * signal of a form. Remove() still checks for itself, because it can be called without the button.
 */
#include "sensitivity/widgets/SensitivityPageButtons.h"

#include "project/ProjectInterfaces.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/widgets/SensitivityAnalysisForm.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace qy {

TSensitivityPageButtons::TSensitivityPageButtons(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SensitivityButtons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    bNewSensitivityAnalysis = new QPushButton(QStringLiteral("New"), this);
    bNewSensitivityAnalysis->setObjectName(QStringLiteral("bNewSensitivityAnalysis"));
    bNewSensitivityAnalysis->setToolTip(QStringLiteral("Design a new sensitivity analysis of a simulation."));
    bRemoveSensitifityAnalysis = new QPushButton(QStringLiteral("Remove"), this);
    bRemoveSensitifityAnalysis->setObjectName(QStringLiteral("bRemoveSensitifityAnalysis"));
    bRemoveSensitifityAnalysis->setToolTip(QStringLiteral("Choose sensitivity analyses to remove from the project."));
    row->addWidget(bNewSensitivityAnalysis);
    row->addWidget(bRemoveSensitifityAnalysis);
    row->addStretch(1);
    connect(bNewSensitivityAnalysis, &QPushButton::clicked, this, [this] {
        if (OnNew)
            OnNew();
    });
    connect(bRemoveSensitifityAnalysis, &QPushButton::clicked, this, [this] { Remove(); });
}

void TSensitivityPageButtons::Follow(T_SensitivityAnalysisForm* form)
{
    // With no form the button simply stays enabled, and the busy check in Remove() is what
    // refuses.
    if (!form)
        return;
    // Emitted on the main thread, once the window has taken the notice off its queue.
    connect(form, &T_SensitivityAnalysisForm::PassStateChanged, this,
            [this](int, bool running) { bRemoveSensitifityAnalysis->setEnabled(!running); });
}

QString TSensitivityPageButtons::RunningMessage()
{
    return QStringLiteral("A sensitivity analysis is running on this project. Please wait until it has finished, or "
                          "stop it, and try again.");
}

bool TSensitivityPageButtons::Remove()
{
    // Without a manager there is nobody to ask, so the removal goes ahead.
    if (m_manager && m_manager->IsBusy()) {
        m_manager->Prompt().ShowInformation(RunningMessage());
        return false;
    }
    if (OnRemove)
        OnRemove();
    // True means the removal was allowed; it is also returned when OnRemove is not set.
    return true;
}

} // namespace qy
