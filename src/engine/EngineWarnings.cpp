/*
 * Collects the warnings of a simulation in one list and, when a run fails, copies them behind an
 * error line. A divide-by-zero report is first looked up by its text addresses, then by its
 * composed text, and is added only when both miss. The address table is valid only together with
 * the list, so Begin empties both; the error list is kept and grows from failure to failure.
 */
#include "EngineWarnings.h"

#include <cstdio>
#include <cstring>

namespace qy {

void TEngineWarnings::Add(const std::string& line)
{
    if (m_warnings.empty()) {
        if (m_simulationName)
            m_warnings.push_back("WARNING!!! for " + *m_simulationName);
        m_warnings.push_back("******* DETAILS *********");
    }
    m_warnings.push_back(line);
}

void TEngineWarnings::Begin()
{
    m_warnings.clear();
    m_loggedCount = 0;
}

void TEngineWarnings::AddRecommendations()
{
    m_warnings.push_back("******* RECOMENDATIONS *********");
    m_warnings.push_back(
        "Quillaby was able to continue simulating but you should be very wary of these results");
}

void TEngineWarnings::RecordRunFailure()
{
    m_errors.push_back("A serious error occurred while running the simulation");
    for (const std::string& line : m_warnings)
        m_errors.push_back(line);
}

void TEngineWarnings::LogDivideByZero(const char* function, const char* variables, const char* expression,
                                      bool fixedTexts)
{
    // A repeat of fixed texts is recognised by their addresses; otherwise
    // line B is composed on the stack. Either way a repeat allocates nothing.
    if (fixedTexts)
        for (int i = 0; i < m_loggedCount; ++i)
            if (m_logged[static_cast<std::size_t>(i)].first == variables &&
                m_logged[static_cast<std::size_t>(i)].second == expression)
                return;
    char lineB[512];
    std::snprintf(lineB, sizeof lineB, "The variable(s) %s was found to be zero while trying to calculate %s",
                  variables, expression);
    for (const std::string& line : m_warnings)
        if (std::strcmp(line.c_str(), lineB) == 0) {
            // The same words came from other addresses; remembering those too gives the next
            // repeat the quick way out. With all 64 places taken, the text comparison still finds
            // repeats.
            if (fixedTexts && m_loggedCount < static_cast<int>(m_logged.size()))
                m_logged[static_cast<std::size_t>(m_loggedCount++)] = {variables, expression};
            return;
        }
    char lineA[512];
    std::snprintf(lineA, sizeof lineA,
                  "There were divide by zero errors trapped during simulations in the function \"%s\"",
                  function);
    // Add comes first because it puts the header on an empty list; the list is then not empty, and
    // line B needs no such test.
    Add(lineA);
    m_warnings.push_back(lineB);
    if (fixedTexts && m_loggedCount < static_cast<int>(m_logged.size()))
        m_logged[static_cast<std::size_t>(m_loggedCount++)] = {variables, expression};
}

} // namespace qy
