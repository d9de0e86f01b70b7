#pragma once
// T_BatchFileFormatDialog: the dialog that opens when a batch configuration
// is added. Four buttons choose a preset (choices 3, 0, 12 and 14, the
// presets' format indices); the cancel button, the close keys and Escape
// choose 25, which adds nothing.

#include <QDialog>
#include <functional>

class QToolButton;

namespace qy {

class TBatchProcessManager;
class TBatchProcessObject;
class TQuillabyProject;

inline constexpr int kBatchPresetCancelled = 25;

class T_BatchFileFormatDialog : public QDialog
{
    Q_OBJECT
public:
    explicit T_BatchFileFormatDialog(QWidget* parent = nullptr);

    int FormatChoice() const { return m_choice; }
    // The four preset buttons, top to bottom, and the cancel button.
    QToolButton* PresetButton(int position) const;
    QToolButton* CancelButton() const { return m_cancel; }

    // Shows the dialog modally; the choice.
    static int Choose(QWidget* parent);

protected:
    void reject() override;
    void paintEvent(class QPaintEvent* event) override;

private:
    void SetChoice(int choice);

    int m_choice = kBatchPresetCancelled;
    QToolButton* m_presets[4] = {};
    QToolButton* m_cancel = nullptr;
};

// Adds a batch configuration as the batch page's add button does: the preset
// dialog (or `choose`, given the parent) picks the preset, the project's own
// operation (project/ProjectTemplateCommands.h) makes the configuration, and
// cancel adds nothing (null). The new configuration, with its default output
// folder, becomes the manager's current one.
TBatchProcessObject* AddNewBatchConfiguration(TQuillabyProject* project, TBatchProcessManager* manager,
                                              QWidget* parent,
                                              const std::function<int(QWidget*)>& choose = {});

} // namespace qy
