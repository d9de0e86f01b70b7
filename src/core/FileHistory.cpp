/*
 * Maintains the list of recent files in memory and loads and stores it through QSettings. Add
 * shifts the current file into the list, Save does the same with no successor and then writes, and
 * both pass through UpdateMenu, which trims the list and notifies the window side.
 */
#include "FileHistory.h"

#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/UserSettings.h"

#include <QSettings>
#include <memory>

namespace qy {

namespace {
const QString kDataKey = QStringLiteral("FileHistory/Data");

// Runs `use` on the given settings, else on the application's own under the key.
template <class F> bool WithSettings(QSettings* settings, const QString& registryKey, F use)
{
    if (settings)
        return use(*settings);
    // Opened for this one call and closed on return; if it cannot be opened the result is false
    // and `use` is not run.
    const std::unique_ptr<QSettings> own = OpenUserSettings(registryKey);
    return own && use(*own);
}
} // namespace

TFileHistory::TFileHistory(int limit, const QString& registryKey, TClickHandler onClick, QSettings* settings)
    : m_limit(limit), m_registryKey(registryKey), m_onClick(std::move(onClick)), m_settings(settings)
{
    try {
        WithSettings(m_settings, m_registryKey, [this](QSettings& s) {
            m_list = SplitCommaText(s.value(kDataKey).toString());
            m_list.removeAll(QString());
            return true;
        });
    } catch (...) {
        // An unreadable history leaves the list as far as it was read.
    }
    // OnMenuChange cannot be assigned yet, so this call just trims the list; the owner has to
    // build its first menu itself.
    UpdateMenu();
}

void TFileHistory::Add(const QString& fileName)
{
    // Prepending before the removal below also covers reopening the current file. With A current
    // and the list B, C, Add(C) gives A, B, and C becomes current.
    if (!m_currentFileName.isEmpty())
        m_list.prepend(m_currentFileName);
    if (!fileName.isEmpty())
        for (qsizetype i = 0; i < m_list.size(); ++i)
            if (m_list[i].compare(fileName, Qt::CaseInsensitive) == 0) {
                m_list.removeAt(i);
                break;
            }
    m_currentFileName = fileName;
    UpdateMenu();
}

bool TFileHistory::Save()
{
    // An empty name pushes the current file to the top and leaves no file current.
    Add(QString());
    bool saved = false;
    try {
        saved = WithSettings(m_settings, m_registryKey, [this](QSettings& s) {
            s.setValue(kDataKey, JoinCommaText(m_list));
            // sync writes pending changes out, so the status read next covers the write as well.
            s.sync();
            return s.status() == QSettings::NoError;
        });
    } catch (...) {
        saved = false;
    }
    if (!saved)
        ShowErrorMessage(QStringLiteral("Could not save history file"));
    return saved;
}

void TFileHistory::UpdateMenu()
{
    // The test for an empty list stops the loop when the limit is negative.
    while (m_list.size() > m_limit && !m_list.isEmpty())
        m_list.removeLast();
    if (OnMenuChange)
        OnMenuChange();
}

QStringList TFileHistory::GetMenuCaptions() const
{
    QStringList captions;
    // The number is filled in before the name is appended, so a "%1" in a file name is not taken
    // as a placeholder.
    for (qsizetype i = 0; i < m_list.size(); ++i)
        captions.append(QStringLiteral("&%1 ").arg(i + 1)
                        + QString(m_list[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
    return captions;
}

void TFileHistory::MenuItemClick(int index)
{
    if (index < 0 || index >= m_list.size() || !m_onClick)
        return;
    // A copy: opening the file adds it to this list.
    const QString fileName = m_list[index];
    m_onClick(fileName);
}

} // namespace qy
