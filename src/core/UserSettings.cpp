/*
 * Opens the settings under names split from the key, and fills them from the older location when
 * they hold nothing.
 */
#include "UserSettings.h"

#include <QSettings>

namespace qy {

std::unique_ptr<QSettings> OpenUserSettings(const QString& registryKey)
{
    if (registryKey.isEmpty())
        return nullptr;
    QStringList parts = registryKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    // A key of "SOFTWARE" alone leaves no parts, so the whole key serves as the application name.
    const QString application = parts.isEmpty() ? registryKey : parts.takeLast();
    const QString organisation = parts.join(QLatin1Char('/'));
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                                application);
    // Copied values make allKeys non-empty, so later opens skip the copy.
    if (settings->allKeys().isEmpty() && registryKey.contains(QLatin1Char('\\'))) {
        const QSettings earlier(QSettings::NativeFormat, QSettings::UserScope, registryKey);
        for (const QString& key : earlier.allKeys())
            settings->setValue(key, earlier.value(key));
        settings->sync();
    }
    return settings;
}

} // namespace qy
