/*
 * Keeps the list of time steps that series are aggregated into. The manager's constructor fills
 * the list from an XML file or, when no daily or monthly step comes of that, from a built-in
 * table, and it lends out plain pointers to definitions it goes on owning. Each definition has
 * three timing records that call back into it when a count changes. The counter raised that way is
 * compared with the stamps on value lists to tell whether they match the present settings.
 */
#include "DataDefinition.h"

#include "ValueList.h"
#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <pugixml.hpp>

namespace qy {

// ---- TPeriodTiming ----------------------------------------------------------

TPeriodTiming::TPeriodTiming(TDataDefinition* owner) : m_owner(owner) {}

void TPeriodTiming::Set(int& field, int v)
{
    // Writing the value already held leaves the owner's counter alone, so value lists do not go
    // out of date for nothing.
    if (field == v)
        return;
    field = v;
    if (m_owner)
        m_owner->IncrementChangeCount();
}

void TPeriodTiming::Reset()
{
    m_seconds = m_minutes = m_hours = m_days = m_weeks = m_months = m_years = 0;
    if (m_owner)
        m_owner->IncrementChangeCount();
}

// ---- TDataDefinition --------------------------------------------------------

TDataDefinition::TDataDefinition(TDataDefinitionManager* manager)
    : m_manager(manager), m_startTiming(std::make_unique<TPeriodTiming>(this)),
      m_lengthTiming(std::make_unique<TPeriodTiming>(this)),
      m_alignmentTiming(std::make_unique<TPeriodTiming>(this))
{
    // Each Reset calls back into this definition and raises the counter, so the three bring it to
    // 3. The counter is therefore set to 0 last, and a new definition starts unchanged.
    m_startTiming->Reset();
    m_lengthTiming->Reset();
    m_alignmentTiming->Reset();
    m_periodCount = 1;
    m_hidden = false;
    m_ignoreMissing = false;
    m_changeCount = 0;
}

void TDataDefinition::SetPeriodType(int type)
{
    m_periodType = type;
    TPeriodTiming& a = *m_alignmentTiming;
    // Counts from an earlier type would survive without this, since the steps below write only
    // some of the units. Type 3, for example, gives hours 0, days 1 and months 1, while type 6
    // gives months 1 and leaves days at 0.
    a.Reset();
    if (type <= 1)
        a.SetSeconds(1);
    if (type <= 2)
        a.SetMinutes(0);
    if (type <= 3)
        a.SetHours(0);
    if (type <= 5)
        a.SetDays(1);
    if (type <= 6)
        a.SetMonths(1);
}

void TDataDefinition::IncrementChangeCount()
{
    ++m_changeCount;
    if (m_changeCount > 999999999)
        m_changeCount = 0;
}

bool TDataDefinition::IsOutOfDate(const TAdvChartValueList* valueList,
                                  const TAdvChartValueList* secondValueList) const
{
    if (!valueList || !secondValueList)
        return false;
    // Tested for difference, not for smaller: once the counter has wrapped to 0, an older stamp is
    // the larger number.
    return valueList->GetDefinitionStamp() != m_changeCount ||
           secondValueList->GetDefinitionStamp() != m_changeCount;
}

void TDataDefinition::ReadFromXML(const pugi::xml_document&, const pugi::xml_node&)
{
    // The element carries nothing that a definition reads: the defaults stay.
}

// ---- TDataDefinitionManager -------------------------------------------------

namespace {
// Starts with a full stop because it follows the quoted file name in the message.
const QString kFileReadFailure = QStringLiteral(
    ".\nThe file seems to exist, but the data could not be read.\nPossible reasons for this include:\n"
    "   * the file is not an ASCII file.\n   * the file is damaged.\n"
    "   * the program has a memory leak. \nThe first thing that you shoud do is to close down the "
    "program and \nstart it again. If the error continues then you should check the datafiles.");
}

TDataDefinitionManager::TDataDefinitionManager(const QString& folder)
{
    m_fileName = QDir(folder).filePath(QStringLiteral("DataDefinitions.xml"));
    if (QFileInfo::exists(m_fileName)) {
        // The result is not needed: a failed read leaves the list empty, so the search below finds
        // neither type 3 nor type 5 and the built-ins are made.
        ReadFile();
        // A file that yields no daily or no monthly definition would leave
        // every reader without its time step: fall back to the built-ins.
        if (!FindDefinitionByPeriod(3) || !FindDefinitionByPeriod(5))
            DeleteDefinitions();
        else
            return;
    }
    CreateBuiltIns();
}

TDataDefinitionManager::~TDataDefinitionManager()
{
    DeleteDefinitions();
}

void TDataDefinitionManager::DeleteDefinitions()
{
    // The last made goes first, as ever.
    while (!m_definitions.empty())
        m_definitions.pop_back();
    // These point at definitions the list has just destroyed and would dangle.
    m_daily = m_monthly = m_yearly = nullptr;
}

void TDataDefinitionManager::CreateBuiltIns()
{
    struct BuiltIn
    {
        const char* name;
        int type;
        int startDays;
        int lengthHours, lengthDays, lengthMonths, lengthYears;
    };
    // The order of the rows counts, because the pointers set at the end of this method take
    // entries 1, 2 and 3 of the list. For the same reason the list must be empty on entry, as it
    // is when the constructor calls.
    static const BuiltIn kBuiltIns[] = {
        {"Hourly", 2, 0, 1, 0, 0, 0},
        {"Daily", 3, 0, 0, 1, 0, 0},
        {"Monthly", 5, 1, 0, 0, 1, 0},
        {"Yearly", 6, 1, 0, 0, 0, 1},
    };
    for (const BuiltIn& b : kBuiltIns) {
        TDataDefinition* d = m_definitions.emplace_back(std::make_unique<TDataDefinition>(this)).get();
        d->SetName(QString::fromLatin1(b.name));
        d->SetPeriodType(b.type);
        d->GetStartTiming()->SetDays(b.startDays);
        d->GetLengthTiming()->SetHours(b.lengthHours);
        d->GetLengthTiming()->SetDays(b.lengthDays);
        d->GetLengthTiming()->SetMonths(b.lengthMonths);
        d->GetLengthTiming()->SetYears(b.lengthYears);
        d->SetAggregation(0);
    }
    m_daily = m_definitions[1].get();
    m_monthly = m_definitions[2].get();
    m_yearly = m_definitions[3].get();
}

bool TDataDefinitionManager::ReadFile()
{
    // A file that cannot be read says why after the message: a folder or a
    // pipe in the file's place, or where the parser stopped.
    pugi::xml_document doc;
    if (const TXmlFileRead read = LoadXmlFile(doc, m_fileName); !read) {
        ShowErrorMessage(QStringLiteral("There was an error reading in the file \"") + m_fileName +
                         QLatin1Char('"') + kFileReadFailure +
                         (read.problem.isEmpty() ? QString() : QStringLiteral("\n\n") + read.problem));
        return false;
    }
    pugi::xml_node root = doc.document_element();
    // The element may be the root itself or a direct child of the root. With neither, no
    // definition is added and the read still returns true.
    pugi::xml_node defs = std::string_view(root.name()) == "PeriodDefn" ? root : root.child("PeriodDefn");
    if (defs) {
        for (pugi::xml_node child = defs.first_child(); child; child = child.next_sibling()) {
            m_definitions.push_back(std::make_unique<TDataDefinition>(this));
            m_definitions.back()->ReadFromXML(doc, child);
        }
    }
    return true;
}

TDataDefinition* TDataDefinitionManager::GetDefinition(int index) const
{
    if (index < 0 || index >= DefinitionCount())
        return nullptr;
    return m_definitions[static_cast<size_t>(index)].get();
}

TDataDefinition* TDataDefinitionManager::FindDefinitionByPeriod(int periodType) const
{
    // Where several definitions share a type, the first in the list is returned.
    for (const std::unique_ptr<TDataDefinition>& d : m_definitions)
        if (d->GetPeriodType() == periodType)
            return d.get();
    return nullptr;
}

std::unique_ptr<TDataDefinitionManager> CreateDataDefinitionManager(const QString& folder)
{
    return std::make_unique<TDataDefinitionManager>(folder);
}

} // namespace qy
