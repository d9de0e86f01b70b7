#pragma once
// One table per group of the per-user settings: each row names a key, the
// member of a plain settings struct that holds its value, and the value a
// missing key gives. Reading and writing both walk the table, so a key is
// spelt once:
//
//   constexpr TSettingsKey<TPanelSettings> kPanelKeys[] = {
//       {"Width", &TPanelSettings::width, 300},
//       {"Caption", &TPanelSettings::caption}, // missing: keeps what the struct holds
//   };
//   LoadSettings(settings, QStringLiteral("Panel"), kPanelKeys, panel);
//   SaveSettings(settings, QStringLiteral("Panel"), kPanelKeys, panel);
//
// A value is converted as QVariant converts it (a number that is not one
// reads as 0). What a group does with its values once they are read (ranges,
// trailing separators) stays with its owner.

#include <QSettings>
#include <QString>
#include <QVariant>
#include <type_traits>
#include <variant>

namespace qy {

// The member that holds a key's value.
template <class T> using TSettingsMember = std::variant<int T::*, bool T::*, double T::*, QString T::*>;

// The value a missing key gives; none keeps what the member holds (for a
// fresh struct, its initial value).
using TSettingsDefault = std::variant<std::monostate, int, bool, double, const char*>;

template <class T> struct TSettingsKey
{
    const char* key;
    TSettingsMember<T> member;
    TSettingsDefault fallback = {};
};

enum class TSettingsWrite
{
    Always,
    // Only a key whose stored value differs (or is missing) is written, so a
    // settings store without changes is not rewritten at every exit.
    IfChanged
};

namespace settingstable {

template <class V> QVariant Fallback(const TSettingsDefault& fallback, const V& current)
{
    return std::visit(
        [&](const auto& d) -> QVariant {
            using D = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<D, std::monostate>)
                return QVariant::fromValue(current);
            else if constexpr (std::is_same_v<D, const char*>)
                return QString::fromUtf8(d);
            else if constexpr (std::is_arithmetic_v<V>)
                return QVariant::fromValue(static_cast<V>(d));
            else
                return QVariant::fromValue(d);
        },
        fallback);
}

} // namespace settingstable

// Reads every key of the table from the group into the object.
template <class T, class Keys>
void LoadSettings(QSettings& settings, const QString& group, const Keys& keys, T& object)
{
    settings.beginGroup(group);
    for (const TSettingsKey<T>& row : keys)
        std::visit(
            [&](auto member) {
                using V = std::remove_reference_t<decltype(object.*member)>;
                const QVariant fallback = settingstable::Fallback(row.fallback, object.*member);
                object.*member = settings.value(QLatin1String(row.key), fallback).template value<V>();
            },
            row.member);
    settings.endGroup();
}

// Writes every key of the table from the object into the group.
template <class T, class Keys>
void SaveSettings(QSettings& settings, const QString& group, const Keys& keys, const T& object,
                  TSettingsWrite how = TSettingsWrite::Always)
{
    settings.beginGroup(group);
    for (const TSettingsKey<T>& row : keys)
        std::visit(
            [&](auto member) {
                const QString key = QLatin1String(row.key);
                const QVariant value = QVariant::fromValue(object.*member);
                if (how == TSettingsWrite::IfChanged) {
                    const QVariant stored = settings.value(key);
                    if (stored.isValid() && stored.toString() == value.toString())
                        return;
                }
                settings.setValue(key, value);
            },
            row.member);
    settings.endGroup();
}

} // namespace qy
