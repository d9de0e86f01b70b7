#pragma once
// TEngineWarnings: the warnings and errors of a run, and the submodels' log.
//
// The day loop holds one and hands it to the submodels as their ISubmodelLog.
// A divide-by-zero is logged once per pair of texts; the warning list starts
// with the name of the simulation being run, when there is one.

#include "SubmodelLog.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace qy {

class TEngineWarnings final : public ISubmodelLog
{
public:
    // Records that a divisor was zero (each second line once). Pass
    // fixedTexts = false when a text is composed in a temporary buffer.
    void LogDivideByZero(const char* function, const char* variables, const char* expression,
                         bool fixedTexts = true) override;
    // Adds one line of warning, with the warning header when the list is empty.
    void Add(const std::string& line);
    // A simulation's days begin: an empty warning list.
    void Begin();
    // Ends the warning list of a run that has warnings with the recommendations.
    void AddRecommendations();
    // A run that failed: its warnings go to the error list after the error.
    void RecordRunFailure();
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    // The descriptive name of the simulation being run, which heads its
    // warnings; null while none is bound. The name is read when the first
    // warning comes, so it must outlive the binding.
    void SetSimulationName(const std::string* name) { m_simulationName = name; }
    const std::string* SimulationName() const { return m_simulationName; }

private:
    std::array<std::pair<const char*, const char*>, 64> m_logged{};
    int m_loggedCount = 0;
    const std::string* m_simulationName = nullptr;
    std::vector<std::string> m_errors, m_warnings;
};

} // namespace qy
