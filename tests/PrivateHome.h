#pragma once
// Each test program runs in a home of its own, as a desktop user's with its
// documents folder: programs running at once never share the user's
// settings, documents (the report picture cache) or dialog history, no test
// depends on what another program left in the real home, and no test writes
// into it. The documents folder moves only with the home (Qt's test mode
// keeps it), so HOME moves too.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>

namespace qy::test {

// Points HOME and the XDG folders into `home`; false, with a message, when
// the folder cannot be made.
inline bool UsePrivateHome(const QTemporaryDir& home)
{
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("Documents"))) {
        std::fprintf(stderr, "no home folder for the tests in %s\n", qPrintable(QDir::tempPath()));
        return false;
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const auto& [name, folder] :
         {std::pair{"XDG_CONFIG_HOME", ".config"}, std::pair{"XDG_DATA_HOME", ".local/share"},
          std::pair{"XDG_CACHE_HOME", ".cache"}})
        qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(folder))));
    return true;
}

} // namespace qy::test
