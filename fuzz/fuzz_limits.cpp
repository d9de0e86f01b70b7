// The parameter-limits table: the limits file's bytes in, and every limit of
// every section it holds read through the table and through the ini file's
// own reading. The table is the quick road to the same answers, so a limit
// the two read apart is a finding, as a crash is.

#include "FuzzSupport.h"

#include "core/IniFile.h"
#include "registry/ParameterLimitsTable.h"

#include <cmath>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const QString path = fuzz::WriteInput(QStringLiteral("limits.ini"), data, size);
    TParameterLimitsTable table;
    const TIniFile ini(path);
    if (!table.Load(path))
        return 0;
    constexpr long long kNone = std::numeric_limits<long long>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QString& section : ini.Sections())
        for (const bool upper : {true, false}) {
            const QString key = upper ? QStringLiteral("UpperValue") : QStringLiteral("LowerValue");
            const long long i = ini.ReadInteger(section, key, kNone);
            const bool fits = i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
            const std::optional<int> ti = table.IntLimit(section, upper);
            if (fits != ti.has_value() || (fits && *ti != i))
                __builtin_trap();
            const double d = ini.ReadFloat(section, key, nan);
            const std::optional<double> td = table.RealLimit(section, upper);
            if (std::isnan(d) ? td.has_value() && !std::isnan(*td)
                              : !td || std::memcmp(&d, &*td, sizeof d) != 0)
                __builtin_trap();
        }
    return 0;
}
