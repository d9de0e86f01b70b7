// The parameter-limits file: the limits of every integer and real input, kept
// from one run of the program to the next. One section per descriptor key,
// "UpperValue" then "LowerValue"; reals are written "0.########".

#include "core/ErrorReport.h"
#include "core/IniFile.h"
#include "registry/ParameterRegistry.h"

#include <QDir>
#include <limits>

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

int ReadIntLimit(const TIniFile& ini, const QString& section, const QString& key, int current)
{
    const long long v = ini.ReadInteger(section, key, current);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return current;
    return static_cast<int>(v);
}

void ReadListLimits(const TIniFile& ini, const TToolboxList& list)
{
    for (TCustomToolbox* t : list) {
        if (auto* i = dynamic_cast<TIntToolbox*>(t)) {
            i->SetUpperLimit(ReadIntLimit(ini, i->GetKey(), kUpper, i->GetUpperLimit()));
            i->SetLowerLimit(ReadIntLimit(ini, i->GetKey(), kLower, i->GetLowerLimit()));
        } else if (auto* d = dynamic_cast<TDoubleToolbox*>(t)) {
            d->SetUpperLimit(ini.ReadFloat(d->GetKey(), kUpper, d->GetUpperLimit()));
            d->SetLowerLimit(ini.ReadFloat(d->GetKey(), kLower, d->GetLowerLimit()));
        }
    }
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

} // namespace

QString TVeldranInputModule::GetParameterLimitsPath() const
{
    return QDir(Directory).filePath(QStringLiteral("QuillabyParameterLimits.ini"));
}

void TVeldranInputModule::ReadParameterLimits()
{
    TIniFile ini;
    if (!ini.Load(GetParameterLimitsPath())) {
        ReportError(QStringLiteral("ParameterLimits"), QStringLiteral("TVeldranInputModule"),
                    QStringLiteral("ReadParameterLimits"),
                    QStringLiteral("There was an error reading the parameter limits file \"%1\": %2")
                        .arg(GetParameterLimitsPath(), ini.LastError()));
        return;
    }
    for (const TToolboxList* list : LimitLists(*this))
        ReadListLimits(ini, *list);
}

bool TVeldranInputModule::WriteParameterLimits()
{
    TIniFile ini;
    bool ok = ini.Load(GetParameterLimitsPath());
    if (ok) {
        for (const TToolboxList* list : LimitLists(*this))
            WriteListLimits(ini, *list);
        ok = ini.Save(GetParameterLimitsPath());
    }
    if (!ok)
        ReportError(QStringLiteral("ParameterLimits"), QStringLiteral("TVeldranInputModule"),
                    QStringLiteral("WriteParameterLimits"),
                    QStringLiteral("There was an error saving the parameter limits file \"%1\": %2")
                        .arg(GetParameterLimitsPath(), ini.LastError()));
    return ok;
}

} // namespace qy
