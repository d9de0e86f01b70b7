// Golden files: every layout, file type and time step of the batch output
// files, made from the fixed run of BatchFixture.h, compared byte for byte.
//
// To regenerate them deliberately, run the test with
// QY_REGENERATE_BATCH_GOLDEN=1 and give the reason in the commit.

#include "BatchFixture.h"

#include "batch/BatchSummaryFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;
using namespace batchtest;

namespace {

const QString kGoldenRoot = QStringLiteral(QY_TEST_DATA "/batch/golden");
const QString kFolderMark = QStringLiteral("<OUTPUT FOLDER>");

bool Regenerating()
{
    return qEnvironmentVariableIsSet("QY_REGENERATE_BATCH_GOLDEN");
}

// Compares (or regenerates) every file of `produced` with the golden folder
// `name`; the output folder's path inside the files is replaced by a mark.
void CompareWithGolden(const QString& produced, const QString& name)
{
    const QDir out(produced);
    const QDir golden(kGoldenRoot + QLatin1Char('/') + name);
    const QStringList files = out.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    if (Regenerating()) {
        golden.mkpath(QStringLiteral("."));
        for (const QString& old : golden.entryList(QDir::Files))
            QFile::remove(golden.filePath(old));
    }
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        QByteArray bytes = ReadAll(out.filePath(f));
        bytes.replace(produced.toUtf8(), kFolderMark.toUtf8());
        // Every line ends with CR LF.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        if (Regenerating()) {
            QFile g(golden.filePath(f));
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(bytes);
            continue;
        }
        ASSERT_TRUE(QFile::exists(golden.filePath(f))) << "no golden file";
        const QByteArray expected = ReadAll(golden.filePath(f));
        EXPECT_EQ(bytes.toStdString(), expected.toStdString());
    }
    if (!Regenerating()) {
        EXPECT_EQ(files, golden.entryList(QDir::Files, QDir::Name));
    }
}

class BatchGolden : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(BatchGolden, FilesMatch)
{
    const int index = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TBatchRunSetup setup = FixtureSetup(index, dir.path());
    if (setup.format.GetLayout() == kBatchPerSimulation) {
        RunBatch(setup, nullptr);
    } else {
        TFileStreamManager stores(setup);
        RunBatch(setup, &stores);
        ASSERT_TRUE(stores.WriteOutputFiles(FixedMoment()));
    }
    CompareWithGolden(dir.path(), QStringLiteral("format%1").arg(index, 2, 10, QLatin1Char('0')));
}

// Numbered ".usr", named ".txt", per-output ".usr", ".csv" and ".txt", and
// the combined files, each daily, monthly and yearly; then the combined file
// with a block of rows per simulation.
INSTANTIATE_TEST_SUITE_P(AllLayoutsTypesAndSteps, BatchGolden,
                         ::testing::Values(0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                           22));

TEST(BatchGoldenSummary, FileMatches)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QVector<TBatchSimulationInfo> sims = FixtureSimulations();
    {
        TBatchSummaryFile summary(QStringLiteral("Golden run"), 2, dir.path());
        ASSERT_TRUE(summary.Open());
        // The second simulation finishes first.
        for (int s : {1, 0}) {
            TBatchSummaryRecord r;
            r.years = s + 1;
            for (int e = 1; e < TBatchSummaryRecord::kEntries; ++e)
                r.values[e] = static_cast<float>(e * (s + 1)) / 8.0f;
            r.values[7] = 12.5f;
            r.values[20] = -32768.0f;
            r.values[66] = 1.5e-7f;
            ASSERT_TRUE(summary.WriteRow(sims[s], r));
        }
        EXPECT_FALSE(summary.IsOpen()); // closed after the expected rows
    }
    CompareWithGolden(dir.path(), QStringLiteral("summary"));
}
