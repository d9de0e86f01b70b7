#pragma once
// The storage of one series: its values column (named "data") and the date
// column of its owner, each with a raw list and derived lists aggregated into
// the periods of a data definition by one of thirteen modes, with order
// statistics, percentile ranks and residual mass of the derived values.
//
// Missing values are exactly -32768; every test compares with that value.

#include "ArrayObject.h"
#include "DataDefinition.h"

#include <memory>
#include <vector>

namespace qy {

// What a storage needs of the node that owns it: the date column of the series
// (the data file's when the series belongs to one).
class ITimeSeriesOwner
{
public:
    virtual TDateArrayObject* GetDates() = 0;

protected:
    ~ITimeSeriesOwner() = default;
};

class TCustomTimeSeriesStorageObject
{
public:
    static constexpr int kMissingValue = -32768;

    explicit TCustomTimeSeriesStorageObject(ITimeSeriesOwner* owner = nullptr);
    virtual ~TCustomTimeSeriesStorageObject();
    TCustomTimeSeriesStorageObject(const TCustomTimeSeriesStorageObject&) = delete;
    TCustomTimeSeriesStorageObject& operator=(const TCustomTimeSeriesStorageObject&) = delete;

    virtual void SetAggregation(int mode);
    virtual void ApplyDefinition(TDataDefinition* definition);
    virtual void InvalidateDependentLists(TAdvChartValueList* dateList, TAdvChartValueList* valueList);
    virtual double GetValue(int index);
    virtual bool IsMissing(int index) const;
    virtual void BeginStatistics() {}
    virtual void EndStatistics() {}
    virtual double Percentile(double) { return 0; }
    virtual double Mean() { return 0; }
    virtual double StandardDeviation(double) { return 0; }
    virtual void UpdateCurrentLists();
    virtual bool CopyRawData(TCustomTimeSeriesStorageObject* source);
    virtual void SetDefinition(TDataDefinition* definition);

    // The values column, made on first use.
    TDataArrayObject* GetData();
    // The owner's date column; none without an owner.
    TDateArrayObject* GetDates() const;
    ITimeSeriesOwner* GetOwner() const { return m_owner; }
    void SetOwner(ITimeSeriesOwner* owner) { m_owner = owner; }

    void UseDefinedLists();
    void UseRawLists();
    double GetDate(int index) const;
    int GetDateCount() const;
    TDataDefinition* GetRawDefinition();
    TDataDefinition* GetCurrentDefinition();
    void SetDerivedListsModified(bool flag);
    bool IsCurrentListModified();
    void Recalculate();
    int GetMissingValue() const { return kMissingValue; }
    void SetCumulative(bool flag) { m_cumulative = flag; }
    bool GetCumulative() const { return m_cumulative; }
    bool IsBusy() const { return m_busy; }
    double GetSeriesMean() const { return m_seriesMean; }

protected:
    bool m_busy = false;
    ITimeSeriesOwner* m_owner;
    std::unique_ptr<TDataArrayObject> m_data;
    double m_maxMissingShare = 0;
    double m_seriesMean = 0;
    bool m_inStatistics = false;
    bool m_cumulative = false;
    bool m_ignoreMissing = false;
};

template <class T> class TTimeSeriesStorageObject;

// The aggregation machinery. Storing a window is left to the class that the
// program creates (TTeeTimeSeriesStorageObject); here it only warns.
template <> class TTimeSeriesStorageObject<double> : public TCustomTimeSeriesStorageObject
{
public:
    explicit TTimeSeriesStorageObject(ITimeSeriesOwner* owner = nullptr);

    void SetAggregation(int mode) override;
    void ApplyDefinition(TDataDefinition* definition) override;
    void InvalidateDependentLists(TAdvChartValueList* dateList, TAdvChartValueList* valueList) override;
    void BeginStatistics() override;
    void EndStatistics() override;
    double Percentile(double p) override;
    double Mean() override;
    double StandardDeviation(double mean) override;
    bool CopyRawData(TCustomTimeSeriesStorageObject* source) override;
    void SetDefinition(TDataDefinition* definition) override;

    virtual void ToPercentileRanks();
    virtual void ToResidualMass();
    // Stores window `index` and advances `index`; a storage that stores
    // nothing leaves `index` as it was, which ends the walk.
    virtual void AggregateWindow(TDataDefinition* definition, int& index, int count, int start);
    virtual void AggregateCumulativeWindow(TDataDefinition* definition, int& index, int count, int start);

    // The percentile p (whole percent) of ascending values: one value is that
    // value, none or two are missing; between ranks the line through the two
    // neighbours. The values are sorted first unless `sorted`.
    static double PercentileOfList(std::vector<double>& values, int p, bool sorted = false);

    double GetPeriodStart() const { return m_periodStart; }
    double GetFirstWindowDate() const { return m_firstWindowDate; }

protected:
    enum class TAggregator
    {
        None,
        Sum,
        Mean,
        Mean12,
        Median,
        Minimum,
        Maximum,
        Percentile,
        Anomaly
    };

    // The aggregator applied to `count` raw values from `start`. Values past
    // the end of the raw list are never read: they count as missing.
    double Aggregate(const TDataDefinition* definition, int start, int count);
    double WindowDate(const TDataDefinition* definition, int index) const;

    TAggregator m_aggregator = TAggregator::None;
    bool m_countMissing = true; // whether missing values count toward the share
    double m_periodStart = 0;
    double m_firstRawDate = 0, m_lastRawDate = 0;
    double m_firstWindowDate = 0;
    TAdvChartValueList* m_rawDates = nullptr;
    TAdvChartValueList* m_rawValues = nullptr;
    TAdvChartValueList* m_derivedDates = nullptr;
    TAdvChartValueList* m_derivedValues = nullptr;
    std::vector<double> m_sortedValues;

private:
    bool FindFirstPeriod(const TDataDefinition* definition, int rawType);
    void SetFirstWindowDate(const TDataDefinition* definition);
    int Walk(TDataDefinition* definition, int rawType, bool cumulative);
    double Minimum(const double* v, int available, int n, int counted) const;
    double Maximum(const double* v, int available, int n, int counted) const;
};

// The storage that the program creates: windows are stored into the derived
// value lists that the node's chart series draws from.
class TTeeTimeSeriesStorageObject : public TTimeSeriesStorageObject<double>
{
public:
    explicit TTeeTimeSeriesStorageObject(ITimeSeriesOwner* owner = nullptr);

    double GetValue(int index) override;
    bool IsMissing(int index) const override;
    void AggregateWindow(TDataDefinition* definition, int& index, int count, int start) override;
    void AggregateCumulativeWindow(TDataDefinition* definition, int& index, int count, int start) override;

private:
    void EnsureRoom(int index);

    double m_runningTotal = 0;
};

} // namespace qy
