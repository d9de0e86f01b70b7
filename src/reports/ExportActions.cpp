/*
 * Describes the export actions through two constant tables and answers lookups on them. One table
 * holds a row per action and is indexed directly by the action id, which a compile-time check
 * makes possible. The other is searched by id and tells how the current export type changes an
 * action's visibility and enabling, as a change to apply rather than a full state. The settings
 * methods are separate from the tables and share one section name and key list, so reading and
 * writing stay in step.
 */
#include "ExportActions.h"

#include "ExportNaming.h"
#include "core/SettingsTable.h"

#include <QSettings>
#include <array>

namespace qy {

namespace {

using A = TExportAction;
using D = TExportDoes;
constexpr int kNone = -1;
// The casts let one int column carry values from several enums; a row's does field tells which
// enum the number belongs to.
constexpr int kPng = static_cast<int>(TPictureFormat::Png), kSvg = static_cast<int>(TPictureFormat::Svg),
              kPdf = static_cast<int>(TPictureFormat::Pdf);
constexpr int kCsv = static_cast<int>(TTableFormat::Csv), kTab = static_cast<int>(TTableFormat::Tab);
// The report PDF value comes from a different enum than kPdf, so the two must not be swapped even
// though both mean PDF.
constexpr int kOdt = static_cast<int>(TReportFormat::Odt), kHtml = static_cast<int>(TReportFormat::Html),
              kReportPdf = static_cast<int>(TReportFormat::Pdf);

// The pictures stand where the Windows bitmap and metafiles stood: PNG for the
// bitmap, SVG for the metafile, PDF for the enhanced metafile (the default
// copy action's values 0, 1 and 2 keep their places).
constexpr std::array kRows{
    TExportActionRow{A::Copy, "Copy", "Ctrl+C", D::Copy, kNone, A::Copy},
    TExportActionRow{A::Paste, "Paste", "Ctrl+P", D::Paste, kNone, A::Paste},
    TExportActionRow{A::CopyAs, "Copy as...", "", D::Nothing, kNone, A::CopyAs},
    TExportActionRow{A::CopyAsPng, "Bitmap image", "", D::CopyAs, kPng, A::CopyAs},
    TExportActionRow{A::CopyAsSvg, "SVG drawing", "", D::CopyAs, kSvg, A::CopyAs},
    TExportActionRow{A::CopyAsPdf, "PDF document", "", D::CopyAs, kPdf, A::CopyAs},
    TExportActionRow{A::SelectAll, "Select all", "Ctrl+A", D::SelectAll, kNone, A::SelectAll},
    TExportActionRow{A::Print, "Print...", "", D::Print, kNone, A::Print},
    TExportActionRow{A::SaveCsv, "Comma-separated values (*.csv)", "", D::SaveTable, kCsv, A::SaveGrid},
    TExportActionRow{A::SaveText, "Tab-delimited values (*.txt)", "", D::SaveTable, kTab, A::SaveGrid},
    TExportActionRow{A::SavePng, "PNG image (*.png)", "", D::SavePicture, kPng, A::SaveResults},
    TExportActionRow{A::SaveSvg, "SVG drawing (*.svg)", "", D::SavePicture, kSvg, A::SaveResults},
    TExportActionRow{A::SavePdf, "PDF document (*.pdf)", "", D::SavePicture, kPdf, A::SaveResults},
    TExportActionRow{A::SaveOdt, "OpenDocument text (*.odt)", "", D::SaveReport, kOdt, A::SaveReport},
    TExportActionRow{A::SaveHtml, "Hypertext (*.htm)", "Ctrl+Shift+S", D::SaveReport, kHtml, A::SaveReport},
    TExportActionRow{A::SaveReportPdf, "PDF document (*.pdf)", "", D::SaveReport, kReportPdf, A::SaveReport},
    TExportActionRow{A::MailCsv, "Comma-separated values (*.csv)", "", D::MailTable, kCsv, A::SendGrid},
    TExportActionRow{A::MailText, "Tab-delimited values (*.txt)", "", D::MailTable, kTab, A::SendGrid},
    TExportActionRow{A::MailPng, "PNG image (*.png)", "", D::MailPicture, kPng, A::SendResults},
    TExportActionRow{A::MailSvg, "SVG drawing (*.svg)", "", D::MailPicture, kSvg, A::SendResults},
    TExportActionRow{A::MailPdf, "PDF document (*.pdf)", "", D::MailPicture, kPdf, A::SendResults},
    TExportActionRow{A::MailOdt, "OpenDocument text (*.odt)", "", D::MailReport, kOdt, A::SendReport},
    TExportActionRow{A::MailHtml, "Hypertext (*.htm)", "", D::MailHtml, kNone, A::SendReport},
    TExportActionRow{A::SendReport, "Send report to email recipient as...", "", D::Nothing, kNone, A::SendReport},
    TExportActionRow{A::SendGrid, "Send grid-data to email recipient as...", "", D::Nothing, kNone, A::SendGrid},
    TExportActionRow{A::SendResults, "Send results to email recipient as...", "", D::Nothing, kNone,
                     A::SendResults},
    TExportActionRow{A::SaveReport, "Save report as...", "", D::Nothing, kNone, A::SaveReport},
    TExportActionRow{A::SaveGrid, "Save grid-data as...", "", D::Nothing, kNone, A::SaveGrid},
    TExportActionRow{A::SaveResults, "Save results as...", "", D::Nothing, kNone, A::SaveResults},
};

// Stops at the first row whose id differs from its index, which catches swapped, repeated and
// skipped rows.
constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<size_t>(kRows[i].id) != i)
            return false;
    // The loop sees only rows that exist, so the size check is what catches rows missing at the
    // end. It relies on SaveResults being the last enumerator; a new action goes before it, or
    // this bound moves too.
    return kRows.size() == static_cast<size_t>(A::SaveResults) + 1;
}
static_assert(RowsInOrder(), "one row per action, in the order of TExportAction");

// The action sets: per export type (pictures, grid, report, nothing), 'S'
// shown, 'H' hidden, 'O' on, 'F' off, 'B' shown and on, '-' unchanged.
struct TSetRow
{
    TExportAction id;
    // Indexed by TExportType. For CopyAs, B H F H means shown and on for pictures, hidden for a
    // grid, off for a report with visibility untouched, and hidden for nothing.
    std::array<char, 4> states;
};
// Row order is free here because the lookup compares ids, but the first match wins, so an action
// gets one row.
constexpr std::array kSets{
    TSetRow{A::SaveResults, {'S', 'H', 'H', 'H'}}, TSetRow{A::SaveGrid, {'H', 'S', 'H', 'H'}},
    TSetRow{A::SaveReport, {'H', 'H', 'S', 'H'}},  TSetRow{A::SendResults, {'H', 'H', 'H', 'H'}},
    TSetRow{A::SendGrid, {'H', 'H', 'H', 'H'}},    TSetRow{A::SendReport, {'H', 'H', 'H', 'H'}},
    TSetRow{A::CopyAs, {'B', 'H', 'F', 'H'}},      TSetRow{A::SelectAll, {'F', 'O', 'O', 'F'}},
    TSetRow{A::Paste, {'F', 'F', 'O', 'F'}},       TSetRow{A::Print, {'O', 'F', 'F', 'F'}},
};

const QString kSection = QStringLiteral("ExportSettings");

// These names are the stored keys; after a rename, values saved under the old name are no longer
// found.
constexpr TSettingsKey<TExportSettings> kExportKeys[] = {
    {"DefaultCopyAction", &TExportSettings::defaultCopyAction},
    {"TargetDir", &TExportSettings::targetDir},
};

} // namespace

std::span<const TExportActionRow> ExportActionRows()
{
    return kRows;
}

// The id must be a real enumerator, as the index is not checked. CopyAsPng, for example, has value
// 3 and so yields the fourth row.
const TExportActionRow& ExportActionRow(TExportAction id)
{
    return kRows[static_cast<size_t>(id)];
}

// An empty optional means no change, which differs from false. CopyAs under a report returns only
// enabled = false, so its visibility stays as the previous type left it.
TExportActionState ExportActionState(TExportAction id, int exportType)
{
    if (exportType < 0 || exportType > 3)
        return {};
    for (const TSetRow& row : kSets) {
        if (row.id != id)
            continue;
        switch (row.states[static_cast<size_t>(exportType)]) {
        case 'S': return {true, std::nullopt};
        case 'H': return {false, std::nullopt};
        case 'O': return {std::nullopt, true};
        case 'F': return {std::nullopt, false};
        case 'B': return {true, true};
        default: return {};
        }
    }
    // Actions without a row, such as Copy or CopyAsPng, are left unchanged.
    return {};
}

// The literals carry the spaces around the item, so it is passed without padding.
QString SendResultsCaption(const QString& item)
{
    return QStringLiteral("Send ") + item + QStringLiteral(" to email recipient as...");
}

QString SaveResultsCaption(const QString& item)
{
    return QStringLiteral("Save ") + item + QStringLiteral(" as...");
}

QString CopyAsCaption(const QString& item)
{
    return QStringLiteral("Copy ") + item + QStringLiteral(" as...");
}

void TExportSettings::Read(QSettings& settings)
{
    LoadSettings(settings, kSection, kExportKeys, *this);
    // Runs after loading because the stored number may be anything: 2 is kept, while 3 or -1
    // becomes 0.
    if (defaultCopyAction < 0 || defaultCopyAction > 2)
        defaultCopyAction = 0;
    // Applied to the held value too when the key is missing, so the trailing slash holds after
    // every Read.
    targetDir = exportnaming::WithTrailingSlash(targetDir);
}

// Stores the members as they stand; the range check and the slash are applied in Read.
void TExportSettings::Write(QSettings& settings) const
{
    SaveSettings(settings, kSection, kExportKeys, *this);
}

} // namespace qy
