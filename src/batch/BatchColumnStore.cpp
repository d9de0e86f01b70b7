/*
 * Collects a batch run's results in temporary binary matrices and turns them into column text
 * files at the end. Each store is a grid of 8-byte doubles, one row per date and one block of
 * columns per pair of output and simulation, reached through a memory map or, when mapping fails,
 * by seeking in the file. The manager builds one store per output or a single combined one,
 * according to the layout, and sends each value to its store by output code and date. Values must
 * all be stored before WriteOutputFiles, because writing the text closes and deletes the matrix.
 */
#include "batch/BatchColumnStore.h"

#include "batch/BatchResultFile.h"

#include "batch/BatchFileExporter.h"

#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace qy {

namespace {

// Stores the bits in little-endian order on every machine: 1.0 becomes six zero bytes, then F0 and
// 3F. memcpy is used because `dst` need not be aligned for a double.
inline void PutDouble(uchar* dst, double v)
{
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(v));
    std::memcpy(dst, &bits, 8);
}

inline double GetDouble(const uchar* src)
{
    quint64 bits;
    std::memcpy(&bits, src, 8);
    return std::bit_cast<double>(qFromLittleEndian(bits));
}

} // namespace

// ---- One store -------------------------------------------------------------------

TBatchBinaryFileStreamObject::TBatchBinaryFileStreamObject(const TBatchOutputInfo& output,
                                                           const QString& caption,
                                                           const QVector<TBatchSimulationInfo>& simulations,
                                                           int rows, const QString& fileName)
    : m_fileName(fileName), m_tempFileName(TBatchResultFile::MatrixPath(fileName)), m_caption(caption),
      m_kind(kOneOutput), m_rows(std::max(rows, 0))
{
    // Blocks are laid out before the file is made, since its size depends on the final m_columns.
    for (const TBatchSimulationInfo& sim : simulations)
        AddBlocks(output, sim);
    CreateTemporaryFile();
}

TBatchBinaryFileStreamObject::TBatchBinaryFileStreamObject(const QVector<TBatchOutputInfo>& outputs,
                                                           const QString& caption,
                                                           const QVector<TBatchSimulationInfo>& simulations,
                                                           int rows, const QString& fileName)
    : m_fileName(fileName), m_tempFileName(TBatchResultFile::MatrixPath(fileName)), m_caption(caption),
      m_kind(kCombined), m_rows(std::max(rows, 0))
{
    // Simulations form the outer loop, so all outputs of the first simulation stand left of those
    // of the second. Text columns follow this order, and the header lines have to match it.
    for (const TBatchSimulationInfo& sim : simulations)
        for (const TBatchOutputInfo& out : outputs)
            AddBlocks(out, sim);
    CreateTemporaryFile();
}

TBatchBinaryFileStreamObject::~TBatchBinaryFileStreamObject()
{
    CloseTemporaryFile();
}

void TBatchBinaryFileStreamObject::AddBlocks(const TBatchOutputInfo& output,
                                             const TBatchSimulationInfo& simulation)
{
    const auto key = std::make_pair(output.code, simulation.id);
    if (m_columnMap.count(key))
        return; // a simulation or output listed twice keeps its first block
    TBatchColumnInfo info;
    info.simulationId = simulation.id;
    // The block starts where the columns so far end: widths of 3 and then 2 give first columns 0
    // and 3 and a total of 5.
    info.firstColumn = m_columns;
    info.columnCount = simulation.BlockWidth(output.Group());
    m_columnMap[key] = info;
    m_columns += info.columnCount;
}

void TBatchBinaryFileStreamObject::CreateTemporaryFile()
{
    // Truncate drops whatever an earlier file of that name held. If opening fails the stream stays
    // closed, and SetValue then refuses values.
    m_stream.setFileName(m_tempFileName);
    if (!m_stream.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        m_openError = m_tempFileName + QStringLiteral(": ") + m_stream.errorString();
        return;
    }
    // Widened before multiplying: 40,000 rows of 10,000 columns need 3,200,000,000 bytes, more
    // than a 32-bit int can hold.
    const qint64 bytes = static_cast<qint64>(m_rows) * m_columns * 8;
    // Growing the file fills it with zeros (0.0 is all zero bits) without
    // writing them through memory.
    if (!m_stream.resize(bytes)) {
        // The error text is taken before close(), which clears it.
        m_openError = m_tempFileName + QStringLiteral(": ") + m_stream.errorString();
        m_stream.close();
        m_stream.remove();
        return;
    }
    // An empty matrix cannot be mapped. A null result is not an error: reads and writes then go
    // through the stream.
    if (bytes > 0)
        m_map = m_stream.map(0, bytes);
}

// Unmaps before closing and clears the pointer, so a second call does nothing; WriteTextFile calls
// this and the destructor does so again.
void TBatchBinaryFileStreamObject::CloseTemporaryFile()
{
    if (m_map) {
        m_stream.unmap(m_map);
        m_map = nullptr;
    }
    if (m_stream.isOpen())
        m_stream.close();
}

bool TBatchBinaryFileStreamObject::GetColumnInfo(int outputCode, int simulationId,
                                                 TBatchColumnInfo& info) const
{
    const auto it = m_columnMap.find(std::make_pair(outputCode, simulationId));
    if (it == m_columnMap.end())
        return false;
    info = it->second;
    return true;
}

bool TBatchBinaryFileStreamObject::SetValue(int row, int outputCode, double value, int item, int simulationId)
{
    TBatchColumnInfo info;
    // The item is checked against its own block, not just the whole row; a larger one would land
    // in the next block's columns.
    if (row < 0 || row >= m_rows || item < 0 || !GetColumnInfo(outputCode, simulationId, info) ||
        item >= info.columnCount)
        return false;
    // NaN and infinities are replaced by the missing-value mark, so the matrix holds only what the
    // text writer is meant to print.
    if (!std::isfinite(value))
        value = kMissing;
    // With 5 columns, row 2, a block starting at 3 and item 1, the cell is 2 * 5 + 3 + 1 = 14 and
    // the offset 112.
    const qint64 offset = (static_cast<qint64>(row) * m_columns + info.firstColumn + item) * 8;
    // Seek and write share one file position, so they must not be interleaved with another
    // thread's access.
    CritSectionLock lock(m_lock);
    if (!m_stream.isOpen())
        return false;
    if (m_map) {
        PutDouble(m_map + offset, value);
        return true;
    }
    uchar bytes[8];
    PutDouble(bytes, value);
    return m_stream.seek(offset) && m_stream.write(reinterpret_cast<const char*>(bytes), 8) == 8;
}

// `column` counts across the whole row, not within a block. An index out of range and a failed
// read both give 0, which looks the same as a stored zero.
double TBatchBinaryFileStreamObject::GetValue(int row, int column)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return 0;
    const qint64 offset = (static_cast<qint64>(row) * m_columns + column) * 8;
    CritSectionLock lock(m_lock);
    if (m_map)
        return GetDouble(m_map + offset);
    uchar bytes[8];
    if (!m_stream.isOpen() || !m_stream.seek(offset) || m_stream.read(reinterpret_cast<char*>(bytes), 8) != 8)
        return 0;
    return GetDouble(bytes);
}

// The caller passes a row within range and room for m_columns doubles; neither is checked here,
// and no lock is taken.
bool TBatchBinaryFileStreamObject::ReadRow(int row, double* values)
{
    const qint64 offset = static_cast<qint64>(row) * m_columns * 8;
    if (m_map) {
        for (int c = 0; c < m_columns; ++c)
            values[c] = GetDouble(m_map + offset + c * 8);
        return true;
    }
    // Without a map the whole row is fetched in one read, and a short read counts as failure.
    std::vector<uchar> bytes(static_cast<size_t>(m_columns) * 8);
    const qint64 size = static_cast<qint64>(bytes.size());
    if (!m_stream.seek(offset) || m_stream.read(reinterpret_cast<char*>(bytes.data()), size) != size)
        return false;
    for (int c = 0; c < m_columns; ++c)
        values[c] = GetDouble(bytes.data() + c * 8);
    return true;
}

// Writes the header lines, then each matrix row as text, and lastly removes the matrix whether or
// not that worked. A store can therefore be written once only; later SetValue calls find the
// stream closed and return false.
bool TBatchBinaryFileStreamObject::WriteTextFile(const QStringList& headerLines, const QStringList& labels)
{
    TBatchResultFile text;
    bool ok = text.Open(m_fileName);
    if (ok) {
        std::string out;
        for (const QString& line : headerLines) {
            out += line.toUtf8().toStdString();
            out += kBatchLineEnd;
        }
        // After a failed write `ok` stays false: further flushes only empty the buffer, and the
        // row loop stops at its next test.
        auto flush = [&] {
            ok = ok && text.Write(out.data(), static_cast<qint64>(out.size()));
            out.clear();
        };
        if (m_stream.isOpen()) {
            std::vector<double> values(static_cast<size_t>(m_columns));
            // An empty label list means no leading column at all, while a list shorter than the
            // rows gives the remaining rows an empty label.
            const bool labelled = !labels.isEmpty();
            for (int r = 0; r < m_rows && ok; ++r) {
                if (!ReadRow(r, values.data())) {
                    ok = false;
                    m_error = QStringLiteral("The batch output file \"%1\" could not be written: its "
                                             "temporary values could not be read back from \"%2\"")
                                  .arg(m_fileName, m_tempFileName);
                    break;
                }
                if (labelled)
                    out += PadLeft(r < labels.size() ? labels[r] : QString(), 10).toStdString();
                for (int c = 0; c < m_columns; ++c) {
                    // The separator goes before a value, so a row never ends with one; the first
                    // value has one only when a label precedes it.
                    if (c > 0 || labelled)
                        out += ", ";
                    AppendBatchColumnValue(out, values[c]);
                }
                out += kBatchLineEnd;
                // Hands text over once more than 1,048,576 bytes have gathered, which bounds
                // memory without a write for each row.
                if (out.size() > (1u << 20))
                    flush();
            }
        }
        if (ok && !out.empty())
            flush();
        // An opened text file is either finished or abandoned. Finish can still fail, so its
        // result becomes the final one.
        if (ok)
            ok = text.Finish();
        else
            text.Abandon();
    }
    // A read-back failure has already set its own message, which is kept; otherwise the text
    // file's error is used.
    if (!ok && m_error.isEmpty())
        m_error = text.GetError();
    // Closed before it is removed, because Windows does not delete a file that is still open or
    // mapped.
    CloseTemporaryFile();
    if (QFile::exists(m_tempFileName))
        QFile::remove(m_tempFileName);
    return ok;
}

// ---- The stores of a run -----------------------------------------------------------

TFileStreamManager::TFileStreamManager(const TBatchRunSetup& setup) : m_setup(setup)
{
    m_rows = m_setup.RowCount();
    // A layout that is neither of the two below makes no store, and StoreValue then returns false
    // for every value.
    const int layout = m_setup.format.GetLayout();
    if (layout == kBatchPerOutput) {
        for (int i = 0; i < m_setup.outputs.size(); ++i) {
            const TBatchOutputInfo& out = m_setup.outputs[i];
            // The index in `outputs` is also the index in m_stores, and WriteOutputFiles relies on
            // that when it asks for a store's header.
            m_outputIndexByCode[out.code] = i;
            m_stores.append(std::make_shared<TBatchBinaryFileStreamObject>(
                out, out.caption, m_setup.simulations, m_rows, m_setup.OutputFilePath(i)));
        }
    } else if (layout == kBatchCombined) {
        for (int i = 0; i < m_setup.outputs.size(); ++i)
            m_outputIndexByCode[m_setup.outputs[i].code] = i;
        m_combined = std::make_shared<TBatchBinaryFileStreamObject>(
            m_setup.outputs, QStringLiteral("All Files"), m_setup.simulations, m_rows,
            m_setup.CombinedFilePath());
    }
}

TFileStreamManager::~TFileStreamManager() = default;

TBatchBinaryFileStreamObject* TFileStreamManager::GetStore(int outputIndex) const
{
    // A negative index means the combined store, which is null when there is one store per output.
    if (outputIndex < 0)
        return m_combined.get();
    return outputIndex < m_stores.size() ? m_stores[outputIndex].get() : nullptr;
}

bool TFileStreamManager::StoreValue(int outputCode, int item, double value, TDateTime date, int simulationId)
{
    TBatchBinaryFileStreamObject* store = m_combined.get();
    if (!store) {
        const auto it = m_outputIndexByCode.find(outputCode);
        if (it == m_outputIndexByCode.end())
            return false;
        store = m_stores[it->second].get();
    }
    // The row index is not checked here: SetValue refuses one outside the matrix, so a date
    // without a row gives false.
    return store->SetValue(m_setup.RowIndex(date), outputCode, value, item, simulationId);
}

bool TFileStreamManager::StoreValue(const TBatchSimulationParameterProxy& column, TDateTime date,
                                    int simulationId)
{
    if (!column.descriptor)
        return false;
    // Daily output reads the live variable through its pointer at this moment, with 0 when there
    // is none; other time steps take the value already worked out in `result`.
    const double value =
        m_setup.format.GetTimeStep() == kBatchDaily ? (column.value ? *column.value : 0.0) : column.result;
    return StoreValue(column.descriptor->code, column.item, value, date, simulationId);
}

// A failing store does not stop the others: their messages are gathered and the result is true
// only when there are none. One moment is used throughout, so all files of the run carry the same
// time.
bool TFileStreamManager::WriteOutputFiles(const QDateTime& moment)
{
    m_errors.clear();
    const QStringList labels = m_setup.DateColumn();
    auto writeText = [&](TBatchBinaryFileStreamObject& store, int outputIndex) {
        if (!store.WriteTextFile(m_setup.ColumnFileHeader(outputIndex, moment), labels))
            m_errors.append(store.GetError());
    };
    for (int i = 0; i < m_stores.size(); ++i) {
        TBatchBinaryFileStreamObject& store = *m_stores[i];
        writeText(store, i);
        QString error;
        // Definition files accompany the CSV files of single outputs; the combined store gets
        // none.
        if (m_setup.format.GetFileType() == kBatchCsv &&
            !WriteBatchLines(BatchDefinitionFilePath(store.GetFileName()),
                             m_setup.DefinitionFileText(i, store.GetFileName(), m_rows, moment), &error))
            m_errors.append(error);
    }
    // The index -1 asks for the combined file's header, the same convention as in GetStore.
    if (m_combined)
        writeText(*m_combined, -1);
    return m_errors.isEmpty();
}

} // namespace qy
