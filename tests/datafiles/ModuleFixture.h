#pragma once
// A file manager with one reader of the kind under test, over a temporary
// folder, and the helpers the reader tests share.

#include "TestSupport.h"
#include "XlsHelperForTests.h"
#include "core/Tools.h"
#include "data/DataDefinition.h"
#include "data/DataFileTreeObject.h"
#include "data/FileManager.h"
#include "data/TimeSeriesTreeObject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace qy::test {

inline QString Fixture(const QString& name)
{
    return QStringLiteral(QY_TEST_DATA "/datafiles/") + name;
}

template <class Module> class TModuleFixture : public ::testing::Test
{
protected:
    TModuleFixture()
        : definitions(dir.path()), settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
          manager(&definitions, QString(), dir.path(), kProgramFolderMacro, &settings), module(&manager)
    {
        if constexpr (requires(Module& m) { m.SetXlsHelper(TXlsHelper()); })
            module.SetXlsHelper(BuildTreeXlsHelper());
    }

    // A copy of a fixture in the temporary folder under another name.
    QString Copy(const QString& fixture, const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(Fixture(fixture), path)) << fixture.toStdString();
        return path;
    }

    QString WriteBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    std::unique_ptr<TCustomDataFileTreeObject> Node(const QString& path)
    {
        return std::make_unique<TCustomDataFileTreeObject>(&manager, &module, path);
    }

    // Reads every content under every extension: each read ends in bounded
    // time, leaves the loading flag clear and, when it fails, says why.
    void ExpectClearAnswers(std::initializer_list<const char*> extensions,
                            const std::vector<std::pair<const char*, QByteArray>>& cases,
                            const std::function<bool(TCustomDataFileTreeObject&)>& load)
    {
        for (const char* extension : extensions) {
            for (const auto& [name, bytes] : cases) {
                SCOPED_TRACE(std::string(name) + extension);
                TReporterScope scope;
                auto node = Node(WriteBytes(QStringLiteral("broken") + QString::fromLatin1(extension), bytes));
                QElapsedTimer timer;
                timer.start();
                const bool loaded = load(*node);
                EXPECT_LT(timer.elapsed(), 20000); // bounded work, even on a busy machine
                EXPECT_FALSE(manager.IsLoading());
                if (!loaded) {
                    EXPECT_FALSE(scope.reporter->messages.isEmpty());
                }
                EXPECT_LE(node->GetSeriesCount(), TCustomFileModule::kMaxSeriesPerFile);
            }
        }
    }

    static std::vector<double> Column(TCustomDataFileTreeObject& node, int series)
    {
        TTimeSeriesTreeObject* s = node.GetTimeSeries(series);
        return s ? ValuesOf(s->GetValues()->GetFirstValueList()) : std::vector<double>();
    }
    static std::vector<double> Dates(TCustomDataFileTreeObject& node)
    {
        return ValuesOf(node.GetDateArray()->GetFirstValueList());
    }

    QTemporaryDir dir;
    TDataDefinitionManager definitions;
    QSettings settings;
    TFileManager manager;
    Module module;
};

// Broken files for every reader: each must give a clear answer and no crash,
// hang or unbounded allocation.
inline std::vector<std::pair<const char*, QByteArray>> BrokenContents()
{
    std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"one blank", QByteArray(" ")},
        {"nul bytes", QByteArray(64, '\0')},
        {"no line breaks", QByteArray(5000, 'x')},
        {"many fields", "Date " + QByteArray(20000, ' ').replace(" ", "1 ") + "\n19820101 " +
                            QByteArray(20000, ' ').replace(" ", "1 ") + "\n"},
        // Millions of missing days for ten series: more than a file may hold.
        {"date jump", "date a b c d e f g h i j\n19000101 1 2 3 4 5 6 7 8 9 10 11\n"
                      "99991231 1 2 3 4 5 6 7 8 9 10 11\n"},
        {"quotes", "\"\"\"\n\"a,\"b\n\",,,,,\"\n"},
        {"huge numbers", "date a b\n1e309 1e309 1e309\n99999999999999999999 1 1\n"},
    };
    QByteArray random(4096, '\0');
    QRandomGenerator generator(31);
    for (char& c : random)
        c = static_cast<char>(generator.bounded(256));
    cases.emplace_back("random bytes", random);
    QByteArray digits;
    for (int i = 0; i < 2000; ++i)
        digits += QByteArray::number(generator.bounded(100000000)) + (i % 7 ? " " : "\n");
    cases.emplace_back("random digits", digits);
    return cases;
}

} // namespace qy::test
