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
