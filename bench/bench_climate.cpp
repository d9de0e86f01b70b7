// Reading a century of daily climate (36,525 lines) into the series of a
// data-file node: in the TALO text form (seven series) and as a column-text
// station file (six series).

#include "data/DataDefinition.h"
#include "data/DataFileTreeObject.h"
#include "data/FileManager.h"
#include "data/PeriodMath.h"
#include "data/SimpleFormatFileModule.h"
#include "data/TaloFileModule.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;

namespace {
// Writes the header and one line per day of 1901 to 2000; `format` writes the
// line of day i (from 0) into the buffer and answers its length.
template <class Format>
QString WriteCenturyFile(const QString& path, const char* header, Format format)
{
    QFile f(path);
    // A file that cannot be opened gives an empty path, and nothing is written.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(header);
    // Both ends are included: 100 years of 365 days and 25 leap days (1904 to 2000) give 36,525
    // lines.
    const double first = period::DayNumber(1901, 1, 1);
    const double last = period::DayNumber(2000, 12, 31);
    // A line has to stay shorter than this buffer. The formatters answer with the result of
    // snprintf, which is the full length of the text even when it was cut, and that length is what
    // gets written.
    char line[200];
    // Whole day numbers are exact in a double, so adding 1 builds up no rounding error and the
    // last day is reached. The day index passed on runs from 0 to 36524.
    for (double d = first; d <= last; d += 1)
        f.write(line, format(line, sizeof line, period::Decompose(d), static_cast<int>(d - first)));
    // The file is closed as the function returns, so its buffered lines are on disk before a
    // caller reads the path.
    return path;
}

QString WriteCentury(const QTemporaryDir& dir)
{
    return WriteCenturyFile(
        dir.filePath(QStringLiteral("century.txt")),
        "// Bench station, Tessaline TALO standard text\n"
        "// Data are SPACE DELIMITED: columns are DELIMITED and SPACE padded\n"
        "(yyyymmdd) (jday) (dd-mm-yyyy) (oC) () (oC) () (mm) () (mm) () (MJ/m2) () (hPa) () (%) (%) (mm) ()\n",
        [](char* line, size_t size, const TDateParts& p, int i) {
            // The values depend only on the day index, so every run reads the same file. Day 18
            // gets 20 + 3 * 0.7 = 22.1, then 5 + 7 * 0.5 = 8.5, rain of 12.4 because 18 divides by
            // 9, and 3.5 + 4 * 0.1 = 3.9 at the end. The single digits between the values are part
            // of the format and take no argument.
            return std::snprintf(line, size,
                                 "%04d%02d%02d %3d %02d-%02d-%04d %5.1f 0 %5.1f 0 %6.1f 0  %4.1f 0 %5.1f 9 "
                                 "%5.1f 9 %5.1f %5.1f %5.2f 0\n",
                                 p.year, p.month, p.day, i % 366 + 1, p.day, p.month, p.year, 20 + i % 15 * 0.7,
                                 5 + i % 11 * 0.5, i % 9 == 0 ? 12.4 : 0.0, 4.2, 18.5, 12.1, 80.0, 35.0,
                                 3.5 + i % 7 * 0.1);
        });
}

// The same century as a station file: date, day of the year and six values.
QString WriteCenturyColumns(const QTemporaryDir& dir)
{
    return WriteCenturyFile(dir.filePath(QStringLiteral("century.p51")),
                            "Bench station: a century of daily values\n"
                            "date       jday  maxt  mint  rain  evap  radn   vp\n",
                            [](char* line, size_t size, const TDateParts& p, int i) {
                                // The arguments follow the column names in the header, so a change
                                // to one needs the same change in the other. The formulas are
                                // those of the other form, so both benchmarks read the same
                                // weather.
                                return std::snprintf(line, size,
                                                     "%04d%02d%02d %5d %5.1f %5.1f %5.1f %5.1f %5.1f %4.1f\n",
                                                     p.year, p.month, p.day, i % 366 + 1, 20 + i % 15 * 0.7,
                                                     5 + i % 11 * 0.5, i % 9 == 0 ? 12.4 : 0.0, 4.2, 18.5, 12.1);
                            });
}
} // namespace

static void BM_LoadCenturyOfDailyColumnText(benchmark::State& state)
{
    // Declared first and so removed last, after the objects that use files in it.
    QTemporaryDir dir;
    const QString path = WriteCenturyColumns(dir);
    TDataDefinitionManager definitions(dir.path());
    // An INI file inside the temporary folder keeps the benchmark away from the user's own
    // settings.
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TFileManager manager(&definitions, QString(), dir.path(), kProgramFolderMacro, &settings);
    TSimpleFormatFileModule module(&manager);
    // The node is given pointers to the manager and the module, so it is declared after them and
    // destroyed before them.
    TCustomDataFileTreeObject node(&manager, &module, path);
    for (auto _ : state) {
        // Only the reload is timed; writing the file and making the node are done beforehand.
        node.Reload();
        benchmark::DoNotOptimize(node.GetDateArray()->GetDefaultArraySize());
    }
    // Counts days, not values: three iterations over 36,525 dates make 109,575 items.
    state.SetItemsProcessed(state.iterations() * node.GetDateArray()->GetDefaultArraySize());
}
BENCHMARK(BM_LoadCenturyOfDailyColumnText)->Unit(benchmark::kMillisecond);

static void BM_LoadCenturyOfDailyClimate(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteCentury(dir);
    TDataDefinitionManager definitions(dir.path());
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TFileManager manager(&definitions, QString(), dir.path(), kProgramFolderMacro, &settings);
    // The module is the one real difference from the column-text case: it is what the node reads
    // the file with, so it has to match the form written above.
    TTALOStandardWithFAO56 module(&manager);
    TCustomDataFileTreeObject node(&manager, &module, path);
    for (auto _ : state) {
        node.Reload();
        benchmark::DoNotOptimize(node.GetDateArray()->GetDefaultArraySize());
    }
    // The length is read after the loop, when the node holds the dates of the last reload.
    state.SetItemsProcessed(state.iterations() * node.GetDateArray()->GetDefaultArraySize());
}
BENCHMARK(BM_LoadCenturyOfDailyClimate)->Unit(benchmark::kMillisecond);
