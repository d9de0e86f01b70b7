// The verification form of the current report: per simulation, the titles
// of up to five reference files and each output of this run beside their
// values.

#include "ReportManager.h"

#include "core/CaptionTreeObjects.h"
#include "core/Formats.h"
#include "core/Tools.h"
#include "core/ValueTreeObjects.h"
#include "data/DataFileTreeObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "outputs/VeldranOutputObject.h"
#include "project/QuillabyProject.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFileInfo>
#include <vector>

namespace qy {

namespace {
// Reference files compared in the verification report.
constexpr int kComparisonColumns = 5;
} // namespace

// ---- Verification comparison --------------------------------------------------------------------

namespace {

// Decides what a comparison column writes: Usable leads to a look-up by series name, Blank to
// white cells with white text, and None to no attributes at all.
enum class TColumnKind
{
    Usable, // a reference file with its series
    Blank,  // an option without a reference file, or no option: an empty column
    None    // a missing pointer, or a reference template without its file: no attributes
};

// By default a column is None without a reference, so follow the pointer under Usable alone. It is
// borrowed: nothing here frees it.
struct TComparisonColumn
{
    TColumnKind kind = TColumnKind::None;
    TTimeSeriesDataTemplate* reference = nullptr;
};

// Settles column k, counted from 1, against the attached file options, counted from 0: column 5
// reads option 4 and is Blank with fewer than five options. Titles and results both call this, so
// a column's heading and cells agree on its kind. The simulation must not be null.
TComparisonColumn ComparisonColumn(TSimulationObject* sim, int k)
{
    if (k - 1 >= sim->GetLinks().GetOptionCount(TOptionKind::AttachedFile))
        return {TColumnKind::Blank};
    TDataTemplatePointerTreeObject* pointer = sim->GetAttachedFileOption(k - 1);
    if (!pointer)
        return {TColumnKind::None};
    auto* reference = dynamic_cast<TTimeSeriesDataTemplate*>(pointer->GetDataTemplate());
    if (!reference)
        return {TColumnKind::Blank};
    // Tested here so that Usable guarantees a data file node; the look-ups in the results pass it
    // on without a check of their own.
    if (!reference->GetDataFileNode())
        return {TColumnKind::None};
    return {TColumnKind::Usable, reference};
}

// "#,##0.##", as a series' total text is written.
QString TotalText(double value)
{
    QString text = FormatNumber(value, 2);
    // The sign is taken off before grouping and put back at the end. Left in place it would count
    // as a digit, and -123456 would become -,123,456.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.size();
    // Works leftwards from the decimal point, so an insertion does not shift the positions still
    // to come. For the digits 1234567.5 the point is at 7: commas go in at 4 and then at 1, giving
    // 1,234,567.5. With three whole digits i starts at 0 and nothing is inserted.
    for (qsizetype i = point - 3; i > 0; i -= 3)
        text.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + text : text;
}

// The series of exactly that name: the data file's own look-up takes the
// first name that merely contains the text.
TTimeSeriesTreeObject* FindSeriesNamed(TCustomDataFileTreeObject* file, const QString& name)
{
    TTimeSeriesTreeObject* found = file->FindSeries(name);
    // No hit at all means no exact hit either, so null goes back at once. A hit of another name,
    // such as Total Runoff when Runoff is wanted, leads on to a scan of the file's direct
    // children.
    if (!found || found->GetName() == name)
        return found;
    for (TCustomTreeObject* child : file->GetChildList())
        if (auto* series = dynamic_cast<TTimeSeriesTreeObject*>(child); series && series->GetName() == name)
            return series;
    return nullptr;
}

} // namespace

// Adds an element for each active simulation that is connected and has an output object. The two
// comparison methods catch and report their own standard exceptions, so a failure there does not
// end this loop; one thrown here does, and the elements already written stay.
void TReportManager::AddVerificationInformation(pugi::xml_node root)
{
    try {
        pugi::xml_node simulations = CreateElement(root, QStringLiteral("Simulations"));
        TQuillabyProject* project = CurrentProject();
        if (!simulations || !project)
            return;
        for (int i = 0; i < project->GetActiveSimulationCount(); ++i) {
            TSimulationObject* sim = project->GetActiveSimulation(i);
            if (!sim || !sim->GetConnected() || !sim->GetVeldranOutputObject())
                continue;
            TVeldranOutputObject* output = sim->GetVeldranOutputObject();
            pugi::xml_node element = CreateElement(simulations, QStringLiteral("Simulation"));
            AddAttribute(element, QStringLiteral("Name"), sim->GetColumnText(0));
            // The index in the project's active list, not a running count of elements: if
            // simulation 1 is passed over, the IDs run 0, 2.
            AddAttribute(element, QStringLiteral("ID"), QString::number(i));
            AddAttribute(element, QStringLiteral("Comments"), sim->GetComments());
            AddAttribute(element, QStringLiteral("StartDate"), FormatDate(sim->GetSimulationStartDate()));
            AddAttribute(element, QStringLiteral("EndDate"), FormatDate(sim->GetSimulationEndDate()));
            // Output that is not valid still leaves the element with its name, comments and dates,
            // but without titles or outputs.
            if (!output->IsValid())
                continue;
            output->CreateReportTree();
            CreateVerificationComparisonTitles(element, sim);
            CreateVerificationComparisonResults(element, sim, output);
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("AddVerificationInformation"));
    }
}

// Writes a numbered Comparison element for every column whatever its kind, so a None column keeps
// its place as an element without attributes. A Usable column takes its name and date from the
// reference's file name, not from the file's content.
void TReportManager::CreateVerificationComparisonTitles(pugi::xml_node simulationElement,
                                                        TSimulationObject* simulation)
{
    if (!simulationElement || !simulation)
        return;
    try {
        pugi::xml_node titles = CreateElement(simulationElement, QStringLiteral("ComparisonTitles"));
        for (int k = 1; k <= kComparisonColumns; ++k) {
            pugi::xml_node title = CreateElement(titles, QStringLiteral("Comparison") + QString::number(k));
            const TComparisonColumn column = ComparisonColumn(simulation, k);
            if (column.kind == TColumnKind::Usable) {
                const QString file = column.reference->GetFileName();
                AddAttribute(title, QStringLiteral("Name"), ExtractVersionNumberFromFileName(file));
                AddAttribute(title, QStringLiteral("Date"), ExtractAppDateFromFileName(file));
                AddAttribute(title, QStringLiteral("Width"), QStringLiteral("80pt"));
            } else if (column.kind == TColumnKind::Blank) {
                AddAttribute(title, QStringLiteral("Name"), QStringLiteral(" "));
                AddAttribute(title, QStringLiteral("Date"), QString());
                AddAttribute(title, QStringLiteral("Width"), QStringLiteral("0pt"));
            }
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("CreateVerificationComparisonTitles"));
    }
}

// Lists each series that has values, with this run's total and the reference columns beside it; if
// there was none, it lists the summary values instead. Totals are compared as formatted text, so a
// difference too small to show in that format counts as equal.
void TReportManager::CreateVerificationComparisonResults(pugi::xml_node simulationElement,
                                                         TSimulationObject* simulation,
                                                         TVeldranOutputObject* output)
{
    if (!simulationElement || !simulation || !output)
        return;
    try {
        pugi::xml_node outputs = CreateElement(simulationElement, QStringLiteral("Outputs"));
        // Settled once per simulation rather than again for every series; column k is stored at
        // index k - 1.
        TComparisonColumn columns[kComparisonColumns];
        for (int k = 1; k <= kComparisonColumns; ++k)
            columns[k - 1] = ComparisonColumn(simulation, k);
        int seriesListed = 0;
        for (TVELDRANTimeSeriesTreeObject* series : output->GetSeriesList()) {
            if (!series || series->GetValueCount() < 1)
                continue;
            // Counted after the test for values, so a run whose series are all empty also goes on
            // to the summaries below.
            ++seriesListed;
            pugi::xml_node o = CreateElement(outputs, QStringLiteral("Output"));
            AddAttribute(o, QStringLiteral("Name"), series->GetName());
            const QString total = series->GetTotalText();
            pugi::xml_node base = CreateElement(o, QStringLiteral("Base"));
            AddAttribute(base, QStringLiteral("CheckSum"), total);
            if (!base)
                continue;
            for (int k = 1; k <= kComparisonColumns; ++k) {
                pugi::xml_node cell = CreateElement(o, QStringLiteral("Comparison") + QString::number(k));
                const TComparisonColumn& column = columns[k - 1];
                QString checkSum, back, font;
                if (column.kind == TColumnKind::Usable) {
                    // A reference without a series of this name gets a dash in the normal colours,
                    // so a missing series is not marked as a difference.
                    if (TTimeSeriesTreeObject* ref = FindSeriesNamed(column.reference->GetDataFileNode(), series->GetName())) {
                        checkSum = ref->GetTotalText();
                        const bool same = checkSum == total;
                        back = same ? QStringLiteral("white") : QStringLiteral("red");
                        font = same ? QStringLiteral("black") : QStringLiteral("white");
                    } else {
                        checkSum = QStringLiteral("-");
                        back = QStringLiteral("white");
                        font = QStringLiteral("black");
                    }
                } else if (column.kind == TColumnKind::Blank) {
                    checkSum = QStringLiteral(" ");
                    back = font = QStringLiteral("white");
                } else {
                    continue;
                }
                AddAttribute(cell, QStringLiteral("CheckSum"), checkSum);
                AddAttribute(cell, QStringLiteral("BackColor"), back);
                AddAttribute(cell, QStringLiteral("FontColor"), font);
            }
        }
        // A run that kept no daily series still worked out its summaries:
        // they are its outputs then, each with this run's value and, where a
        // reference file holds a series of the same name, that series' yearly
        // total (the same figure for a yearly summary), in the same format.
        std::vector<TCaptionTreeObject*> groups;
        // The list stays empty once a series was written, so the loop over the groups then does
        // nothing. The phosphorus, nitrate and solute groups join if their data template is set.
        if (seriesListed == 0)
            groups = {output->GetAnnualWaterBalanceSummary(), output->GetCropWaterBalanceSummary(),
                      output->GetFallowWaterBalanceSummary(), output->GetRingTankSummary()};
        if (seriesListed == 0 && simulation->GetPhosphorusPointer()->HasDataTemplate())
            groups.push_back(output->GetPhosphorusSummary());
        if (seriesListed == 0 && simulation->GetNitratePointer()->HasDataTemplate())
            groups.push_back(output->GetNitrateSummary());
        if (seriesListed == 0 && simulation->GetSolutesPointer()->HasDataTemplate())
            groups.push_back(output->GetSoluteSummary());
        for (TCaptionTreeObject* group : groups) {
            if (!group)
                continue;
            for (TCustomTreeObject* child : group->GetChildList()) {
                auto* value = dynamic_cast<TOptValueTreeObject<double>*>(child);
                if (!value || value->GetValue() == kMissing)
                    continue;
                const QString units = value->GetUnits();
                // The units become part of the name because the look-up compares the whole name:
                // Runoff with units mm is sought as Runoff (mm).
                const QString name = units.isEmpty() ? value->GetName()
                                                     : value->GetName() + QStringLiteral(" (") + units + QLatin1Char(')');
                pugi::xml_node o = CreateElement(outputs, QStringLiteral("Output"));
                AddAttribute(o, QStringLiteral("Name"), name);
                // Grouped like a series' total text, since texts are compared below: a plain
                // 1234.5 would differ from 1,234.5.
                const QString total = TotalText(value->GetValue());
                AddAttribute(CreateElement(o, QStringLiteral("Base")), QStringLiteral("CheckSum"), total);
                for (int k = 1; k <= kComparisonColumns; ++k) {
                    const TComparisonColumn& column = columns[k - 1];
                    if (column.kind == TColumnKind::None)
                        continue;
                    pugi::xml_node cell = CreateElement(o, QStringLiteral("Comparison") + QString::number(k));
                    QString checkSum = QStringLiteral(" "), back = QStringLiteral("white"),
                            font = QStringLiteral("white");
                    if (column.kind == TColumnKind::Usable) {
                        TTimeSeriesTreeObject* ref = FindSeriesNamed(column.reference->GetDataFileNode(), name);
                        checkSum = ref ? ref->GetTotalText() : QStringLiteral("-");
                        const bool same = !ref || checkSum == total;
                        back = same ? QStringLiteral("white") : QStringLiteral("red");
                        font = same ? QStringLiteral("black") : QStringLiteral("white");
                    }
                    AddAttribute(cell, QStringLiteral("CheckSum"), checkSum);
                    AddAttribute(cell, QStringLiteral("BackColor"), back);
                    AddAttribute(cell, QStringLiteral("FontColor"), font);
                }
            }
        }
    } catch (const std::exception&) {
        Report(QStringLiteral("CreateVerificationComparisonResults"));
    }
}

// Takes the lower-cased file name up to its first underscore, provided it begins with v and a
// digit: V2.10_base.csv gives v2.10. The folder plays no part.
QString TReportManager::ExtractVersionNumberFromFileName(const QString& path)
{
    const QString name = QFileInfo(NativeFilePath(path)).fileName().toLower();
    const int underscore = int(name.indexOf(QLatin1Char('_')));
    if (name.size() > 2 && name[0] == QLatin1Char('v') && name[1] >= QLatin1Char('0') &&
        name[1] <= QLatin1Char('9') && underscore >= 0)
        return name.left(underscore);
    return QStringLiteral("unknown");
}

// Returns what stands between the first opening and the first closing bracket. In
// v2_(abcdefghij).csv they are at 3 and 14, so the ten characters from position 4 are taken.
QString TReportManager::ExtractAppDateFromFileName(const QString& path)
{
    const QString name = QFileInfo(NativeFilePath(path)).fileName().toLower();
    const int open = int(name.indexOf(QLatin1Char('('))); // position open + 1 counted from 1
    // At least ten characters must follow the opening bracket: with it at 3, the name needs 14 or
    // more.
    if (name.size() <= 2 || open < 0 || name.size() < open + 1 + 10)
        return QStringLiteral("unknown");
    const int close = int(name.indexOf(QLatin1Char(')')));
    // Without a closing bracket after the opening one the result is empty, not unknown.
    return close > open ? name.mid(open + 1, close - open - 1) : QString();
}

} // namespace qy
