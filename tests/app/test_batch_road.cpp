// The program's batch road run as a separate process: exit codes and what
// it writes for the ways a command line can go wrong.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "app/TempFolder.h"
#include <gtest/gtest.h>

namespace {

struct Outcome
{
    int code = -1;
    QString out, err;
};

Outcome RunProgram(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QY_APP_PATH), arguments);
    Outcome o;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return o;
    }
    o.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    o.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    o.err = QString::fromLocal8Bit(process.readAllStandardError());
    return o;
}

TEST(BatchRoad, WithoutTheBatchSwitchOnlyUsageIsShown)
{
    const Outcome o = RunProgram({});
    EXPECT_EQ(o.code, 0);
    EXPECT_TRUE(o.err.contains(QStringLiteral("usage")));
    EXPECT_TRUE(o.out.isEmpty());
}

TEST(BatchRoad, FailuresEndWithCodeTwoAndAReason)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    const QString missing = dir.filePath(QStringLiteral("absent.qyk"));
    const QString empty = dir.filePath(QStringLiteral("empty.qyk"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project><Name>Empty</Name></Project>\n");
    }
    struct Case
    {
        QStringList arguments;
        const char* onOutput;
        const char* onError;
    };
    const Case cases[] = {
        {{QStringLiteral("-b0"), QStringLiteral("-p") + missing},
         "ERROR!! The project does not exist: ",
         "does not exist"},
        {{QStringLiteral("-b3"), QStringLiteral("-p") + empty},
         "Sorry!! That batch-process ID doesn't seem to be correct.",
         "no batch configuration"},
        {{QStringLiteral("-bx"), QStringLiteral("-p") + empty}, "", "index"},
        {{QStringLiteral("-b0")}, "", "No project file"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunProgram(c.arguments);
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(o.code, 2) << o.out.toStdString() << o.err.toStdString();
        EXPECT_TRUE(o.out.contains(QString::fromLatin1(c.onOutput))) << o.out.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.onError), Qt::CaseInsensitive))
            << o.err.toStdString();
    }
}

} // namespace
