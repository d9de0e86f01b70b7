#pragma once
// T_SensitivityAnalysisSetupDialog: the modal dialog in which the user
// designs a new sensitivity analysis of the open project: objective
// function, simulation, the parameters to vary with their ranges or value
// lists, combined or individual analysis, and the outputs to record. "Run
// Sensitivity Analysis" checks the set-up (nothing is made when it cannot
// run), builds the analysis through the project's callbacks and closes;
// Cancel, the window's close button and Escape close without one. The last
// set-up is kept in the project's record and the parameter ranges in the
// settings file.

#include "project/ProjectInterfaces.h"
#include "sensitivity/SensitivitySetup.h"

#include <QDialog>
#include <QListWidget>
#include <QPoint>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace qy {

class TSensitivityAnalysisSetupConfig;

// A list of the dialog: entries carry the index of what they stand for;
// drops are taken only from itself and its partner list.
class TSetupListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TSetupListBox(QWidget* parent = nullptr);
    void SetPartner(TSetupListBox* partner) { m_partner = partner; }

signals:
    void Dropped();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Accepts(QObject* source) const;
    TSetupListBox* m_partner = nullptr;
};

class T_SensitivityAnalysisSetupDialog : public QDialog, public ISensitivitySetupDialog
{
    Q_OBJECT
public:
    explicit T_SensitivityAnalysisSetupDialog(QWidget* parent = nullptr);
    ~T_SensitivityAnalysisSetupDialog() override;

    // ---- ISensitivitySetupDialog ----------------------------------------------------------------
    void SetSetupRecord(ISensitivitySetupRecord* record) override;
    void AddObjectiveFunction(const QString& name, int value) override;
    void SetIniFileName(const QString& path) override { m_iniFileName = path; }
    bool Execute() override;
    TCustomContainerTreeObject* GetSensitivityAnalysisObject() const override;
    QString GetObjectiveFunctionText() const override;

    // Fills the lists and restores the last set-up, as showing the dialog does.
    void Open();
    bool IsAccepted() const { return m_accepted; }
    // Shows a refusal; a warning box unless replaced (tests take the text).
    std::function<void(const QString&)> ShowWarning;

    // ---- Controls (read by the tests) -----------------------------------------------------------
    QComboBox* ObjectiveFunctionDropDown = nullptr;
    QComboBox* SimulationsDropDownBox = nullptr;
    TSetupListBox* SrcList = nullptr;
    TSetupListBox* DstList = nullptr;
    TSetupListBox* OutputsSrcList = nullptr;
    TSetupListBox* OutputsDstList = nullptr;
    QLabel* SelectedParametersLabel = nullptr;
    QToolButton* IncludeBtn = nullptr;
    QToolButton* IncAllBtn = nullptr;
    QToolButton* ExcludeBtn = nullptr;
    QToolButton* ExAllBtn = nullptr;
    std::array<QToolButton*, 4> OutputMoveButtons{};
    QRadioButton* rbSingleMultiParameterAnalysis = nullptr;
    QRadioButton* rbMultiUnitParameterAnalyses = nullptr;
    std::array<QLabel*, 3> NameCaptions{};
    std::array<QLineEdit*, 3> ParameterValues{};
    QToolButton* bRunSensitivityAnalysis = nullptr;
    QToolButton* bCancel = nullptr;

    void RunClick();
    void CancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void FillCandidates();
    void FillSimulations();
    void FillOutputs();
    void ObjectiveChanged();
    void SimulationChanged();
    void MoveSelected(TSetupListBox* from, TSetupListBox* to, bool reverse);
    void MoveAll(TSetupListBox* from, TSetupListBox* to);
    void ParametersChanged();
    void UpdateRangeFields();
    void RangeEdited(int position);
    void SetCombined(bool combined);
    void SaveSetup();
    void ApplyIniRanges();
    void WriteIni();
    QString EntryText(const TSetupListBox* list, int index) const;
    TSensitivitySetupChoice Choice() const;
    std::vector<const TSenAnalParameter*> CandidatePointers() const;
    const TSenAnalParameter* CandidateOf(const QListWidgetItem* item) const;
    void AddEntry(TSetupListBox* list, int index);

    TSensitivityAnalysisSetupConfig* m_config = nullptr;
    QString m_iniFileName;
    std::vector<std::unique_ptr<TSenAnalParameter>> m_candidates;
    std::vector<TSimulationObject*> m_simulations;
    std::vector<const TCustomToolbox*> m_outputs;
    QStringList m_objectiveFunctions;
    TCustomContainerTreeObject* m_analysis = nullptr;
    bool m_accepted = false;
    bool m_restoring = false;
    bool m_opened = false;
    bool m_combined = true;
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_formStart;
    QWidget* m_titleBar = nullptr;
};

// The maker of this dialog as the projects' sensitivity set-up dialog (the
// windowed program's assembly gives it to the program).
TSensitivitySetupDialogCreator SensitivitySetupDialogMaker();

} // namespace qy
