#pragma once
// TSensitivityAnalysisParameter: one varied parameter of a sensitivity
// analysis. It is bound to one real (or integer) input of a data template of
// the analysed simulation, or to one element of a per-layer real input, and
// holds the trial values to run: a range cut into equal intervals
// ("100 to 1000 [5]", "-10% to 10%") or an explicit list ("100,200,300").
// It remembers the input's model value, from which "%" limits are taken.
//
// A trial value never goes into the bound template node: a run binds the
// simulation into an engine of its own with the trial values handed over
// for that binding (TrialValue, TSensitivityTrialScope), so concurrent runs
// and later runs never see each other's values.
//
// Thread use: the analysis engine's thread positions the parameter
// (SetValueIndex, ResetParameter) and reads its values while a pass runs;
// everything else runs in the main thread, before or after a pass.

#include "core/ContainerTreeObject.h"
#include "project/ProjectInterfaces.h"
#include "templates/TemplateServices.h"

#include <QString>
#include <optional>
#include <vector>

namespace qy {

// What kind of input the parameter drives, from its bound node.
enum class TSensitivityTarget
{
    None,
    RealVector,
    RealValue,
    IntegerValue,
    Integer,
};

class TSensitivityAnalysisParameter : public TCustomContainerTreeObject
{
public:
    explicit TSensitivityAnalysisParameter(TCustomContainerTreeObject* parent);
    ~TSensitivityAnalysisParameter() override;

    // ---- Binding ------------------------------------------------------------------------------
    // Keeps a copy of the candidate: the set-up frees its candidates when it closes.
    void SetParameterReference(const TSenAnalParameter& reference);
    const TSenAnalParameter* GetParameterReference() const { return m_reference ? &*m_reference : nullptr; }
    // The descriptor of the reference's node; null without one.
    TCustomToolbox* GetReferenceToolbox() const;
    // Binds the node and notes which kind of input it is (a per-layer node
    // before a value node); any other kind, or null, keeps the kind.
    void ConnectToModelParameter(TCustomFormatTreeObject* node);
    TCustomFormatTreeObject* GetModelParameter() const { return m_modelParameter; }
    TSensitivityTarget GetTarget() const { return m_target; }
    // The element of a per-layer input that the trial values replace: the
    // reference's element, 0 without a reference or for a negative one.
    int GetVectorIndex() const;
    // Reads the bound node's value (at the vector index for a per-layer
    // node) as the model value; nothing changes without a bound node.
    void UpdateModelValue();

    // ---- Limits and values --------------------------------------------------------------------
    // Parses a range ("lower to upper [intervals]", "%" limits of the model
    // value) or a list (comma text; items that are not numbers become the
    // missing value). Throws EConvertError on a limit that is not a number
    // and on a list without items. Returns an empty text.
    QString SetValuesText(const QString& text);
    void SetUpperLimitText(const QString& text);
    void SetLowerLimitText(const QString& text);
    const QString& GetUpperLimitText() const { return m_upperLimitText; }
    const QString& GetLowerLimitText() const { return m_lowerLimitText; }
    // Clamped to the reference descriptor's limits on their own side only.
    void SetUpperValue(double value);
    void SetLowerValue(double value);
    double GetUpperValue() const { return m_upperValue; }
    double GetLowerValue() const { return m_lowerValue; }
    void SetIntervals(int count) { m_intervals = count; }
    int GetIntervals() const { return m_intervals; }
    double GetUpperPercent() const { return m_upperPercent; }
    double GetLowerPercent() const { return m_lowerPercent; }
    void SetModelValue(double value) { m_modelValue = value; }
    double GetModelValue() const { return m_modelValue; }
    const std::vector<double>& GetValues() const { return m_values; }
    // The trial value of a step: a list item, else the range point (0
    // without intervals).
    double GetValueAt(int step) const;
    // The value a run at the step uses: as GetValueAt, except that a range
    // without intervals gives its single point when both limits agree.
    double StepValue(int step) const;

    // ---- During a pass ------------------------------------------------------------------------
    // Makes the step's value the current value.
    void SetValueIndex(int step);
    void SetCurrentValue(double value) { m_currentValue = value; }
    double GetCurrentValue() const { return m_currentValue; }
    // Back to the model value.
    void ResetParameter() { m_currentValue = m_modelValue; }
    // The trial value of a step as a run hands it to its binding; none when
    // the parameter is bound to no node.
    std::optional<TSensitivityTrialValue> TrialValue(int step) const;

    // The name, with " [index = k]" for a per-layer input (k its element).
    QString GetDisplayName() const;

    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;

private:
    // The value of a limit text: a number, or a percentage of the model value.
    double LimitValue(const QString& text) const;
    double PercentOfModel(double value) const;

    double m_upperValue = 0.0;
    double m_lowerValue = 0.0;
    int m_intervals = 0;
    QString m_upperLimitText;
    QString m_lowerLimitText;
    double m_modelValue = 0.0;
    double m_lowerPercent = 0.0;
    double m_upperPercent = 0.0;
    TCustomFormatTreeObject* m_modelParameter = nullptr;
    double m_currentValue = 0.0;
    TCustomToolbox* m_referenceToolbox = nullptr;
    std::optional<TSenAnalParameter> m_reference;
    TSensitivityTarget m_target = TSensitivityTarget::None;
    std::vector<double> m_values;
};

// Why a range or list text cannot be used ("" when it can): a set-up is
// refused with this text before any analysis is made.
QString ValuesTextError(const QString& text);

// A number of an analysis file: "." first, then "," as the decimal separator.
std::optional<double> ParseFileNumber(const QString& text);
// A real written at full precision (the shortest text that reads back exactly).
QString FormatFullPrecision(double value);

} // namespace qy
