#pragma once
// The command line takes any item that contains "-b" or "-p" as a switch, so
// the folders these tests hand to the program must not: QTemporaryDir's
// default name ("<program>-XXXXXX") would, whenever its first random letter
// is a "b" or a "p".

#include <QDir>
#include <QString>

inline QString CommandLineSafeTempTemplate()
{
    return QDir::tempPath() + QStringLiteral("/quillaby_XXXXXX");
}

#include <QFile>
#include <QFileInfo>

// Copies the example project's files (examples/champion) into `folder` and
// returns the copy's project file; empty when a file could not be copied.
// Its batch configurations write to "results" beside the project file, so a
// run of the copy leaves the source tree as it was.
inline QString CopyExampleProject(const QString& folder)
{
    const QDir example(QStringLiteral(QY_EXAMPLE_DATA));
    for (const QFileInfo& file : example.entryInfoList(QDir::Files)) {
        const QString target = QDir(folder).filePath(file.fileName());
        if (!QFile::exists(target) && !QFile::copy(file.absoluteFilePath(), target))
            return {};
    }
    return QDir(folder).filePath(QStringLiteral("Champion.qyk"));
}
