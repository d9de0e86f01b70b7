#pragma once
// The check every settings group takes: values unlike the defaults are
// written, stored under the keys earlier versions used, and read back whole
// into a fresh struct; with nothing stored, a fresh struct reads as it
// starts, and one holding those values keeps or drops each as its key says.

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace qy::test {

// `stored` names every key the group writes ("Group/Key") and its text;
// `missing` is what `changed` becomes when read from empty settings.
template <class S, class Read, class Write>
void ExpectSettingsRoundTrip(const S& changed, const std::vector<std::pair<QString, QString>>& stored,
                             const S& missing, Read read, Write write)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
        write(changed, settings);
    }
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    QStringList keys;
    for (const auto& [key, text] : stored) {
        EXPECT_EQ(settings.value(key).toString(), text) << key.toStdString();
        keys << key;
    }
    keys.sort();
    EXPECT_EQ(settings.allKeys(), keys);
    S back;
    read(back, settings);
    EXPECT_TRUE(back == changed);

    QSettings empty(dir.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
    S fresh;
    read(fresh, empty);
    EXPECT_TRUE(fresh == S{});
    S held = changed;
    read(held, empty);
    EXPECT_TRUE(held == missing);
}

} // namespace qy::test
