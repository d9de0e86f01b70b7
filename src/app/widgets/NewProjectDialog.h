#pragma once
// T_NewProjectDialog: the modal dialog that asks for a project's name, the
// company's name and the web-site address, for a new project (normal or
// verification look) and for the settings of the current one, which also
// name the project's map file ("Map Filename", typed or chosen with "..."). It only
// collects the texts: load() fills the boxes from a request, Details()
// reads them back, and the caller stores them once the dialog was accepted.
//
// Borderless and framed in the program's blue; Enter presses the create
// button, Escape means Cancel. The create button stays disabled while the
// project name is blank.

#include "project/ProjectDetails.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qy {

class T_NewProjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit T_NewProjectDialog(const QString& programDirectory, QWidget* parent = nullptr);

    // The verification look (title "Setup Validation Project", yellow) or
    // the normal one ("Project Setup", white).
    void SetValidationMode(bool on);
    bool GetValidationMode() const { return m_validation; }
    // The request's look, button text and texts.
    void Load(const TProjectDetailsRequest& request);
    TProjectDetails Details() const;
    // True unless the dialog was left through Cancel (or Escape).
    bool GetAccepted() const { return m_accepted; }

    // Opens a help topic (the main window's help file); set by the owner.
    std::function<void(int)> ShowHelp;

    QLabel* GetTitleLabel() const { return m_title; }
    QLineEdit* GetProjectNameEdit() const { return m_projectName; }
    QLineEdit* GetCompanyNameEdit() const { return m_companyName; }
    QLineEdit* GetWebsiteEdit() const { return m_website; }
    QPushButton* GetCreateButton() const { return m_create; }
    QPushButton* GetCancelButton() const { return m_cancel; }
    QPushButton* GetHelpButton() const { return m_help; }
    QLineEdit* GetMapFileEdit() const { return m_mapFile; }
    QPushButton* GetMapBrowseButton() const { return m_mapBrowse; }
    // The file dialog of the browse button; replaced by tests.
    std::function<QString(const QString& folder, const QString& filter)> ChooseMapFile;

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateCreateButton();

    QString m_programDirectory;
    bool m_accepted = true;
    bool m_validation = false;
    QLabel* m_title = nullptr;
    QFrame* m_band = nullptr;
    QLineEdit* m_projectName = nullptr;
    QLineEdit* m_companyName = nullptr;
    QLineEdit* m_website = nullptr;
    QWidget* m_mapRow = nullptr;
    class QLabel* m_mapLabel = nullptr;
    QLineEdit* m_mapFile = nullptr;
    QPushButton* m_mapBrowse = nullptr;
    QString m_projectFolder;
    QPushButton* m_create = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
};

} // namespace qy
