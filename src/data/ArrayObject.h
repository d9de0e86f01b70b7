#pragma once
// Data columns: a named column that keeps its raw data (the first value list)
// and one value list per data definition and variant (plain or cumulative)
// into which the raw data has been aggregated, in creation order.

#include "ValueList.h"

#include <QString>
#include <vector>

namespace qy {

class TDataDefinition;
class TCustomTimeSeriesStorageObject;

class TCustomArrayObject
{
public:
    using TValueLists = std::vector<TValueListPtr>;

    TCustomArrayObject(TCustomTimeSeriesStorageObject* storage, const QString& name);
    virtual ~TCustomArrayObject();
    TCustomArrayObject(const TCustomArrayObject&) = delete;
    TCustomArrayObject& operator=(const TCustomArrayObject&) = delete;

    // A new list for the definition (none for raw data) and variant, appended
    // and made current. The storage's derived lists are flagged out of date.
    virtual TAdvChartValueList* CreateNewChartValueList(TDataDefinition* definition, bool variant);

    // The last list of the pair, created when there is none; it becomes current.
    TAdvChartValueList* GetValues(TDataDefinition* definition, bool variant);
    // The first list from which a list of the definition can be aggregated
    // (never a list of a hidden definition); none when no list fits.
    TAdvChartValueList* GetDependantValues(const TDataDefinition* definition, bool variant) const;

    // The raw list, created (plain, no definition) and made current when the
    // column has none.
    TAdvChartValueList* GetFirstValueList();
    void SelectFirstValueList();
    void SelectDefaultDefinition();
    void SelectPrimaryList();
    TAdvChartValueList* GetCurrentValueList() const { return m_current; }
    TValueListPtr GetCurrentValueListPtr() const;
    TValueListPtr GetValueListPtr(const TAdvChartValueList* list) const;

    TDataDefinition* GetCurrentDataDefinition() const { return m_currentDefinition; }
    void SetCurrentDataDefinition(TDataDefinition* d) { m_currentDefinition = d; }
    TDataDefinition* GetDefaultDataDefinition() const { return m_defaultDefinition; }
    void SetDefaultDataDefinition(TDataDefinition* d) { m_defaultDefinition = d; }
    TDataDefinition* GetFirstDataDefinition();

    bool GetCurrentListOutOfDate() const { return m_current && m_current->GetOutOfDate(); }
    // The flag of every list but the first, from the last back to the second.
    void MarkDependantListsOutOfDate(bool flag);
    void ResetDefinitionStamps();
    // Stamp -1 for every list after the given one.
    void ResetStampsAfter(const TAdvChartValueList* list);
    void RecalcCurrentList();

    void SetDefaultArraySize(int n);
    int GetDefaultArraySize() const;
    void SetDefaultValue(int index, double value);
    double GetDefaultValue(int index);
    double GetFirstValue() const;
    double GetLastValue() const;

    const TValueLists& GetValueLists() const { return m_lists; }
    int IndexOfList(const TAdvChartValueList* list) const;
    TCustomTimeSeriesStorageObject* GetStorage() const { return m_storage; }
    const QString& GetName() const { return m_name; }

private:
    QString m_name;
    TValueLists m_lists;
    TCustomTimeSeriesStorageObject* m_storage;
    TAdvChartValueList* m_current = nullptr;
    TDataDefinition* m_defaultDefinition = nullptr;
    TDataDefinition* m_currentDefinition = nullptr;
};

// The values column of a storage, named "data".
class TDataArrayObject : public TCustomArrayObject
{
public:
    TDataArrayObject(TCustomTimeSeriesStorageObject* storage, const QString& name)
        : TCustomArrayObject(storage, name)
    {
    }
};

// The date column of a data file, an output object or a series node,
// usually named "Date". Its values are date-times.
class TDateArrayObject : public TCustomArrayObject
{
public:
    TDateArrayObject(TCustomTimeSeriesStorageObject* storage, const QString& name)
        : TCustomArrayObject(storage, name)
    {
    }
};

} // namespace qy
