// The parameter-limits file: the limits of every integer and real input, kept
// from one run of the program to the next. One section per descriptor key,
// "UpperValue" then "LowerValue"; reals are written "0.########".

#include "core/ErrorReport.h"
#include "core/IniFile.h"
#include "registry/ParameterLimitsTable.h"
#include "registry/ParameterRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace qy {

namespace {

const QString kUpper = QStringLiteral("UpperValue");
const QString kLower = QStringLiteral("LowerValue");

// The lists walked by reading and writing, in order. The vegetation list
// also holds the planting inputs.
std::vector<const TToolboxList*> LimitLists(const TVeldranInputModule& r)
{
    return {r.GetSoilParameters(),       r.GetVegetationParameters(), r.GetTillageParameters(),
            r.GetIrrigationParameters(), r.GetPesticideParameters(),  r.GetPhosphorusParameters(),
            r.GetNitratesParameters(),   r.GetSolutesParameters(),    r.GetModelOptionsParameters()};
}

// Reads the limits of the list; a key that is missing or holds no number
// that fits keeps the current limit, and makes the result false. Each limit
// is added to `limits` once read, in the order of CurrentLimits.
bool ReadListLimits(const TParameterLimitsTable& table, const TToolboxList& list, std::vector<double>& limits)
{
    bool complete = true;
    const auto apply = [&complete](const auto& value, const auto& set) {
        if (value)
            set(*value);
        else
            complete = false;
    };
    for (TCustomToolbox* t : list) {
        if (auto* i = dynamic_cast<TIntToolbox*>(t)) {
            apply(table.IntLimit(i->GetKey(), true), [i](int v) { i->SetUpperLimit(v); });
            apply(table.IntLimit(i->GetKey(), false), [i](int v) { i->SetLowerLimit(v); });
            limits.push_back(i->GetUpperLimit());
            limits.push_back(i->GetLowerLimit());
        } else if (auto* d = dynamic_cast<TDoubleToolbox*>(t)) {
            apply(table.RealLimit(d->GetKey(), true), [d](double v) { d->SetUpperLimit(v); });
            apply(table.RealLimit(d->GetKey(), false), [d](double v) { d->SetLowerLimit(v); });
            limits.push_back(d->GetUpperLimit());
            limits.push_back(d->GetLowerLimit());
        }
    }
    return complete;
}

void WriteListLimits(TIniFile& ini, const TToolboxList& list)
{
    for (const TCustomToolbox* t : list) {
        if (auto* i = dynamic_cast<const TIntToolbox*>(t)) {
            ini.WriteInteger(i->GetKey(), kUpper, i->GetUpperLimit());
            ini.WriteInteger(i->GetKey(), kLower, i->GetLowerLimit());
        } else if (auto* d = dynamic_cast<const TDoubleToolbox*>(t)) {
            ini.WriteFloat(d->GetKey(), kUpper, d->GetUpperLimit());
            ini.WriteFloat(d->GetKey(), kLower, d->GetLowerLimit());
        }
    }
}

// Every limit, in the order of writing.
std::vector<double> CurrentLimits(const TVeldranInputModule& r)
{
    std::vector<double> limits;
    for (const TToolboxList* list : LimitLists(r))
        for (const TCustomToolbox* t : *list) {
            if (auto* i = dynamic_cast<const TIntToolbox*>(t)) {
                limits.push_back(i->GetUpperLimit());
                limits.push_back(i->GetLowerLimit());
            } else if (auto* d = dynamic_cast<const TDoubleToolbox*>(t)) {
                limits.push_back(d->GetUpperLimit());
                limits.push_back(d->GetLowerLimit());
            }
        }
    return limits;
}

} // namespace

QString TVeldranInputModule::GetParameterLimitsPath() const
{
    return QDir(UserDirectory).filePath(QStringLiteral("QuillabyParameterLimits.ini"));
}

QString TVeldranInputModule::GetShippedParameterLimitsPath() const
{
    return QDir(Directory).filePath(QStringLiteral("QuillabyParameterLimits.ini"));
}

void TVeldranInputModule::ReadParameterLimits()
{
    m_limitsInFile.clear();
    // The user's limits, once saved, stand over the shipped ones; until then
    // the shipped file is the one read.
    const QString path =
        QFileInfo::exists(GetParameterLimitsPath()) ? GetParameterLimitsPath() : GetShippedParameterLimitsPath();
    // Read once into a table: some three hundred limits are looked up.
    TParameterLimitsTable table;
    if (!table.Load(path)) {
        // Unreadable, or not a file: a plain message, not a program error.
        ReportMessage(QStringLiteral("There was an error reading the parameter limits file \"%1\": %2")
                          .arg(path, table.LastError()));
        return;
    }
    bool complete = true;
    std::vector<double> limits;
    for (const TToolboxList* list : LimitLists(*this))
        complete = ReadListLimits(table, *list, limits) && complete;
    if (complete)
        m_limitsInFile = std::move(limits);
}

bool TVeldranInputModule::WriteParameterLimits()
{
    // Most runs change no limit: a file that already holds them all is left
    // alone, and so is the shipped file while the user has no file of their own.
    if (!m_limitsInFile.empty() && m_limitsInFile == CurrentLimits(*this) &&
        (QFileInfo(GetParameterLimitsPath()).isFile() || QFileInfo(GetShippedParameterLimitsPath()).isFile()))
        return true;
    // The user's file starts as a copy of the shipped one, whose comments and
    // other keys it keeps.
    TIniFile ini;
    bool ok = ini.Load(QFileInfo::exists(GetParameterLimitsPath()) ? GetParameterLimitsPath()
                                                                 : GetShippedParameterLimitsPath());
    if (ok) {
        if (!QFileInfo(UserDirectory).isDir())
            QDir().mkpath(UserDirectory);
        for (const TToolboxList* list : LimitLists(*this))
            WriteListLimits(ini, *list);
        ok = ini.Save(GetParameterLimitsPath());
    }
    m_limitsInFile = ok ? CurrentLimits(*this) : std::vector<double>();
    if (!ok)
        // A full disk or a read-only folder: a plain message, not a program error.
        ReportMessage(QStringLiteral("There was an error saving the parameter limits file \"%1\": %2")
                          .arg(GetParameterLimitsPath(), ini.LastError()));
    return ok;
}

} // namespace qy
