/*
 * Judges the totals, counts and first dates recorded for a new run against those of its reference
 * and turns the verdicts into text. Every verdict goes back to the series' GetStatus, which works
 * from the fields as they stand; nothing is cached, so a record changed before the report is built
 * changes the verdict too. A simulation counts the codes that differ from passed, the report
 * object combines the simulations, and GetReportText walks the same records again for their detail
 * lines.
 */
#include "VerificationStatus.h"

#include "core/Formats.h"

#include <algorithm>

namespace qy {

namespace {

// The series name and ": " take at least this many columns in a report line.
constexpr int kNameColumnWidth = 40;
const QString kAsteriskLine(32, QLatin1Char('*'));

} // namespace

TVerificationCode TVerificationTimeSeriesStatus::GetStatus() const
{
    // Tested first so that two empty series, 0 against 0, come out as untested rather than as
    // equal and passed.
    if (Count < 1 || ReferenceCount < 1)
        return kVerificationUntested;
    // The dates are compared exactly, without a tolerance, so both runs must encode the time of
    // day in the same way.
    if (FirstDate != ReferenceFirstDate)
        return kVerificationFailedStartDate;
    if (Count != ReferenceCount)
        return kVerificationFailedCount;
    // Rounding decides, not the size of the gap: 10.01 against 10.04 passes as 10.0 on both sides,
    // while 10.04 against 10.06 fails as 10.0 against 10.1.
    return FormatNumber1(Total) == FormatNumber1(ReferenceTotal) ? kVerificationPassed
                                                                  : kVerificationFailedChecksum;
}

QString TVerificationTimeSeriesStatus::GetReportLine() const
{
    const QString name = (Name + QStringLiteral(": ")).leftJustified(kNameColumnWidth, QLatin1Char(' '));
    switch (GetStatus()) {
    case kVerificationUntested:
        return name + QStringLiteral("UNTESTED");
    case kVerificationFailedChecksum: {
        const double reference = ReferenceTotal;
        // A zero reference would divide by zero, so it gets words instead of a percentage.
        // Otherwise 110 against 100 gives a change of 10 percent, and so does -110 against -100,
        // because the sign of the reference cancels out.
        const QString change = reference == 0.0
                                   ? QStringLiteral("now-non-zero")
                                   : FormatNumber((double(Total) - reference) / reference * 100.0, 4) +
                                         QLatin1Char('%');
        return name + QStringLiteral("FAILED CHECKSUM: change = ") + change + QStringLiteral(" (new = ") +
               FormatNumber(Total, 6) + QStringLiteral(" , old = ") + FormatNumber(reference, 6) +
               QLatin1Char(')');
    }
    case kVerificationFailedCount:
        return name + QStringLiteral("FAILED DATA COUNT: (") + QString::number(Count) + QLatin1Char(',') +
               QString::number(ReferenceCount) + QLatin1Char(')');
    case kVerificationFailedStartDate:
        return name + QStringLiteral("FAILED START DATE: (") + FormatDate(FirstDate) + QLatin1Char(',') +
               FormatDate(ReferenceFirstDate) + QLatin1Char(')');
    case kVerificationPassed:
        break;
    }
    return {};
}

const TVerificationTimeSeriesStatus* TVerificationSimulationStatus::GetTimeSeriesStatus(int index) const
{
    // The range is tested before the cast, which would turn a negative index into a huge one. The
    // pointer leads into the vector, so adding another record can invalidate it.
    return index >= 0 && index < GetCount() ? &m_series[static_cast<size_t>(index)] : nullptr;
}

int TVerificationSimulationStatus::GetFailedCount() const
{
    // Untested series count as failed here, so a single one keeps the simulation from passing.
    return static_cast<int>(std::count_if(m_series.begin(), m_series.end(), [](const auto& s) {
        return s.GetStatus() != kVerificationPassed;
    }));
}

const TVerificationSimulationStatus* TVerificationReportObject::GetSimulationStatus(int index) const
{
    return index >= 0 && index < GetSimulationCount() ? &m_simulations[static_cast<size_t>(index)] : nullptr;
}

bool TVerificationReportObject::IsVerified() const
{
    return std::all_of(m_simulations.begin(), m_simulations.end(), [](const auto& s) { return s.Passed(); });
}

QStringList TVerificationReportObject::GetReportText(const QString& projectName, const QDate& today) const
{
    QStringList lines{QStringLiteral("Verification Report (") + FormatDate(DateToDateTime(today)) +
                          QLatin1Char(')'),
                      QStringLiteral("Verification Project: ") + projectName};
    for (const TVerificationSimulationStatus& sim : m_simulations) {
        lines.append(sim.Name);
        if (sim.Passed()) {
            lines.append(QStringLiteral("Passed Verification"));
        } else {
            lines.append(QStringLiteral("Failed Verification (") + QString::number(sim.GetFailedCount()) +
                         QLatin1Char('/') + QString::number(sim.GetCount()) + QLatin1Char(')'));
            lines.append(kAsteriskLine);
            // Same test as in GetFailedCount, so the number of lines between the asterisks equals
            // the first number of the verdict above them.
            for (const TVerificationTimeSeriesStatus& series : sim.GetTimeSeriesStatus())
                if (series.GetStatus() != kVerificationPassed)
                    lines.append(series.GetReportLine());
            lines.append(kAsteriskLine);
        }
        lines.append(QString());
    }
    return lines;
}

} // namespace qy
