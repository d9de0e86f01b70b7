#pragma once
// The per-user settings of a registry key such as
// "SOFTWARE\Tarnwick Authority\Quillaby": QSettings' own organisation and
// application names taken from the key's last two parts, so that the file is
// "<config>/Tarnwick Authority/Quillaby.conf" (not a file named after the
// whole key). Values an earlier version kept in that oddly named file are
// read over once, while the new settings are still empty.

#include <QString>
#include <memory>

class QSettings;

namespace qy {

// Null for an empty key.
std::unique_ptr<QSettings> OpenUserSettings(const QString& registryKey);

} // namespace qy
