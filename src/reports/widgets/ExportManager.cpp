/*
 * Carries out the export menu. The constructor builds one QAction per row of the action table, and
 * a triggered action reaches Trigger, where the kind of its row decides which copy, print, save or
 * mail method gets the current source. Pictures, tables and most reports are first encoded in
 * memory; the bytes then go to the clipboard, through WriteFile to a path from AskForFile, or
 * through Mail to a temporary file for a mail process. HTML reports write several files and
 * printing paints straight on the printer. The source is a borrowed pointer, so it must stay alive
 * while it is set.
 */
#include "ExportManager.h"

#include "core/AtomicFile.h"
#include "core/RegularFile.h"
#include "reports/ExportNaming.h"
#include "reports/ExportTableText.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QSvgGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace qy {

namespace en = exportnaming;

namespace {

// The busy cursor while a file is written.
class TBusyCursor
{
public:
    // Override cursors stack in Qt, so nested instances are fine: when WriteFile runs inside
    // SaveReport, the inner one restores only its own and the outer wait cursor stays until
    // SaveReport returns.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// First line of the message for a table that could not be written; WriteFile adds the path and the
// reason below it. Mail passes it too, for any kind of attachment.
const QString kTextFailure = QStringLiteral("There was an error saving the text-file.");
// Shown when a report action runs without an export source, and when the source has no report
// document to give.
const QString kNoEditor =
    QStringLiteral("No report editor is connected to the export manager.\nCould not save file.");
const QString kReportFailure = QStringLiteral("There was an error saving the document.");
const QString kMailFailure = QStringLiteral("Error accessing the mail program\nProbably cannot send email.");
const QString kHtmlMail =
    QStringLiteral("Sorry... cant send the html files at this stage!!!\nHaven't figured out how to do it yet!!");

// The id leads to the action's caption, from which the dialog title, the filter and the file
// extension are derived. Any value other than Svg and Pdf counts as PNG.
TExportAction SaveActionOf(TPictureFormat format)
{
    switch (format) {
    case TPictureFormat::Svg: return TExportAction::SaveSvg;
    case TPictureFormat::Pdf: return TExportAction::SavePdf;
    default: return TExportAction::SavePng;
    }
}

// The analysis name, or the export name when that is empty. It becomes the description of an SVG,
// the title of a picture PDF and part of the print job's name.
QString Description(const IExportSource& source)
{
    const QString name = source.GetAnalysisName();
    return name.isEmpty() ? source.GetExportName() : name;
}

} // namespace

TExportManager::TExportManager(TExportManagerOptions options) : m_options(std::move(options))
{
    // m_settingsStore points at the caller's settings or at an object owned here, so the rest of
    // the class need not care which. The caller's settings must outlive the manager, because the
    // destructor writes to them.
    if (m_options.settings) {
        m_settingsStore = m_options.settings;
    } else {
        m_ownSettings = std::make_unique<QSettings>();
        m_settingsStore = m_ownSettings.get();
    }
    // Set before the stored settings are read, so that a folder coming from Read replaces this
    // starting value.
    m_settings.targetDir = en::WithTrailingSlash(m_options.programDirectory);
    // The dialogs are replaceable function members. These defaults look up the owner at each call,
    // and a null owner simply gives a dialog without a parent.
    ShowError = [this](const QString& text) {
        QMessageBox::critical(m_options.owner, QCoreApplication::applicationName(), text);
    };
    ShowInformation = [this](const QString& text) {
        QMessageBox::information(m_options.owner, QCoreApplication::applicationName(), text);
    };
    // The hook takes title, filter and proposed name, whereas getSaveFileName wants the proposed
    // name before the filter. A replacement must keep the hook's order.
    ChooseSaveFile = [this](const QString& title, const QString& filter, const QString& proposed) {
        return QFileDialog::getSaveFileName(m_options.owner, title, proposed, filter);
    };
    SetUpPrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, m_options.owner);
        return dialog.exec() == QDialog::Accepted;
    };
    // The actions must exist before the copy format is applied, as SetDefaultCopyAction ticks one
    // of them.
    CreateActions();
    m_settings.Read(*m_settingsStore);
    // Passing the value just read through the setter brings a stored number outside 0..2 back to 0
    // and ticks the matching menu entry.
    SetDefaultCopyAction(m_settings.defaultCopyAction);
}

TExportManager::~TExportManager()
{
    // Saves the copy format and the target folder as they stand now, then removes the attachments
    // that were kept for the mail program. Removing one that is already gone just returns false.
    m_settings.Write(*m_settingsStore);
    m_settingsStore->sync();
    for (const QString& path : std::as_const(m_attachments))
        QFile::remove(path);
}

void TExportManager::CreateActions()
{
    // Being exclusive, the group unticks the previous copy format when another is checked, so the
    // entries need no code of their own for that.
    m_copyFormats = new QActionGroup(this);
    m_copyFormats->setExclusive(true);
    for (const TExportActionRow& row : ExportActionRows()) {
        auto* action = new QAction(QString::fromLatin1(row.caption), this);
        // An empty text in the table means that the action has no shortcut. PortableText reads key
        // names in their fixed English form, whatever the language of the user interface.
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
        if (row.does == TExportDoes::CopyAs) {
            action->setCheckable(true);
            m_copyFormats->addAction(action);
        }
        // The id is copied so that the lambda holds a plain value and no reference to the loop's
        // row.
        const TExportAction id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { Trigger(id); });
        m_actions.push_back(action);
        // With a scope, the shortcut works only while that widget or one of its children has the
        // focus. Without one, the action goes to the owner with Qt's default context, the whole
        // window.
        if (m_options.shortcutScope) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_options.shortcutScope->addAction(action);
        } else if (m_options.owner) {
            m_options.owner->addAction(action);
        }
    }
    // Each parent's menu holds its children, in the order of creation.
    for (const TExportActionRow& row : ExportActionRows()) {
        // A row that names itself as its parent is a top-level entry. This is a second pass
        // because GetAction can find a parent only once the actions of all rows have been created.
        if (row.parent == row.id)
            continue;
        QAction* parent = GetAction(row.parent);
        if (!parent->menu()) {
            // A menu is made when the first child asks for it. QAction::setMenu does not take
            // ownership, so m_menus keeps the menus alive.
            m_menus.push_back(std::make_unique<QMenu>());
            parent->setMenu(m_menus.back().get());
        }
        parent->menu()->addAction(GetAction(row.id));
    }
}

QAction* TExportManager::GetAction(TExportAction id) const
{
    // Indexes by the enum's value, which holds because CreateActions appends in table order: the
    // table must list its rows in the order of TExportAction, without gaps. A row added in the
    // wrong place would make ids fetch the wrong actions.
    return m_actions[static_cast<size_t>(id)];
}

void TExportManager::SetTempDirectory(const QString& folder)
{
    // The stored folder ends with a slash, since attachment paths are built from it. An empty name
    // stays empty and creates nothing; otherwise mkpath also makes missing parent folders.
    m_tempDirectory = en::WithTrailingSlash(folder);
    if (!m_tempDirectory.isEmpty() && !QDir(m_tempDirectory).exists())
        QDir().mkpath(m_tempDirectory);
}

void TExportManager::SetResultsFormat(int mode, const QString& name)
{
    // An empty name keeps the caption already set; the export type is applied in either case.
    if (!name.isEmpty())
        SetItemCaption(name);
    SetExportType(mode);
}

void TExportManager::SetDefaultCopyAction(int action)
{
    // Numbers outside 0..2 become 0, so -1 and 3 both select PNG. CopyPicture casts the same
    // number to TPictureFormat, so this array, the format column of the "Copy as" rows and that
    // enum must agree on the order.
    m_settings.defaultCopyAction = action >= 0 && action <= 2 ? action : 0;
    static constexpr TExportAction kCopyAs[] = {TExportAction::CopyAsPng, TExportAction::CopyAsSvg,
                                                TExportAction::CopyAsPdf};
    // setChecked does not emit triggered, so setting the default from code or at start-up copies
    // nothing.
    GetAction(kCopyAs[m_settings.defaultCopyAction])->setChecked(true);
}

void TExportManager::SetExportType(int type)
{
    if (type < etPictures || type > etNothing)
        return;
    m_exportType = type;
    for (const TExportActionRow& row : ExportActionRows()) {
        // Both parts of the state are optional. A part without a value leaves the action as an
        // earlier type set it, so the outcome can depend on the types shown before.
        const TExportActionState state = ExportActionState(row.id, type);
        QAction* action = GetAction(row.id);
        if (state.visible)
            action->setVisible(*state.visible);
        if (state.enabled)
            action->setEnabled(*state.enabled);
    }
}

void TExportManager::SetItemCaption(const QString& text)
{
    m_itemCaption = text;
    GetAction(TExportAction::SendResults)->setText(SendResultsCaption(text));
    GetAction(TExportAction::SaveResults)->setText(SaveResultsCaption(text));
    GetAction(TExportAction::CopyAs)->setText(CopyAsCaption(text));
}

void TExportManager::SetTargetDir(const QString& folder)
{
    m_settings.targetDir = en::WithTrailingSlash(folder);
}

// ---- The actions --------------------------------------------------------------------

void TExportManager::Trigger(TExportAction id)
{
    // Where a row has a format column, it is a bare number whose meaning depends on the row's
    // kind: the same int is cast to a table, picture or report format below.
    const TExportActionRow& row = ExportActionRow(id);
    IExportSource* source = m_source;
    switch (row.does) {
    case TExportDoes::Nothing: return;
    case TExportDoes::CopyAs:
        // Choosing a "Copy as" entry first makes its format the new default, even when there is no
        // source, and then falls through to copy at once in that format.
        SetDefaultCopyAction(row.format);
        [[fallthrough]];
    case TExportDoes::Copy:
        // The export type decides what is copied: a grid as text, a report as its own selection,
        // and anything else, including the initial -1, as a picture.
        if (source && m_exportType == etGrid)
            CopyTable(*source);
        else if (source && m_exportType == etReport)
            source->CopySelection();
        else if (source)
            CopyPicture(*source);
        return;
    case TExportDoes::Paste:
        if (source)
            source->Paste();
        return;
    case TExportDoes::SelectAll:
        if (source)
            source->SelectAll();
        return;
    case TExportDoes::Print:
        if (source)
            PrintPicture(*source);
        return;
    case TExportDoes::SaveTable:
        if (source)
            SaveTable(*source, static_cast<TTableFormat>(row.format));
        return;
    case TExportDoes::SavePicture:
        if (source)
            SavePicture(*source, static_cast<TPictureFormat>(row.format));
        return;
    // Report actions tell the user when no source is set, while the picture, table and editing
    // actions just do nothing.
    case TExportDoes::SaveReport:
        if (source)
            SaveReport(*source, static_cast<TReportFormat>(row.format));
        else
            ShowError(kNoEditor);
        return;
    case TExportDoes::MailReport:
        if (source)
            MailReport(*source, static_cast<TReportFormat>(row.format));
        else
            ShowError(kNoEditor);
        return;
    case TExportDoes::MailTable:
        if (source)
            MailTable(*source, static_cast<TTableFormat>(row.format));
        return;
    case TExportDoes::MailPicture:
        if (source)
            MailPicture(*source, static_cast<TPictureFormat>(row.format));
        return;
    case TExportDoes::MailHtml: ShowInformation(kHtmlMail); return;
    }
}

std::optional<QString> TExportManager::AskForFile(TExportAction id, const QString& stem)
{
    // Yields no value both when the user cancels and when something throws. The error has been
    // shown by then, so callers return false without a message of their own. An empty
    // ChooseSaveFile throws std::bad_function_call and ends up here as well.
    try {
        const QString caption = GetAction(id)->text();
        // The extension, the dialog's filter and its title all come from the action's caption, so
        // rewording a caption in the action table can change the files that are saved.
        const QString extension = en::Extension(caption);
        m_settings.targetDir = en::WithTrailingSlash(m_settings.targetDir);
        const QString proposed = en::ProposedFileName(m_settings.targetDir, stem, extension);
        const QString chosen = ChooseSaveFile(en::SaveDialogTitle(m_itemCaption, caption),
                                              en::SaveDialogFilter(caption), proposed);
        if (chosen.isEmpty())
            return std::nullopt;
        // The name and its folder are remembered as soon as they are chosen, before anything is
        // written, so the next dialog starts there even if this save fails. Cancelling leaves
        // m_fileName unchanged.
        m_fileName = en::FixExtension(chosen, extension);
        m_settings.targetDir = en::FolderOf(m_fileName);
        return m_fileName;
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("The file to save could not be chosen.\n") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("The file to save could not be chosen."));
    }
    return std::nullopt;
}

bool TExportManager::WriteFile(const QString& path, const QByteArray& bytes, const QString& failure)
{
    // The result is declared outside the inner block so that the busy cursor set there is gone
    // before the error message opens.
    TFileSaveResult result;
    {
        TBusyCursor busy;
        result = SaveFileAtomically(path, bytes);
    }
    if (!result) {
        ShowError(failure + QLatin1Char('\n') + path + QStringLiteral(": ") + result.error);
        return false;
    }
    return true;
}

// ---- Pictures -----------------------------------------------------------------------

QString TExportManager::PictureFailure(TPictureFormat format)
{
    return format == TPictureFormat::Png ? QStringLiteral("There was an error saving the bitmap.")
                                         : QStringLiteral("There was an error saving the metafile.");
}

std::optional<QByteArray> TExportManager::PictureBytes(const IExportSource& source, TPictureFormat format,
                                                       const QString& description, QString& error) const
{
    // error is filled only when no value is returned. A size with a zero or negative side counts
    // as having no picture.
    const QSize size = source.GetPictureSize();
    if (size.isEmpty()) {
        error = QStringLiteral("There is no picture to export.");
        return std::nullopt;
    }
    const QRectF target(QPointF(0, 0), QSizeF(size));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString creator = QStringLiteral("by ") + QCoreApplication::applicationName();
    switch (format) {
    case TPictureFormat::Png: {
        // The pixels of a new QImage are uninitialised and this format has no alpha channel, so
        // without the white fill the parts the source leaves unpainted would show garbage.
        QImage image(size, QImage::Format_RGB888);
        image.fill(Qt::white);
        source.PaintPicture(image, target);
        if (!image.save(&buffer, "PNG")) {
            error = QStringLiteral("The image could not be encoded.");
            return std::nullopt;
        }
        break;
    }
    case TPictureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // With the view box equal to the size, one drawing unit is one picture pixel, so the
        // source paints with the same coordinates as on the PNG.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(creator);
        svg.setDescription(description);
        source.PaintPicture(svg, target);
        break;
    }
    case TPictureFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(creator);
        pdf.setTitle(description);
        // At 96 dots per inch a pixel is 72/96 of a point. A picture of 960 x 720 pixels gets a
        // page of 720 x 540 points, which is again 960 x 720 device units, so the target rectangle
        // covers the page exactly.
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point));
        source.PaintPicture(pdf, target);
        break;
    }
    }
    buffer.close();
    if (bytes.isEmpty()) {
        error = QStringLiteral("Nothing was drawn.");
        return std::nullopt;
    }
    return bytes;
}

bool TExportManager::CopyPicture(const IExportSource& source)
{
    const auto format = static_cast<TPictureFormat>(m_settings.defaultCopyAction);
    QString error;
    // The PNG is made whatever the chosen format, because it goes along with every copy; the
    // drawing is made only for SVG or PDF and only once the PNG has succeeded.
    const auto png = PictureBytes(source, TPictureFormat::Png, Description(source), error);
    std::optional<QByteArray> drawing;
    if (png && format != TPictureFormat::Png)
        drawing = PictureBytes(source, format, Description(source), error);
    QClipboard* clipboard = QApplication::clipboard();
    if (!png || (format != TPictureFormat::Png && !drawing) || !clipboard) {
        ShowError(QStringLiteral("Could not copy the bitmap to the clipboard."));
        return false;
    }
    // Every copy carries the bitmap, so that any program can paste it; a
    // drawing format rides beside it for the programs that take it.
    auto* data = new QMimeData;
    data->setImageData(QImage::fromData(*png, "PNG"));
    data->setData(QStringLiteral("image/png"), *png);
    if (format == TPictureFormat::Svg)
        data->setData(QStringLiteral("image/svg+xml"), *drawing);
    else if (format == TPictureFormat::Pdf)
        data->setData(QStringLiteral("application/pdf"), *drawing);
    // The clipboard takes ownership of the data object, so it must not be deleted or changed
    // afterwards.
    clipboard->setMimeData(data);
    return true;
}

bool TExportManager::SavePicture(const IExportSource& source, TPictureFormat format)
{
    // The file is asked for before anything is painted, so cancelling costs no rendering.
    const std::optional<QString> path = AskForFile(SaveActionOf(format), source.GetExportName());
    if (!path)
        return false;
    QString error;
    std::optional<QByteArray> bytes;
    {
        TBusyCursor busy;
        bytes = PictureBytes(source, format, Description(source), error);
    }
    if (!bytes) {
        ShowError(PictureFailure(format) + QLatin1Char('\n') + error);
        return false;
    }
    return WriteFile(*path, *bytes, PictureFailure(format));
}

bool TExportManager::PrintPicture(const IExportSource& source)
{
    const QSize size = source.GetPictureSize();
    if (size.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QCoreApplication::applicationName() + QLatin1Char(' ') + Description(source));
    // Set before the printer dialog opens, so that it starts from an orientation that suits the
    // picture and the user can still change it. A square picture is printed upright.
    printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!SetUpPrinter || !SetUpPrinter(printer))
        return false;
    // The picture fills the printable area, its proportions kept.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    // The page is measured after the dialog, as paper and resolution may have changed there. The
    // smaller ratio lets the whole picture fit: 800 x 600 on 7000 x 4800 gives min(8.75, 8) = 8,
    // thus 6400 x 4800, placed at the top left.
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    const QRectF target(QPointF(0, 0), QSizeF(size) * scale);
    {
        TBusyCursor busy;
        source.PaintPicture(printer, target);
    }
    // Painting returns no result, so a failed job is recognised only by the printer's state
    // afterwards.
    if (printer.printerState() == QPrinter::Error) {
        ShowError(QStringLiteral("There was an error printing the ") + m_itemCaption + QLatin1Char('.'));
        return false;
    }
    return true;
}

bool TExportManager::MailPicture(const IExportSource& source, TPictureFormat format)
{
    QString error;
    const auto bytes = PictureBytes(source, format, Description(source), error);
    if (!bytes) {
        ShowError(PictureFailure(format) + QLatin1Char('\n') + error);
        return false;
    }
    // The extension is read from the caption of the matching save action, so a mailed picture is
    // named like a saved one.
    return Mail(source.GetAnalysisName(), en::Extension(GetAction(SaveActionOf(format))->text()), *bytes);
}

// ---- Tables -------------------------------------------------------------------------

bool TExportManager::CopyTable(const IExportSource& source)
{
    // Copies are tab-separated whatever formats the save menu offers, the form in which
    // spreadsheets split pasted text into cells. An empty table returns false without a message
    // and leaves the clipboard as it was.
    const TExportTable table = source.GetTable();
    QClipboard* clipboard = QApplication::clipboard();
    if (table.empty() || !clipboard)
        return false;
    clipboard->setText(QString::fromUtf8(WriteExportTable(table, TTableFormat::Tab)));
    return true;
}

bool TExportManager::SaveTable(const IExportSource& source, TTableFormat format)
{
    const TExportTable table = source.GetTable();
    // Checked before the dialog, so the user is not asked to name a file for an empty table.
    if (table.empty())
        return false;
    const TExportAction action = format == TTableFormat::Csv ? TExportAction::SaveCsv : TExportAction::SaveText;
    const std::optional<QString> path = AskForFile(action, source.GetExportName());
    if (!path)
        return false;
    return WriteFile(*path, WriteExportTable(table, format), kTextFailure);
}

bool TExportManager::MailTable(const IExportSource& source, TTableFormat format)
{
    const TExportTable table = source.GetTable();
    if (table.empty())
        return false;
    return Mail(source.GetAnalysisName(), format == TTableFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".txt"),
                WriteExportTable(table, format));
}

// ---- Reports and mail ---------------------------------------------------------------

namespace {
// Overload of the picture version above, picked by the type of the enum; formats other than Html
// and Pdf lead to the ODT action.
TExportAction SaveActionOf(TReportFormat format)
{
    switch (format) {
    case TReportFormat::Html: return TExportAction::SaveHtml;
    case TReportFormat::Pdf: return TExportAction::SaveReportPdf;
    default: return TExportAction::SaveOdt;
    }
}

QString ReportExtension(TReportFormat format)
{
    switch (format) {
    case TReportFormat::Html: return QStringLiteral(".htm");
    case TReportFormat::Pdf: return QStringLiteral(".pdf");
    default: return QStringLiteral(".odt");
    }
}

// A picture of the document as it shows it: from its resources, or from the
// file the report names.
QImage DocumentImage(const QTextDocument& document, const QString& name)
{
    // The document's own resources come first, and a pixmap stored there converts to an image too.
    // If they give nothing, the name is tried as a file URL or a plain path. A null image means
    // that the picture was not found or could not be decoded.
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.canConvert<QImage>()) {
        const QImage image = resource.value<QImage>();
        if (!image.isNull())
            return image;
    }
    const QUrl url(name);
    // Only a regular file: a pipe named by a report would stop the export for good.
    const QString file = url.isLocalFile() ? url.toLocalFile() : name;
    if (file.startsWith(QLatin1Char(':')))
        return QImage(file); // one of the program's own resources
    const std::optional<QByteArray> bytes = ReadRegularFile(file);
    return bytes ? QImage::fromData(*bytes) : QImage();
}
} // namespace

std::optional<QByteArray> TExportManager::ReportBytes(const QTextDocument& document, TReportFormat format) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PDF is paginated on A4 through a clone, and the other branch writes OpenDocument text.
    // Saving as HTML does not come through here, since SaveReport hands it to WriteHtmlReport
    // first.
    if (format == TReportFormat::Pdf) {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Report"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        std::unique_ptr<QTextDocument> copy(document.clone());
        copy->print(&writer);
    } else {
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(&document))
            return std::nullopt;
    }
    buffer.close();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

bool TExportManager::WriteHtmlReport(const QTextDocument& document, const QString& path)
{
    // The pictures go to "<name>_files" beside the page, named "img1.png"..,
    // and the page refers to them there, so the two move together.
    const QFileInfo page(path);
    // completeBaseName drops only the last suffix: "sales.q1.htm" gets the folder
    // "sales.q1_files".
    const QString folderName = page.completeBaseName() + QStringLiteral("_files");
    const QDir folder(page.dir().filePath(folderName));
    // The image names are rewritten in a clone, so the report on the screen keeps its own.
    // Pictures are still looked up in the original document.
    std::unique_ptr<QTextDocument> copy(document.clone());
    QHash<QString, QString> renamed;
    QTextCursor cursor(copy.get());
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QString original = image.name();
            // operator[] adds an empty entry for a new name, and a filled one means that the
            // picture has already been written. For the images a, b, a the files are img1.png and
            // img2.png, and the third refers to img1.png again.
            QString& relative = renamed[original];
            if (relative.isEmpty()) {
                const QImage picture = DocumentImage(document, original);
                if (picture.isNull())
                    continue; // a picture the report cannot show stays as it is
                // The entry just added is already counted, so numbering starts at 1. A picture
                // that could not be loaded has used up a number too: if the first one fails, the
                // next becomes img2.png.
                const QString name = QStringLiteral("img%1.png").arg(renamed.size());
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                if (!QDir().mkpath(folder.path()) || !picture.save(&buffer, "PNG") ||
                    !WriteFile(folder.filePath(name), png, kReportFailure))
                    return false;
                relative = folderName + QLatin1Char('/') + name;
            }
            // Only the name changes in this copy of the format, so a width or height set on the
            // image survives when the format is applied to the fragment.
            image.setName(relative);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
    copy->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Report"));
    // The page is written last, after all its pictures; when one of them fails the method has
    // already returned and no page refers to a missing file.
    return WriteFile(path, copy->toHtml().toUtf8(), kReportFailure);
}

bool TExportManager::SaveReport(const IExportSource& source, TReportFormat format)
{
    const QTextDocument* document = source.GetReportDocument();
    if (!document) {
        ShowError(kNoEditor);
        return false;
    }
    const std::optional<QString> path = AskForFile(SaveActionOf(format), source.GetExportName());
    if (!path)
        return false;
    TBusyCursor busy;
    if (format == TReportFormat::Html)
        return WriteHtmlReport(*document, *path);
    const std::optional<QByteArray> bytes = ReportBytes(*document, format);
    if (!bytes) {
        ShowError(kReportFailure);
        return false;
    }
    return WriteFile(*path, *bytes, kReportFailure);
}

bool TExportManager::MailReport(const IExportSource& source, TReportFormat format)
{
    const QTextDocument* document = source.GetReportDocument();
    if (!document) {
        ShowError(kNoEditor);
        return false;
    }
    const std::optional<QByteArray> bytes = ReportBytes(*document, format);
    if (!bytes) {
        ShowError(kReportFailure);
        return false;
    }
    return Mail(source.GetAnalysisName(), ReportExtension(format), *bytes);
}

bool TExportManager::Mail(const QString& analysisName, const QString& extension, const QByteArray& bytes)
{
    // A true result means only that the attachment was written and the mail program was asked to
    // start. How it ended comes later through MailFinished.
    const QString application = QCoreApplication::applicationName();
    const QString path =
        en::AttachmentPath(m_tempDirectory, en::MailItemName(application, analysisName), extension);
    if (!WriteFile(path, bytes, kTextFailure))
        return false;
    // The mail program reads the attachment after it has returned (its
    // message window stays open), so a mailed file stays in the temporary
    // folder; only a failed mail removes it at once.
    m_attachments.append(path);
    auto* process = new QProcess(this);
    // The lambda is copied into both connections, so the flag is shared through a pointer. It
    // makes sure that the outcome is handled and signalled once, whichever signal comes first.
    auto done = std::make_shared<bool>(false);
    auto finish = [this, process, path, done](bool ok) {
        if (*done)
            return;
        *done = true;
        if (!ok) {
            // The path stays in m_attachments, and the destructor's later attempt to remove it
            // does no harm.
            QFile::remove(path);
            ShowError(kMailFailure);
        }
        // This runs inside a signal of the process itself, so the object may only be deleted
        // later, from the event loop.
        process->deleteLater();
        emit MailFinished(ok);
    };
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError e) {
        // A program that cannot start never emits finished, so that case is handled here. A crash
        // emits finished as well and is reported there as an abnormal exit; other errors do not
        // end the process.
        if (e == QProcess::FailedToStart)
            finish(false);
    });
    connect(process, &QProcess::finished, this, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    // Started after both connections are made, so that an early failure is not missed. The
    // arguments are passed as a list without a shell, so spaces and quotes in the subject or the
    // path need no escaping.
    process->start(m_options.mailProgram, en::MailArguments(en::MailSubject(application, analysisName), path));
    return true;
}

} // namespace qy
