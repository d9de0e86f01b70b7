/*
 * Keeps a column's value lists in creation order, where position 0 stands for the raw data and
 * later positions for lists derived from it. Lookups by definition and variant create what they do
 * not find, and a new list makes the derived lists of the storage's data column stale. The lists
 * are shared with outside holders, while the current list is a plain pointer into the same
 * collection. The current definition is stored beside it and can be set separately, so the
 * selecting methods update both together. Several getters create the raw list on demand, whereas
 * the const ones leave an empty column empty.
 */
#include "ArrayObject.h"

#include "DataDefinition.h"
#include "TimeSeriesStorage.h"
#include "core/ErrorReport.h"

namespace qy {

namespace {
// Sends an error under this class's name, also when the column is of a derived type. The callers
// then return a neutral result such as null or 0.
void Report(const char* function, const char* message)
{
    ReportError(QStringLiteral("ArrayObject"), QStringLiteral("TCustomArrayObject"),
                QString::fromLatin1(function), QString::fromLatin1(message));
}
} // namespace

TCustomArrayObject::TCustomArrayObject(TCustomTimeSeriesStorageObject* storage, const QString& name)
    : m_name(name), m_storage(storage)
{
}

TCustomArrayObject::~TCustomArrayObject()
{
    // Lists still held by charts or analyses are left empty rather than stale.
    for (const TValueListPtr& list : m_lists)
        list->SetValueCount(0, false);
}

TAdvChartValueList* TCustomArrayObject::CreateNewChartValueList(TDataDefinition* definition, bool variant)
{
    try {
        auto list = std::make_shared<TAdvChartValueList>(m_name);
        list->SetDataDefinition(definition);
        // A list without a definition is raw data and is therefore stored as plain, whatever
        // variant was asked for.
        list->SetVariantFlag(definition ? variant : false);
        m_lists.push_back(list);
        // The flag goes to the lists of the storage's data column, which need not be this column.
        // When it is this column, the new list is already in place and is flagged too, unless it
        // is the first.
        if (m_storage)
            if (TCustomArrayObject* values = m_storage->GetData())
                values->MarkDependantListsOutOfDate(true);
        m_current = list.get();
        m_currentDefinition = definition;
        return m_current;
    } catch (...) {
        Report("CreateNewChartValueList",
               "There was an error creating new chart value list in the Custom Array Object.");
        return nullptr;
    }
}

TAdvChartValueList* TCustomArrayObject::GetValues(TDataDefinition* definition, bool variant)
{
    try {
        TAdvChartValueList* found = nullptr;
        // The loop does not stop at a match, so with duplicates the list created last wins.
        for (const TValueListPtr& list : m_lists)
            if (list->GetDataDefinition() == definition && list->GetVariantFlag() == variant)
                found = list.get();
        if (!found)
            found = CreateNewChartValueList(definition, variant);
        if (found) {
            m_current = found;
            m_currentDefinition = found->GetDataDefinition();
        }
        return found;
    } catch (...) {
        Report("GetValues", "There was an error getting values in the Custom Array Object.");
        return nullptr;
    }
}

TAdvChartValueList* TCustomArrayObject::GetDependantValues(const TDataDefinition* definition,
                                                           bool variant) const
{
    if (!definition)
        return nullptr;
    // The period types are compared as numbers, so their order matters. For a definition of type 3
    // in an ordinary mode, a list of type 2 fits with either variant, but one of type 3 only with
    // the same variant. The window and anomaly modes need exactly type 3, and residual mass needs
    // a lower type.
    const int type = definition->GetPeriodType();
    const int mode = definition->GetAggregation();
    for (const TValueListPtr& list : m_lists) {
        const TDataDefinition* d = list->GetDataDefinition();
        // Lists without a definition have no period type to compare, so even the raw list is
        // passed over until it has been given one.
        if (!d || d->GetHidden())
            continue;
        const int t = d->GetPeriodType();
        bool fits;
        if (mode == agWindowAverage || mode == agWindowAverageRank || mode == agAnomaly)
            fits = t == type;
        else if (mode == agResidualMass)
            fits = t < type;
        else
            fits = t < type || (t == type && list->GetVariantFlag() == variant);
        // Creation order decides between several fits, so the raw list is preferred when it
        // qualifies.
        if (fits)
            return list.get();
    }
    return nullptr;
}

TAdvChartValueList* TCustomArrayObject::GetFirstValueList()
{
    // Only a newly created list becomes current here; an existing one is returned with the
    // selection unchanged. The result is null when creation fails.
    if (m_lists.empty())
        return CreateNewChartValueList(nullptr, false);
    return m_lists.front().get();
}

void TCustomArrayObject::SelectFirstValueList()
{
    TAdvChartValueList* first = GetFirstValueList();
    m_current = first;
    m_currentDefinition = first ? first->GetDataDefinition() : nullptr;
}

void TCustomArrayObject::SelectDefaultDefinition()
{
    // A column without lists is left so: creating the default definition's list here would put it
    // in the first position, which is reserved for raw data.
    if (!m_lists.empty() && m_defaultDefinition) {
        GetValues(m_defaultDefinition, false);
    } else {
        m_current = nullptr;
        m_currentDefinition = nullptr;
    }
}

void TCustomArrayObject::SelectPrimaryList()
{
    // Works only from a variant list, moving to the plain list of the same definition. A plain
    // selection or one without a definition stays as it is.
    if (!m_current || !m_current->GetVariantFlag() || !m_currentDefinition)
        return;
    TAdvChartValueList* found = nullptr;
    for (const TValueListPtr& list : m_lists)
        if (list->GetDataDefinition() == m_currentDefinition && !list->GetVariantFlag())
            found = list.get();
    if (!found)
        found = CreateNewChartValueList(m_currentDefinition, false);
    if (found) {
        m_current = found;
        m_currentDefinition = found->GetDataDefinition();
    }
}

// Turns a plain pointer into a shared one, so that a caller can keep the list alive beyond this
// column. A list of another column gives null.
TValueListPtr TCustomArrayObject::GetValueListPtr(const TAdvChartValueList* list) const
{
    for (const TValueListPtr& p : m_lists)
        if (p.get() == list)
            return p;
    return nullptr;
}

TValueListPtr TCustomArrayObject::GetCurrentValueListPtr() const
{
    return GetValueListPtr(m_current);
}

TDataDefinition* TCustomArrayObject::GetFirstDataDefinition()
{
    // May create the raw list, whose definition is then null.
    TAdvChartValueList* first = GetFirstValueList();
    return first ? first->GetDataDefinition() : nullptr;
}

void TCustomArrayObject::MarkDependantListsOutOfDate(bool flag)
{
    // The counter stays one above the index, so the unsigned value never drops below zero. With
    // three lists, indexes 2 and 1 are set; with none or one, nothing happens.
    for (size_t i = m_lists.size(); i > 1; --i)
        m_lists[i - 1]->SetOutOfDate(flag);
}

void TCustomArrayObject::ResetDefinitionStamps()
{
    for (const TValueListPtr& list : m_lists)
        list->ResetDefinitionStamp();
}

void TCustomArrayObject::ResetStampsAfter(const TAdvChartValueList* list)
{
    const int index = IndexOfList(list);
    // An unknown list gives -1, which must be caught here: adding 1 to it would reset every list,
    // the raw one included.
    if (index < 0)
        return;
    for (size_t i = static_cast<size_t>(index) + 1; i < m_lists.size(); ++i)
        m_lists[i]->ResetDefinitionStamp();
}

int TCustomArrayObject::IndexOfList(const TAdvChartValueList* list) const
{
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i].get() == list)
            return static_cast<int>(i);
    return -1;
}

void TCustomArrayObject::RecalcCurrentList()
{
    if (m_current)
        m_current->RecalcStats();
}

void TCustomArrayObject::SetDefaultArraySize(int n)
{
    try {
        TAdvChartValueList* first = GetFirstValueList();
        // Values can be set only within the size given here, so a column must be sized before it
        // is filled.
        if (first)
            first->SetValueCount(n, false);
    } catch (...) {
        Report("SetDefaultArraySize",
               "There was an error setting default array size in the Custom Array Object.");
    }
}

int TCustomArrayObject::GetDefaultArraySize() const
{
    // Unlike the setter, this creates nothing and gives 0 for a column without lists.
    return m_lists.empty() ? 0 : m_lists.front()->Count();
}

void TCustomArrayObject::SetDefaultValue(int index, double value)
{
    TAdvChartValueList* first = GetFirstValueList();
    // An index outside the list is ignored without a report, while reading such an index is
    // reported and gives 0.
    if (first && index >= 0 && index < first->Count())
        first->SetValue(index, value);
}

double TCustomArrayObject::GetDefaultValue(int index)
{
    TAdvChartValueList* first = GetFirstValueList();
    if (!first || index < 0 || index >= first->Count()) {
        Report("GetDefaultValue", "There was an error getting default value in the Custom Array Object.");
        return 0;
    }
    return first->Value(index);
}

double TCustomArrayObject::GetFirstValue() const
{
    // An empty column gives 0 without a report, so callers cannot tell it from a stored zero.
    if (m_lists.empty() || m_lists.front()->Count() == 0)
        return 0;
    return m_lists.front()->Value(0);
}

double TCustomArrayObject::GetLastValue() const
{
    if (m_lists.empty() || m_lists.front()->Count() == 0)
        return 0;
    return m_lists.front()->Value(m_lists.front()->Count() - 1);
}

} // namespace qy
