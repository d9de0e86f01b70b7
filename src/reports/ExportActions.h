#pragma once
// The export manager's actions as data: each action's caption, shortcut and
// what it does, the action sets shown for each export type, and the
// settings kept under "ExportSettings". The window library makes one QAction
// per row.

#include "charts/ExportManagerPort.h"

#include <QString>
#include <optional>
#include <span>

class QSettings;

namespace qy {

enum class TExportAction : int
{
    Copy,
    Paste,
    CopyAs,
    CopyAsPng,
    CopyAsSvg,
    CopyAsPdf,
    SelectAll,
    Print,
    SaveCsv,
    SaveText,
    SavePng,
    SaveSvg,
    SavePdf,
    SaveOdt,
    SaveHtml,
    SaveReportPdf,
    MailCsv,
    MailText,
    MailPng,
    MailSvg,
    MailPdf,
    MailOdt,
    MailHtml,
    SendReport,
    SendGrid,
    SendResults,
    SaveReport,
    SaveGrid,
    SaveResults,
};

// What an action does when it is triggered.
enum class TExportDoes : int
{
    Nothing, // a parent of other actions
    Copy,
    Paste,
    SelectAll,
    CopyAs,   // sets the default copy format, then copies
    Print,
    SaveTable,
    SavePicture,
    SaveReport,
    MailTable,
    MailPicture,
    MailReport,
    MailHtml, // only says that it cannot
};

struct TExportActionRow
{
    TExportAction id;
    const char* caption;
    const char* shortcut; // portable text of the key sequence; empty: none
    TExportDoes does;
    int format; // TPictureFormat or TTableFormat value; -1 when none
    // The parent whose menu holds the action; the action itself when none.
    TExportAction parent;
};

// Every action, in the order of creation.
std::span<const TExportActionRow> ExportActionRows();
const TExportActionRow& ExportActionRow(TExportAction id);

// Export types (what the page shown exports).
enum TExportType : int
{
    etPictures = 0, // charts or map
    etGrid = 1,     // a table
    etReport = 2,
    etNothing = 3,
};

// What an export type does to an action: shown or hidden, on or off; none
// leaves it as it is.
struct TExportActionState
{
    std::optional<bool> visible;
    std::optional<bool> enabled;
};
TExportActionState ExportActionState(TExportAction id, int exportType);

// The captions that carry the item caption ("charts"):
// "Send charts to email recipient as...", "Save charts as...", "Copy charts as...".
QString SendResultsCaption(const QString& item);
QString SaveResultsCaption(const QString& item);
QString CopyAsCaption(const QString& item);

// The settings of the "ExportSettings" section of the per-user settings.
struct TExportSettings
{
    int defaultCopyAction = 0; // a TPictureFormat value
    QString targetDir;         // where the save dialog starts, ending with "/"

    // Missing keys keep the values held; a copy action out of range is 0.
    void Read(QSettings& settings);
    void Write(QSettings& settings) const;
};

} // namespace qy
