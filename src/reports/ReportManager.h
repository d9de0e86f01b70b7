#pragma once
// TReportManager: the output manager of the report page. It builds one XML
// document, "QuillabyReport", from the current project and the outputs of
// its active simulations, and turns it into HTML through the selected style
// sheet for the report window.
//
// The file name of the selected style sheet chooses the document:
//   - containing "parameters" (any letter case): the dynamic help report, on
//     the selected tree items (simulations, templates or parameters with the
//     engine code that uses them);
//   - otherwise the current report; with "verification report.xslt" in its
//     name, the verification comparison form (each output series' total
//     beside those of up to five reference files).
//
// The style sheets are listed in the settings file "Quillaby.ini" beside the
// program (section "Reports", keys "StyleSheet1".. in order); the list is
// read at construction, dropping files that no longer exist, and written
// back by WriteToIniFile (the program manager's, at shut-down); the
// destructor writes it only when it changed since it was last written, so
// the file is written (or a failure reported) once at exit. Each entry is one tab of the report window; while
// the verification project is current the window shows the verification
// report as an extra first tab, so tab k shows list entry k - 1.
//
// Every operation reports its own failures (unit "ReportManager", class
// "TReportManager", the operation's name) and returns its neutral result;
// what was added to the document before a failure stays. Main thread only.

#include "project/ProjectInterfaces.h"
#include "reports/ReportView.h"
#include "reports/XMLTransformer.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace qy {

class TCustomTreeObject;
class TCustomContainerTreeObject;
class TCustomDataTemplate;
class TCustomToolbox;
class TProgramManager;
class TQuillabyProject;
class TSimulationObject;
class TVeldranOutputObject;

class TReportManager : public IReportManager
{
public:
    // `folder` is the program directory (the settings file is there);
    // `programManager` is the one whose projects are reported: the program
    // manager's own factory gives it, and no report is made without one.
    explicit TReportManager(const QString& folder, TProgramManager* programManager = nullptr);
    ~TReportManager() override;
    TReportManager(const TReportManager&) = delete;
    TReportManager& operator=(const TReportManager&) = delete;

    void SetProgramManager(TProgramManager* programManager) { m_programManager = programManager; }
    void SetView(IReportView* view) { m_view = view; }
    IReportView* GetView() const { return m_view; }
    void SetImages(IReportImages* images) { m_images = images; }

    QString GetCaption() const override { return QStringLiteral("Report Manager"); }
    QString GetHint() const;
    // The current project's name followed by "_Report".
    QString GetExportFileName() const;
    int GetProjectPage() const override { return m_projectPage; }
    void SetProjectPage(int page) override { m_projectPage = page; }
    void RefreshView() override { UpdateOutput(); }
    void PrintReport() override;

    TXMLTransformer* GetXMLTransformer() { return &m_transformer; }
    const QStringList& GetStyleSheets() const { return m_styleSheets; }
    // The style sheets of the window's tabs: the list, after the
    // verification report while the verification project is current.
    QStringList GetTabStyleSheets() const;
    // The selection of the dynamic help report (items of a main-window tree).
    void SetSelection(const std::vector<TCustomTreeObject*>& items) override { m_selection = items; }
    const std::vector<TCustomTreeObject*>& GetSelection() const { return m_selection; }

    // ---- Building and showing --------------------------------------------------------
    // Rebuilds the document the current style sheet chooses and shows it;
    // nothing while the style-sheet list is empty. While the view is hidden
    // behind another page, the report is only marked out of date.
    void UpdateOutput();
    // The view shows again: a report marked out of date is rebuilt.
    void ViewShown();
    bool IsViewOutdated() const { return m_viewOutdated; }
    // Transforms the document into the report window: a style sheet whose
    // file is missing empties the window; a failed transformation, or one
    // that gives rich text (RTF) instead of HTML, is reported and the window
    // keeps what it showed.
    void UpdateReportForm();
    // Shows what a transformation of UpdateReportForm gave (the view calls
    // it when the transformation ran elsewhere): the HTML, or rich text as
    // plain text, or the failure reported with the window left as it was.
    void ShowTransformOutcome(const TTransformOutcome& outcome);
    // Sets the style sheet, builds the document it chooses and writes its
    // transformation to the file; false (reported) on failure.
    bool WriteReport(const QString& styleSheet, const QString& outputFile);

    void GenerateCurrentReport();
    void AddStandardProjectInformation(pugi::xml_node root);
    void AddSimulationInformation(pugi::xml_node root);

    // ---- Writing tree objects ----------------------------------------------------------
    pugi::xml_node WriteNode(pugi::xml_node parent, TCustomTreeObject* object);
    void WriteChildren(pugi::xml_node parent, TCustomContainerTreeObject* container);
    pugi::xml_node CreateElement(pugi::xml_node parent, const QString& name);
    pugi::xml_node CreateElement(pugi::xml_node parent, const QString& name, const QString& text);
    // An element whose "href" is the reference's full path.
    pugi::xml_node CreateImageElement(pugi::xml_node parent, const QString& name, const QString& reference);
    void AddAttribute(pugi::xml_node element, const QString& name, const QString& value);

    // ---- Dynamic help ------------------------------------------------------------------
    void GenerateDynamicHelpReport();
    // Selects the first listed style sheet with "parameters" in its name
    // that exists and has a tab; false when there is none.
    bool SwitchToParametersReport() override;
    bool ShowsParametersReport() const override;
    bool SelectedParametersContainsTemplates() const;
    void CreateSimulationsReport(pugi::xml_node root);
    void CreateTemplatesReport(pugi::xml_node root);
    void CreateSelectedParametersReport(pugi::xml_node root);
    void CreateDataTemplateElement(pugi::xml_node parent, TCustomDataTemplate* dataTemplate);
    void CreateParameterElement1(pugi::xml_node parent, TCustomTreeObject* object);
    static QString GetLowerLimitsText(const TCustomToolbox* descriptor);
    static QString GetUpperLimitsText(const TCustomToolbox* descriptor);
    static QString GetUnitsText(const TCustomToolbox* descriptor);
    // One "br" line of a code snippet: "p" texts, the first occurrence of each
    // code name in "b", and a "//" comment to the end of the line in "comment".
    void AppendEmphasisedLine(pugi::xml_node br, const QString& line, const QStringList& codeNames);

    // ---- Verification comparison -------------------------------------------------------
    void AddVerificationInformation(pugi::xml_node root);
    void CreateVerificationComparisonTitles(pugi::xml_node simulationElement, TSimulationObject* simulation);
    void CreateVerificationComparisonResults(pugi::xml_node simulationElement, TSimulationObject* simulation,
                                             TVeldranOutputObject* output);
    // "v4.2_Title (date).ext" gives "v4.2"; "unknown" when the name does not
    // start with "v" and a digit or holds no "_".
    static QString ExtractVersionNumberFromFileName(const QString& path);
    // The text between the brackets of the file name; "unknown" without them.
    static QString ExtractAppDateFromFileName(const QString& path);

    // ---- Style-sheet list --------------------------------------------------------------
    QString GetIniFileName() const;
    // Keeps the list in the user's settings file in `folder`, read over the
    // program directory's (read again now); `writable` false: never written.
    void SetSettingsFolder(const QString& folder, bool writable);
    void ReadIniFile();
    // Writes the list into its section, keeping the rest of the file.
    void WriteToIniFile() override;
    // Fills the window's tabs and selects the first listed style sheet that
    // exists; warns when there is none. Nothing without a window.
    void Initialise();
    // Makes the style sheet of the tab current and rebuilds the report.
    void ChangeReport(int tabIndex);
    // Removes list entry `index` (one always remains) and shows the entry
    // before it.
    void CloseReport(int index);
    void AddNewReportTemplate(const QString& path) override;
    static QString ExtractFilenameFromIniText(const QString& text);
    // The file of the verification report's style sheet.
    QString GetVerificationStyleSheet() const;

private:
    TProgramManager* ProgramManager() const;
    TQuillabyProject* CurrentProject() const;
    bool IsVerificationMode() const;
    int TabOffset() const { return IsVerificationMode() ? 1 : 0; }
    QString Expand(const QString& path) const;
    void StartDocument();
    void Report(const QString& function, const QString& reason = QString()) const;
    QString CurrentStyleSheetLower() const { return m_transformer.GetXSLFilename().toLower(); }

    QString m_folder;
    QString m_settingsFolder; // empty: the program directory
    bool m_settingsWritable = true;
    TProgramManager* m_programManager = nullptr;
    IReportView* m_view = nullptr;
    IReportImages* m_images = nullptr;
    std::vector<TCustomTreeObject*> m_selection;
    TXMLTransformer m_transformer;
    QStringList m_styleSheets;
    // The list as it was last written to the settings file, or as it failed
    // to be (the failure was reported); none: not yet.
    std::optional<QStringList> m_writtenList;
    int m_projectPage = 0;
    bool m_viewOutdated = false;
    // The reports shown last, each with the sheet and the document it was
    // made from: a tab switch back to a report whose document has not
    // changed since (no new run, no edit) shows it again without
    // transforming it. A sheet is known by its file, its size and the time
    // it was last written.
    struct TShownReport
    {
        QString sheet;
        QString baseFile;
        std::string input;
        TTransformOutcome outcome;
    };
    std::vector<TShownReport> m_shownReports;
    QString ShownSheetKey() const;
    const TTransformOutcome* FindShownReport(const TPreparedTransform& job) const;
    void KeepShownReport(TShownReport report);
};

} // namespace qy
