#pragma once
// What the fuzz targets share: a scratch folder for the input written as a
// file, a reporter and notifier that keep quiet (a reader's messages are its
// answer, not a finding), and the choice of a file name by the first byte.
//
// A finding is a crash, a sanitizer report, a hang or a memory blow-up; each
// target only feeds bytes to one reader and lets it answer.

#include "core/ErrorReport.h"
#include "core/Notifier.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace qy::fuzz {

class TQuietReporter : public IErrorReporter, public INotifier
{
public:
    TErrorChoice Report(const TErrorReport&) override { return TErrorChoice::Continue; }
    void Message(const QString&) override {}
    void ShowMessage(TMessageKind, const QString&) override {}
};

// Installs the quiet reporter once and answers the scratch folder.
inline const QTemporaryDir& Scratch()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto quiet = std::make_shared<TQuietReporter>();
        SetErrorReporter(quiet);
        SetNotifier(quiet);
        // In memory where the system offers it: every input is written once.
        const QString memory = QStringLiteral("/dev/shm");
        const QString base = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory
                                                                                          : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/quillaby_fuzz_XXXXXX"));
    }();
    return *dir;
}

// Writes the bytes as the file `name` in the scratch folder; its path.
inline QString WriteInput(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = Scratch().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

// The input's first byte picks one of the names (readers tell kinds apart by
// the name); the rest is the file's content. Empty input picks the first.
struct TNamedInput
{
    QString name;
    const std::uint8_t* data;
    std::size_t size;
};

inline TNamedInput PickName(std::initializer_list<const char*> names, const std::uint8_t* data, std::size_t size)
{
    const std::vector<const char*> list(names);
    if (size == 0)
        return {QString::fromLatin1(list.front()), data, 0};
    return {QString::fromLatin1(list[data[0] % list.size()]), data + 1, size - 1};
}

} // namespace qy::fuzz
