/*
 * Builds the numbers, dates, file names, header lines and column names of a batch run's results.
 * Free functions do the formatting, and the methods of TBatchRunSetup combine them with the run's
 * simulations and outputs. BatchRowIndex turns a date into a row and BatchDateLabel turns a row
 * back into a date, so the two must count alike. Columns run simulation by simulation, and
 * ColumnNames and DefinitionFileText each walk that order on their own; a change to one needs the
 * same change in the other. The row methods rest on firstDate and lastDate, which ComputeDateRange
 * fills from the simulations.
 */
#include "batch/BatchFileFormats.h"

#include "batch/BatchResultFile.h"
#include "core/Tools.h"

#include <QFile>
#include <QLocale>
#include <charconv>
#include <cmath>

namespace qy {

// ---- Numbers ---------------------------------------------------------------

namespace {

// std::to_chars is independent of the C locale (which a Qt program sets from
// the environment), unlike printf.
int GeneralForm(char* buf, int size, double value, int digits)
{
    // NaN and the infinities become kMissing, which is then formatted like an ordinary number, so
    // no "nan" or "inf" reaches a file.
    if (!std::isfinite(value))
        value = kMissing;
    else if (value == 0.0)
        value = 0.0; // a negative zero would be written "-0"
    // The general form drops trailing zeros and changes to an exponent for large or small values:
    // with 6 digits, 0.5 gives "0.5" and 1234567 gives "1.23457e+06". No terminating zero is
    // written, so callers must use the returned length.
    const auto res = std::to_chars(buf, buf + size, value, std::chars_format::general, digits);
    return static_cast<int>(res.ptr - buf);
}

} // namespace

QString FormatBatchValue(double value, int digits)
{
    // The digits asked for, together with sign, point and exponent, have to fit into these 64
    // characters.
    char buf[64];
    const int n = GeneralForm(buf, sizeof buf, value, digits);
    return QString::fromLatin1(buf, n);
}

void AppendBatchValue(QByteArray& out, double value)
{
    char buf[64];
    // Six significant digits, not six decimals: 12345.678 becomes "12345.7".
    const int n = GeneralForm(buf, sizeof buf, value, 6);
    out.append(buf, n);
}

void AppendBatchColumnValue(QByteArray& out, double value)
{
    char buf[64];
    const int n = GeneralForm(buf, sizeof buf, value, 8);
    // Pads on the left to 10 characters, so "0.5" gets seven spaces. A longer number is written in
    // full: 0.000012345678 becomes "1.2345678e-05" with 13 characters and pushes the rest of its
    // row along.
    for (int i = n; i < 10; ++i)
        out.append(' ');
    out.append(buf, n);
}

void AppendBatchValue(std::string& out, double value)
{
    char buf[64];
    const int n = GeneralForm(buf, sizeof buf, value, 6);
    out.append(buf, n);
}

void AppendBatchColumnValue(std::string& out, double value)
{
    char buf[64];
    const int n = GeneralForm(buf, sizeof buf, value, 8);
    // Without this test a number longer than 10 characters would make the difference negative, and
    // the cast would turn it into a huge count.
    if (n < 10)
        out.append(static_cast<size_t>(10 - n), ' ');
    out.append(buf, n);
}

QString PadLeft(const QString& text, int width)
{
    // A text that already fills the width is returned whole, never cut.
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

// ---- Name pieces -----------------------------------------------------------

QString BatchExtension(int fileType)
{
    // A type that is neither text nor CSV gets ".usr".
    switch (fileType) {
    case kBatchTxt:
        return QStringLiteral(".txt");
    case kBatchCsv:
        return QStringLiteral(".csv");
    default:
        return QStringLiteral(".usr");
    }
}

QString BatchSuffix(int timeStep, int fileType)
{
    // The leading space is part of the suffix, so callers append it directly to a name: "Runoff"
    // becomes "Runoff (MONTHLY).csv". An unknown step counts as daily.
    QString step;
    switch (timeStep) {
    case kBatchMonthly:
        step = QStringLiteral(" (MONTHLY)");
        break;
    case kBatchYearly:
        step = QStringLiteral(" (YEARLY)");
        break;
    default:
        step = QStringLiteral(" (DAILY)");
        break;
    }
    return step + BatchExtension(fileType);
}

QString BatchCommentPrefix(int fileType)
{
    // The first literal is two backslashes once its escapes are read. CSV gets an empty prefix.
    switch (fileType) {
    case kBatchUsr:
        return QStringLiteral("\\\\");
    case kBatchTxt:
        return QStringLiteral("#");
    default:
        return {};
    }
}

QString SafeFileNameComponent(const QString& name)
{
    QString s = name;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // Replaces control characters and the characters that separate folders or are not allowed
        // in Windows file names, so "a/b:c" becomes "a_b_c" and stays one name.
        if (u < 32 || u == 127 || u == '/' || u == '\\' || u == ':' || u == '*' || u == '?' || u == '"' ||
            u == '<' || u == '>' || u == '|')
            c = QLatin1Char('_');
    }
    // Pairs are replaced from the left, so "..." becomes "__.".
    s.replace(QLatin1String(".."), QLatin1String("__"));
    bool onlyDots = true;
    for (QChar c : s)
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            onlyDots = false;
    // A name of only dots and spaces has its first character replaced: "." becomes "_". An empty
    // name also arrives here, because the loop found nothing to clear the flag, and becomes "_".
    if (onlyDots)
        s = QStringLiteral("_") + s.mid(1);
    if (s.isEmpty())
        s = QStringLiteral("_");
    return s;
}

QString BatchFilePath(const QString& folder, const QString& name)
{
    // Only the name is cleaned; the folder keeps its separators. An empty folder adds no slash,
    // which would otherwise point to the root, and leaves a relative path.
    QString dir = NativeFilePath(folder);
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + SafeFileNameComponent(name);
}

QString BatchLocationList(const QVector<TBatchSimulationInfo>& simulations)
{
    QStringList taken;
    QString builtSoFar;
    for (const TBatchSimulationInfo& sim : simulations) {
        if (builtSoFar.contains(sim.stationName))
            continue;
        taken.append(sim.stationName);
        builtSoFar = taken.join(QStringLiteral(", "));
    }
    // At most five names are spelled out, in the order of the simulations. With seven names A to G
    // the text is "A, B, C, D, E and 2 other locations". This text goes into file names, so a
    // different order of simulations can give a different file.
    QString list = taken.mid(0, 5).join(QStringLiteral(", "));
    if (taken.size() > 5)
        list +=
            QStringLiteral(" and ") + QString::number(taken.size() - 5) + QStringLiteral(" other locations");
    return list;
}

// ---- Dates -----------------------------------------------------------------

namespace {

QString Two(int v)
{
    // Pads with zeros to two digits, so 5 becomes "05"; a longer number is not shortened.
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
QString Four(int v)
{
    return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
}

int MonthNumber(TDateTime d)
{
    int y, m, day;
    DecodeDate(std::floor(d), y, m, day);
    // Numbers the months without a break across years: December 2020 is 24251 and March 2021 is
    // 24254, three months apart.
    return y * 12 + (m - 1);
}

int YearNumber(TDateTime d)
{
    int y, m, day;
    DecodeDate(std::floor(d), y, m, day);
    return y;
}

} // namespace

QString BatchMomentText(const QDateTime& moment)
{
    // The C locale keeps the day and month names English whatever the user's settings, as in
    // "Friday, 5 Mar 2021 7:04:09".
    return QLocale::c().toString(moment, QStringLiteral("dddd, d MMM yyyy H:mm:ss"));
}

QString BatchRowDate(int fileType, int timeStep, TDateTime date)
{
    int y, m, d;
    // The time of day is dropped first, so a date at 18:00 still belongs to its own day.
    DecodeDate(std::floor(date), y, m, d);
    if (fileType == kBatchUsr) {
        switch (timeStep) {
        case kBatchDaily:
            return Two(d) + QLatin1Char('/') + Two(m) + QLatin1Char('/') + Four(y);
        case kBatchMonthly:
            return Two(m) + QLatin1Char('/') + Four(y);
        default:
            return Four(y);
        }
    }
    if (fileType == kBatchTxt) {
        switch (timeStep) {
        case kBatchDaily:
            return Four(y) + QLatin1Char('-') + Two(m) + QLatin1Char('-') + Two(d);
        case kBatchMonthly:
            return Four(y) + QLatin1Char('-') + Two(m);
        default:
            return Four(y);
        }
    }
    // Other types have no date in their rows.
    return {};
}

QString BatchDateLabel(int fileType, int timeStep, TDateTime start, int row)
{
    // The type changes only the separator here. For text files a daily label is "05-03-2021", day
    // first, while BatchRowDate gives "2021-03-05".
    const QChar sep = fileType == kBatchTxt ? QLatin1Char('-') : QLatin1Char('/');
    const QDate first = DateTimeToDate(std::floor(start));
    switch (timeStep) {
    case kBatchDaily: {
        // Row 0 is the start day itself.
        const QDate d = first.addDays(row);
        return Two(d.day()) + sep + Two(d.month()) + sep + Four(d.year());
    }
    case kBatchMonthly: {
        // Counts from the first of the starting month, as BatchRowIndex ignores the day too: a
        // start on 31 January 2021 with row 1 gives February, "02/2021".
        const QDate d = QDate(first.year(), first.month(), 1).addMonths(row);
        return Two(d.month()) + sep + Four(d.year());
    }
    default:
        return Four(first.year() + row);
    }
}

int BatchRowIndex(TDateTime start, TDateTime date, int timeStep)
{
    switch (timeStep) {
    case kBatchDaily:
        // Both dates are rounded down before subtracting, so that times of day do not shift the
        // row: from 100.75 to 101.25 is row 1, though only half a day passes. A date before the
        // start gives a negative row, which callers must expect.
        return static_cast<int>(std::floor(date) - std::floor(start));
    case kBatchMonthly:
        // Only the calendar month counts: from 31 January to 1 February is already row 1.
        return MonthNumber(date) - MonthNumber(start);
    default:
        return YearNumber(date) - YearNumber(start);
    }
}

int BatchRowCount(TDateTime start, TDateTime end, int timeStep)
{
    // The end belongs to the range, so a start and end on the same day give one row. An end in an
    // earlier period gives a negative index and therefore no rows.
    const int last = BatchRowIndex(start, end, timeStep);
    return last < 0 ? 0 : last + 1;
}

bool BatchPeriodEnds(int timeStep, TDateTime date)
{
    // With daily steps each day is a period of its own.
    if (timeStep == kBatchDaily)
        return true;
    int y, m, d;
    DecodeDate(std::floor(date), y, m, d);
    if (timeStep == kBatchMonthly)
        return d == DaysInMonth(y, m);
    return m == 12 && d == 31;
}

// ---- The run's configuration ---------------------------------------------------

void TBatchRunSetup::ComputeDateRange()
{
    // Without simulations the dates keep the values they had.
    if (simulations.isEmpty())
        return;
    // Starting from the first simulation keeps the dates held before this call out of the minimum
    // and maximum.
    firstDate = simulations.first().startDate;
    lastDate = simulations.first().endDate;
    for (const TBatchSimulationInfo& sim : simulations) {
        firstDate = std::min(firstDate, sim.startDate);
        lastDate = std::max(lastDate, sim.endDate);
    }
}

TDateTime TBatchRunSetup::StartDay() const
{
    return std::floor(firstDate);
}
TDateTime TBatchRunSetup::EndDay() const
{
    return std::floor(lastDate);
}

int TBatchRunSetup::RowCount() const
{
    // With rows per simulation the range is repeated for each simulation: 365 days and 3
    // simulations give 1095 rows.
    int rows = BatchRowCount(StartDay(), EndDay(), format.GetTimeStep());
    if (format.GetRowsPerSimulation())
        rows *= static_cast<int>(simulations.size());
    return rows;
}

QString TBatchRunSetup::SimulationFilePath(const TBatchSimulationInfo& simulation) const
{
    return BatchSimulationFilePath(outputFolder, simulation.FileStem(format.GetLongFileNames()),
                                   format.GetTimeStep(), format.GetFileType());
}

QString TBatchRunSetup::OutputFileCaption(int outputIndex) const
{
    // Earlier outputs keep their names: walk them in order.
    QStringList used;
    QString name;
    for (int i = 0; i <= outputIndex; ++i) {
        const TBatchOutputInfo& out = outputs.at(i);
        name = out.caption;
        // Names are compared in lower case, because file systems such as those of Windows treat
        // "Runoff" and "runoff" as the same file.
        if (used.contains(name.toLower())) {
            // A repeated caption first gets its units, then its code if the units are empty or
            // that name is taken too. Three outputs "Runoff" in mm, the third with code 7, become
            // "Runoff", "Runoff (mm)" and "Runoff (7)".
            name = out.caption + QStringLiteral(" (") + out.units + QLatin1Char(')');
            if (out.units.isEmpty() || used.contains(name.toLower()))
                name = out.caption + QStringLiteral(" (") + QString::number(out.code) + QLatin1Char(')');
        }
        // The final name is recorded, not the caption, so that later outputs also avoid names made
        // here.
        used.append(name.toLower());
    }
    return name;
}

QString TBatchRunSetup::OutputFilePath(int outputIndex) const
{
    const QString suffix = BatchSuffix(format.GetTimeStep(), format.GetFileType());
    const QString caption = OutputFileCaption(outputIndex);
    // CSV names start with the locations, as in "A, B -Runoff (DAILY).csv"; the other types use
    // the caption alone.
    if (format.GetFileType() == kBatchCsv)
        return BatchFilePath(outputFolder,
                             BatchLocationList(simulations) + QStringLiteral(" -") + caption + suffix);
    return BatchFilePath(outputFolder, caption + suffix);
}

QString TBatchRunSetup::CombinedFilePath() const
{
    return BatchFilePath(outputFolder, BatchLocationList(simulations) + QStringLiteral(" COMBINED") +
                                           BatchSuffix(format.GetTimeStep(), format.GetFileType()));
}

QString TBatchRunSetup::SummaryFilePath() const
{
    // The summary is a CSV file whatever type the run's results have.
    return BatchFilePath(outputFolder, configurationName + QStringLiteral("_BatchSummary.csv"));
}

QStringList TBatchRunSetup::ResultFilePaths() const
{
    // The paths come from the same methods that name the single files, so a change to a name
    // carries through to this list. The summary is always the first entry.
    QStringList paths{SummaryFilePath()};
    switch (format.GetLayout()) {
    case kBatchPerSimulation:
        for (const TBatchSimulationInfo& simulation : simulations)
            paths << SimulationFilePath(simulation);
        break;
    case kBatchPerOutput:
        for (int i = 0; i < outputs.size(); ++i) {
            paths << OutputFilePath(i);
            // A definition file is listed only for CSV with one file per output.
            if (format.GetFileType() == kBatchCsv)
                paths << BatchDefinitionFilePath(OutputFilePath(i));
        }
        break;
    case kBatchCombined:
        paths << CombinedFilePath();
        break;
    }
    return paths;
}

QString BatchSimulationFilePath(const QString& folder, const QString& stem, int timeStep, int fileType)
{
    // Stem and suffix are cleaned as one name, so a slash in the stem cannot lead into another
    // folder.
    return BatchFilePath(folder, stem + BatchSuffix(timeStep, fileType));
}

QStringList BatchSimulationFileHeader(const TBatchProjectInfo& project, int fileType,
                                      const QString& descriptiveName, const QString& modelOptionsSummary,
                                      const QDateTime& moment, const QStringList& columnNames)
{
    // Other types have no header; the empty list lets callers write nothing without a test of
    // their own.
    if (fileType != kBatchUsr && fileType != kBatchTxt)
        return {};
    const QString p = BatchCommentPrefix(fileType);
    QStringList lines;
    lines << QStringLiteral("QuillabyExportData");
    lines << p + QStringLiteral("Project Name: ") + project.name;
    lines << p + QStringLiteral("Project FileName: ") + project.fileName;
    // Empty project details leave out their line, so the header has seven to nine lines and a
    // reader cannot rely on a fixed count.
    if (!project.companyName.isEmpty())
        lines << p + QStringLiteral("Generated by: ") + project.companyName;
    if (!project.contactDetails.isEmpty())
        lines << p + QStringLiteral("Details: ") + project.contactDetails;
    lines << p + QStringLiteral("Simulated: ") + BatchMomentText(moment);
    lines << p + QStringLiteral("Simulation Name: ") + descriptiveName;
    lines << p + QStringLiteral("Simulation Switches: ") + modelOptionsSummary;
    // The space after "Date" stays before the first comma, giving "Date , Runoff mm". Names are
    // joined as they are, without quotes.
    QString columns = QStringLiteral("Date ");
    for (const QString& name : columnNames)
        columns += QStringLiteral(", ") + name;
    lines << columns;
    return lines;
}

namespace {

// The names of one simulation's block of one output. In a combined file
// (`caption` not null) each name carries the output's caption.
void AppendBlockNames(QStringList& names, const TBatchSimulationInfo& sim, const TBatchOutputInfo& out,
                      bool combined)
{
    const QString label = sim.Label();
    const QString cap = out.caption;
    // The group decides the width of the block: one column, one for each layer, or one for each
    // option.
    switch (out.Group()) {
    case TBatchOutputGroup::Single:
        names << (combined ? label + QLatin1Char(' ') + cap : label);
        break;
    case TBatchOutputGroup::PerLayer:
        for (int k = 1; k <= sim.layerCount; ++k) {
            const QString layer = QStringLiteral("[Layer ") + QString::number(k) + QLatin1Char(']');
            // For layer 2 of a simulation labelled S1, the combined name is "S1 Moisture[Layer
            // 2]", with no space before the bracket, and otherwise "S1 [Layer 2]".
            names << (combined ? label + QLatin1Char(' ') + cap + layer : label + QLatin1Char(' ') + layer);
        }
        break;
    case TBatchOutputGroup::PerCrop:
    case TBatchOutputGroup::PerPesticide: {
        const QStringList& options = sim.Options(out.Group());
        // A single option has nothing to be told apart from, so its name is left out. With no
        // options the loop below adds no column.
        if (options.size() == 1) {
            names << (combined ? label + QLatin1Char(' ') + cap : label);
            break;
        }
        // An unlinked pointer between linked ones keeps its column; it is
        // named "None" so that the header names every column of the block.
        for (const QString& option : options) {
            const QString name = option.isEmpty() ? QStringLiteral("None") : option;
            names << (combined ? label + QLatin1Char(' ') + name + QLatin1Char(' ') + cap
                               : label + QLatin1Char(' ') + name);
        }
        break;
    }
    }
}

} // namespace

QStringList TBatchRunSetup::ColumnNames(int outputIndex) const
{
    QStringList names;
    for (const TBatchSimulationInfo& sim : simulations) {
        // A negative index asks for the combined file, where the blocks of all outputs stand
        // together for each simulation before the next one begins. The combined store lays out its
        // columns in the same order, so changing this nesting would put names over the wrong
        // values.
        if (outputIndex >= 0) {
            AppendBlockNames(names, sim, outputs.at(outputIndex), false);
        } else {
            for (const TBatchOutputInfo& out : outputs)
                AppendBlockNames(names, sim, out, true);
        }
    }
    return names;
}

QStringList TBatchRunSetup::ColumnFileHeader(int outputIndex, const QDateTime& moment) const
{
    const int type = format.GetFileType();
    if (type != kBatchUsr && type != kBatchTxt)
        return {};
    const QString p = BatchCommentPrefix(type);
    QStringList lines;
    lines << QStringLiteral("QuillabyExportData");
    lines << p + QStringLiteral("Project Name: ") + project.name;
    if (outputIndex >= 0)
        lines << QStringLiteral("Output: ") + outputs.at(outputIndex).caption;
    if (!project.companyName.isEmpty())
        lines << p + QStringLiteral("Generated by: ") + project.companyName;
    if (!project.contactDetails.isEmpty())
        lines << p + QStringLiteral("Details: ") + project.contactDetails;
    lines << p + QStringLiteral("Simulated: ") + BatchMomentText(moment);
    // Each simulation gets its own line, so the header grows with the run.
    for (const TBatchSimulationInfo& sim : simulations)
        lines << p + QStringLiteral(" Sim") + sim.descriptiveName;
    // The date heading comes first, matching the label that stands before the values in a row.
    QStringList items{QStringLiteral("Date")};
    items += ColumnNames(outputIndex);
    lines << JoinCommaText(items);
    return lines;
}

QStringList TBatchRunSetup::DateColumn() const
{
    const int type = format.GetFileType();
    // Without labels the rows consist of values alone.
    if (type != kBatchUsr && type != kBatchTxt)
        return {};
    const int rows = RowCount();
    QStringList labels;
    labels.reserve(rows);
    // Label i belongs to matrix row i, counted from the start day.
    for (int i = 0; i < rows; ++i)
        labels << BatchDateLabel(type, format.GetTimeStep(), StartDay(), i);
    return labels;
}

QStringList TBatchRunSetup::DefinitionFileText(int outputIndex, const QString& csvPath, int rows,
                                               const QDateTime& moment) const
{
    // The index must be that of an existing output; unlike ColumnNames, this method has no
    // combined form for a negative one.
    const TBatchOutputInfo& out = outputs.at(outputIndex);
    QStringList lines;
    lines << QStringLiteral("QuillabyExportData: ") + csvPath;
    lines << QStringLiteral("Project Name: ") + project.name;
    lines << QStringLiteral("Output: ") + out.caption;
    if (!project.companyName.isEmpty())
        lines << QStringLiteral("Generated by: ") + project.companyName;
    if (!project.contactDetails.isEmpty())
        lines << QStringLiteral("Details: ") + project.contactDetails;
    lines << QStringLiteral("Simulated: ") + BatchMomentText(moment);
    // Rows are numbered from 1 for the reader, while BatchRowIndex counts from 0; the last row's
    // number is therefore the row count itself.
    lines << QStringLiteral("Row 1 (DataStart): ") + FormatDate(StartDay());
    lines << QStringLiteral("Row ") + QString::number(rows) + QStringLiteral(" (DataEnd): ") +
                 FormatDate(EndDay());
    // The number runs on across simulations: two simulations with three layers each describe
    // columns 1 to 3 and 4 to 6.
    int column = 0;
    for (const TBatchSimulationInfo& sim : simulations) {
        const QString head = QStringLiteral(" - Sim") + sim.descriptiveName;
        switch (out.Group()) {
        case TBatchOutputGroup::Single:
            lines << QStringLiteral("Column: ") + QString::number(++column) + head;
            break;
        case TBatchOutputGroup::PerLayer:
            for (int k = 1; k <= sim.layerCount; ++k)
                lines << QStringLiteral("Column: ") + QString::number(++column) + head +
                             QStringLiteral(" [Layer ") + QString::number(k) + QLatin1Char(']');
            break;
        case TBatchOutputGroup::PerCrop:
        case TBatchOutputGroup::PerPesticide: {
            const QStringList& options = sim.Options(out.Group());
            // An empty option still takes a number, as it keeps its column in the file. A
            // simulation without options adds no line and leaves the count unchanged.
            for (const QString& option : options) {
                QString line = QStringLiteral("Column: ") + QString::number(++column) + head;
                // The option is named only when there are several, as in the column headings.
                if (options.size() > 1)
                    line += QLatin1Char(' ') + (option.isEmpty() ? QStringLiteral("None") : option);
                lines << line;
            }
            break;
        }
        }
    }
    return lines;
}

QVector<TBatchOutputInfo> ResolveBatchOutputs(const QStringList& codes,
                                              const QVector<TBatchOutputInfo>& available)
{
    QVector<TBatchOutputInfo> found;
    for (const QString& text : codes) {
        // Text that is not a whole number is passed over without an error.
        const std::optional<long long> code = ParseInteger(text.trimmed());
        if (!code)
            continue;
        bool already = false;
        // A repeated code is taken once, at its first place, so that no output gets two stores or
        // files.
        for (const TBatchOutputInfo& out : found)
            already = already || out.code == *code;
        if (already)
            continue;
        // The result follows the order of the codes, not of the available outputs: codes "3", "x",
        // "1", "3" with outputs 1, 2 and 3 give 3 and 1. A code that matches none is left out.
        for (const TBatchOutputInfo& out : available) {
            if (out.code == *code) {
                found.append(out);
                break;
            }
        }
    }
    return found;
}

bool WriteBatchLines(const QString& path, const QStringList& lines, QString* error)
{
    // The whole text is put together in memory and handed over in one call, so success or failure
    // applies to the complete file.
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        // The last line gets its line end too.
        bytes += kBatchLineEnd;
    }
    return TBatchResultFile::WriteAll(path, bytes, error);
}

QString BatchDefinitionFilePath(const QString& csvPath)
{
    // The ending is added rather than exchanged: "a.csv" becomes "a.csv.def".
    return csvPath + QStringLiteral(".def");
}

} // namespace qy
