#pragma once
// The export manager as the output pages reach it. A page (an analysis
// frame showing a chart grid or a table) describes what it shows through
// IExportSource; the export manager copies it to the clipboard, saves it,
// prints it or mails it. The program manager holds the manager through its
// base (project/ProjectInterfaces.h); ExportManagerOf gives the whole of it.
//
// Every operation that writes a file asks for its name first (a save dialog
// starting in the folder used last, with a proposed name), writes the file
// all or nothing and reports a failure to the user; it returns true only when
// the file was written (or the picture copied, printed, handed to the mail
// program), false when the user cancelled or it failed.
//
// Main thread only. Headless: the manager and the sources painting pictures
// live in window libraries.

#include "project/ProjectInterfaces.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QPaintDevice;
class QRectF;
class QTextDocument;

namespace qy {

// A table as it is exported: rows of cells, the header row first.
using TExportTable = std::vector<QStringList>;

// The picture formats; the values are those of the default copy action the
// settings keep (0 bitmap, 1 vector drawing, 2 document).
enum class TPictureFormat : int
{
    Png = 0,
    Svg = 1,
    Pdf = 2
};

// How a report is saved: OpenDocument text (which word processors open),
// HTML with its pictures in a folder beside it, or a PDF document.
enum class TReportFormat : int
{
    Odt = 0,
    Html = 1,
    Pdf = 2
};

enum class TTableFormat : int
{
    Csv = 0, // comma-separated values
    Tab = 1  // tab-separated text
};

// What the page shown offers for export.
class IExportSource
{
public:
    virtual ~IExportSource() = default;
    // The stem of proposed file names ("Time series" gives "Time series0.png").
    virtual QString GetExportName() const = 0;
    // The name of the analysis shown (the mail subject); empty when none.
    virtual QString GetAnalysisName() const { return {}; }
    // The picture's size in pixels at 96 dots per inch; empty when the page
    // shows no picture.
    virtual QSize GetPictureSize() const { return {}; }
    // Paints the picture, scaled into `target` (device coordinates), on a
    // device that no painter is active on.
    virtual void PaintPicture(QPaintDevice& /*device*/, const QRectF& /*target*/) const {}
    // The table shown; empty when the page shows none.
    virtual TExportTable GetTable() const { return {}; }
    // The report shown (its editor's document, pictures as file paths); null
    // when the page shows no report.
    virtual QTextDocument* GetReportDocument() const { return nullptr; }
    // The page's own select-all and paste (the Edit menu's actions).
    virtual void SelectAll() {}
    // Copies what is selected in the report shown.
    virtual void CopySelection() {}
    virtual void Paste() {}
};

class IExportManager : public IExportManagerBase
{
public:
    // The page whose output the manager's actions export; null: none. Not
    // owned: a page unsets itself before it goes.
    virtual void SetExportSource(IExportSource* source) = 0;
    virtual IExportSource* GetExportSource() const = 0;
    // The format of a plain copy of a picture (a TPictureFormat value),
    // chosen under "Copy as..." and kept in the settings.
    virtual int GetDefaultCopyAction() const = 0;
    virtual void SetDefaultCopyAction(int action) = 0;

    // ---- Pictures (a chart grid with its title and footer) ------------------------
    // Puts the picture on the clipboard in the default copy format.
    virtual bool CopyPicture(const IExportSource& source) = 0;
    virtual bool SavePicture(const IExportSource& source, TPictureFormat format) = 0;
    // Asks for a printer and prints the picture on one page.
    virtual bool PrintPicture(const IExportSource& source) = 0;
    // Writes the picture to the temporary folder and hands it to the mail program.
    virtual bool MailPicture(const IExportSource& source, TPictureFormat format) = 0;

    // ---- Tables ------------------------------------------------------------------
    // Puts the table on the clipboard as tab-separated text.
    virtual bool CopyTable(const IExportSource& source) = 0;
    virtual bool SaveTable(const IExportSource& source, TTableFormat format) = 0;
    virtual bool MailTable(const IExportSource& source, TTableFormat format) = 0;
};

// The whole export manager behind the program manager's; null when none is
// installed (the command-line run) or it offers only the base.
inline IExportManager* ExportManagerOf(IExportManagerBase* manager)
{
    return dynamic_cast<IExportManager*>(manager);
}

} // namespace qy
