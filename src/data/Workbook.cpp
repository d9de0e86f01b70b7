/*
 * Reads a spreadsheet file into a TWorkbook of sparse sheets whose cells are all text.
 * CreateWorkbookReader picks one of two readers by the file's suffix. The ".xls" reader runs a
 * separate program, collects what it prints and hands that to ParseXlsCellStream. The other opens
 * the file as a package, loads the workbook, its relations and the shared strings first, then
 * walks each sheet's rows and cells and stores them through SetCell. Both readers return nullopt
 * on failure, and a reader keeps nothing between two calls of Read.
 */
#include "Workbook.h"

#include "PackageParts.h"
#include "XlsCellStream.h"
#include "core/RegularFile.h"
#include "core/Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace qy {

namespace {

// The largest part of a package that is unpacked: a small file cannot claim
// gigabytes of memory by a high packing ratio.
constexpr qint64 kMaxPartBytes = 64LL * 1024 * 1024;

// Whole numbers below 1e15 are written in full, as 'g' with 15 digits could turn larger ones to
// exponent form and this keeps the rule in one place: 3.0 gives "3". Others are rounded to 15
// significant digits, which drops binary noise: 0.30000000000000004 gives "0.3". NaN fails the
// first comparison, so it is never cast.
QString NumberText(double v)
{
    // The range first: a conversion of a value beyond long long is undefined.
    if (std::abs(v) < 1e15 && v == static_cast<double>(static_cast<long long>(v)))
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 15);
}

// ---- ".xls" ----------------------------------------------------------------------------

// ".xls" files are read by the helper program (xlshelper/), never in this
// process: the platform's freexl reads past its buffers on crafted files,
// so a crash, a runaway allocation or an endless loop there ends only the
// helper. The helper runs with an argument list, no shell, and limits on
// its address space and processor time; its output is bounded and parsed
// strictly.
class TXlsReader : public IWorkbookReader
{
public:
    explicit TXlsReader(TXlsHelper helper) : m_helper(std::move(helper)) {}
    std::optional<TWorkbook> Read(const QString& path, QString& error) override
    {
        const QString problem = QStringLiteral("The workbook could not be read: ");
        const QString native = NativeFilePath(path);
        if (!QFileInfo(native).isFile()) {
            // Something that exists but is not a regular file, such as a folder, gets its own
            // message; only a path that leads nowhere is reported as not found.
            error = QFileInfo::exists(native) ? RegularFileProblem(native)
                                              : problem + QStringLiteral("the file could not be found.");
            return std::nullopt;
        }
        const QString program = XlsHelperProgram(m_helper);
        if (!QFileInfo(program).isExecutable()) {
            error = problem + QStringLiteral("its reader ") + program + QStringLiteral(" is missing.");
            return std::nullopt;
        }
        // A copy, so that the child's modifier below can hold the limits by value.
        const TXlsHelperLimits limits = m_helper.limits;
        QProcess helper;
        helper.setProgram(program);
        // By convention "--" ends the options, so what follows is taken as a file name.
        helper.setArguments({QStringLiteral("--"), QFileInfo(native).absoluteFilePath()});
        // A helper that reads its standard input meets the end at once instead of waiting for the
        // caller's.
        helper.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
        // The child may make only async-signal-safe calls here, so nothing in this function may
        // allocate, lock or log. Reaching cpuSeconds raises SIGXCPU, and the hard limit one second
        // later kills a process that ignores it.
        helper.setChildProcessModifier([limits] {
            // Between fork and exec: setrlimit only.
            const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 1)};
            ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef QY_XLS_NO_ADDRESS_LIMIT
            // Soft and hard limits are equal, which leaves an ordinary process no room to raise
            // its own limit.
            const rlimit memory{static_cast<rlim_t>(limits.addressSpaceBytes),
                                static_cast<rlim_t>(limits.addressSpaceBytes)};
            ::setrlimit(RLIMIT_AS, &memory);
#endif
        });
#endif
        helper.start(QIODevice::ReadOnly);
        if (!helper.waitForStarted()) {
            error = problem + QStringLiteral("its reader ") + program + QStringLiteral(" could not be started.");
            return std::nullopt;
        }
        QByteArray output, messages;
        QElapsedTimer clock;
        clock.start();
        bool tooLong = false, tooMuch = false;
        // Reading while the helper runs keeps its output pipe from filling up, which would block
        // it for good. Each wait lasts at most 200 ms, so the clock is checked even when nothing
        // is printed. Output may pass the limit by what one pass brings before the helper is
        // killed.
        while (helper.state() != QProcess::NotRunning) {
            helper.waitForReadyRead(200);
            output += helper.readAllStandardOutput();
            if (messages.size() < 4096)
                messages += helper.readAllStandardError();
            tooMuch = output.size() > limits.outputBytes;
            tooLong = clock.elapsed() > 1000LL * limits.wallSeconds;
            if (tooMuch || tooLong) {
                helper.kill();
                helper.waitForFinished(-1);
                break;
            }
        }
        // The helper can end between the last read and the test of its state, so what is still
        // buffered is fetched here and the size is tested once more below.
        helper.waitForFinished(-1);
        output += helper.readAllStandardOutput();
        messages += helper.readAllStandardError();
        // This test and the next come before the exit status: a helper killed in the loop also
        // counts as crashed and would otherwise get the wrong message.
        if (tooMuch || output.size() > limits.outputBytes) {
            error = problem + QStringLiteral("it holds more cells than can be read.");
            return std::nullopt;
        }
        if (tooLong) {
            error = problem + QStringLiteral("its reader took longer than %1 seconds.").arg(limits.wallSeconds);
            return std::nullopt;
        }
        // A process ended by a signal lands here, including one that used up its processor time.
        if (helper.exitStatus() != QProcess::NormalExit) {
            error = problem + QStringLiteral("its reader stopped on the file (a crash, or more memory or "
                                             "processor time than it may take).");
            return std::nullopt;
        }
        if (helper.exitCode() != 0) {
            // Only the first line of the helper's messages is shown, taken from at most 1024
            // bytes.
            const QString reason = QString::fromUtf8(messages.left(1024)).section(QLatin1Char('\n'), 0, 0).trimmed();
            error = problem + (reason.isEmpty() ? QStringLiteral("its reader failed.") : reason);
            return std::nullopt;
        }
        QString streamError;
        std::optional<TWorkbook> book =
            ParseXlsCellStream(std::string_view(output.constData(), static_cast<size_t>(output.size())), streamError);
        if (!book)
            error = problem + streamError;
        return book;
    }

private:
    TXlsHelper m_helper;
};

// ---- ".xlsx" ---------------------------------------------------------------------------

class TXlsxReader : public IWorkbookReader
{
public:
    std::optional<TWorkbook> Read(const QString& path, QString& error) override
    {
        TPackageParts zip;
        if (QString refused; !zip.Open(path, refused)) {
            error = refused.isEmpty() ? QStringLiteral("The file is not a workbook package.") : refused;
            return std::nullopt;
        }
        pugi::xml_document workbook, relations, shared;
        if (!Part(zip, QStringLiteral("xl/workbook.xml"), workbook, error) ||
            !Part(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), relations, error))
            return std::nullopt;
        // A package may have no shared strings, for example when its text is inline, so a failure
        // here goes to a separate text and reading continues.
        QString ignored;
        std::vector<QString> strings;
        if (Part(zip, QStringLiteral("xl/sharedStrings.xml"), shared, ignored))
            for (pugi::xml_node si : shared.child("sst").children("si"))
                strings.push_back(TextOf(si));

        TWorkbook book;
        long long cells = 0;
        for (pugi::xml_node s : workbook.child("workbook").child("sheets").children("sheet")) {
            TWorksheet sheet;
            sheet.name = QString::fromUtf8(s.attribute("name").value());
            const char* id = s.attribute("r:id").value();
            pugi::xml_node target =
                relations.child("Relationships").find_child_by_attribute("Relationship", "Id", id);
            // A target with a leading slash counts from the package root, others from "xl/":
            // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" name the same part.
            QString part = QString::fromUtf8(target.attribute("Target").value());
            if (part.startsWith(QLatin1Char('/')))
                part = part.mid(1);
            else
                part = QStringLiteral("xl/") + part;
            pugi::xml_document xml;
            if (part.isEmpty() || !Part(zip, part, xml, error))
                return std::nullopt;
            int nextRow = 0;
            for (pugi::xml_node row : xml.child("worksheet").child("sheetData").children("row")) {
                // A row without a number follows the one before: after r="5" (index 4) comes index
                // 5. The next index is set before the range test, so a skipped row still moves the
                // position on.
                const int r = row.attribute("r") ? row.attribute("r").as_int() - 1 : nextRow;
                nextRow = r + 1;
                if (r < 0 || r >= kMaxRows)
                    continue;
                int nextColumn = 0;
                for (pugi::xml_node c : row.children("c")) {
                    // Cells are placed likewise: after "C7" (column 2) an unnumbered cell goes to
                    // column 3. Only the letters are used; the row is that of the enclosing
                    // element.
                    const int column = c.attribute("r") ? ColumnOf(c.attribute("r").value()) : nextColumn;
                    nextColumn = column + 1;
                    if (column < 0 || column >= kMaxColumns)
                        continue;
                    const QString text = CellText(c, strings);
                    if (text.isEmpty())
                        continue;
                    // The count runs over all sheets together and leaves out cells without text.
                    if (++cells > kMaxCells) {
                        error = QStringLiteral("The workbook holds too many cells to be read.");
                        return std::nullopt;
                    }
                    sheet.SetCell(column, r, text);
                }
            }
            book.sheets.push_back(std::move(sheet));
        }
        return book;
    }

private:
    // Reads one part of the package into an XML document.
    static bool Part(TPackageParts& zip, const QString& name, pugi::xml_document& xml, QString& error)
    {
        // The size limit applies to each part separately, not to the package as a whole.
        QByteArray bytes;
        switch (zip.Unpack(name, kMaxPartBytes, bytes)) {
        case TPackageParts::TUnpack::Done:
            break;
        case TPackageParts::TUnpack::Missing:
            error = QStringLiteral("The workbook has no part ") + name + QLatin1Char('.');
            return false;
        case TPackageParts::TUnpack::Broken:
            error = QStringLiteral("The part ") + name + QStringLiteral(" cannot be unpacked.");
            return false;
        case TPackageParts::TUnpack::TooLarge:
            error = QStringLiteral("The part ") + name + QStringLiteral(" is too large to be read.");
            return false;
        }
        // load_buffer makes its own copy, so the document stays valid after the bytes are gone.
        if (!xml.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) {
            error = QStringLiteral("The part ") + name + QStringLiteral(" is not well-formed XML.");
            return false;
        }
        return true;
    }

    // Column of a reference such as "AB12" (from 0); -1 when it has no letters.
    static int ColumnOf(const char* reference)
    {
        int column = 0, letters = 0;
        for (const char* p = reference; *p; ++p) {
            // Clearing bit 0x20 turns small letters into capitals; a digit falls below 'A' and
            // ends the loop.
            const char c = static_cast<char>(*p & ~0x20);
            if (c < 'A' || c > 'Z')
                break;
            // Three letters reach 18278 columns at "ZZZ", so the sum below cannot overflow.
            if (++letters > 3)
                return -1;
            // Letters are digits from 1 to 26, with no zero: "AB" gives 1, then 1 * 26 + 2 = 28,
            // which is column 27 from 0.
            column = column * 26 + (c - 'A' + 1);
        }
        return letters == 0 ? -1 : column - 1;
    }

    // The text of a rich or plain string item: its <t> elements in order.
    static QString TextOf(pugi::xml_node item)
    {
        QString text;
        // Only direct <t> children and the <t> of each run <r> count. Other children, such as
        // phonetic hints, stay out of the text.
        for (pugi::xml_node t : item.children())
            if (std::string_view(t.name()) == "t")
                text += QString::fromUtf8(t.text().get());
            else if (std::string_view(t.name()) == "r")
                text += QString::fromUtf8(t.child("t").text().get());
        return text;
    }

    static QString CellText(pugi::xml_node c, const std::vector<QString>& strings)
    {
        const std::string_view type = c.attribute("t").value();
        if (type == "s") {
            // A cell without a value gives -1, and an index outside the list gives empty text, so
            // the caller skips the cell.
            const long long index = c.child("v").text().as_llong(-1);
            return index >= 0 && index < static_cast<long long>(strings.size()) ? strings[static_cast<size_t>(index)]
                                                                                 : QString();
        }
        if (type == "inlineStr")
            return TextOf(c.child("is"));
        if (type == "b")
            return c.child("v").text().as_bool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        const QString value = QString::fromUtf8(c.child("v").text().get());
        // Text and error results stay as written, even when they look like numbers.
        if (type == "str" || type == "e" || value.isEmpty())
            return value;
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? NumberText(number) : value;
    }
};

} // namespace

QString TWorksheet::Cell(int column, int row) const
{
    // Lookup uses find, as operator[] would add empty rows. An empty answer means that no text was
    // stored there.
    const auto r = rows.find(row);
    if (r == rows.end())
        return {};
    const auto c = r->second.find(column);
    return c == r->second.end() ? QString() : c->second;
}

void TWorksheet::SetCell(int column, int row, const QString& text)
{
    // Empty text neither widens the used range nor clears text stored earlier.
    if (text.isEmpty())
        return;
    // A last row before the first marks a sheet without cells. Setting column 2, row 5 makes the
    // range that one cell; column 4, row 3 then widens it to rows 3 to 5 and columns 2 to 4.
    if (lastRow < firstRow) {
        firstRow = lastRow = row;
        firstColumn = lastColumn = column;
    } else {
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    }
    rows[row][column] = text;
}

QString XlsHelperProgram(const TXlsHelper& helper)
{
    if (!helper.program.isEmpty())
        return helper.program;
    // Without an application object Qt cannot give the program's folder, so it is taken from the
    // link to the running executable.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir(folder).filePath(QString::fromLatin1(kXlsHelperName));
}

std::unique_ptr<IWorkbookReader> CreateWorkbookReader(const QString& path, const TXlsHelper& helper)
{
    // The suffix alone decides, in any case of letters: "A.XLS" goes to the helper. Every other
    // name, even one without a suffix, is tried as a package and fails in Read if it is none.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("xls"))
        return std::make_unique<TXlsReader>(helper);
    return std::make_unique<TXlsxReader>();
}

} // namespace qy
