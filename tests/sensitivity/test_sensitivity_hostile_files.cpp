// Crafted analysis files that ask for more memory than an analysis can
// need, or counts whose product wraps: each is read without writing outside
// an array, the arrays it cannot have are skipped with the reason, and the
// process stays small.

#include "NamedPipe.h"
#include "SensitivityTestSupport.h"

#include <QDir>
#include <QFile>
#include <sys/resource.h>

using namespace qy;
using namespace qy::test;

namespace {

// The most a case may take, in MB. The sanitizers add to what the program
// itself takes: ThreadSanitizer four bytes of shadow for every byte touched,
// AddressSanitizer red zones around every allocation and a quarantine of
// freed memory.
constexpr long kPeakLimit = 300;
#if defined(__SANITIZE_THREAD__)
constexpr long kSanitizerFactor = 5;
#elif defined(__SANITIZE_ADDRESS__)
constexpr long kSanitizerFactor = 3;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr long kSanitizerFactor = 5;
#elif __has_feature(address_sanitizer)
constexpr long kSanitizerFactor = 3;
#else
constexpr long kSanitizerFactor = 1;
#endif
#else
constexpr long kSanitizerFactor = 1;
#endif

// Starts a new peak of resident memory where the system allows it, so that
// each case is measured alone; elsewhere the peak is the process's.
void ResetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// The peak resident memory since the last reset, in MB.
long PeakMegabytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QByteArray ReadFixture(const char* name)
{
    QFile file(QStringLiteral(QY_TEST_DATA "/sensitivity/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Many parameters and many tiny arrays: each array keeps two bookmarks per
// parameter, so the bookmarks alone would take gigabytes.
QByteArray ManyParametersTimesManyArrays()
{
    QByteArray text = "<Analysis Name=\"Crafted\" ID=\"0\" SimulationID=\"1\" AnalysisType=\"1\" "
                      "ObjectiveFnID=\"0\"><Parameters>";
    for (int i = 0; i < 3000; ++i)
        text += "<Parameter Name=\"P\" ID=\"1\" ModelValue=\"1\" LowerLimitText=\"0\" UpperLimitText=\"2\" "
                "Intervals=\"1\"/>";
    text += "</Parameters><Outputs>";
    for (int i = 0; i < 3000; ++i)
        text += "<Array Name=\"A" + QByteArray::number(i) + "\" xcount=\"0\" ycount=\"0\" zcount=\"0\"/>";
    return text + "</Outputs></Analysis>";
}

} // namespace

TEST_F(SensitivityProjectTest, CraftedAnalysisFilesAreRefusedWithTheirReasonWithinBoundedMemory)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        int keptArrays;     // -1: some, but fewer than asked for
        const char* reason; // in the message of the skipped arrays
    } cases[] = {
        // 2147483648 x 2147483648 x 4 cells wrap to 0 in 64 bits.
        {"wrapping counts", ReadFixture("wrapping_counts.sen"), 0, "would need more than"},
        // Ten arrays of nearly 128 MB each in 871 bytes: the first fits the file's share.
        {"ten of the largest arrays", ReadFixture("ten_largest_arrays.sen"), 1, "would need more than"},
        {"many parameters times many arrays", ManyParametersTimesManyArrays(), -1,
         "take all the memory an analysis file may ask for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.text.isEmpty());
        const QString path = dir.filePath(QStringLiteral("crafted.sen"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();

        MessageCapture capture;
        ResetPeak();
        {
            TSensitivityAnalysisObject* analysis = NewAnalysis(*project);
            QString error;
            ASSERT_TRUE(analysis->ReadAnalysisFile(path, &error)) << error.toStdString();
            const int asked = c.text.count("<Array ");
            if (c.keptArrays >= 0) {
                EXPECT_EQ(analysis->GetOutputCount(), c.keptArrays);
            } else {
                EXPECT_GT(analysis->GetOutputCount(), 0);
                EXPECT_LT(analysis->GetOutputCount(), asked);
            }
            std::size_t cells = 0;
            for (int i = 0; i < analysis->GetOutputCount(); ++i) {
                const TSensitivityAnalysisDataArray* array = analysis->GetOutputArray(i);
                cells += array->GetCellCount();
                // Every kept array answers inside and gives the missing value outside.
                EXPECT_EQ(array->GetValue(0, 0, 0), 0);
                EXPECT_EQ(array->GetValue(array->GetXCount() + 1, 0, 0), kMissing);
            }
            EXPECT_LE(cells, TSensitivityAnalysisDataArray::kMaxFileCells);
            // However many arrays were left out, one message tells of them all,
            // naming the file, the count and the first few with their reason.
            EXPECT_TRUE(capture.Reports().empty());
            const QStringList texts = capture.Texts();
            ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
            const QString& message = texts[0];
            const int skipped = asked - analysis->GetOutputCount();
            EXPECT_TRUE(message.startsWith("The analysis file \"" + path +
                                           "\" was read without some of its "
                                           "contents (" +
                                           QString::number(skipped) + " skipped):"))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
            EXPECT_LE(message.count(QLatin1Char('\n')), 11) << message.toStdString();
            if (skipped > 10) {
                EXPECT_TRUE(message.endsWith("...and " + QString::number(skipped - 10) + " more."))
                    << message.toStdString();
            }
            delete analysis;
        }
        const long peak = PeakMegabytes();
        RecordProperty(std::string("peak MB: ") + c.name, static_cast<int>(peak));
        EXPECT_LT(peak, kPeakLimit * kSanitizerFactor);
    }
}

// A project whose analysis files are a named pipe and a file of 2,000
// arrays that the memory share cannot all take. The project opens: the pipe
// is refused with its name without being waited on, and the 2,000 arrays
// give one message for the file, not one box for each array skipped.
TEST_F(SensitivityProjectTest, APipeAndAFileOfManyArraysEachGiveOneMessageWhenTheProjectOpens)
{
    QDir().mkpath(dir.filePath(QStringLiteral("Sensitivity Analyses")));
    const QString pipePath = dir.filePath(QStringLiteral("Sensitivity Analyses/pipe.sen"));
    const QString manyPath = dir.filePath(QStringLiteral("Sensitivity Analyses/many.sen"));
    TNamedPipe pipe(pipePath);
    ASSERT_TRUE(pipe.Made());
    {
        QByteArray text = "<Analysis Name=\"Many\" ID=\"1\" SimulationID=\"1\" AnalysisType=\"1\" "
                          "ObjectiveFnID=\"0\"><Parameters>";
        for (int i = 0; i < 3000; ++i)
            text +=
                "<Parameter Name=\"P\" ID=\"1\" ModelValue=\"1\" LowerLimitText=\"0\" UpperLimitText=\"2\" "
                "Intervals=\"1\"/>";
        text += "</Parameters><Outputs>";
        for (int i = 0; i < 2000; ++i)
            text += "<Array Name=\"A" + QByteArray::number(i) + "\" xcount=\"0\" ycount=\"0\" zcount=\"0\"/>";
        QFile file(manyPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text + "</Outputs></Analysis>");
    }
    QFile project(dir.filePath(QStringLiteral("p.qyk")));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("<Project><SensitivityAnalyses>"
                  "<SensitivityAnalysisObject href=\"" +
                  pipePath.toUtf8() +
                  "\" Name=\"Pipe\" ID=\"0\"/>"
                  "<SensitivityAnalysisObject href=\"" +
                  manyPath.toUtf8() +
                  "\" Name=\"Many\" ID=\"1\"/>"
                  "</SensitivityAnalyses></Project>");
    project.close();

    MessageCapture capture;
    TQuillabyProject reloaded(services.get());
    ASSERT_TRUE(reloaded.LoadFromFile(dir.filePath(QStringLiteral("p.qyk"))));
    EXPECT_FALSE(pipe.WaitedOn());
    ASSERT_EQ(reloaded.GetSensitivityAnalysesFolder()->GetChildCount(), 2);
    auto* many =
        dynamic_cast<TSensitivityAnalysisObject*>(reloaded.GetSensitivityAnalysesFolder()->GetChild(1));
    ASSERT_NE(many, nullptr);
    EXPECT_GT(many->GetOutputCount(), 0);
    EXPECT_LT(many->GetOutputCount(), 2000);
    // Two plain messages, one for each file; no program error.
    EXPECT_TRUE(capture.Reports().empty());
    const QStringList texts = capture.Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join('\n').toStdString();
    EXPECT_EQ(texts[0], "The analysis file \"" + pipePath + "\" could not be read: The file \"" + pipePath +
                            "\" is a named pipe, not a regular file: it was not read.");
    EXPECT_TRUE(texts[1].startsWith("The analysis file \"" + manyPath +
                                    "\" was read without some of its contents (" +
                                    QString::number(2000 - many->GetOutputCount()) + " skipped):"))
        << texts[1].toStdString();
}
