/*
 * Exercises the round trip of parameter limits between TVeldranInputModule and
 * QuillabyParameterLimits.ini in a temporary folder. A test usually writes the file, builds a
 * module, which takes over the limits found there, checks or changes some of them, saves with
 * WriteParameterLimits and compares the resulting bytes. The order matters, because a module knows
 * the file as it was when the module was built. A collecting reporter installed for the length of
 * each test shows which problems are reported and through which of its two channels.
 */
#include "core/ErrorReport.h"
#include "core/IniFile.h"
#include "registry/ParameterRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qy;

namespace {

// Keeps the two kinds of report apart, so a test can require that a file problem arrives as a
// plain message and not as a program error. Answering Continue lets the reporting code carry on
// without a user.
class CountingReporter : public IErrorReporter
{
public:
    TErrorChoice Report(const TErrorReport& r) override
    {
        texts << r.ComposeText();
        return TErrorChoice::Continue;
    }
    void Message(const QString& text) override { messages << text; }
    QStringList texts;    // program errors
    QStringList messages; // plain messages
};

struct LimitsFixture : ::testing::Test
{
    QTemporaryDir dir;
    std::shared_ptr<CountingReporter> reporter = std::make_shared<CountingReporter>();
    void SetUp() override { SetErrorReporter(reporter); }
    // The reporter is set globally, so it is taken out here to keep later tests from reporting
    // into this fixture.
    void TearDown() override { SetErrorReporter(nullptr); }

    QString Path() const { return dir.filePath("QuillabyParameterLimits.ini"); }
    // Opening with WriteOnly empties an existing file first, and the QFile destructor flushes and
    // closes it before the caller goes on. The return type must be void for ASSERT_TRUE to
    // compile.
    void WriteFile(const QByteArray& text) const
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A file that cannot be opened reads as empty, so content checks on it fail rather than crash.
    QByteArray ReadFile() const
    {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Each call builds a new module on the same folder, so a later one reads what an earlier one
    // saved.
    std::unique_ptr<TVeldranInputModule> Make() const
    {
        return std::make_unique<TVeldranInputModule>(nullptr, dir.path());
    }
};

} // namespace

TEST_F(LimitsFixture, WithoutAFileTheCatalogueLimitsHoldAndTheWriteCoversEveryNumericInput)
{
    auto reg = Make();
    EXPECT_EQ(reg->Soil.HorizonCount->GetUpperLimit(), 10);
    EXPECT_EQ(reg->Soil.HorizonCount->GetLowerLimit(), 2);
    EXPECT_TRUE(reporter->texts.isEmpty());
    ASSERT_TRUE(reg->WriteParameterLimits());

    TIniFile ini(Path());
    const QStringList sections = ini.Sections();
    // One section per key of the listed numeric inputs, so adding or removing such an input
    // changes this number.
    EXPECT_EQ(sections.size(), 148);
    // Walk order: soil, vegetation (with the planting inputs), tillage,
    // irrigation, pesticide, phosphorus, nitrates, solutes, model options.
    EXPECT_EQ(sections.front(), "HorizonCount");
    // These pairs pin the seams between lists. indexOf gives -1 for a missing name, which cannot
    // pass: a missing left name would need -2 on the right, and a missing right name would put the
    // left one at 0, where HorizonCount stands.
    EXPECT_EQ(sections.indexOf("PotMaxLai"), sections.indexOf("NitrateMineralisationCoefficient") + 1);
    EXPECT_EQ(sections.indexOf("MinContinuousRotations"), sections.indexOf("PropGGDEnd") + 1);
    EXPECT_EQ(sections.indexOf("PrimaryCropResMultiplier"), sections.indexOf("RatoonScaleFactor") + 1);
    EXPECT_EQ(sections.indexOf("IrrigationEvaporationProportion"),
              sections.indexOf("MinDaysBetweenTills") + 1);
    EXPECT_EQ(sections.indexOf("TriggerGGDFirst"), sections.indexOf("CapactityAtReset") + 1);
    EXPECT_EQ(sections.back(), "PercentPAWCAtPlanting");
    // The first two are numeric but in no list; the others are in the file's blind spot because
    // they are not written as numeric inputs, even PlantingDates, which does have limits.
    for (const char* absent : {"PAWC", "MaxDailyDrainVolume", "PlantingDates", "SoilCaptions", "SoilCrack"})
        EXPECT_FALSE(sections.contains(absent)) << absent;
    for (const QString& s : sections)
        EXPECT_EQ(ini.Keys(s), QStringList({"UpperValue", "LowerValue"})) << s.toStdString();

    const QByteArray text = ReadFile();
    // Checks the number format byte for byte: 100000 is written without an exponent and 0.015
    // without trailing digits.
    EXPECT_TRUE(text.contains("[RunoffCurveNumber]\nUpperValue=100\nLowerValue=0\n"));
    EXPECT_TRUE(text.contains("[DissolvePCoefficient]\nUpperValue=0.015\nLowerValue=0.001\n"));
    EXPECT_TRUE(text.contains("[NitrateMineralisationCoefficient]\nUpperValue=100000\nLowerValue=-100000\n"));
}

TEST_F(LimitsFixture, ReadsIntegerValues)
{
    struct Case
    {
        const char* upper;
        int expected;
    };
    // Text that is no number, an empty value and 99999999999, which exceeds the int maximum of
    // 2147483647, leave the catalogue's 10 in place. The lower limit of 3 is still taken, so one
    // bad value does not discard its neighbour.
    for (auto c : {Case{"8", 8}, Case{"0x10", 16}, Case{"0X10", 16}, Case{"abc", 10}, Case{"", 10},
                   Case{"99999999999", 10}}) {
        WriteFile(QByteArray("[HorizonCount]\nUpperValue=") + c.upper + "\nLowerValue=3\n");
        auto reg = Make();
        EXPECT_EQ(reg->Soil.HorizonCount->GetUpperLimit(), c.expected) << c.upper;
        EXPECT_EQ(reg->Soil.HorizonCount->GetLowerLimit(), 3);
        EXPECT_EQ(reg->Soil.HorizonCount->GetIncrement(), 0); // not recomputed
    }
}

TEST_F(LimitsFixture, ReadsRealValuesAndKeepsLimitsOfMissingOrBadOnes)
{
    // The comma in 12,5 makes the whole value invalid rather than reading as 12, so FieldSlope
    // keeps 100. The PAWC section is ignored, since only inputs found through the lists are read.
    WriteFile("[RunoffCurveNumber]\nUpperValue=95.5\n"
              "[FieldSlope]\nUpperValue=12,5\nLowerValue=1e-3\n"
              "[SowingDelay]\nUpperValue=50\n"
              "[LayerDepth]\nLowerValue=10\n"
              "[PAWC]\nUpperValue=5\n");
    auto reg = Make();
    EXPECT_DOUBLE_EQ(reg->Soil.RunoffCurveNumber->GetUpperLimit(), 95.5);
    EXPECT_DOUBLE_EQ(reg->Soil.RunoffCurveNumber->GetLowerLimit(), 0); // key missing
    EXPECT_DOUBLE_EQ(reg->Soil.RunoffCurveNumber->GetIncrement(), 10); // not recomputed
    EXPECT_DOUBLE_EQ(reg->Soil.FieldSlope->GetUpperLimit(), 100);      // not a number
    EXPECT_DOUBLE_EQ(reg->Soil.FieldSlope->GetLowerLimit(), 0.001);
    EXPECT_EQ(reg->Planting.SowingDelay->GetUpperLimit(), 50);   // through the vegetation list
    EXPECT_DOUBLE_EQ(reg->Soil.LayerDepth->GetLowerLimit(), 10); // per-layer descriptor
    EXPECT_DOUBLE_EQ(reg->Soil.PAWC->GetUpperLimit(), 1000);     // in no list
    EXPECT_TRUE(reporter->texts.isEmpty());
}

TEST_F(LimitsFixture, WriteReplacesValuesInPlaceAndKeepsTheRest)
{
    WriteFile("; limits\n"
              "[FieldSlope]\nUpperValue=50\nLowerValue=0\nNote=kept\n"
              "[NoLongerAParameter]\nUpperValue=1\n"
              "[HorizonCount]\nLowerValue=2\n");
    auto reg = Make();
    // Saved with eight significant digits, as 0.12345679. Reading that text back and saving again
    // gives the same text, which the second write below relies on.
    reg->Soil.FieldSlope->SetUpperLimit(0.123456789);
    ASSERT_TRUE(reg->WriteParameterLimits());
    const QByteArray first = ReadFile();
    // Existing lines keep their places, including the comment, the extra key and the unknown
    // section. HorizonCount lacks UpperValue, so it is appended after LowerValue, and sections the
    // file lacks follow at the end, starting with LayerDepth.
    EXPECT_TRUE(first.startsWith("; limits\n"
                                 "[FieldSlope]\nUpperValue=0.12345679\nLowerValue=0\nNote=kept\n"
                                 "[NoLongerAParameter]\nUpperValue=1\n"
                                 "[HorizonCount]\nLowerValue=2\nUpperValue=10\n"
                                 "[LayerDepth]\n"));
    TIniFile ini(Path());
    // The 148 sections of a full save plus NoLongerAParameter.
    EXPECT_EQ(ini.Sections().size(), 149);

    // A second write (after reading the file back) changes nothing.
    auto again = Make();
    ASSERT_TRUE(again->WriteParameterLimits());
    EXPECT_EQ(ReadFile(), first);
}

TEST_F(LimitsFixture, AFileThatHoldsEveryLimitIsRewrittenOnlyWhenALimitChanges)
{
    ASSERT_TRUE(Make()->WriteParameterLimits());
    const QByteArray complete = ReadFile();

    // Nothing changed since reading: the file is left alone, so an edit made
    // meanwhile by someone else survives the exit.
    auto unchanged = Make();
    QByteArray edited = complete;
    edited.replace("[HorizonCount]\nUpperValue=10\n", "[HorizonCount]\nUpperValue=7\n");
    // Guards against a replace that found nothing, which would let the comparison below pass
    // without testing anything.
    ASSERT_NE(edited, complete);
    WriteFile(edited);
    // Success here means that nothing needed saving: the module still holds 10, yet the 7 in the
    // file stays.
    ASSERT_TRUE(unchanged->WriteParameterLimits());
    EXPECT_EQ(ReadFile(), edited);

    // A changed limit is written, and the file's other values kept.
    WriteFile(complete);
    // Built after the complete file is restored, so that the changed FieldSlope is the one
    // difference from what was read.
    auto changed = Make();
    changed->Soil.FieldSlope->SetUpperLimit(55);
    ASSERT_TRUE(changed->WriteParameterLimits());
    EXPECT_TRUE(ReadFile().contains("[FieldSlope]\nUpperValue=55\n"));
    EXPECT_TRUE(ReadFile().contains("[HorizonCount]\nUpperValue=10\n"));

    // A file that lacks a value, or holds one that is no number, is written.
    for (const char* broken : {"[HorizonCount]\nLowerValue=2\n", "[HorizonCount]\nUpperValue=ten\nLowerValue=2\n"}) {
        QByteArray other = complete;
        other.replace("[HorizonCount]\nUpperValue=10\nLowerValue=2\n", broken);
        ASSERT_NE(other, complete);
        WriteFile(other);
        ASSERT_TRUE(Make()->WriteParameterLimits());
        // Both orders are accepted because the two cases are mended differently: a missing
        // UpperValue is appended after LowerValue, while the invalid "ten" is replaced where it
        // stands.
        EXPECT_TRUE(ReadFile().contains("[HorizonCount]\nLowerValue=2\nUpperValue=10\n") ||
                    ReadFile().contains("[HorizonCount]\nUpperValue=10\nLowerValue=2\n"))
            << broken;
    }
    EXPECT_TRUE(reporter->texts.isEmpty());
}

TEST_F(LimitsFixture, UnreadableFileIsReportedAndLimitsKept)
{
    // A folder with the file's name makes both reading and replacing the file fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("QuillabyParameterLimits.ini"));
    auto reg = Make();
    EXPECT_EQ(reg->Soil.HorizonCount->GetUpperLimit(), 10);
    // A folder where the file should be is no program error: plain messages naming it.
    ASSERT_EQ(reporter->messages.size(), 1);
    EXPECT_TRUE(reporter->messages[0].contains("is a folder, not a regular file"))
        << reporter->messages[0].toStdString();
    // Writing cannot replace a folder either: told, nothing claimed saved.
    EXPECT_FALSE(reg->WriteParameterLimits());
    // The count is cumulative: one message from building the module and one from the failed save.
    EXPECT_EQ(reporter->messages.size(), 2);
    EXPECT_TRUE(reporter->texts.isEmpty());
}

TEST_F(LimitsFixture, SaveMakesTheUsersFolderOrReportsWhyItCannot)
{
    // The user's data folder need not exist yet: the first save makes it.
    {
        // Neither level of this path exists, so the save has to create both. Make is not used
        // because it is tied to the fixture's own folder.
        auto reg = std::make_unique<TVeldranInputModule>(nullptr, dir.filePath("new-folder/quillaby"));
        EXPECT_TRUE(reg->WriteParameterLimits());
        EXPECT_TRUE(QFileInfo(dir.filePath("new-folder/quillaby/QuillabyParameterLimits.ini")).isFile());
        EXPECT_TRUE(reporter->messages.isEmpty());
    }
    // A file where the folder should be: told, nothing claimed saved.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto reg = std::make_unique<TVeldranInputModule>(nullptr, dir.filePath("blocker/quillaby"));
    EXPECT_FALSE(reg->WriteParameterLimits());
    // The first save left no messages, so this one belongs to the blocked folder, with building
    // and saving counted together.
    EXPECT_EQ(reporter->messages.size(), 1);
    EXPECT_TRUE(reporter->texts.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("blocker/quillaby/QuillabyParameterLimits.ini")));
}
