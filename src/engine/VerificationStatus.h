#pragma once
// The outcome of a model self-verification: one record per output series
// (its total, count and first date in the new run and in the reference), one
// status per simulation holding its records, and the report of one
// verification with its verdict and plain-text summary.
//
// A series' status code is computed from its record on demand: 0 untested
// (a count below 1), 1 passed, 2 failed checksum, 3 failed data count, 4
// failed start date. Totals are compared as texts with one decimal, so a
// change below that rounding passes.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace qy {

enum TVerificationCode
{
    kVerificationUntested = 0,
    kVerificationPassed = 1,
    kVerificationFailedChecksum = 2,
    kVerificationFailedCount = 3,
    kVerificationFailedStartDate = 4
};

struct TVerificationTimeSeriesStatus
{
    QString Name;
    float Total = 0.0f;
    float ReferenceTotal = 0.0f;
    std::int32_t Count = 0;
    std::int32_t ReferenceCount = 0;
    double FirstDate = 0.0;
    double ReferenceFirstDate = 0.0;

    // The status code; the start date is tested before the count.
    TVerificationCode GetStatus() const;
    // The report line of a series that did not pass (the name and ": "
    // padded to 40 characters, then what failed); empty when it passed.
    QString GetReportLine() const;
};

class TVerificationSimulationStatus
{
public:
    QString Name;

    void AddTimeSeriesStatus(const TVerificationTimeSeriesStatus& status) { m_series.push_back(status); }
    const std::vector<TVerificationTimeSeriesStatus>& GetTimeSeriesStatus() const { return m_series; }
    // The record at the index; null when out of range.
    const TVerificationTimeSeriesStatus* GetTimeSeriesStatus(int index) const;
    int GetCount() const { return static_cast<int>(m_series.size()); }
    // Series whose code is not "passed".
    int GetFailedCount() const;
    // Every series passed (true without series).
    bool Passed() const { return GetFailedCount() == 0; }

private:
    std::vector<TVerificationTimeSeriesStatus> m_series;
};

class TVerificationReportObject
{
public:
    void AddSimulationStatus(const TVerificationSimulationStatus& status) { m_simulations.push_back(status); }
    // The status at the index; null when out of range.
    const TVerificationSimulationStatus* GetSimulationStatus(int index) const;
    int GetSimulationCount() const { return static_cast<int>(m_simulations.size()); }
    void Clear() { m_simulations.clear(); }
    // Every simulation passed (true for an empty report).
    bool IsVerified() const;
    // The plain-text report: a heading dated `today`, the project's name,
    // then per simulation its name, its verdict with the lines of the series
    // that did not pass, and an empty line.
    QStringList GetReportText(const QString& projectName, const QDate& today = QDate::currentDate()) const;

private:
    std::vector<TVerificationSimulationStatus> m_simulations;
};

} // namespace qy
