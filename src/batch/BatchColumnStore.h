#pragma once
// Temporary column stores of a batch run. In the layouts "one file per
// output" and "one combined file" the columns of a file belong to many
// simulations that different workers run at the same time; their values go
// first into a zero-filled matrix of doubles on disk ("<file>.tmp"), which
// becomes the text file when the run has finished.
//
// Matrix layout: rows x columns little-endian IEEE 754 doubles, row after
// row, no header; row r, column c lies at byte (r x columns + c) x 8.

#include "batch/BatchFileFormats.h"
#include "core/CritSection.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <map>
#include <memory>
#include <utility>

namespace qy {

struct TBatchSimulationParameterProxy;

// Where one simulation's block of one output starts.
struct TBatchColumnInfo
{
    int simulationId = 0;
    int firstColumn = 0;
    int columnCount = 0;
};

// One temporary matrix, with its own lock.
class TBatchBinaryFileStreamObject
{
public:
    enum Kind
    {
        kOneOutput = 0,
        kCombined = 1
    };

    // A store of one output: one block per simulation.
    TBatchBinaryFileStreamObject(const TBatchOutputInfo& output, const QString& caption,
                                 const QVector<TBatchSimulationInfo>& simulations, int rows,
                                 const QString& fileName);
    // The combined store: for each simulation one block per output.
    TBatchBinaryFileStreamObject(const QVector<TBatchOutputInfo>& outputs, const QString& caption,
                                 const QVector<TBatchSimulationInfo>& simulations, int rows,
                                 const QString& fileName);
    // Closes the temporary file; a store that was never written out leaves
    // it where it is.
    ~TBatchBinaryFileStreamObject();
    TBatchBinaryFileStreamObject(const TBatchBinaryFileStreamObject&) = delete;
    TBatchBinaryFileStreamObject& operator=(const TBatchBinaryFileStreamObject&) = delete;

    // Writes one value at (row, block of output and simulation + item). A
    // row outside the matrix, an unknown block or an item past the block's
    // width writes nothing and gives false. Thread-safe.
    bool SetValue(int row, int outputCode, double value, int item, int simulationId);
    // The stored value (0 outside the matrix). Thread-safe.
    double GetValue(int row, int column);

    // Writes the text file: the header lines, then each row ("label, v, v"
    // or "v, v" without labels; values with 8 significant digits in 10
    // characters) with CR LF line ends, under a temporary name that replaces
    // the file only when it is whole. Then, always, closes and deletes the
    // temporary matrix. False (the reason in GetError()) when the text file
    // could not be written whole; the previous file is then left alone.
    // Not locked: called once after every writer has finished.
    bool WriteTextFile(const QStringList& headerLines, const QStringList& labels);

    const QString& GetFileName() const { return m_fileName; }
    const QString& GetTempFileName() const { return m_tempFileName; }
    const QString& GetError() const { return m_error; }
    const QString& GetCaption() const { return m_caption; }
    int GetKind() const { return m_kind; }
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    // The block of an output and a simulation; false when there is none.
    bool GetColumnInfo(int outputCode, int simulationId, TBatchColumnInfo& info) const;
    // Whether the temporary file was created (an empty matrix counts).
    bool IsOpen() const { return m_stream.isOpen(); }
    // Why it was not: the temporary file and the system's reason.
    const QString& GetOpenError() const { return m_openError; }

private:
    void AddBlocks(const TBatchOutputInfo& output, const TBatchSimulationInfo& simulation);
    void CreateTemporaryFile();
    void CloseTemporaryFile();
    bool ReadRow(int row, double* values);

    QString m_fileName;
    QString m_tempFileName;
    QString m_error; // why the text file could not be written
    QString m_openError; // why the temporary file could not be created
    QString m_caption;
    int m_kind = kOneOutput;
    int m_rows = 0;
    int m_columns = 0;
    std::map<std::pair<int, int>, TBatchColumnInfo> m_columnMap; // (output code, simulation id)
    QFile m_stream;
    uchar* m_map = nullptr; // the matrix mapped into memory, when the system allows
    CritSection m_lock;
};

// The stores of one run: one per output, or the one combined store.
class TFileStreamManager
{
public:
    // Creates the stores (and their temporary files) for the run.
    explicit TFileStreamManager(const TBatchRunSetup& setup);
    ~TFileStreamManager();
    TFileStreamManager(const TFileStreamManager&) = delete;
    TFileStreamManager& operator=(const TFileStreamManager&) = delete;

    // Places a column's value of a simulation at a date: the day's value for
    // daily steps, the finished period's result for monthly and yearly ones.
    // The row is the day, calendar month or calendar year from the run's
    // start. Thread-safe; false when nothing was written.
    bool StoreValue(const TBatchSimulationParameterProxy& column, TDateTime date, int simulationId);
    // The same with the value given.
    bool StoreValue(int outputCode, int item, double value, TDateTime date, int simulationId);

    // Writes every store as its text file (with ".def" companions for
    // ".csv") and deletes the temporary files; once, after the run. False
    // when some file could not be written: GetErrors() names each with its
    // reason, and each such file keeps its previous contents.
    bool WriteOutputFiles(const QDateTime& moment = QDateTime::currentDateTime());
    const QStringList& GetErrors() const { return m_errors; }

    const TBatchRunSetup& GetSetup() const { return m_setup; }
    int GetRowCount() const { return m_rows; }
    // The store of the output at a position of the run's outputs (one file
    // per output), or the combined store (position < 0); null when none.
    TBatchBinaryFileStreamObject* GetStore(int outputIndex) const;

private:
    TBatchRunSetup m_setup;
    int m_rows = 0;
    std::map<int, int> m_outputIndexByCode;
    QVector<std::shared_ptr<TBatchBinaryFileStreamObject>> m_stores; // by output index
    std::shared_ptr<TBatchBinaryFileStreamObject> m_combined;
    QStringList m_errors;
};

} // namespace qy
