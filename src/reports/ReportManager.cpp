/*
 * Builds an XML document from the current project or selection and has an XSLT style sheet turn it
 * into the report that the view shows or a file receives. UpdateOutput chooses the kind of
 * document by the sheet's name, the Generate methods fill it, and UpdateReportForm runs the
 * transformation or reuses a kept result. The transformer holds both the document and the current
 * sheet, so a sheet must be set before a document is built for it. The list of sheets comes from
 * the settings, decides the tabs, and is written back on destruction if it changed.
 */
#include "ReportManager.h"

#include "core/CaptionTreeObjects.h"
#include "core/DataContainerTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/ErrorReport.h"
#include "core/FileTreeObject.h"
#include "core/Formats.h"
#include "core/IniFile.h"
#include "core/ProgramLocations.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/Toolbox.h"
#include "core/Tools.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "data/DataFileTreeObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace qy {

namespace {

const QString kUnit = QStringLiteral("ReportManager");
const QString kClass = QStringLiteral("TReportManager");
// ReadIniFile takes each key of this section for a style sheet and WriteToIniFile erases the
// section before writing, so no other kind of setting can be kept in it.
const QString kSection = QStringLiteral("Reports");
// Kept in lower case because it is searched for in the result of CurrentStyleSheetLower. The file
// named by GetVerificationStyleSheet matches it once lowered; if that file is renamed, this text
// has to follow, or GenerateCurrentReport builds the simulation document for it.
const QString kVerificationSheetName = QStringLiteral("verification report.xslt");

bool FileExists(const QString& storedPath)
{
    // A folder does not count as a file here, and an empty path is answered before it is
    // converted.
    return !storedPath.isEmpty() && QFileInfo(NativeFilePath(storedPath)).isFile();
}

// Element names come from node keys; anything XML does not allow in a name
// becomes "_" so that one odd key cannot spoil the whole document.
QByteArray XmlName(const QString& name)
{
    // The first character has to be a letter or "_"; digits, "-" and "." are accepted from the
    // second on. "2 rate (mm)" becomes "__rate__mm_". Different keys can end up with the same
    // name, as "a b" and "a_b" do, and a style sheet then sees two elements named alike.
    QString out;
    out.reserve(name.size());
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool start = c.isLetter() || c == QLatin1Char('_');
        const bool inside = start || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
        out.append((i == 0 ? start : inside) ? c : QLatin1Char('_'));
    }
    return out.isEmpty() ? QByteArrayLiteral("_") : out.toUtf8();
}

bool IsRichText(const QByteArray& output)
{
    // The first 64 bytes are enough to find the marker, so a long report is not copied just to be
    // trimmed. The UTF-8 byte order mark goes first, because trimmed() removes only white space
    // and would leave the mark in front of the brace.
    QByteArray head = output.left(64);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    return head.trimmed().startsWith("{\\rtf");
}

// copy(a, c) of a text counted from 1: empty when c <= 0.
QString Copy(const QString& text, int from, int count)
{
    // A count that runs past the end is cut by mid(), so callers may pass the whole line's length
    // to mean "the rest".
    return count <= 0 ? QString() : text.mid(from - 1, count);
}

// Pos(x, text): the first position of x counted from 1, 0 when absent or empty.
int Pos(const QString& x, const QString& text)
{
    // The 0 for an absent text lies below the first position, so the comparison with l in
    // AppendEmphasisedLine cannot succeed for a name that is not in the line.
    return x.isEmpty() ? 0 : int(text.indexOf(x)) + 1;
}

} // namespace

// The program manager is kept as a plain pointer and is not deleted here; it has to outlive the
// calls that ask it for the project, the program folder or the prompts. The list is read at once,
// so m_styleSheets is filled before the view is set up by Initialise.
TReportManager::TReportManager(const QString& folder, TProgramManager* programManager)
    : m_folder(folder), m_programManager(programManager)
{
    try {
        StartDocument();
        ReadIniFile();
    } catch (const std::exception&) {
        Report(QStringLiteral("TReportManager"));
    }
}

TReportManager::~TReportManager()
{
    // An exception that left a destructor would end the program, so a failure to write the list is
    // reported and dropped.
    try {
        // The program manager writes the list as it shuts down: a list
        // written as it stands is not written again.
        if (m_writtenList != m_styleSheets)
            WriteToIniFile();
    } catch (const std::exception&) {
        Report(QStringLiteral("~TReportManager"));
    }
}

TProgramManager* TReportManager::ProgramManager() const
{
    return m_programManager;
}

// Gives null when no project is open, which callers test before they read from it; a report then
// holds only the general attributes and empty sections.
TQuillabyProject* TReportManager::CurrentProject() const
{
    return ProgramManager()->GetCurrentProject();
}

bool TReportManager::IsVerificationMode() const
{
    return ProgramManager()->IsVerificationProjectCurrent();
}

QString TReportManager::Expand(const QString& path) const
{
    const TProgramManager* pm = ProgramManager();
    return GetAbsoluteFilePath(pm->GetProgramDirectory(), pm->GetProgramDirectoryMacro(), path);
}

void TReportManager::Report(const QString& function, const QString& reason) const
{
    QString message = QStringLiteral("There was a serious error in the function ") + function;
    if (!reason.isEmpty())
        message += QStringLiteral(":\n") + reason;
    ReportError(kUnit, kClass, function, message);
}

QString TReportManager::GetHint() const
{
    return QStringLiteral("View \"live\" linked-reports based on the current model configurations");
}

QString TReportManager::GetExportFileName() const
{
    // Without a project the name is just "_Report"; with one called "North Field" it is "North
    // Field_Report".
    const TQuillabyProject* project = CurrentProject();
    return (project ? project->GetNameNode()->GetText() : QString()) + QStringLiteral("_Report");
}

void TReportManager::PrintReport()
{
    if (m_view)
        m_view->PrintReport();
}

// ---- Building and showing -----------------------------------------------------------------------

void TReportManager::StartDocument()
{
    // The old content has to go first, since a second root element would make the document
    // invalid. The declaration is appended before the root because XML allows it only at the very
    // start. The Generate methods then fetch this root with document_element().
    m_transformer.ClearInputDocument();
    pugi::xml_document& doc = m_transformer.InputXML();
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("standalone") = "yes";
    doc.append_child("QuillabyReport");
}

void TReportManager::UpdateOutput()
{
    try {
        // With no sheet in the list there is nothing to transform with, so no document is built
        // either.
        if (m_styleSheets.isEmpty())
            return;
        // Building and laying out a report takes the main thread a tenth of a
        // second or more: a report nobody sees waits until its page shows.
        if (m_view && !m_view->IsShowing()) {
            // Only the flag is kept, not the request: however many updates arrive while the page
            // is hidden, ViewShown builds one report, from the state the project has by then.
            m_viewOutdated = true;
            return;
        }
        m_viewOutdated = false;
        // The sheet's file name decides which document it gets. "Parameters Help.xslt" receives
        // the help document on the selection, any other name the project's report. WriteReport
        // makes the same choice, so the two have to be changed together.
        if (CurrentStyleSheetLower().contains(QLatin1String("parameters")))
            GenerateDynamicHelpReport();
        else
            GenerateCurrentReport();
        UpdateReportForm();
    } catch (const std::exception&) {
        Report(QStringLiteral("UpdateOutput"));
    }
}

void TReportManager::ViewShown()
{
    // UpdateOutput clears the flag itself once it gets past its test of visibility, so a page
    // shown again without changes in between does no work.
    if (m_viewOutdated)
        UpdateOutput();
}

namespace {
// A report document without the time it was made at, which changes each
// second: two documents that differ in nothing else give the same report.
std::string WithoutCreationTime(const std::string& input)
{
    // Only the value between the quotes is removed, so CreationDate="Monday" becomes
    // CreationDate="" and the rest keeps its order. A document without the attribute, or without
    // its closing quote, is compared as it stands. The name must match the attribute that
    // AddStandardProjectInformation writes, or no kept report would be found a second later.
    static const std::string attribute = "CreationDate=\"";
    const std::size_t at = input.find(attribute);
    if (at == std::string::npos)
        return input;
    const std::size_t from = at + attribute.size();
    const std::size_t to = input.find('"', from);
    if (to == std::string::npos)
        return input;
    return input.substr(0, from) + input.substr(to);
}
} // namespace

void TReportManager::UpdateReportForm()
{
    const QString sheet = m_transformer.GetXSLFilename();
    // A sheet can vanish from the disk after it was chosen. The view is cleared then, so that it
    // does not go on showing a report of a sheet that is gone.
    if (!FileExists(sheet)) {
        if (m_view)
            m_view->ClearReport();
        return;
    }
    try {
        // The view may run the transformation away from the main thread and
        // hand its outcome back (ShowTransformOutcome) once it is done.
        TPreparedTransform job = m_transformer.Prepare();
        // The document is built anew on each update, but the transformation and its layout are
        // costly. When sheet, base file and input equal those of a kept report, its outcome is
        // shown straight away.
        if (const TTransformOutcome* shown = FindShownReport(job)) {
            if (m_view)
                m_view->CancelTransforms(); // a report asked for before stays unshown
            ShowTransformOutcome(*shown);
            return;
        }
        if (m_view) {
            // The key is taken now and not in the callback, because another tab may be the current
            // one when the outcome arrives. The base file and the input are copied, since the job
            // itself is moved to the view on the next line.
            TShownReport report{ShownSheetKey(), job.baseFile, WithoutCreationTime(job.input), {}};
            // The callback uses this manager, so it must not be run after the manager is
            // destroyed. It is mutable because it moves the captured report out, which also means
            // that it can store its report only once.
            m_view->Transform(std::move(job), [this, report = std::move(report)](const TTransformOutcome& outcome) mutable {
                // A failed outcome is shown but not kept, so the next update tries the
                // transformation again even when sheet and input are unchanged.
                if (!outcome.failed) {
                    report.outcome = outcome;
                    KeepShownReport(std::move(report));
                }
                ShowTransformOutcome(outcome);
            });
        } else
            ShowTransformOutcome(TXMLTransformer::Run(std::move(job)));
    } catch (const std::exception&) {
        Report(QStringLiteral("UpdateReportForm"));
    }
}


QString TReportManager::ShownSheetKey() const
{
    // Size and time of change are part of the key, so a sheet edited on disk under the same path
    // no longer matches the reports made with its former content. The line breaks keep the three
    // parts apart.
    const QFileInfo file(m_transformer.GetXSLFilename());
    return file.absoluteFilePath() + QLatin1Char('\n') + QString::number(file.size()) + QLatin1Char('\n') +
           QString::number(file.lastModified().toMSecsSinceEpoch());
}

const TTransformOutcome* TReportManager::FindShownReport(const TPreparedTransform& job) const
{
    // A job whose sheet did not load must go through the normal way, which brings its error to the
    // user, instead of being answered with an earlier good report.
    if (!job.loadError.isEmpty() || !job.sheet)
        return nullptr;
    const QString sheet = ShownSheetKey();
    const std::string input = WithoutCreationTime(job.input);
    for (const TShownReport& report : m_shownReports)
        if (report.sheet == sheet && report.baseFile == job.baseFile && report.input == input)
            return &report.outcome;
    return nullptr;
}

void TReportManager::KeepShownReport(TShownReport report)
{
    // A report of each of a few tabs; the oldest goes first.
    constexpr std::size_t kKept = 4;
    // A sheet with its base file keeps one report: a new input replaces the old one instead of
    // taking another place. An edited sheet has a different key, so its former report stays until
    // it is pushed out by age.
    std::erase_if(m_shownReports, [&report](const TShownReport& r) {
        return r.sheet == report.sheet && r.baseFile == report.baseFile;
    });
    // With four reports of other sheets kept, the first is dropped and the new one makes four
    // again. Order is that of storing: a report found by FindShownReport is not moved to the back,
    // so frequent use does not keep it longer.
    if (m_shownReports.size() >= kKept)
        m_shownReports.erase(m_shownReports.begin());
    m_shownReports.push_back(std::move(report));
}

void TReportManager::ShowTransformOutcome(const TTransformOutcome& outcome)
{
    if (outcome.failed) {
        // A sheet that was refused or could not be read is the sheet's
        // fault, not the program's: a plain message with the reason.
        ReportMessage(QStringLiteral("The report could not be shown with the style sheet \"%1\":\n%2")
                          .arg(m_transformer.GetXSLFilename(), outcome.error));
        return;
    }
    const QByteArray& html = outcome.output;
    // The view takes reports as HTML, in which the control words of rich text would appear as
    // running text without line breaks, hence the separate way for plain text.
    if (IsRichText(html)) {
        // Shown as what it is, with a word on why, never as garbage.
        if (m_view)
            m_view->ShowPlainText(QStringLiteral("The style sheet \"%1\" writes rich text (RTF), which is "
                                                 "shown here as plain text.\n\n")
                                      .arg(QFileInfo(m_transformer.GetXSLFilename()).fileName()) +
                                  QString::fromUtf8(html));
        return;
    }
    if (m_view)
        m_view->ShowReport(QString::fromUtf8(html));
}

bool TReportManager::WriteReport(const QString& styleSheet, const QString& outputFile)
{
    try {
        // The sheet is set before the document is built, since the choice below and parts of the
        // document depend on its name. It also stays the transformer's current sheet after the
        // call, whether the writing succeeds or not.
        m_transformer.SetXSLFilename(styleSheet);
        if (CurrentStyleSheetLower().contains(QLatin1String("parameters")))
            GenerateDynamicHelpReport();
        else
            GenerateCurrentReport();
        // Unlike UpdateReportForm this runs on the calling thread and uses no kept report, so true
        // is returned only after the transformation has come back without an exception.
        m_transformer.TransformToFile(outputFile);
        return true;
    } catch (const TTransformError& e) {
        ReportMessage(
            QStringLiteral("The report could not be written to \"%1\" with the style sheet \"%2\":\n%3")
                .arg(outputFile, styleSheet, e.Message()));
    } catch (const std::exception&) {
        Report(QStringLiteral("WriteReport"));
    }
    return false;
}

void TReportManager::GenerateCurrentReport()
{
    try {
        // Each call starts from an empty document, so nothing of the previous sheet's report is
        // carried over. The general attributes are the same for both kinds; only the part after
        // them depends on the sheet.
        StartDocument();
        pugi::xml_node root = m_transformer.InputXML().document_element();
        AddStandardProjectInformation(root);
        if (CurrentStyleSheetLower().contains(kVerificationSheetName))
            AddVerificationInformation(root);
        else
            AddSimulationInformation(root);
    } catch (const std::exception&) {
        // The error ends here, so the caller goes on and transforms whatever was built up to that
        // point. The same holds for the methods that add single sections: one that fails is
        // reported and leaves the others in place.
        Report(QStringLiteral("GenerateCurrentReport"));
    }
}

void TReportManager::AddStandardProjectInformation(pugi::xml_node root)
{
    try {
        TProgramManager* pm = ProgramManager();
        // This attribute differs from one second to the next; WithoutCreationTime takes its value
        // out before two documents are compared. Any other value that changes with time would need
        // the same treatment, or kept reports would no longer be found.
        AddAttribute(root, QStringLiteral("CreationDate"),
                     QLocale::system().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, d MMM yyyy h:mm:ss")));
        AddAttribute(root, QStringLiteral("Version"), pm->GetTitle());
        AddAttribute(root, QStringLiteral("ProjectPath"), pm->GetProgramDirectory());
        if (TQuillabyProject* project = CurrentProject()) {
            // WriteNode accepts null, so a project without one of these nodes simply gets no
            // element for it.
            WriteNode(root, project->GetNameNode());
            WriteNode(root, project->GetCompanyNameNode());
            WriteNode(root, project->GetContactDetailsNode());
            WriteNode(root, project->GetMapNode());
            WriteNode(root, project->GetLogoNode());
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("AddStandardProjectInformation"));
    }
}

void TReportManager::AddSimulationInformation(pugi::xml_node root)
{
    try {
        pugi::xml_node simulations = CreateElement(root, QStringLiteral("Simulations"));
        TQuillabyProject* project = CurrentProject();
        if (!simulations || !project)
            return;
        // The number of active simulations counts, including those the loop skips. With two active
        // simulations of which one has no output, single is false and the pictures meant for a
        // lone simulation are left out.
        const bool single = project->GetActiveSimulationCount() == 1;
        const bool management = CurrentStyleSheetLower().contains(QLatin1String("management"));
        for (int i = 0; i < project->GetActiveSimulationCount(); ++i) {
            TSimulationObject* sim = project->GetActiveSimulation(i);
            // Skipped simulations still use up their number.
            if (!sim || !sim->GetConnected() || !sim->GetVeldranOutputObject())
                continue;
            TVeldranOutputObject* output = sim->GetVeldranOutputObject();
            pugi::xml_node element = CreateElement(simulations, QStringLiteral("Simulation"));
            AddAttribute(element, QStringLiteral("Name"), sim->GetColumnText(0));
            AddAttribute(element, QStringLiteral("ID"), QString::number(i));
            CreateElement(element, QStringLiteral("StartDate"), FormatDate(sim->GetSimulationStartDate()));
            CreateElement(element, QStringLiteral("EndDate"), FormatDate(sim->GetSimulationEndDate()));
            // A simulation whose output is not valid still appears with its name and dates but
            // without a Summaries element, which lets a style sheet tell it from one with results.
            if (!output->IsValid() || !element)
                continue;
            // This call comes before the summaries below are fetched from the same output object;
            // keep that order.
            output->CreateReportTree();
            pugi::xml_node summaries = CreateElement(element, QStringLiteral("Summaries"));
            // An empty file name means that no picture was made. The attribute is then missing
            // altogether, so a style sheet can test for its presence instead of showing a broken
            // picture.
            auto picture = [this](pugi::xml_node e, const char* name, const QString& file) {
                if (!file.isEmpty())
                    AddAttribute(e, QString::fromLatin1(name), file);
            };
            pugi::xml_node annual = WriteNode(summaries, output->GetAnnualWaterBalanceSummary());
            // A management sheet gets a heat map for every simulation it lists, however many there
            // are. The other sheets get the water balance picture, and only when there is a single
            // active simulation.
            if (m_images && management)
                picture(annual, "href", m_images->CreateHeatMapImage(*output));
            else if (m_images && single)
                picture(annual, "href", m_images->CreateWaterBalanceImage(*output));
            WriteNode(summaries, output->GetCropWaterBalanceSummary());
            WriteNode(summaries, output->GetFallowWaterBalanceSummary());
            WriteNode(summaries, output->GetCropSummaries());
            WriteNode(summaries, output->GetRingTankSummary());
            if (sim->GetPhosphorusPointer()->HasDataTemplate())
                WriteNode(summaries, output->GetPhosphorusSummary());
            // Phosphorus, nitrate and solutes are written only when the simulation is linked to a
            // template for them, so a report has no element for a process that was not set up.
            if (sim->GetNitratePointer()->HasDataTemplate()) {
                pugi::xml_node nitrate = WriteNode(summaries, output->GetNitrateSummary());
                if (m_images && single) {
                    const auto [first, second] = m_images->CreateNitrateImages(*output);
                    picture(nitrate, "href1", first);
                    picture(nitrate, "href2", second);
                }
            }
            if (sim->GetSolutesPointer()->HasDataTemplate()) {
                pugi::xml_node solute = WriteNode(summaries, output->GetSoluteSummary());
                if (m_images && single)
                    picture(solute, "href", m_images->CreateSoluteImage(*output));
            }
            // Both counts are tested, that of the simulation and that of its output, before entry
            // 0 is read. Only this first pesticide is written, even when there are several.
            if (sim->GetActivePesticideCount() > 0 && output->GetPesticideCount() > 0)
                if (TPesticideSummaryParameters* pesticide = output->GetPesticideSummary(0))
                    WriteNode(summaries, pesticide->GetSummaryNode());
            WriteNode(summaries, output->GetSoilSummary());
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("AddSimulationInformation"));
    }
}

// ---- Writing tree objects -----------------------------------------------------------------------

pugi::xml_node TReportManager::WriteNode(pugi::xml_node parent, TCustomTreeObject* object)
{
    // An empty handle is returned when there is nothing to write or an error occurred.
    // AddAttribute and CreateElement do nothing with such a handle, so callers can pass the result
    // on without a test.
    if (!object || !parent)
        return {};
    try {
        // The casts are tried from top to bottom and the first that fits decides the form of the
        // element. A class derived from another one listed here therefore has to be tested before
        // its base, or it would be written as the base.
        auto* format = dynamic_cast<TCustomFormatTreeObject*>(object);
        const QString key = format ? format->GetKey() : object->GetName();
        pugi::xml_node e;
        if (auto* file = dynamic_cast<TFileTreeObject*>(object)) {
            // A map drawn from its outlines (GeoJSON) is not a picture a
            // report can show: its element stays, without a picture.
            const bool outlines = QFileInfo(file->GetFileName()).suffix().compare(QLatin1String("geojson"),
                                                                                    Qt::CaseInsensitive) == 0;
            e = CreateImageElement(parent, key, outlines ? QString() : file->GetFileName());
        } else if (auto* pointer = dynamic_cast<TDataTemplatePointerTreeObject*>(object)) {
            // A pointer is written as the template it leads to, under the template's own key and
            // not the pointer's. Without a linked template e stays empty and nothing is added to
            // the parent.
            if (TCustomDataTemplate* linked = pointer->GetDataTemplate()) {
                e = CreateElement(parent, linked->GetKey());
                AddAttribute(e, QStringLiteral("Name"), linked->GetColumnText(0));
                AddAttribute(e, QStringLiteral("href"), linked->GetFileName());
                // A time series template is named with its file only; its children are not written
                // into the document.
                if (!dynamic_cast<TTimeSeriesDataTemplate*>(linked))
                    WriteChildren(e, linked);
            }
        } else if (auto* vector = dynamic_cast<TOptVectorTreeObject<double>*>(object)) {
            e = CreateElement(parent, key);
            // Count lets a style sheet know the length without counting the Value elements, which
            // follow in the order of the vector, so their position is their index.
            AddAttribute(e, QStringLiteral("Count"), QString::number(vector->GetCount()));
            if (!vector->GetUnits().isEmpty())
                AddAttribute(e, QStringLiteral("Units"), vector->GetUnits());
            for (int i = 0; i < vector->GetCount(); ++i)
                CreateElement(e, QStringLiteral("Value"), FormatNumberAdaptive(vector->GetValue(i)));
        } else if (auto* text = dynamic_cast<TTextTreeObject*>(object)) {
            e = CreateElement(parent, key, text->GetText());
        } else if (auto* options = dynamic_cast<TOptionsMenuTreeObject*>(object)) {
            // The chosen text is given twice, as the element's content and as an attribute,
            // together with its index. The options' children are then written inside the same
            // element, after that text.
            e = CreateElement(parent, key, options->GetSelectedText());
            AddAttribute(e, QStringLiteral("index"), QString::number(options->GetSelectedIndex()));
            AddAttribute(e, QStringLiteral("text"), options->GetSelectedText());
            WriteChildren(e, options);
        } else if (auto* real = dynamic_cast<TOptValueTreeObject<double>*>(object)) {
            // A value without meaning for the run is an empty cell, never the missing code.
            e = CreateElement(parent, key,
                              real->GetValue() == kMissing ? QString() : FormatNumberAdaptive(real->GetValue()));
            if (!real->GetUnits().isEmpty())
                AddAttribute(e, QStringLiteral("Units"), real->GetUnits());
        } else if (auto* whole = dynamic_cast<TOptValueTreeObject<int>*>(object)) {
            e = CreateElement(parent, key,
                              whole->GetValue() == static_cast<int>(kMissing) ? QString()
                                                                               : QString::number(whole->GetValue()));
            if (!whole->GetUnits().isEmpty())
                AddAttribute(e, QStringLiteral("Units"), whole->GetUnits());
        } else if (auto* integer = dynamic_cast<TIntTreeObject*>(object)) {
            e = CreateElement(parent, key, QString::number(integer->GetValue()));
        } else if (auto* caption = dynamic_cast<TCaptionTreeObject*>(object)) {
            e = CreateElement(parent, key);
            WriteChildren(e, caption);
        } else if (auto* dayMonth = dynamic_cast<TDayMonthTreeObject*>(object)) {
            e = CreateElement(parent, key);
            AddAttribute(e, QStringLiteral("Day"), QString::number(dayMonth->GetDay()));
            AddAttribute(e, QStringLiteral("Month"), QString::number(dayMonth->GetMonth()));
            AddAttribute(e, QStringLiteral("MonthText"), GetMonthAbbreviation(dayMonth->GetMonth()));
        } else {
            // A type that none of the casts knows still leaves an element with its key, so that it
            // is noticed in the report instead of silently missing. A new kind of tree object
            // needs a branch above.
            e = CreateElement(parent, key, QStringLiteral("Unknown Type"));
        }
        // Comments belong to the formatted objects only, and the attribute is left out when there
        // are none. For a linked template, format is the pointer, so the comments are the
        // pointer's and not the template's.
        if (e && format && !format->GetComments().isEmpty())
            AddAttribute(e, QStringLiteral("Comments"), format->GetComments());
        return e;
    } catch (const std::exception&) {
        Report(QStringLiteral("WriteNode"));
        return {};
    }
}

void TReportManager::WriteChildren(pugi::xml_node parent, TCustomContainerTreeObject* container)
{
    if (!container)
        return;
    try {
        // Children that are not formatted objects are passed over here, so the "Unknown Type" text
        // of WriteNode appears only for formatted children or for objects handed to it directly.
        for (TCustomTreeObject* child : container->GetChildList())
            if (dynamic_cast<TCustomFormatTreeObject*>(child))
                WriteNode(parent, child);
    } catch (const std::exception&) {
        Report(QStringLiteral("WriteChildren"));
    }
}

pugi::xml_node TReportManager::CreateElement(pugi::xml_node parent, const QString& name)
{
    // The name goes through XmlName here, so callers may pass raw keys. pugixml copies the text,
    // which is why the temporary byte array may end with the statement.
    if (!parent)
        return {};
    return parent.append_child(XmlName(name).constData());
}

pugi::xml_node TReportManager::CreateElement(pugi::xml_node parent, const QString& name, const QString& text)
{
    pugi::xml_node e = CreateElement(parent, name);
    // The content is set as text and pugixml escapes it when the document is written, so values
    // may hold "<" or "&" as they are. An empty text gives an element that is present but has no
    // visible content.
    if (e)
        e.text().set(text.toUtf8().constData());
    return e;
}

pugi::xml_node TReportManager::CreateImageElement(pugi::xml_node parent, const QString& name,
                                                  const QString& reference)
{
    pugi::xml_node e = CreateElement(parent, name);
    // The attribute is written even without a reference, as href="", unlike the pictures in
    // AddSimulationInformation, which get no attribute then. A given path is made absolute first,
    // because stored paths may be relative to the program folder.
    AddAttribute(e, QStringLiteral("href"), reference.isEmpty() ? QString() : NativeFilePath(Expand(reference)));
    return e;
}

void TReportManager::AddAttribute(pugi::xml_node element, const QString& name, const QString& value)
{
    if (!element)
        return;
    const QByteArray n = XmlName(name);
    // An element may hold an attribute name only once, so an existing one gets the new value
    // instead of a second copy. The search uses the cleaned name, since that is the one stored.
    pugi::xml_attribute a = element.attribute(n.constData());
    if (!a)
        a = element.append_attribute(n.constData());
    a.set_value(value.toUtf8().constData());
}

// ---- Dynamic help -------------------------------------------------------------------------------

void TReportManager::GenerateDynamicHelpReport()
{
    try {
        StartDocument();
        pugi::xml_node root = m_transformer.InputXML().document_element();
        AddStandardProjectInformation(root);
        // Page 0 asks for the templates of the active simulations. On any other page the selection
        // decides: one data template in it is enough for the templates' report, otherwise the
        // selected parameters are described one by one.
        if (m_projectPage == 0)
            CreateSimulationsReport(root);
        else if (SelectedParametersContainsTemplates())
            CreateTemplatesReport(root);
        else
            CreateSelectedParametersReport(root);
    } catch (const std::exception&) {
        Report(QStringLiteral("GenerateDynamicHelpReport"));
    }
}

bool TReportManager::SwitchToParametersReport()
{
    try {
        // The page is set before the view is tested, so the next help report describes the
        // selection even when no tab can be switched now.
        m_projectPage = 1;
        if (!m_view)
            return false;
        const int offset = TabOffset();
        for (int i = 0; i < m_styleSheets.size(); ++i) {
            const QString& entry = m_styleSheets[i];
            // An entry is passed over when its name lacks the word, its file is gone, or the view
            // has no tab for it yet. With an offset of 1 the entry at 2 sits on tab 3, so the view
            // needs at least four tabs.
            if (!entry.toLower().contains(QLatin1String("parameters")) || !FileExists(Expand(entry)) ||
                i + offset >= m_view->GetTabCount())
                continue;
            // The tab is only marked as active here; ChangeReport then sets the sheet and builds
            // the report. The first entry that fits ends the search, and false means that nothing
            // was switched.
            m_view->SetActiveTab(i + offset);
            ChangeReport(i + offset);
            return true;
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("SwitchToParametersReport"));
    }
    return false;
}

bool TReportManager::SelectedParametersContainsTemplates() const
{
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [](TCustomTreeObject* item) { return dynamic_cast<TCustomDataTemplate*>(item) != nullptr; });
}

void TReportManager::CreateSimulationsReport(pugi::xml_node root)
{
    try {
        pugi::xml_node simulations = CreateElement(root, QStringLiteral("Simulations"));
        TQuillabyProject* project = CurrentProject();
        if (!simulations || !project)
            return;
        // The loop covers the whole list and skips inactive simulations, and no results are asked
        // for, so this report is available before anything has been run. ID is the simulation's
        // own index, whereas AddSimulationInformation counts among the active ones.
        for (int i = 0; i < project->GetSimulationCount(); ++i) {
            TSimulationObject* sim = project->GetSimulation(i);
            if (!sim || !sim->IsActive())
                continue;
            pugi::xml_node element = CreateElement(simulations, QStringLiteral("Simulation"));
            AddAttribute(element, QStringLiteral("Name"), sim->GetColumnText(0));
            AddAttribute(element, QStringLiteral("ID"), QString::number(sim->GetIndex()));
            for (TDataTemplatePointerTreeObject* pointer : sim->GetTemplatePointerList())
                if (pointer && pointer->HasDataTemplate())
                    CreateDataTemplateElement(element, pointer->GetDataTemplate());
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("CreateSimulationsReport"));
    }
}

void TReportManager::CreateTemplatesReport(pugi::xml_node root)
{
    try {
        pugi::xml_node templates = CreateElement(root, QStringLiteral("Templates"));
        // A mixed selection is allowed: items that are not templates are left out here, though a
        // single template among them is what led to this report.
        for (TCustomTreeObject* item : m_selection)
            if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(item))
                CreateDataTemplateElement(templates, dataTemplate);
    } catch (const std::exception&) {
        Report(QStringLiteral("CreateTemplatesReport"));
    }
}

void TReportManager::CreateSelectedParametersReport(pugi::xml_node root)
{
    try {
        pugi::xml_node parameters = CreateElement(root, QStringLiteral("Parameters"));
        // Descriptors and code names are filled side by side, one pair for each selected parameter
        // that has a descriptor. The first list finds the code snippets, the second marks the
        // names inside them.
        std::vector<const TCustomToolbox*> descriptors;
        QStringList codeNames;
        for (TCustomTreeObject* item : m_selection) {
            if (!item)
                continue;
            auto* format = dynamic_cast<TCustomFormatTreeObject*>(item);
            const TCustomToolbox* d = format ? format->GetToolbox() : nullptr;
            pugi::xml_node p = CreateElement(parameters, QStringLiteral("Parameter"));
            CreateElement(p, QStringLiteral("Name"), item->GetName());
            CreateElement(p, QStringLiteral("CodeName"), d ? d->GetCodeName() : QStringLiteral("code name unavailable"));
            CreateElement(p, QStringLiteral("CurrentValue"), format ? format->GetValueText() : QString());
            // Without a descriptor there are no limits, units or description to give. The
            // parameter keeps its name, value and the notice on the code name, and adds nothing to
            // the search for snippets.
            if (!d)
                continue;
            CreateElement(p, QStringLiteral("LowerLimit"), GetLowerLimitsText(d));
            CreateElement(p, QStringLiteral("UpperLimit"), GetUpperLimitsText(d));
            CreateElement(p, QStringLiteral("Units"), GetUnitsText(d));
            CreateElement(p, QStringLiteral("Description"), d->GetDescription());
            CreateElement(p, QStringLiteral("Suggestions"), d->GetSuggestedValues());
            descriptors.push_back(d);
            codeNames.append(d->GetCodeName());
        }
        pugi::xml_node snippets = CreateElement(root, QStringLiteral("CodeSnippets"));
        for (const QStringList* lines : ProgramManager()->FindCodeSnippets(descriptors)) {
            pugi::xml_node snippet = CreateElement(snippets, QStringLiteral("CodeSnippet"));
            // Two header lines, at least one line of code and a footer are needed. A shorter
            // snippet leaves an empty CodeSnippet element.
            if (!lines || lines->size() <= 3)
                continue;
            CreateElement(snippet, QStringLiteral("header"), lines->at(0));
            CreateElement(snippet, QStringLiteral("header"), lines->at(1));
            // With six lines, 0 and 1 are headers, 2 to 4 are code and 5 is the footer. Each code
            // line gets an element of its own, which AppendEmphasisedLine fills with pieces.
            for (int k = 2; k <= lines->size() - 2; ++k)
                AppendEmphasisedLine(CreateElement(snippet, QStringLiteral("br")), lines->at(k), codeNames);
            CreateElement(snippet, QStringLiteral("footer"), lines->last());
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("CreateSelectedParametersReport"));
    }
}

void TReportManager::AppendEmphasisedLine(pugi::xml_node br, const QString& line, const QStringList& codeNames)
{
    if (!br)
        return;
    // Positions count from 1, and s is the first character not yet written. In "x = rate; // note"
    // with the name "rate", l = 5 writes "x = " as p and "rate" as b and sets s to 9; l = 11
    // writes "; " as p and "// note" as comment.
    const int n = int(line.size());
    const int comment = Pos(QStringLiteral("//"), line);
    int s = 1;
    for (int l = 1; l <= n; ++l) {
        for (const QString& name : codeNames) {
            if (comment == l) {
                // The plain text before a piece is always written first, which keeps the pieces in
                // reading order. When a name starts right at s the count is 0 and this p is empty.
                CreateElement(br, QStringLiteral("p"), Copy(line, s, l - s));
                CreateElement(br, QStringLiteral("comment"), Copy(line, l, n));
                // The comment takes the rest of the line, so the scan is sent to its end, and s =
                // n + 1 tells the code after the loops that no text is left over.
                l = n;
                s = n + 1;
            } else if (Pos(name, line) == l) {
                CreateElement(br, QStringLiteral("p"), Copy(line, s, l - s));
                CreateElement(br, QStringLiteral("b"), Copy(line, l, int(name.size())));
                s = l + int(name.size());
            }
        }
    }
    // What follows the last marked name is written as plain text. In "x = rate;" s is 9 and n is
    // 9, so one character remains. A line without any match has s still at 1 and is written whole.
    if (s != n + 1)
        CreateElement(br, QStringLiteral("p"), Copy(line, s, n - s + 1));
}

void TReportManager::CreateDataTemplateElement(pugi::xml_node parent, TCustomDataTemplate* dataTemplate)
{
    // Time series templates get no element in the help reports, and the silent return lets both
    // callers pass on templates of any kind.
    if (!parent || !dataTemplate || dynamic_cast<TTimeSeriesDataTemplate*>(dataTemplate))
        return;
    try {
        pugi::xml_node e = CreateElement(parent, QStringLiteral("Template"));
        AddAttribute(e, QStringLiteral("Name"), dataTemplate->GetColumnText(0));
        // The type is the category of the folder that holds the template; a template whose parent
        // is some other object is written without the attribute.
        if (auto* folder = dynamic_cast<TDataContainerTreeObject*>(dataTemplate->GetParent()))
            AddAttribute(e, QStringLiteral("Type"), folder->GetCategoryName());
        if (!dataTemplate->GetComments().isEmpty())
            AddAttribute(e, QStringLiteral("Comments"), dataTemplate->GetComments());
        AddAttribute(e, QStringLiteral("ID"), QString::number(dataTemplate->GetIndex()));
        AddAttribute(e, QStringLiteral("Connected"), QStringLiteral("true"));
        AddAttribute(e, QStringLiteral("Filename"), dataTemplate->GetFileName());
        if (m_images) {
            const QString picture = m_images->CreateTemplateImage(*dataTemplate);
            if (!picture.isEmpty())
                AddAttribute(e, QStringLiteral("href"), picture);
        }
        // Headers are dropped at this level only, together with what they contain; the recursion
        // in CreateParameterElement1 does not test for them.
        for (TCustomTreeObject* child : dataTemplate->GetChildList())
            if (!dynamic_cast<THeaderTreeObject*>(child))
                CreateParameterElement1(e, child);
    } catch (const std::exception&) {
        Report(QStringLiteral("CreateDataTemplateElement"));
    }
}

void TReportManager::CreateParameterElement1(pugi::xml_node parent, TCustomTreeObject* object)
{
    auto* format = dynamic_cast<TCustomFormatTreeObject*>(object);
    // A hidden parameter ends the recursion too, so what is nested below it stays out of the
    // report even if it is visible itself.
    if (!parent || !format || !format->GetVisible())
        return;
    try {
        pugi::xml_node p = CreateElement(parent, QStringLiteral("Parameter"));
        CreateElement(p, QStringLiteral("Name"), format->GetName());
        CreateElement(p, QStringLiteral("CurrentValue"), format->GetValueText());
        CreateElement(p, QStringLiteral("Units"), GetUnitsText(format->GetToolbox()));
        AddAttribute(p, QStringLiteral("Comments"), format->GetComments());
        // Nested parameters follow as siblings.
        if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(object))
            for (TCustomTreeObject* child : container->GetChildList())
                CreateParameterElement1(parent, child);
    } catch (const std::exception&) {
        Report(QStringLiteral("CreateParameterElement1"));
    }
}

namespace {
// A numeric descriptor's limit, as the reports show it; other kinds have none.
template <class Limit> QString LimitText(const TCustomToolbox* descriptor, Limit limit)
{
    // limit is a generic lambda, which lets one function serve both number types and both limits.
    // A null descriptor fails both casts and gives an empty text, as does a descriptor that is not
    // numeric.
    if (auto* i = dynamic_cast<const TValueToolbox<int>*>(descriptor))
        return FormatNumber8(double(limit(*i)));
    if (auto* d = dynamic_cast<const TValueToolbox<double>*>(descriptor))
        return FormatNumber8(limit(*d));
    return {};
}
} // namespace

QString TReportManager::GetLowerLimitsText(const TCustomToolbox* descriptor)
{
    return LimitText(descriptor, [](const auto& d) { return d.GetLowerLimit(); });
}

QString TReportManager::GetUpperLimitsText(const TCustomToolbox* descriptor)
{
    return LimitText(descriptor, [](const auto& d) { return d.GetUpperLimit(); });
}

QString TReportManager::GetUnitsText(const TCustomToolbox* descriptor)
{
    // Only descriptors of real numbers give units here; those of whole numbers and a null
    // descriptor give an empty text, so the callers need no test.
    if (auto* d = dynamic_cast<const TValueToolbox<double>*>(descriptor))
        return d->GetUnits();
    return {};
}

// ---- Style-sheet list ---------------------------------------------------------------------------

QString TReportManager::GetIniFileName() const
{
    // The user's settings folder comes first when there is one; otherwise the settings lie in the
    // program folder. WriteToIniFile makes the same choice when it saves.
    return (m_settingsFolder.isEmpty() ? m_folder : m_settingsFolder) + QLatin1Char('/') + kSettingsFileName;
}

void TReportManager::SetSettingsFolder(const QString& folder, bool writable)
{
    m_settingsFolder = folder;
    m_settingsWritable = writable;
    // What was written before went to the former folder, so it says nothing about the new one.
    // With the record cleared, the destructor writes the list again even when it is unchanged.
    m_writtenList.reset();
    ReadIniFile();
}

QString TReportManager::ExtractFilenameFromIniText(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("^StyleSheet\\d+="),
                                        QRegularExpression::CaseInsensitiveOption);
    // Both forms are accepted: "StyleSheet2=a.xslt" gives "a.xslt", and a plain path comes back
    // unchanged. Entries read from the settings carry the key at first, those in m_styleSheets are
    // plain paths, and both pass through here. The key is matched without regard to case.
    const QRegularExpressionMatch m = key.match(text);
    return m.hasMatch() ? text.mid(m.capturedLength()) : text;
}

void TReportManager::ReadIniFile()
{
    try {
        TIniFile ini;
        if (!LoadSettingsFile(ini, m_folder, m_settingsFolder))
            throw TTransformError(ini.LastError());
        QStringList entries;
        for (const QString& k : ini.Keys(kSection))
            entries.append(k + QLatin1Char('=') + ini.ReadString(kSection, k));
        // Settings without a list of style sheets (the first start) begin
        // with the ones the program ships, those of them present.
        if (!ini.SectionExists(kSection))
            for (const char* shipped : {"Current Report.xslt", "Management Report.xslt", "Parameters Help.xslt"})
                entries.append(kProgramFolderMacro + QStringLiteral("\\Reports\\") + QString::fromLatin1(shipped));
        // The list is walked from its end, so removing an entry does not move those still to be
        // visited. An entry whose file exists is replaced by its absolute path without the key;
        // one whose file is missing is dropped and will not be in the list that is written later.
        for (int i = int(entries.size()) - 1; i >= 0; --i) {
            const QString path = GetAbsoluteFilePath(m_folder, kProgramFolderMacro, ExtractFilenameFromIniText(entries[i]));
            if (FileExists(path))
                entries[i] = path;
            else
                entries.removeAt(i);
        }
        // The member is set last, so after a failure to load the settings the former list remains
        // in use.
        m_styleSheets = entries;
    } catch (const TTransformError& e) {
        Report(QStringLiteral("ReadIniFile"), e.Message());
    } catch (const std::exception&) {
        Report(QStringLiteral("ReadIniFile"));
    }
}

void TReportManager::WriteToIniFile()
{
    try {
        // Settings that may not be written are left alone without a message. The record of the
        // written list stays as it was.
        if (!m_settingsWritable)
            return;
        // Written or failed (and reported), the list is not tried again as it stands.
        m_writtenList = m_styleSheets;
        TIniFile ini;
        // The file is loaded before it is changed, because saving writes all of it: the other
        // sections would be lost if only this one were in the object. When loading fails nothing
        // is saved.
        if (!LoadSettingsFile(ini, m_folder, m_settingsFolder))
            throw TTransformError(ini.LastError());
        // The old keys are removed first. If the list shrank from four sheets to two, StyleSheet3
        // and StyleSheet4 would otherwise remain and come back at the next start.
        ini.EraseSection(kSection);
        for (int i = 0; i < m_styleSheets.size(); ++i)
            ini.WriteString(kSection, QStringLiteral("StyleSheet") + QString::number(i + 1),
                            GetRelativeFilePath(m_folder, kProgramFolderMacro,
                                                ExtractFilenameFromIniText(m_styleSheets[i])));
        if (!SaveSettingsFile(ini, m_settingsFolder.isEmpty() ? m_folder : m_settingsFolder))
            throw TTransformError(ini.LastError());
    } catch (const TTransformError& e) {
        Report(QStringLiteral("WriteToIniFile"), e.Message());
    } catch (const std::exception&) {
        Report(QStringLiteral("WriteToIniFile"));
    }
}

QString TReportManager::GetVerificationStyleSheet() const
{
    return ProgramManager()->GetProgramDirectory() + QStringLiteral("/Reports/Verification Report.xslt");
}

QStringList TReportManager::GetTabStyleSheets() const
{
    // In verification mode the extra sheet takes the first tab but never enters m_styleSheets, so
    // it is not saved. Tabs and list entries are then one apart, and every conversion between them
    // has to use TabOffset.
    QStringList tabs = m_styleSheets;
    if (IsVerificationMode())
        tabs.prepend(GetVerificationStyleSheet());
    return tabs;
}

void TReportManager::Initialise()
{
    if (!m_view)
        return;
    try {
        m_view->UpdateReportTabs(GetTabStyleSheets());
        // The first sheet whose file is found becomes the current one. Nothing is built yet; a
        // report is made only when UpdateOutput or ChangeReport is called.
        for (const QString& entry : m_styleSheets) {
            if (FileExists(Expand(entry))) {
                m_transformer.SetXSLFilename(entry);
                return;
            }
        }
        // A sheet set earlier still serves when none of the list can be found, so no message is
        // needed. Otherwise the message depends on whether the list is empty or its files are
        // missing.
        if (!m_transformer.GetXSLFilename().isEmpty())
            return;
        if (m_styleSheets.isEmpty())
            PromptOf(ProgramManager())
                .ShowInformation(
                    QStringLiteral("Note that no stylesheets have been loaded into the Report Manager. "
                                   "You had better add some .xslt files now!!!"));
        else
            PromptOf(ProgramManager())
                .ShowError(QStringLiteral("There was an error trying to load a stylesheet in the report "
                                          "manager. None of the stylesheets "
                                          "that are listed in your ini file can be found. Please load some "
                                          "reports in to get reporting "
                                          "to work."));
    } catch (const TTransformError& e) {
        Report(QStringLiteral("Initialise"), e.Message());
    } catch (const std::exception&) {
        Report(QStringLiteral("Initialise"));
    }
}

void TReportManager::ChangeReport(int tabIndex)
{
    if (!m_view)
        return;
    try {
        // With an offset of 1, tab 0 gives entry -1, the verification sheet, and tab 2 gives entry
        // 1 of the list. Any other index outside the list leaves path empty, and the test below
        // ends the call.
        const int entry = tabIndex - TabOffset();
        QString path;
        if (entry == -1 && IsVerificationMode())
            path = GetVerificationStyleSheet();
        else if (entry >= 0 && entry < m_styleSheets.size())
            path = Expand(m_styleSheets[entry]);
        // When the file is missing, the transformer keeps its sheet and the view the report it
        // shows.
        if (!FileExists(path))
            return;
        m_transformer.SetXSLFilename(path);
        UpdateOutput();
    } catch (const TTransformError& e) {
        Report(QStringLiteral("ChangeReport"), e.Message());
    } catch (const std::exception&) {
        Report(QStringLiteral("ChangeReport"));
    }
}

bool TReportManager::ShowsParametersReport() const
{
    // The same word is tested in UpdateOutput, so the answer is true exactly for the sheets that
    // receive the help document.
    return CurrentStyleSheetLower().contains(QLatin1String("parameters"));
}

void TReportManager::CloseReport(int index)
{
    try {
        // The index counts entries of the list, not tabs, so the verification tab cannot be closed
        // this way. The last remaining sheet cannot be closed either.
        if (m_styleSheets.size() < 2 || index < 0 || index >= m_styleSheets.size())
            return;
        // The neighbour on the left is shown next: closing entry 2 shows entry 1. Closing entry 0
        // shows the new entry 0, the one that moved up, which exists because at least two were
        // there.
        const int newIndex = index <= 0 ? 0 : index - 1;
        m_styleSheets.removeAt(index);
        const int tab = newIndex + TabOffset();
        if (m_view) {
            // The tabs are rebuilt after the removal and before one is made active, since the new
            // index is counted in the shortened list.
            m_view->UpdateReportTabs(GetTabStyleSheets());
            m_view->SetActiveTab(tab);
        }
        ChangeReport(tab);
    } catch (const std::exception&) {
        Report(QStringLiteral("CloseReport"));
    }
}

void TReportManager::AddNewReportTemplate(const QString& path)
{
    if (!m_view)
        return;
    try {
        m_styleSheets.append(path);
        // The new sheet is the last entry. With three sheets before and an offset of 1 it has
        // entry 3 and tab 4, which the view knows only after its tabs are updated.
        const int tab = int(m_styleSheets.size()) - 1 + TabOffset();
        m_view->UpdateReportTabs(GetTabStyleSheets());
        m_view->SetActiveTab(tab);
        ChangeReport(tab);
    } catch (const std::exception&) {
        Report(QStringLiteral("AddNewReportTemplate"));
    }
}

} // namespace qy
