#pragma once
// The rules of the sensitivity set-up dialog that need no window: the text
// of a candidate parameter, the range text each parameter descriptor keeps
// for the session, the check of a set-up before anything is made, and the
// building of an analysis from a checked set-up (parameters, result arrays
// with their grid sizes and output indices).
//
// Main thread only.

#include "project/ProjectInterfaces.h"

#include <QString>
#include <array>
#include <vector>

namespace qy {

class TCustomToolbox;
class TIniFile;
class TSensitivityAnalysisObject;

inline constexpr const char* kDefaultSensitivityRange = "-10% to 10% [5]";
inline constexpr const char* kSensitivitySettingsSection = "SensitivityAnalysisParameters";

// The range text of a parameter descriptor ("-10% to 10% [5]" until one is
// given). It belongs to the descriptor: every candidate of it shares the
// text, and it lasts until the program ends.
QString SensitivityRangeText(const TCustomToolbox* descriptor);
void SetSensitivityRangeText(const TCustomToolbox* descriptor, const QString& text);
// Whether a range was given to the descriptor in this session (or read for it).
bool HasSensitivityRangeText(const TCustomToolbox* descriptor);
// Forgets every range given in this session: each descriptor is back to the
// default, as at the program's start.
void ForgetSensitivityRangeTexts();

// The descriptor of a candidate's node, or null.
TCustomToolbox* CandidateDescriptor(const TSenAnalParameter& candidate);
// A candidate as the parameter lists show it: the analysis's caption of it
// and its model value with units ("CN2 (Loam)  <model-value = 75 >").
QString CandidateListText(const TSenAnalParameter& candidate);

// What the user chose in the set-up dialog.
struct TSensitivitySetupChoice
{
    bool combined = true;                            // combined effects (at most 3 parameters)
    std::vector<const TSenAnalParameter*> parameters; // in order
    std::array<QString, 3> rangeTexts;               // combined: one per parameter; individual: [0] for all
    std::vector<const TCustomToolbox*> outputs;      // in order
};

// Why the set-up cannot be run ("" when it can): no parameters or outputs,
// more than three parameters combined, a range or list that cannot be read
// or a range whose lower limit lies above its upper one.
QString CheckSensitivitySetup(const TSensitivitySetupChoice& choice);

// The grid sizes of a checked set-up: combined, the intervals of parameters
// 1..3 (1 for an absent one); individual, (parameters - 1, intervals, 0).
std::array<int, 3> SensitivityGridSizes(const TSensitivitySetupChoice& choice);

// Replaces the analysis's parameters and result arrays with those of the
// checked set-up and sets its type. Each array's index is the position of
// its output in `outputIndexList` (the manager's output list), -1 when it
// is not there. Returns the grid sizes.
std::array<int, 3> ApplySensitivitySetup(TSensitivityAnalysisObject& analysis, const TSensitivitySetupChoice& choice,
                                         const std::vector<TCustomToolbox*>& outputIndexList);

// The settings file: every candidate's descriptor range under
// "<key>_expression", and "SelectedSimulation".
void WriteSensitivitySettings(TIniFile& ini, const std::vector<const TSenAnalParameter*>& candidates,
                              int selectedSimulation);
// Gives each candidate's descriptor the range the file holds for it; returns
// "SelectedSimulation" (0 when missing).
int ReadSensitivitySettings(const TIniFile& ini, const std::vector<const TSenAnalParameter*>& candidates);

} // namespace qy
