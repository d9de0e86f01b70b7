#pragma once
// A batch result file written under a temporary name. The text goes to
// "<file>.part" beside the final file and replaces the final file only when
// every byte has reached the disk; until then the previous run's file stays
// as it was. A run that is killed leaves only ".part" files (and the ".tmp"
// matrices of the column stores), which the next run of the configuration
// removes before it starts.
//
// Failures carry the file and the system's reason, ready for the user.

#include <QFile>
#include <QString>
#include <QStringList>

namespace qy {

class TBatchResultFile
{
public:
    TBatchResultFile() = default;
    // Abandons a file that was not finished.
    ~TBatchResultFile();
    TBatchResultFile(const TBatchResultFile&) = delete;
    TBatchResultFile& operator=(const TBatchResultFile&) = delete;

    // Creates the temporary file of `finalPath` (replacing a stale one).
    bool Open(const QString& finalPath);
    bool IsOpen() const { return m_file.isOpen(); }
    // Appends bytes; the first failure is kept and later writes do nothing.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Flushes and closes the temporary file and renames it over the final
    // file. False, with the reason in GetError(), when any write failed: the
    // temporary file is then removed and the final file left alone.
    bool Finish();
    // Closes and removes the temporary file; the final file is left alone.
    void Abandon();

    const QString& GetFileName() const { return m_finalPath; }
    // "The batch output file "<file>" could not be written: <reason>".
    const QString& GetError() const { return m_error; }

    // The temporary name of a result file.
    static QString PartialPath(const QString& finalPath);
    // The name of the column store matrix behind a result file.
    static QString MatrixPath(const QString& finalPath);
    // Writes a whole file the same way.
    static bool WriteAll(const QString& finalPath, const QByteArray& bytes, QString* error = nullptr);
    // Removes what an unfinished run left for these result files: their
    // ".part" files and the ".tmp" matrices of the column stores.
    static void RemoveStaleTemporaries(const QStringList& finalPaths);

private:
    void Fail(const QString& reason);

    bool WriteBuffer();

    static constexpr qsizetype kBufferSize = 1 << 16;

    QFile m_file; // unbuffered: the rows gather in m_buffer
    QByteArray m_buffer;
    QString m_finalPath;
    QString m_error;
};

} // namespace qy
