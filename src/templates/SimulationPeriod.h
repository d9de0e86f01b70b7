#pragma once
// TSimulationPeriod: a simulation's run period and its readiness.
//
// The start- and end-year nodes (children of the simulation's node, which
// owns them; named here), the first and last day of a run and its length over the
// linked climate record, the first day's place in that record, and the rule
// that says whether the links let the simulation run, and why not. The
// simulation (TSimulationObject) holds one and hands it out (GetPeriod()).

#include "core/CaptionTreeObjects.h"
#include "core/Formats.h"

namespace qy {

class TCustomContainerTreeObject;
class TSimulationLinks;

class TSimulationPeriod
{
public:
    // Makes the two year nodes under `node`, both "default" (the climate record's bounds).
    TSimulationPeriod(TCustomContainerTreeObject& node, const TSimulationLinks& links);
    TSimulationPeriod(const TSimulationPeriod&) = delete;
    TSimulationPeriod& operator=(const TSimulationPeriod&) = delete;

    TTextTreeObject* GetStartYearNode() const { return m_startYear; }
    TTextTreeObject* GetEndYearNode() const { return m_endYear; }

    // ---- Run period --------------------------------------------------------------------------------
    // First and last day of a run; 0 without a climate template. The start
    // also sets the climate start index.
    TDateTime GetStartDate() const;
    TDateTime GetEndDate() const;
    // Days of a run; 0 when the start is not before the end.
    int GetDays() const;
    // The first day's index in the linked climate series (as of the last GetStartDate).
    int GetClimateStartIndex() const { return m_climateStartIndex; }

    // ---- Readiness -----------------------------------------------------------------------------------
    // The station, soil and first vegetation option link complete templates,
    // every other link is complete, and the climate gives an evaporative demand.
    bool IsReady() const;
    // Why the simulation cannot run; empty when it can.
    QString GetRunProblem() const;
    // The row's status as far as the links tell it ("Missing Soil", "No
    // Evaporation Data" ...); empty when they give none.
    QString GetLinkStatusText() const;

private:
    // Why the simulation's climate gives no evaporative demand; empty when it does.
    QString GetEvaporationProblem() const;

    const TSimulationLinks& m_links;
    TTextTreeObject* m_startYear = nullptr; // owned by the simulation's node
    TTextTreeObject* m_endYear = nullptr;
    mutable int m_climateStartIndex = 0;
};

} // namespace qy
