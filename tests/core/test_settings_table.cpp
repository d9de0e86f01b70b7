#include "core/SettingsTable.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;

namespace {

struct TPanel
{
    int width = 300;
    bool shown = true;
    double zoom = 1.5;
    QString caption = QStringLiteral("Panel");
};

constexpr TSettingsKey<TPanel> kPanelKeys[] = {
    {"Width", &TPanel::width, 200},
    {"Shown", &TPanel::shown},
    {"Zoom", &TPanel::zoom, 2},
    {"Caption", &TPanel::caption, "Untitled"},
};

const QString kGroup = QStringLiteral("Panel");

} // namespace

// A key with a default gives it when missing; one without keeps the value held.
TEST(SettingsTable, MissingKeysGiveTheirDefaultOrKeepTheValueHeld)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    TPanel panel{640, false, 3, QStringLiteral("Mine")};
    LoadSettings(settings, kGroup, kPanelKeys, panel);
    EXPECT_EQ(panel.width, 200);
    EXPECT_FALSE(panel.shown);
    EXPECT_EQ(panel.zoom, 2.0);
    EXPECT_EQ(panel.caption, QStringLiteral("Untitled"));

    SaveSettings(settings, kGroup, kPanelKeys, TPanel{640, false, 3, QStringLiteral("Mine")});
    settings.setValue(QStringLiteral("Panel/Width"), QStringLiteral("wide"));
    TPanel back;
    LoadSettings(settings, kGroup, kPanelKeys, back);
    EXPECT_EQ(back.width, 0) << "a number that is not one reads as 0";
    EXPECT_FALSE(back.shown);
    EXPECT_EQ(back.zoom, 3.0);
    EXPECT_EQ(back.caption, QStringLiteral("Mine"));
    // The group the caller had open is the one it has afterwards.
    EXPECT_TRUE(settings.group().isEmpty());
}

// Writing only what changed leaves a stored value that reads the same as it
// was, and writes a changed or missing one.
TEST(SettingsTable, WritingOnlyChangesLeavesEqualValuesAlone)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Panel/Width"), QStringLiteral("300"));
    settings.setValue(QStringLiteral("Panel/Zoom"), QStringLiteral("9"));
    SaveSettings(settings, kGroup, kPanelKeys, TPanel{}, TSettingsWrite::IfChanged);
    EXPECT_EQ(settings.value(QStringLiteral("Panel/Width")).typeId(), QMetaType::QString);
    EXPECT_EQ(settings.value(QStringLiteral("Panel/Zoom")).toDouble(), 1.5);
    EXPECT_EQ(settings.value(QStringLiteral("Panel/Caption")).toString(), QStringLiteral("Panel"));
    SaveSettings(settings, kGroup, kPanelKeys, TPanel{}, TSettingsWrite::Always);
    EXPECT_EQ(settings.value(QStringLiteral("Panel/Width")).typeId(), QMetaType::Int);
}
