// Opening, saving and closing projects, opening files by their name, and the
// settings file of the program manager.

#include "ProgramManager.h"

#include "core/CaptionTreeObjects.h"
#include "core/ErrorReport.h"
#include "core/IniFile.h"
#include "core/ProgramLocations.h"
#include "core/RegularFile.h"

#include <QDir>
#include "core/Tools.h"
#include "data/FileManager.h"
#include "engine/SimulationEngine.h"
#include "project/MapTreeObject.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoadStatus.h"
#include "project/QuillabyProject.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

namespace qy {

namespace {
// The project's map: false when it already was that file.
bool GiveMapFileName(TQuillabyProject& project, const QString& fileName)
{
    TMapTreeObject* node = project.GetMapNode();
    if (!node || node->GetFileName() == fileName.trimmed())
        return false;
    node->SetFileName(fileName.trimmed());
    return true;
}
} // namespace

namespace {

const QString kUnit = QStringLiteral("ProgramManager");
const QString kClass = QStringLiteral("TProgramManager");
const QString kProjectExtension = QStringLiteral(".qyk");
const QString kSectionProgramManager = QStringLiteral("ProgramManager");
const QString kSectionVerification = QStringLiteral("Verification");

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// A flag of the settings file: false only for "0"; the default when the key is missing.
bool ReadFlag(const TIniFile& ini, const QString& section, const QString& key, bool defaultValue)
{
    const std::optional<QString> text = ini.Value(section, key);
    if (!text)
        return defaultValue;
    return text->trimmed() != QStringLiteral("0");
}

// Clears the pointer to the load status when the load ends, however it ends.
struct TLoadStatusScope
{
    TProjectLoadStatus*& slot;
    IProjectPrompt& prompt;
    ~TLoadStatusScope()
    {
        if (slot)
            prompt.ShowLoadStatus(nullptr);
        slot = nullptr;
    }
};

} // namespace

QString TProgramManager::Expand(const QString& path) const
{
    return NativeFilePath(GetAbsoluteFilePath(m_programDirectory, m_pathMacro, path));
}

QString TProgramManager::GetProjectCaption(const TQuillabyProject& project) const
{
    const QString path = Expand(project.GetFileName());
    if (!FileExists(path))
        return UnsavedProjectCaption(project);
    // The asterisk follows the project's name, as in other desktop programs.
    return GetTitle() + QStringLiteral(" : <") + path +
           (project.HasUnsavedChanges() ? QStringLiteral("*>") : QStringLiteral(">"));
}

QString TProgramManager::UnsavedProjectCaption(const TQuillabyProject& project) const
{
    // A project without a file goes by the name the user gave it.
    const TTextTreeObject* nameNode = project.GetNameNode();
    const QString name = nameNode ? nameNode->GetText().trimmed() : QString();
    return GetTitle() + QStringLiteral(" : < ") + (name.isEmpty() ? QStringLiteral("NewProject1") : name) +
           QStringLiteral(" - File has not been saved.>");
}

void TProgramManager::RefreshCaption()
{
    if (m_mainWindow && m_currentProject && m_currentProject == m_normalProject.get())
        m_mainWindow->SetCaption(GetProjectCaption(*m_currentProject));
}

void TProgramManager::NoteProjectEdited()
{
    if (!m_currentProject)
        return;
    m_currentProject->SetUnsavedChanges(true);
    // No longer as it was saved: closing offers to save it again.
    if (m_savedUnchanged == m_currentProject)
        m_savedUnchanged = nullptr;
    RefreshCaption();
}

void TProgramManager::CloseLoadStatus()
{
    if (m_loadStatus)
        GetPrompt().ShowLoadStatus(nullptr);
    m_loadStatus = nullptr;
}

// ---- Opening ------------------------------------------------------------------------------------

bool TProgramManager::LoadFromFile(const QString& path, bool showStatus)
{
    TProjectLoadStatus status;
    // The folders read show as the program's calculation progress, with or without the status window.
    status.OnReadProgress = [this](int percent) { SetCalculationProgress(percent); };
    TLoadStatusScope scope{m_loadStatus, GetPrompt()};
    try {
        const QString expanded = Expand(path);
        if (!FileExists(expanded)) {
            // A pipe or a folder is there, but is no file to read.
            GetPrompt().ShowError(QFileInfo::exists(expanded) ? RegularFileProblem(expanded)
                                                              : expanded + QStringLiteral(" was not found."));
            return false;
        }
        // The file is read and known to be a project before anything else
        // changes: a file that is not one leaves the open project, the
        // caption and the status bar as they were.
        pugi::xml_document document;
        const QString problem = ReadProjectDocument(expanded, document);
        if (!problem.isEmpty()) {
            ReportErrorThrough(this, QStringLiteral("CustomProjectTreeObject"),
                               QStringLiteral("TCustomProjectTreeObject"), QStringLiteral("LoadFromFile"), problem);
            return false;
        }
        const bool verification =
            !m_verificationProjectFile.isEmpty() && expanded == Expand(m_verificationProjectFile);
        if (verification) {
            InitialiseVerificationProject();
        } else {
            m_loading = true;
            SetCalculationProgress(-1);
            InitialiseNormalProject();
            if (showStatus) {
                status.SetSubtitleText(GetRelativeFilePath(m_programDirectory, m_pathMacro, path));
                m_loadStatus = &status;
                GetPrompt().ShowLoadStatus(&status);
            }
        }
        if (!m_currentProject) {
            m_loading = false;
            return false;
        }
        if (!m_currentProject->GetProjectFile().LoadFromDocument(&status, expanded, document, true)) {
            // The reader has said why; the project read in part is not opened in its name.
            m_loading = false;
            CloseLoadStatus();
            return false;
        }
        // What the reading did to the project is not an edit of the user's.
        m_currentProject->SetUnsavedChanges(false);
        const QString missing = m_currentProject->GetProjectFile().GetMissingFilesMessage();

        if (IsVerificationProjectCurrent()) {
            if (m_mainWindow)
                m_mainWindow->SetVerificationProjectName(QStringLiteral("Verification Project : <") +
                                                         expanded + QStringLiteral(">"));
            CloseLoadStatus();
        } else {
            if (m_currentProject == m_normalProject.get() && m_fileHistory)
                m_fileHistory->Add(expanded);
            if (m_loadStatus)
                m_loadStatus->SetStep(18);
            if (m_fileHistory)
                m_fileHistory->Save();
            m_currentProject->LoadLogoFromNode();
            if (m_mainWindow) {
                if (m_loadStatus)
                    m_loadStatus->SetStep(19);
                m_mainWindow->ShowProjectWorkspace();
                CloseLoadStatus();
                UpdateOutput();
                // The page shown lists what the update found (the active
                // simulations, their counts and outputs).
                UpdateInputParameterForm();
                RefreshCaption();
            }
        }
        m_loading = false;
        CloseLoadStatus();
        // Named once, over the opened project, when the load window has gone.
        if (!missing.isEmpty())
            GetPrompt().ShowError(missing);
        return true;
    } catch (...) {
        CloseLoadStatus();
        ReportError(QStringLiteral("LoadFromFile"));
        m_loading = false;
        return false;
    }
}

void TProgramManager::InitialiseNormalProject()
{
    try {
        if (m_normalProject)
            RemoveNormalProject();
        m_normalProject = std::make_unique<TQuillabyProject>(this);
        m_currentProject = m_normalProject.get();
        // A project opened is asked about afresh before a large run.
        m_largeRunAsked = -1;
    } catch (...) {
        ReportError(QStringLiteral("InitialiseNormalProject"));
    }
}

void TProgramManager::InitialiseVerificationProject()
{
    try {
        if (m_verificationProject)
            RemoveVerificationProject();
        m_verificationProject = std::make_unique<TQuillabyProject>(this);
        m_currentProject = m_verificationProject.get();
    } catch (...) {
        ReportError(QStringLiteral("InitialiseVerificationProject"));
    }
}

void TProgramManager::OpenFile(const QString& path)
{
    try {
        const QString lower = path.toLower();
        if (path.contains(kProjectExtension)) {
            const bool verification =
                !m_verificationProjectFile.isEmpty() && Expand(path) == Expand(m_verificationProjectFile);
            if (!verification && !OfferToSave(m_currentProject, false))
                return;
            LoadFromFile(path, true);
        } else if (lower.contains(QStringLiteral(".p51")) || lower.contains(QStringLiteral(".dat"))) {
            // The named station is added to the project's climate data.
            if (m_currentProject) {
                m_currentProject->FindOrAddClimateTemplate(path);
                UpdateOutput();
            }
        } else if (path.contains(QStringLiteral(".xslt"))) {
            if (m_reportManager)
                m_reportManager->AddNewReportTemplate(path);
        } else if (lower.endsWith(QStringLiteral(".geojson"))) {
            // The project's map: its analyses offer the map view on it.
            if (m_currentProject && GiveMapFileName(*m_currentProject, path)) {
                m_currentProject->SetUnsavedChanges(true);
                if (m_mainWindow)
                    m_mainWindow->ProjectMapChanged();
                RefreshCaption();
            }
        } else if (path.contains(QStringLiteral(".tee"))) {
            // Map files are not opened.
        } else if (path.contains(QStringLiteral(".bmp"))) {
            if (m_currentProject)
                m_currentProject->LoadLogo(path);
        } else {
            GetPrompt().ShowInformation(
                QStringLiteral("Sorry!! ...not quite sure what type of file you are trying to load...\n"
                               "Maybe you should use file explore to rename the file...  that is\n"
                               "if you are really desparate to load it in."));
        }
    } catch (...) {
        ReportError(QStringLiteral("OpenFile"));
    }
}

bool TProgramManager::Print()
{
    try {
        IOutputManager* current = m_currentOutputManager;
        if (!current)
            return false;
        if (current == m_reportManager.get()) {
            m_reportManager->PrintReport();
            return false;
        }
        if (current == m_sensitivityManager.get() && m_sensitivityManager->IsReportShown()) {
            m_sensitivityManager->PrintReport();
            return false;
        }
        if (current->GetCurrentViewOutputType() == 1) {
            // The table with its column headings, after the printer set-up.
            const std::optional<TTablePrintout> table = current->GetCurrentViewTable();
            if (!table)
                return false;
            GetPrompt().PrintDocument(table->title.isEmpty() ? QStringLiteral("Quillaby table")
                                                             : table->title,
                                      TablePrintoutHtml(*table));
            return true;
        }
        GetPrompt().ShowInformation(QStringLiteral("Temporarily Disabled."));
    } catch (...) {
        ReportError(QStringLiteral("Print"));
    }
    return false;
}

bool TProgramManager::OfferToSave(TQuillabyProject* project, bool normalSlot)
{
    // Nothing to offer, or the project is as it was saved a moment ago.
    if (!project || m_savedUnchanged == project)
        return true;
    const std::optional<bool> answer = GetPrompt().AskYesNoCancel(
        QStringLiteral("Do you wish to save the current project before continuing?"));
    if (!answer)
        return false;
    if (!*answer)
        return OfferToSaveTemplates(project);
    // A save that did not happen (a full disk, a read-only folder, no name
    // given) keeps the project and its edits open.
    return normalSlot ? SaveNormalProject() : SaveProject();
}

bool TProgramManager::OfferToSaveTemplates(TQuillabyProject* project)
{
    // A template is a file of its own that other projects share: its edits
    // are not dropped with the project's.
    return !project || project->GetTemplateLibrary().SaveModifiedTemplates();
}

void TProgramManager::RemoveTemplates(int category)
{
    try {
        static const TProjectFolder folders[] = {
            TProjectFolder::ClimateData,        TProjectFolder::ImportedData,
            TProjectFolder::SoilTemplates,      TProjectFolder::CropTemplates,
            TProjectFolder::TillageTemplates,   TProjectFolder::IrrigationTemplates,
            TProjectFolder::PesticideTemplates, TProjectFolder::PhosphorusTemplates,
            TProjectFolder::NitratesTemplates,  TProjectFolder::ModelOptions,
            TProjectFolder::RingTankTemplates,  TProjectFolder::ClimateChangeScenario,
            TProjectFolder::Simulations,        TProjectFolder::SensitivityAnalyses,
            TProjectFolder::BatchConfigurations};
        if (!m_currentProject || category < 0 || category >= static_cast<int>(std::size(folders)))
            return;
        TDataContainerTreeObject* folder = m_currentProject->GetFolder(folders[category]);
        if (!folder)
            return;
        const std::vector<TCustomTreeObject*> chosen = GetPrompt().ChooseEntriesToRemove(folder);
        if (chosen.empty())
            return;
        // The project unlinks templates from the simulations, then re-runs.
        m_currentProject->GetTemplateLibrary().RemoveTemplates(folder, chosen);
    } catch (...) {
        ReportError(QStringLiteral("RemoveTemplates"));
    }
}

void TProgramManager::ReloadLastProject()
{
    LoadFromFile(m_lastProject, true);
}

void TProgramManager::SetLastProject(const QString& path)
{
    m_lastProject = path;
    if (m_mainWindow) {
        const bool exists = FileExists(Expand(path));
        m_mainWindow->SetReloadLastProject(exists, exists ? QStringLiteral("&Reload Last Project: ") +
                                                                QFileInfo(path).fileName()
                                                          : QString());
    }
}

void TProgramManager::SetDefaultTextEditor(const QString& path)
{
    try {
        m_textEditor = path;
        // The file manager opens data files in it.
        if (m_fileManager)
            m_fileManager->SetTextEditor(path);
    } catch (...) {
        ReportError(QStringLiteral("SetDefaultTextEditor"));
    }
}

// ---- New projects and their settings -------------------------------------------------------------

namespace {
TProjectDetails DetailsOf(const TQuillabyProject& project)
{
    TProjectDetails details;
    if (TTextTreeObject* node = project.GetNameNode())
        details.name = node->GetText();
    if (TTextTreeObject* node = project.GetCompanyNameNode())
        details.company = node->GetText();
    if (TTextTreeObject* node = project.GetContactDetailsNode())
        details.website = node->GetText();
    if (TMapTreeObject* node = project.GetMapNode())
        details.mapFileName = node->GetFileName();
    return details;
}

void GiveDetails(TQuillabyProject& project, const TProjectDetails& details)
{
    if (TTextTreeObject* node = project.GetNameNode())
        node->SetText(details.name);
    if (TTextTreeObject* node = project.GetCompanyNameNode())
        node->SetText(details.company);
    if (TTextTreeObject* node = project.GetContactDetailsNode())
        node->SetText(details.website);
}

} // namespace

void TProgramManager::CreateNewProject(bool verification)
{
    try {
        if (!m_mainWindow)
            return;
        // The open project is replaced: it may be saved first, as when another
        // is opened, and before the user spends time on the new one's form.
        if (!verification && !OfferToSave(m_normalProject.get(), true))
            return;
        const std::optional<TProjectDetails> details =
            m_mainWindow->AskProjectDetails(NewProjectRequest(verification));
        if (!details || !m_mainWindow)
            return;
        if (verification)
            InitialiseVerificationProject();
        else
            InitialiseNormalProject();
        if (!m_currentProject)
            return;
        // Who is using the program is not known here: the project's defaults stand.
        m_currentProject->SetCreationDetails(std::nullopt);
        GiveDetails(*m_currentProject, *details);
        m_mainWindow->SetCaption(UnsavedProjectCaption(*m_currentProject));
        m_mainWindow->ShowProjectWorkspace();
        UpdateInputParameterForm();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("CreateNewProject"));
    }
}

void TProgramManager::EditProjectSettings()
{
    try {
        if (!m_currentProject || !m_mainWindow)
            return;
        const std::optional<TProjectDetails> details =
            m_mainWindow->AskProjectDetails(ProjectSettingsRequest(
                DetailsOf(*m_currentProject), QFileInfo(m_currentProject->GetFileName()).absolutePath()));
        if (!details || !m_currentProject)
            return;
        GiveDetails(*m_currentProject, *details);
        if (GiveMapFileName(*m_currentProject, details->mapFileName) && m_mainWindow)
            m_mainWindow->ProjectMapChanged();
        m_currentProject->SetUnsavedChanges(true);
        RefreshCaption();
        UpdateInputParameterForm();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("EditProjectSettings"));
    }
}

// ---- Saving ---------------------------------------------------------------------------------------

bool TProgramManager::SaveSlot(TQuillabyProject* project, const QString& function, bool addToHistory)
{
    try {
        if (!project)
            return false;
        const QString path = Expand(project->GetFileName());
        if (FileExists(path)) {
            // The notice and the recent files only follow a save that succeeded.
            if (!project->SaveToFile())
                return false;
            m_savedUnchanged = project;
            RefreshCaption();
            GetPrompt().ShowSaveNotification();
            if (addToHistory && m_fileHistory)
                m_fileHistory->Add(path);
            return true;
        }
        // A new project, or its file was deleted meanwhile.
        TQuillabyProject* previous = m_currentProject;
        m_currentProject = project;
        const bool saved = SaveProjectAs();
        m_currentProject = previous;
        return saved;
    } catch (...) {
        ReportError(function);
        return false;
    }
}

bool TProgramManager::SaveProject()
{
    return SaveSlot(m_currentProject, QStringLiteral("SaveProject"), true);
}

bool TProgramManager::SaveNormalProject()
{
    return SaveSlot(m_normalProject.get(), QStringLiteral("SaveNormalProject"), true);
}

bool TProgramManager::SaveVerificationProject()
{
    return SaveSlot(m_verificationProject.get(), QStringLiteral("SaveProject"), false);
}

bool TProgramManager::SaveProjectAs()
{
    try {
        if (!m_currentProject)
            return false;
        QString name = GetPrompt().ChooseProjectSaveName(m_programDirectory);
        if (name.isEmpty())
            return false;
        if (!name.contains(kProjectExtension))
            name += kProjectExtension;
        if (FileExists(name) && !GetPrompt().ConfirmOverwriteProject(name))
            return false;
        const QString previousName = m_currentProject->GetFileName();
        m_currentProject->SetFileName(GetRelativeFilePath(m_programDirectory, m_pathMacro, name));
        if (!m_currentProject->SaveToFile()) {
            // Nothing was written: the project keeps the file it had.
            m_currentProject->SetFileName(previousName);
            return false;
        }
        // Under its new name the project heads the recent files at once, as
        // an opened one does, and stays there when the program closes.
        if (m_fileHistory) {
            m_fileHistory->Add(name);
            m_fileHistory->Save();
        }
        m_savedUnchanged = m_currentProject;
        RefreshCaption();
        GetPrompt().ShowSaveNotification();
        return true;
    } catch (...) {
        ReportError(QStringLiteral("SaveProjectAs"));
        return false;
    }
}

// ---- Closing --------------------------------------------------------------------------------------

void TProgramManager::RemoveProject(std::unique_ptr<TQuillabyProject>& slot, bool withProgress,
                                    const QString& function)
{
    try {
        if (!slot)
            return;
        if (m_savedUnchanged == slot.get())
            m_savedUnchanged = nullptr;
        // The engine lets go of the project before it is deleted; it rests
        // when ReleaseSimulation returns.
        if (m_mainEngine)
            m_mainEngine->ReleaseSimulation();
        // Out of its slot while it closes; it goes at the end of this block.
        const std::unique_ptr<TQuillabyProject> project = std::move(slot);
        if (m_currentProject == project.get())
            m_currentProject = nullptr;
        // The batch window shows rows of the project's simulations: it lets go first.
        if (m_batchManager)
            m_batchManager->SetCurrentBatchProcess(nullptr);
        // So do the report and the outputs page, which may hold its nodes.
        ClearOutputSelections();
        if (withProgress) {
            // Every entry of every folder is one step of the box.
            int entries = 0;
            for (TCustomTreeObject* child : project->GetChildList())
                if (auto* folder = dynamic_cast<TDataContainerTreeObject*>(child))
                    entries += folder->GetChildCount();
            const std::unique_ptr<IProgressSteps> progress =
                GetPrompt().ShowProgress(QStringLiteral("Closing Project - Please wait..."), entries);
            project->CloseProject(progress.get());
        }
    } catch (...) {
        ReportError(function);
    }
}

void TProgramManager::RemoveNormalProject()
{
    RemoveProject(m_normalProject, true, QStringLiteral("RemoveNormalProject"));
}

void TProgramManager::RemoveVerificationProject()
{
    RemoveProject(m_verificationProject, false, QStringLiteral("RemoveVerificationProject"));
}

void TProgramManager::SetNormalProject(std::unique_ptr<TQuillabyProject> project)
{
    RemoveProject(m_normalProject, false, QStringLiteral("SetNormalProject"));
    m_normalProject = std::move(project);
}

void TProgramManager::SetVerificationProject(std::unique_ptr<TQuillabyProject> project)
{
    RemoveProject(m_verificationProject, false, QStringLiteral("SetVerificationProject"));
    m_verificationProject = std::move(project);
}

// ---- Settings file ------------------------------------------------------------------------------

QString TProgramManager::GetIniFileName() const
{
    return QDir(m_settingsDirectory).filePath(kSettingsFileName);
}

void TProgramManager::ReadSettingsFromIniFile()
{
    try {
        TIniFile ini;
        // A missing file reads as empty; an unreadable one is reported and never written over.
        const bool readable = LoadSettingsFile(ini, m_programDirectory, m_settingsDirectory);
        if (!readable)
            ReportErrorThrough(this, kUnit, kClass, QStringLiteral("ReadSettingsFromIniFile"), ini.LastError());
        SetDefaultTextEditor(ini.ReadString(kSectionProgramManager, QStringLiteral("DefaultTextEditor")));
        SetLastProject(Expand(ini.ReadString(kSectionProgramManager, QStringLiteral("LastProject"))));
        const bool autoload = !m_mainWindow || m_mainWindow->IsAutoloadLastProjectChosen();
        m_verificationProjectFile = Expand(ini.ReadString(
            kSectionVerification, QStringLiteral("ProjectFileName"), m_verificationProjectFile));
        const bool lastExists = FileExists(m_lastProject);
        if (lastExists && autoload) {
            LoadFromFile(m_lastProject, true);
        } else {
            if (m_mainWindow)
                m_mainWindow->ShowStartPanel();
            if (!lastExists && readable) {
                // A last project whose file is gone is forgotten.
                ini.WriteString(kSectionProgramManager, QStringLiteral("LastProject"), QString());
                if (!SaveSettingsFile(ini, GetSettingsWriteDirectory()))
                    ReportErrorThrough(this, kUnit, kClass, QStringLiteral("ReadSettingsFromIniFile"),
                                       ini.LastError());
            }
        }
        SetUseWhiteOutputBackground(ReadFlag(ini, kSectionProgramManager,
                                             QStringLiteral("UseWhiteOutputBackground"),
                                             m_whiteOutputBackground));
        // The window shows it as the tick of "Verify At Startup".
        m_validateAtStartup = ReadFlag(ini, kSectionProgramManager, QStringLiteral("ValdateAtStartup"), false);
    } catch (...) {
        ReportError(QStringLiteral("ReadSettingsFromIniFile"));
    }
}

void TProgramManager::WriteSettingsToIniFile()
{
    try {
        if (!m_currentProject)
            return;
        TIniFile ini;
        if (!LoadSettingsFile(ini, m_programDirectory, m_settingsDirectory)) {
            // The settings file is unreadable (or not a file): a plain message.
            GetErrorReporter().Message(QStringLiteral("The settings file \"%1\" could not be read: %2")
                                           .arg(ini.FileName(), ini.LastError()));
            return;
        }
        ini.WriteString(
            kSectionProgramManager, QStringLiteral("LastProject"),
            GetRelativeFilePath(m_programDirectory, m_pathMacro, m_currentProject->GetFileName()));
        m_verificationProjectFile =
            GetRelativeFilePath(m_programDirectory, m_pathMacro, m_verificationProjectFile);
        ini.WriteString(kSectionVerification, QStringLiteral("ProjectFileName"), m_verificationProjectFile);
        if (!m_textEditor.trimmed().isEmpty())
            ini.WriteString(kSectionProgramManager, QStringLiteral("DefaultTextEditor"), m_textEditor);
        ini.WriteBool(kSectionProgramManager, QStringLiteral("UseWhiteOutputBackground"),
                      m_whiteOutputBackground);
        if (!SaveSettingsFile(ini, GetSettingsWriteDirectory()))
            GetErrorReporter().Message(
                QStringLiteral("The settings file \"%1\" could not be written: %2") // a full disk
                    .arg(ini.FileName(), ini.LastError()));
    } catch (...) {
        ReportError(QStringLiteral("WriteSettingsToIniFile"));
    }
}

void TProgramManager::SetUseWhiteOutputBackground(bool on)
{
    // The analyses draw their backgrounds from this option when they are shown.
    m_whiteOutputBackground = on;
}

void TProgramManager::ChangeValidateAtStartup()
{
    try {
        if (!m_mainWindow)
            return;
        const bool on = m_mainWindow->ToggleValidateAtStartup();
        m_validateAtStartup = on;
        TIniFile ini;
        if (!LoadSettingsFile(ini, m_programDirectory, m_settingsDirectory)) {
            ReportErrorThrough(this, kUnit, kClass, QStringLiteral("ChangeValidateAtStartup"), ini.LastError());
            return;
        }
        ini.WriteBool(kSectionProgramManager, QStringLiteral("ValdateAtStartup"), on);
        if (!SaveSettingsFile(ini, GetSettingsWriteDirectory()))
            ReportErrorThrough(this, kUnit, kClass, QStringLiteral("ChangeValidateAtStartup"), ini.LastError());
    } catch (...) {
        ReportError(QStringLiteral("ChangeValidateAtStartup"));
    }
}

} // namespace qy
