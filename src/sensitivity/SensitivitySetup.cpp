/*
 * Checks a choice of parameters, outputs and range texts, works out the size of the result grid
 * and fills an analysis with it. CheckSensitivitySetup reports problems as text, while
 * SensitivityGridSizes and ApplySensitivitySetup parse the same texts again and let conversion
 * errors through, so the check belongs first. Percentages need a model value, so parameters are
 * bound and updated before their text is parsed. The range texts last used are kept per descriptor
 * in one shared map, which the settings functions save to and load from an ini file.
 */
#include "sensitivity/SensitivitySetup.h"

#include "core/FormatTreeObject.h"
#include "core/Formats.h"
#include "core/IniFile.h"
#include "core/Toolbox.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityParameter.h"

#include <algorithm>
#include <map>

namespace qy {

namespace {

// Created on first use and shared by the functions below. The keys are descriptor addresses that
// the map does not own, and an entry stays until ForgetSensitivityRangeTexts clears them all.
std::map<const TCustomToolbox*, QString>& RangeTexts()
{
    static std::map<const TCustomToolbox*, QString> texts;
    return texts;
}

} // namespace

QString SensitivityRangeText(const TCustomToolbox* descriptor)
{
    // Uses find, because operator[] would add an entry and make HasSensitivityRangeText report a
    // text that was not set.
    const auto found = RangeTexts().find(descriptor);
    return found == RangeTexts().end() ? QString::fromLatin1(kDefaultSensitivityRange) : found->second;
}

void SetSensitivityRangeText(const TCustomToolbox* descriptor, const QString& text)
{
    // A null descriptor is ignored. An empty text is stored like any other and then replaces the
    // default.
    if (descriptor)
        RangeTexts()[descriptor] = text;
}

bool HasSensitivityRangeText(const TCustomToolbox* descriptor)
{
    return RangeTexts().count(descriptor) > 0;
}

void ForgetSensitivityRangeTexts()
{
    RangeTexts().clear();
}

TCustomToolbox* CandidateDescriptor(const TSenAnalParameter& candidate)
{
    return candidate.Parameter ? candidate.Parameter->GetToolbox() : nullptr;
}

QString CandidateListText(const TSenAnalParameter& candidate)
{
    const QString caption = TSensitivityAnalysisObject::GetCandidateCaption(candidate);
    const auto model = [](double value, const QString& units) {
        return QStringLiteral("<model-value = ") + FormatNumber(value, 4) + QLatin1Char(' ') + units +
               QLatin1Char('>');
    };
    if (auto* vector = dynamic_cast<TOptVectorTreeObject<double>*>(candidate.Parameter)) {
        // An element index outside the vector shows 0 instead of reading past its ends.
        const double value =
            candidate.ElementIndex >= 0 && candidate.ElementIndex < vector->GetCount()
                ? vector->GetValue(candidate.ElementIndex)
                : 0.0;
        return caption + QLatin1Char(' ') + model(value, vector->GetUnits());
    }
    if (auto* real = dynamic_cast<TOptValueTreeObject<double>*>(candidate.Parameter))
        return caption + QStringLiteral("  ") + model(real->GetValue(), real->GetUnits());
    // Inputs of other kinds, integers among them, are listed by caption without a model value.
    return caption;
}

namespace {

// The problem of one parameter's range or list for its candidate ("" when none).
QString RangeProblem(const TSenAnalParameter& candidate, const QString& text)
{
    const QString name = TSensitivityAnalysisObject::GetCandidateCaption(candidate);
    // Tested first so that a blank text gets a message naming the parameter.
    if (text.trimmed().isEmpty())
        return QStringLiteral("No range or values are given for %1.").arg(name);
    if (const QString error = ValuesTextError(text); !error.isEmpty())
        return error;
    // A throwaway parameter without a parent, so the check leaves the analysis alone. It gets no
    // reference either, so the limits are compared without clamping to the descriptor.
    TSensitivityAnalysisParameter probe(nullptr);
    probe.ConnectToModelParameter(candidate.Parameter);
    probe.UpdateModelValue();
    try {
        probe.SetValuesText(text);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // Lists are exempt, as their items may come in any order. Equal limits pass; with a model
    // value of 200, "10% to -10%" gives 220 and 180 and is refused.
    if (probe.GetValues().empty() && probe.GetLowerValue() > probe.GetUpperValue())
        return QStringLiteral("The range \"%1\" of %2 runs from a higher to a lower limit: give the lower limit "
                              "first.")
            .arg(text, name);
    return {};
}

} // namespace

QString CheckSensitivitySetup(const TSensitivitySetupChoice& choice)
{
    // Both being empty is tested before the single cases, so that the message can name both. The
    // first problem found is the one returned.
    if (choice.parameters.empty() && choice.outputs.empty())
        return QStringLiteral("You haven't selected any Parameters or Outputs!");
    if (choice.outputs.empty())
        return QStringLiteral("You haven't selected any Outputs!");
    if (choice.parameters.empty())
        return QStringLiteral("You haven't selected any Parameters!");
    // The result grid has three axes, one for each combined parameter. This also keeps the index
    // into rangeTexts below at 2 or less.
    if (choice.combined && choice.parameters.size() > 3)
        return QStringLiteral("Combined effects can be analysed for up to 3 parameters.");
    for (std::size_t i = 0; i < choice.parameters.size(); ++i) {
        // Combined parameters have a text each; otherwise the first text serves them all.
        const QString& text = choice.rangeTexts[choice.combined ? i : 0];
        if (const QString problem = RangeProblem(*choice.parameters[i], text); !problem.isEmpty())
            return problem;
    }
    return {};
}

// The sizes are highest step numbers, not counts of points. Combined, "1 to 5 [4]" with "10,20,30"
// gives {4, 2, 1}, where the axis without a parameter keeps its 1. Otherwise three parameters with
// "[5]" give {2, 5, 0}: parameter by step.
std::array<int, 3> SensitivityGridSizes(const TSensitivitySetupChoice& choice)
{
    std::array<int, 3> sizes{1, 1, 1};
    for (std::size_t i = 0; i < choice.parameters.size(); ++i) {
        TSensitivityAnalysisParameter probe(nullptr);
        probe.ConnectToModelParameter(choice.parameters[i]->Parameter);
        probe.UpdateModelValue();
        if (choice.combined) {
            if (i > 2)
                break;
            probe.SetValuesText(choice.rangeTexts[i]);
            sizes[i] = probe.GetIntervals();
        } else {
            probe.SetValuesText(choice.rangeTexts[0]);
            // Rewritten on each pass with the same numbers, since all parameters share the first
            // text and the interval count does not depend on the model value.
            sizes = {static_cast<int>(choice.parameters.size()) - 1, probe.GetIntervals(), 0};
        }
    }
    return sizes;
}

std::array<int, 3> ApplySensitivitySetup(TSensitivityAnalysisObject& analysis, const TSensitivitySetupChoice& choice,
                                         const std::vector<TCustomToolbox*>& outputIndexList)
{
    analysis.SetAnalysisType(choice.combined ? kCombinedAnalysis : kUniParameterAnalysis);
    // Old parameters and outputs are removed first, so applying a set-up again replaces the
    // earlier one instead of adding to it.
    analysis.ClearParameters();
    analysis.GetOutputsFolder()->DeleteChildren(nullptr);
    for (std::size_t i = 0; i < choice.parameters.size(); ++i) {
        TSensitivityAnalysisParameter* parameter = analysis.AddParameter(*choice.parameters[i]);
        // Without a project the analysis binds no node; the model value is still the candidate's.
        if (!parameter->GetModelParameter())
            parameter->ConnectToModelParameter(choice.parameters[i]->Parameter);
        // Has to come before SetValuesText, which takes "%" limits from the model value.
        parameter->UpdateModelValue();
        // The cap at 2 keeps the index inside the three texts even when the choice was not checked
        // for its number of parameters.
        parameter->SetValuesText(choice.rangeTexts[choice.combined ? std::min<std::size_t>(i, 2) : 0]);
    }
    const std::array<int, 3> sizes = SensitivityGridSizes(choice);
    for (const TCustomToolbox* output : choice.outputs) {
        TSensitivityAnalysisDataArray* array = analysis.AddOutputArray(sizes[0], sizes[1], output->GetCaption(), sizes[2]);
        array->SetAnalysisObject(&analysis);
        // Matches by address: the index is the position of this very descriptor in the list, or -1
        // if it is not there.
        const auto found = std::find(outputIndexList.begin(), outputIndexList.end(), output);
        array->SetIndex(found == outputIndexList.end() ? -1 : static_cast<int>(found - outputIndexList.begin()));
    }
    return sizes;
}

void WriteSensitivitySettings(TIniFile& ini, const std::vector<const TSenAnalParameter*>& candidates,
                              int selectedSimulation)
{
    const QString section = QString::fromLatin1(kSensitivitySettingsSection);
    // Candidates without a descriptor are skipped. Those sharing a descriptor, such as elements of
    // one vector, write the same entry with the same text. The default is written where no text
    // was set.
    for (const TSenAnalParameter* candidate : candidates)
        if (const TCustomToolbox* descriptor = CandidateDescriptor(*candidate))
            ini.WriteString(section, descriptor->GetKey() + QStringLiteral("_expression"),
                            SensitivityRangeText(descriptor));
    ini.WriteInteger(section, QStringLiteral("SelectedSimulation"), selectedSimulation);
}

int ReadSensitivitySettings(const TIniFile& ini, const std::vector<const TSenAnalParameter*>& candidates)
{
    const QString section = QString::fromLatin1(kSensitivitySettingsSection);
    // The present text is the fallback, so a missing entry changes no text. It is still stored, so
    // afterwards HasSensitivityRangeText is true for the descriptors of all these candidates, even
    // where the text is the default.
    for (const TSenAnalParameter* candidate : candidates)
        if (const TCustomToolbox* descriptor = CandidateDescriptor(*candidate))
            SetSensitivityRangeText(descriptor,
                                    ini.ReadString(section, descriptor->GetKey() + QStringLiteral("_expression"),
                                                   SensitivityRangeText(descriptor)));
    return static_cast<int>(ini.ReadInteger(section, QStringLiteral("SelectedSimulation"), 0));
}

} // namespace qy
