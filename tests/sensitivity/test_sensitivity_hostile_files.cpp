// Crafted analysis files that ask for more memory than an analysis can
// need, or counts whose product wraps: each is read without writing outside
// an array, the arrays it cannot have are skipped with the reason, and the
// process stays small.

#include "SensitivityTestSupport.h"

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
        const char* reason; // in every report of a skipped array
        int reports;        // -1: at least one
    } cases[] = {
        // 2147483648 x 2147483648 x 4 cells wrap to 0 in 64 bits.
        {"wrapping counts", ReadFixture("wrapping_counts.sen"), 0, "would need more than", 1},
        // Ten arrays of nearly 128 MB each in 871 bytes: the first fits the file's share.
        {"ten of the largest arrays", ReadFixture("ten_largest_arrays.sen"), 1, "would need more than", 9},
        {"many parameters times many arrays", ManyParametersTimesManyArrays(), -1,
         "take all the memory an analysis file may ask for", -1},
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
            QStringList skipped;
            for (const TErrorReport& r : capture.Reports())
                skipped << r.GetMessage();
            if (c.reports >= 0) {
                EXPECT_EQ(skipped.size(), c.reports) << skipped.join('\n').toStdString();
            }
            EXPECT_EQ(skipped.size(), asked - analysis->GetOutputCount()) << skipped.join('\n').toStdString();
            for (const QString& message : skipped)
                EXPECT_TRUE(message.contains(QLatin1String(c.reason)) && message.contains(QLatin1String("skipped")))
                    << message.toStdString();
            delete analysis;
        }
        const long peak = PeakMegabytes();
        RecordProperty(std::string("peak MB: ") + c.name, static_cast<int>(peak));
        EXPECT_LT(peak, kPeakLimit * kSanitizerFactor);
    }
}
