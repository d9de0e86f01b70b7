#pragma once
// The export manager of the windowed program: the actions with which the
// user copies, pastes, selects, prints, saves and mails what the output area
// shows, and the writers behind them. Pictures are painted by the page's
// export source on a PNG image, an SVG drawing, a PDF page or a printer;
// tables are written as comma-separated or tab-separated text. Files are
// saved all or nothing; a failure is shown with its reason and the
// operation answers false. Mails go through the desktop's mail program
// ("xdg-email") with the file attached, started with an argument list.
//
// The actions belong to the manager and are added to the owner window, so
// that their shortcuts work there. The settings (default copy format,
// target folder) are read at construction and written at destruction.
//
// Main thread only.

#include "charts/ExportManagerPort.h"
#include "reports/ExportActions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QPrinter;
class QSettings;
class QTextDocument;
class QWidget;

namespace qy {

struct TExportManagerOptions
{
    // The window whose menus and shortcuts use the actions, and the parent of
    // the dialogs; may be null.
    QWidget* owner = nullptr;
    // The part of the window whose focus the actions' shortcuts follow; null:
    // the whole owner. Keys pressed elsewhere (a tree's Ctrl+A or Ctrl+C)
    // stay with the widget that has the focus.
    QWidget* shortcutScope = nullptr;
    // The per-user settings; null: the application's settings.
    QSettings* settings = nullptr;
    // Where the save dialog starts until a file was saved.
    QString programDirectory;
    // The mail program, started with the subject and the attachment.
    QString mailProgram = QStringLiteral("xdg-email");
};

class TExportManager : public QObject, public IExportManager
{
    Q_OBJECT
public:
    explicit TExportManager(TExportManagerOptions options);
    ~TExportManager() override;
    TExportManager(const TExportManager&) = delete;
    TExportManager& operator=(const TExportManager&) = delete;

    // ---- IExportManagerBase ------------------------------------------------------
    // Stores the folder of mail attachments and creates it when it is missing.
    void SetTempDirectory(const QString& folder) override;
    void SetResultsFormat(int mode, const QString& name) override;

    // ---- IExportManager ----------------------------------------------------------
    void SetExportSource(IExportSource* source) override { m_source = source; }
    IExportSource* GetExportSource() const override { return m_source; }
    int GetDefaultCopyAction() const override { return m_settings.defaultCopyAction; }
    // Also ticks the matching "Copy as..." entry; values out of 0..2 are 0.
    void SetDefaultCopyAction(int action) override;
    bool CopyPicture(const IExportSource& source) override;
    bool SavePicture(const IExportSource& source, TPictureFormat format) override;
    bool PrintPicture(const IExportSource& source) override;
    bool MailPicture(const IExportSource& source, TPictureFormat format) override;
    bool CopyTable(const IExportSource& source) override;
    bool SaveTable(const IExportSource& source, TTableFormat format) override;
    bool MailTable(const IExportSource& source, TTableFormat format) override;
    // The report shown: saved as OpenDocument text, as HTML with its pictures
    // in the folder "<name>_files" beside it, or as PDF (margins 20 mm).
    bool SaveReport(const IExportSource& source, TReportFormat format);
    bool MailReport(const IExportSource& source, TReportFormat format);

    // ---- State ------------------------------------------------------------------------
    // Shows the action set of the export type (TExportType); other values do nothing.
    void SetExportType(int type);
    int GetExportType() const { return m_exportType; }
    // The name of what is exported ("charts"); it appears in three captions
    // and in the save dialog's title.
    void SetItemCaption(const QString& text);
    const QString& GetItemCaption() const { return m_itemCaption; }
    const QString& GetTempDirectory() const { return m_tempDirectory; }
    void SetTargetDir(const QString& folder);
    const QString& GetTargetDir() const { return m_settings.targetDir; }
    // The file chosen last in a save dialog.
    const QString& GetFileName() const { return m_fileName; }

    QAction* GetAction(TExportAction id) const;

    // ---- Dialogs (tests replace them) ----------------------------------------------
    // The save dialog: title, filters, proposed name; the chosen name, empty
    // when cancelled.
    std::function<QString(const QString&, const QString&, const QString&)> ChooseSaveFile;
    std::function<void(const QString&)> ShowError;
    std::function<void(const QString&)> ShowInformation;
    // The printer dialog; false when cancelled.
    std::function<bool(QPrinter&)> SetUpPrinter;

signals:
    // The mail program ended (or could not start); false when it failed.
    void MailFinished(bool ok);

private:
    void CreateActions();
    void Trigger(TExportAction id);
    std::optional<QString> AskForFile(TExportAction id, const QString& stem);
    bool WriteFile(const QString& path, const QByteArray& bytes, const QString& failure);
    std::optional<QByteArray> PictureBytes(const IExportSource& source, TPictureFormat format,
                                           const QString& description, QString& error) const;
    std::optional<QByteArray> ReportBytes(const QTextDocument& document, TReportFormat format) const;
    bool WriteHtmlReport(const QTextDocument& document, const QString& path);
    bool Mail(const QString& analysisName, const QString& extension, const QByteArray& bytes);
    static QString PictureFailure(TPictureFormat format);

    TExportManagerOptions m_options;
    std::unique_ptr<QSettings> m_ownSettings;
    QSettings* m_settingsStore = nullptr;
    TExportSettings m_settings;
    QString m_tempDirectory;
    QString m_fileName;
    QString m_itemCaption;
    int m_exportType = -1; // none chosen yet: every action shown and on
    IExportSource* m_source = nullptr;
    std::vector<QAction*> m_actions; // one per TExportAction, children of this object
    std::vector<std::unique_ptr<QMenu>> m_menus;
    // Mailed attachments: the mail program may read them at any time, so
    // they stay until the program (this manager) ends.
    QStringList m_attachments;
    QActionGroup* m_copyFormats = nullptr;
};

} // namespace qy
