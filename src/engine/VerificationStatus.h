#pragma once
// The records of a verification comparison: one per output series, collected
// for one verification simulation.

#include <QString>
#include <cstdint>
#include <vector>

namespace qy {

struct TVerificationTimeSeriesStatus
{
    QString Name;
    float Total = 0.0f;
    float ReferenceTotal = 0.0f;
    std::int32_t Count = 0;
    std::int32_t ReferenceCount = 0;
    double FirstDate = 0.0;
    double ReferenceFirstDate = 0.0;
};

class TVerificationSimulationStatus
{
public:
    void AddTimeSeriesStatus(const TVerificationTimeSeriesStatus& status) { m_series.push_back(status); }
    const std::vector<TVerificationTimeSeriesStatus>& GetTimeSeriesStatus() const { return m_series; }

private:
    std::vector<TVerificationTimeSeriesStatus> m_series;
};

} // namespace qy
