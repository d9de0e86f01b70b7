#pragma once
// Data definitions: the time steps (hourly, daily, monthly, yearly) into which
// series are aggregated, and the manager that holds the program's list of them.

#include <QString>
#include <vector>
#include <memory>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace qy {

class TDataDefinition;

// Unit counts of one timing record of a definition. Every change of a count
// raises the owning definition's change counter.
class TPeriodTiming
{
public:
    explicit TPeriodTiming(TDataDefinition* owner);

    void SetSeconds(int v) { Set(m_seconds, v); }
    void SetMinutes(int v) { Set(m_minutes, v); }
    void SetHours(int v) { Set(m_hours, v); }
    void SetDays(int v) { Set(m_days, v); }
    void SetMonths(int v) { Set(m_months, v); }
    void SetYears(int v) { Set(m_years, v); }

    int GetSeconds() const { return m_seconds; }
    int GetMinutes() const { return m_minutes; }
    int GetHours() const { return m_hours; }
    int GetDays() const { return m_days; }
    int GetWeeks() const { return m_weeks; }
    int GetMonths() const { return m_months; }
    int GetYears() const { return m_years; }

    // All counts to 0; the owner's counter rises whatever the old values.
    void Reset();

private:
    void Set(int& field, int v);

    TDataDefinition* m_owner;
    int m_seconds = 0, m_minutes = 0, m_hours = 0, m_days = 0, m_weeks = 0, m_months = 0, m_years = 0;
};

class TAdvChartValueList;
class TDataDefinitionManager;

// Aggregation modes of a definition.
enum TAggregationMode : int
{
    agTotal = 0,
    agAverage = 1,
    agWindowAverage = 2,
    agWindowAverageRank = 3,
    agResidualMass = 4,
    agMedian = 5,
    agMinimum = 6,
    agMaximum = 7,
    agWindowPercentile = 8,
    agStrictTotal = 9,
    agAnomaly = 12
};

class TDataDefinition
{
public:
    explicit TDataDefinition(TDataDefinitionManager* manager = nullptr);
    TDataDefinition(const TDataDefinition&) = delete;
    TDataDefinition& operator=(const TDataDefinition&) = delete;

    TPeriodTiming* GetStartTiming() const { return m_startTiming.get(); }
    TPeriodTiming* GetLengthTiming() const { return m_lengthTiming.get(); }
    TPeriodTiming* GetAlignmentTiming() const { return m_alignmentTiming.get(); }

    int GetPeriodCount() const { return m_periodCount; }
    void SetPeriodCount(int n) { m_periodCount = n; }
    int GetPeriodType() const { return m_periodType; }
    // Stores the type and rewrites the alignment for it.
    void SetPeriodType(int type);
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int GetAggregation() const { return m_aggregation; }
    void SetAggregation(int mode) { m_aggregation = mode; }
    bool GetHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    double GetPercentile() const { return m_percentile; }
    void SetPercentile(double p) { m_percentile = p; }
    bool GetIgnoreMissing() const { return m_ignoreMissing; }
    void SetIgnoreMissing(bool ignore) { m_ignoreMissing = ignore; }
    int GetChangeCount() const { return m_changeCount; }

    // Adds 1 to the change counter, wrapping to 0 above 999,999,999.
    void IncrementChangeCount();
    // True when both lists exist and either carries another stamp than the
    // change counter.
    bool IsOutOfDate(const TAdvChartValueList* valueList, const TAdvChartValueList* secondValueList) const;

    // A definition read from a child of "PeriodDefn" keeps its defaults.
    void ReadFromXML(const pugi::xml_document& document, const pugi::xml_node& node);

    TDataDefinitionManager* GetManager() const { return m_manager; }

private:
    TDataDefinitionManager* m_manager;
    std::unique_ptr<TPeriodTiming> m_startTiming;
    std::unique_ptr<TPeriodTiming> m_lengthTiming;
    std::unique_ptr<TPeriodTiming> m_alignmentTiming;
    int m_periodCount = 1;
    int m_periodType = 0;
    QString m_name;
    int m_aggregation = 0;
    bool m_hidden = false;
    double m_percentile = 0;
    bool m_ignoreMissing = false;
    int m_changeCount = 0;
};

// The program's definitions. Made once at start-up; definitions are neither
// added nor removed afterwards, so their indexes are stable.
class TDataDefinitionManager
{
public:
    // Reads "DataDefinitions.xml" in `folder` when it exists. When there is
    // no such file, or the file gives no daily or no monthly definition, the
    // built-in "Hourly", "Daily", "Monthly" and "Yearly" are used.
    explicit TDataDefinitionManager(const QString& folder);
    ~TDataDefinitionManager();
    TDataDefinitionManager(const TDataDefinitionManager&) = delete;
    TDataDefinitionManager& operator=(const TDataDefinitionManager&) = delete;

    int DefinitionCount() const { return static_cast<int>(m_definitions.size()); }
    TDataDefinition* GetDefinition(int index) const;
    TDataDefinition* FindDefinitionByPeriod(int periodType) const;
    TDataDefinition* GetDailyDefinition() const { return m_daily; }
    TDataDefinition* GetMonthlyDefinition() const { return m_monthly; }

    // The format pictures of the analysis views (two per definition); not owned.
    void SetImageList(void* list) { m_imageList = list; }
    void* GetImageList() const { return m_imageList; }

    const QString& GetFileName() const { return m_fileName; }

private:
    void CreateBuiltIns();
    bool ReadFile();
    void DeleteDefinitions();

    std::vector<std::unique_ptr<TDataDefinition>> m_definitions;
    QString m_fileName;
    void* m_imageList = nullptr;
    TDataDefinition* m_daily = nullptr;
    TDataDefinition* m_monthly = nullptr;
    TDataDefinition* m_yearly = nullptr;
};

// The manager of the given folder (the application passes its start-up folder).
std::unique_ptr<TDataDefinitionManager> CreateDataDefinitionManager(const QString& folder);

} // namespace qy
