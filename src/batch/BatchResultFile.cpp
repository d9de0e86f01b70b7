/*
 * Gathers a result file's bytes in memory, sends them to a temporary file in blocks and renames
 * that file over the final one at the end. Open comes first, then the Write calls, then Finish;
 * without Finish, the destructor drops the temporary file through Abandon. The first error stays
 * in m_error, which makes Write refuse and Finish fail until the next Open.
 */
#include "batch/BatchResultFile.h"

#include "core/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qy {

TBatchResultFile::~TBatchResultFile()
{
    Abandon();
}

QString TBatchResultFile::PartialPath(const QString& finalPath)
{
    return finalPath + QStringLiteral(".part");
}

QString TBatchResultFile::MatrixPath(const QString& finalPath)
{
    return finalPath + QStringLiteral(".tmp");
}

void TBatchResultFile::Fail(const QString& reason)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("The batch output file \"%1\" could not be written: %2").arg(m_finalPath, reason);
}

bool TBatchResultFile::Open(const QString& finalPath)
{
    Abandon();
    // Set before the open, because Fail puts this path into its message.
    m_finalPath = finalPath;
    m_error.clear();
    m_buffer.clear();
    m_file.setFileName(PartialPath(finalPath));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        Fail(m_file.errorString());
        return false;
    }
    return true;
}

bool TBatchResultFile::Write(const char* data, qint64 size)
{
    if (!m_file.isOpen() || !m_error.isEmpty())
        return false;
    m_buffer.append(data, size);
    // With 65,535 bytes gathered nothing is written yet; one more sends the whole buffer out. So
    // true does not mean written: a disk error may surface only in a later Write or in Finish.
    return m_buffer.size() < kBufferSize || WriteBuffer();
}

bool TBatchResultFile::WriteBuffer()
{
    const bool ok = WriteWhole(m_file, m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    if (!ok)
        Fail(m_file.errorString());
    return ok;
}

bool TBatchResultFile::Finish()
{
    // A repeated call after a success gives true again; after a failed Open the kept error gives
    // false.
    if (!m_file.isOpen())
        return m_error.isEmpty() && !m_finalPath.isEmpty();
    if (m_error.isEmpty())
        WriteBuffer();
    m_file.close();
    if (m_error.isEmpty() && m_file.error() != QFileDevice::NoError)
        Fail(m_file.errorString());
    if (!m_error.isEmpty()) {
        QFile::remove(m_file.fileName());
        return false;
    }
    // rename() replaces the final file in one step: readers see the old
    // file or the new one, never a part of either.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                    QFile::encodeName(m_finalPath).constData()) != 0) {
        // errno is read before the remove below, which could change it.
        Fail(QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(m_file.fileName());
        return false;
    }
    return true;
}

void TBatchResultFile::Abandon()
{
    if (!m_file.isOpen())
        return;
    m_file.close();
    m_buffer.clear();
    QFile::remove(m_file.fileName());
}

bool TBatchResultFile::WriteAll(const QString& finalPath, const QByteArray& bytes, QString* error)
{
    TBatchResultFile file;
    // When Write fails, Finish is skipped and the destructor removes the temporary file, after the
    // error has been copied out.
    const bool ok = file.Open(finalPath) && file.Write(bytes) && file.Finish();
    if (!ok && error)
        *error = file.GetError();
    return ok;
}

void TBatchResultFile::RemoveStaleTemporaries(const QStringList& finalPaths)
{
    for (const QString& path : finalPaths) {
        QFile::remove(PartialPath(path));
        QFile::remove(MatrixPath(path));
    }
}

} // namespace qy
