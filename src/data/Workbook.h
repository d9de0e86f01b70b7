#pragma once
// Workbooks as the data readers see them: worksheets of cell texts, read
// whole through one small interface with a reader per format: ".xls"
// (BIFF, through freexl in the helper program "quillaby-xls", a process of
// its own) and ".xlsx" (the zip package's XML parts, unpacked with zlib by
// PackageParts and read with pugixml, in this process). Numbers come as
// their shortest text ("42", "1.5"); dates of ".xls" cells as "yyyy-mm-dd".
//
// Whatever the bytes of a file, a read ends with a workbook or a reason:
// the parts of a package, the cells of a workbook and the columns of a row
// are bounded, and only the cells present are kept.

#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qy {

struct TWorksheet
{
    QString name;
    // The rows that hold cells, each with its cells by column (from 0).
    std::map<int, std::map<int, QString>> rows;
    // The used range; empty (last below first) for a sheet without cells.
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;

    // The text of a cell; empty for a cell that holds nothing.
    QString Cell(int column, int row) const;
    // Adds a non-empty cell and widens the used range.
    void SetCell(int column, int row, const QString& text);
};

struct TWorkbook
{
    std::vector<TWorksheet> sheets;
};

class IWorkbookReader
{
public:
    // Bounds on what one workbook may make.
    static constexpr long long kMaxCells = 5'000'000;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxRows = 1048576;

    virtual ~IWorkbookReader() = default;
    // The workbook at the path; none, with the reason in `error`, when it
    // cannot be read.
    virtual std::optional<TWorkbook> Read(const QString& path, QString& error) = 0;
};

// ---- The ".xls" helper ---------------------------------------------------------------------
#ifdef Q_OS_WIN
inline constexpr const char* kXlsHelperName = "quillaby-xls.exe";
#else
inline constexpr const char* kXlsHelperName = "quillaby-xls";
#endif

// What one run of the helper may take. A crash or a limit reached ends the
// helper only; the read fails with "The workbook could not be read: " and
// the reason.
struct TXlsHelperLimits
{
    long long addressSpaceBytes = 768LL * 1024 * 1024; // freexl holds the whole file and its strings
    int cpuSeconds = 30;
    int wallSeconds = 120;
    long long outputBytes = 512LL * 1024 * 1024; // 5 million cells of short texts
};

// Which helper a reader of ".xls" runs, and its limits.
struct TXlsHelper
{
    // Empty: "quillaby-xls" beside the running program (as the windowed
    // program is found). Tests name the helper in the build tree.
    QString program;
    TXlsHelperLimits limits;
};

// The program `helper` runs.
QString XlsHelperProgram(const TXlsHelper& helper = {});

// The reader for the file's format by its extension (".xls", through
// `helper`, else ".xlsx").
std::unique_ptr<IWorkbookReader> CreateWorkbookReader(const QString& path, const TXlsHelper& helper = {});

} // namespace qy
