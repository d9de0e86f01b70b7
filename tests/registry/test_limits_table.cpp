// The limits file is read once into a table; the limits read from it must be
// the ones the ini file's own look-ups and conversions give.

#include "core/Formats.h"
#include "core/IniFile.h"
#include "registry/ParameterLimitsTable.h"
#include "registry/ParameterRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>

using namespace qy;

namespace {

QByteArray ShippedLimits()
{
    QFile f(QStringLiteral(QY_EXAMPLE_DATA "/../../QuillabyParameterLimits.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<const TToolboxList*> Lists(const TVeldranInputModule& r)
{
    return {r.GetSoilParameters(),       r.GetVegetationParameters(), r.GetTillageParameters(),
            r.GetIrrigationParameters(), r.GetPesticideParameters(),  r.GetPhosphorusParameters(),
            r.GetNitratesParameters(),   r.GetSolutesParameters(),    r.GetModelOptionsParameters()};
}

// Every limit as "key upper lower", from the registry.
QStringList Limits(const TVeldranInputModule& r)
{
    QStringList out;
    for (const TToolboxList* list : Lists(r))
        for (const TCustomToolbox* t : *list) {
            if (auto* i = dynamic_cast<const TIntToolbox*>(t))
                out << QStringLiteral("%1 %2 %3").arg(i->GetKey()).arg(i->GetUpperLimit()).arg(i->GetLowerLimit());
            else if (auto* d = dynamic_cast<const TDoubleToolbox*>(t))
                out << QStringLiteral("%1 %2 %3")
                           .arg(d->GetKey())
                           .arg(d->GetUpperLimit(), 0, 'g', 17)
                           .arg(d->GetLowerLimit(), 0, 'g', 17);
        }
    return out;
}

// The limits the ini file's own reading gives over the catalogue's (the
// reading before the table): ReadInteger and ReadFloat on each key.
QStringList LimitsThroughIniFile(const QString& path)
{
    QTemporaryDir empty;
    TVeldranInputModule r(nullptr, empty.path());
    const TIniFile ini(path);
    const QString up = QStringLiteral("UpperValue"), low = QStringLiteral("LowerValue");
    constexpr long long kNone = std::numeric_limits<long long>::min();
    const auto fits = [](long long v) {
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    };
    for (const TToolboxList* list : Lists(r))
        for (TCustomToolbox* t : *list) {
            if (auto* i = dynamic_cast<TIntToolbox*>(t)) {
                if (const long long v = ini.ReadInteger(i->GetKey(), up, kNone); fits(v))
                    i->SetUpperLimit(int(v));
                if (const long long v = ini.ReadInteger(i->GetKey(), low, kNone); fits(v))
                    i->SetLowerLimit(int(v));
            } else if (auto* d = dynamic_cast<TDoubleToolbox*>(t)) {
                const double nan = std::numeric_limits<double>::quiet_NaN();
                if (const double v = ini.ReadFloat(d->GetKey(), up, nan); !std::isnan(v))
                    d->SetUpperLimit(v);
                if (const double v = ini.ReadFloat(d->GetKey(), low, nan); !std::isnan(v))
                    d->SetLowerLimit(v);
            }
        }
    return Limits(r);
}

QByteArray Damaged(QByteArray text, const char* from, const char* to)
{
    EXPECT_TRUE(text.contains(from)) << from;
    return text.replace(from, to);
}

} // namespace

TEST(ParameterLimitsTable, GivesTheIniFilesLimitsForTheShippedFileAndDamagedCopies)
{
    const QByteArray shipped = ShippedLimits();
    ASSERT_FALSE(shipped.isEmpty());
    QByteArray damaged = shipped;
    // Names in other cases and with blanks, values in forms the quick
    // reading leaves to Qt, missing and repeated keys and sections, comments.
    struct Edit
    {
        const char* from;
        const char* to;
    };
    for (const Edit& e : {
             Edit{"[HorizonCount]\nUpperValue=10\n", "; first\n[ horizoncount ]\nuppervalue = 0x0C\n"},
             Edit{"[LayerDepth]\nUpperValue=20000\nLowerValue=1\n",
                  "[LayerDepth]\r\n  UpperValue\t=\t2e4 \r\nLowerValue=1\r\nLowerValue=5\r\n"},
             Edit{"[WiltingPoint]\nUpperValue=100\n", "[WiltingPoint]\n;UpperValue=7\nUpperValue=+100\n"},
             Edit{"[FieldCapacity]\nUpperValue=100\nLowerValue=0\n",
                  "[FieldCapacity]\nUpperValue=12,5\nLowerValue=-0\n"},
             Edit{"[SatWaterCont]\nUpperValue=100\nLowerValue=0\n", "[SatWaterCont]\nUpperValue=5.\nLowerValue=.5\n"},
             Edit{"[MaxDailyDrainRate]\nUpperValue=1000\n", "[MaxDailyDrainRate]\n=3\n#UpperValue=4\n"},
             Edit{"[BulkDensity]\nUpperValue=5\nLowerValue=0\n",
                  "[BulkDensity]\nUpperValue=0.10000000000000000555\nLowerValue=-000.0150\n[BULKDENSITY]\nUpperValue=9\n"},
             Edit{"[Stage2SoilEvap_Cona]\nUpperValue=20\n", "[Stage2SoilEvap_Cona]\nUpperValue=1e400\n"},
             Edit{"[Stage1SoilEvap_U]\nUpperValue=20\nLowerValue=0\n",
                  "[Stage1SoilEvap_U]\nUpperValue=inf\nLowerValue=1e-400\n[]\nUpperValue=1\n[\n"},
         })
        damaged = Damaged(damaged, e.from, e.to);
    // A repeated section of an integer input, a limit beyond an int, and
    // a value with a character that is no ASCII (read through the ini file).
    damaged.append("[HorizonCount]\nUpperValue=3\nLowerValue=99999999999\n");
    QByteArray nonAscii = Damaged(damaged, "[BulkDensity]", "[Bul\xe2\x84\xaa" "Den\xc5\xbfity]");
    nonAscii = Damaged(nonAscii, "[SatWaterCont]\n", "[SatWaterCont]\n; \xc3\xa9t\xc3\xa9\n");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuillabyParameterLimits.ini"));
    for (const QByteArray& text : {shipped, damaged, nonAscii}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        TVeldranInputModule r(nullptr, dir.path());
        const QStringList read = Limits(r);
        const QStringList expected = LimitsThroughIniFile(path);
        ASSERT_EQ(read.size(), expected.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i], expected[i]);
    }
}

TEST(ParameterLimitsTable, FindsSectionsAsTheIniFileDoes)
{
    TParameterLimitsTable table;
    table.FromBytes("UpperValue=1\n[A]\nUpperValue=2\n[a]\nUpperValue=3\nLowerValue=4\n[B]\n[b]\nLowerValue=5\n");
    EXPECT_EQ(table.IntLimit("a", true), 2);
    EXPECT_EQ(table.IntLimit("A", false), std::nullopt); // the first section only
    EXPECT_EQ(table.IntLimit("b", false), std::nullopt);
    EXPECT_EQ(table.IntLimit("C", true), std::nullopt);
    // Qt folds the Kelvin sign onto "k", as the ini file's matching does.
    table.FromBytes("[k]\nUpperValue=7\n");
    EXPECT_EQ(table.IntLimit(QString(QChar(0x212A)), true), 7);
}

// The quick reading of plain decimals against the ini file's conversions,
// bit for bit, on random texts of digits, signs and points.
TEST(ParameterLimitsTable, QuickConversionsMatchTheIniFilesOnRandomTexts)
{
    std::mt19937 random(68);
    const char alphabet[] = "0123456789012345678901234567890123456789.-";
    TIniFile ini;
    for (int round = 0; round < 200000; ++round) {
        const int length = 1 + int(random() % 22);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QLatin1Char(alphabet[random() % (sizeof alphabet - 1)]);
        if (round % 3 == 0) // mostly well formed
            text = QStringLiteral("%1%2.%3")
                       .arg(random() % 2 ? QStringLiteral("-") : QString())
                       .arg(random() % 100000000)
                       .arg(random() % 1000000000, int(random() % 10), 10, QLatin1Char('0'));
        const QByteArray ascii = text.toLatin1();
        const std::string_view view(ascii.constData(), size_t(ascii.size()));
        const std::optional<double> quick = LimitReal(view);
        const std::optional<double> slow = ParseDouble(text);
        ASSERT_EQ(quick.has_value(), slow.has_value()) << text.toStdString();
        if (quick) {
            ASSERT_EQ(std::memcmp(&*quick, &*slow, sizeof(double)), 0) << text.toStdString();
        }

        ini.WriteString("s", "k", text);
        const long long none = std::numeric_limits<long long>::min() + 1;
        const long long integer = ini.ReadInteger("s", "k", none);
        ASSERT_EQ(LimitInteger(view).value_or(none), integer) << text.toStdString();
    }
}
