/*
 * Keeps a crop's cover or crop factor inputs, either as a day table or as series copied from an
 * imported data file, and hands them to the simulation. Each of the two kinds describes its inputs
 * in one row table that drives building, showing, checking, saving and binding. Choosing a data
 * file or a series refreshes the file list, the linked file and the series list in that order,
 * since each step reads the one before. The chosen series is then copied into the template's own
 * series, and that copy is what gets saved and bound.
 */
#include "templates/CurveVegDataTemplates.h"

#include "templates/CurveEditorPort.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/FileTreeObject.h"
#include "core/Formats.h"
#include "core/InputDataTreeObject.h"
#include "core/Notifier.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/RegularFile.h"
#include "core/ValueTreeObjects.h"
#include "core/XmlFile.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/DataFileTreeObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "engine/SimulationInputs.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateRows.h"
#include "templates/TemplateServices.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFileInfo>
#include <cmath>

namespace qy {

namespace {

// This entry is put first in both lists, so index 0 means that nothing is chosen. The "<= 0" tests
// below rely on that and also cover an index of -1.
const QString kUndefined = QStringLiteral("undefined");
const QString kFromDataFile = QStringLiteral("From Data-file...");
// Holds the place in the series list until the first RefreshSeriesList, which clears the list and
// starts it with "undefined".
const QString kRepopulate = QStringLiteral("Repopulate List from Datafile");

// A factor read as 0 becomes 1 (value and default).
void OneForZero(TOptValueTreeObject<double>* node)
{
    // Only an exact 0 is replaced. The default moves along with the value, so that the two stay
    // equal after the repair.
    if (node->GetValue() == 0.0) {
        node->SetValue(1.0);
        node->SetDefaultValue(1.0);
    }
}

TVeldranInputModule* Registry(TCurveVegDataTemplate* t)
{
    // The constructors use the result at once to reach the vegetation descriptors, so a missing
    // registry has to stop construction here instead of returning null.
    TVeldranInputModule* reg = t->GetParameterDescriptors();
    if (!reg)
        throw std::runtime_error("A vegetation template needs the parameter registry");
    return reg;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared behaviour

TCurveVegDataTemplate::TCurveVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TVegetationDataTemplate(project, parent)
{
    m_seriesNameList << kRepopulate;
}

TCurveVegDataTemplate::~TCurveVegDataTemplate() = default;

void TCurveVegDataTemplate::CreateSeries(const QStringList& names)
{
    // The series get no parent node; the template owns them through m_ownSeries. Their order must
    // match m_links, because a link's index is also the index of its own series.
    for (const QString& name : names)
        m_ownSeries.push_back(std::make_unique<TTimeSeriesTreeObject>(nullptr, name));
}

void TCurveVegDataTemplate::CreateFileNode()
{
    m_coverChart = AddChild(CreateFileTreeObject(this, QStringLiteral("CoverChart"), QStringLiteral("CropCover")));
    m_coverChart->SetVisible(false);
}

TOptionsMenuTreeObject* TCurveVegDataTemplate::MakeChoice(TCustomToolbox* descriptor,
                                                          const QStringList* options)
{
    TOptionsMenuTreeObject* node = AddChild(CreateOptionsMenuTreeObject(this, descriptor));
    node->SetImageIndex(2);
    // A choice with options works on a list that the template refills later. It starts as not
    // stored, which CheckSeriesLink reports as missing data until the user picks an entry.
    if (options) {
        node->SetOptions(options);
        node->SetStored(false);
    }
    return node;
}

void TCurveVegDataTemplate::FinishConstruction(int kindImage)
{
    // Needs the nodes that rows::Build makes, so the constructors call this last. The input choice
    // gets a handler of its own that only updates visibility; the template's handler does the
    // refreshing, copying and marking.
    m_inputOptions->SetOnChange([this](TCustomFormatTreeObject*) { UpdateParameterVisibility(); });
    SetChangeHandler([this](TCustomFormatTreeObject* item) { OnParameterChange(item); });
    m_kindImageIndex = kindImage;
    // A double-click on the day table opens its editor; the edit counts as a change.
    if (m_table)
        m_table->OnOpen = [this, kindImage](TInputDataTreeObject* table) {
            // The image number also tells the kinds apart: the cover constructor passes 28 and the
            // crop factor constructor 6. Changing the 28 in one place alone would open the crop
            // factor editor on a cover table. The edit is followed up only when the opener returns
            // true, so a run without an editor changes nothing.
            if (table && OpenCurveEditor(GetProject(), *table, kindImage == 28 ? TCurveEditorKind::Cover
                                                                 : TCurveEditorKind::CropFactor))
                OnParameterChange();
        };
    // These calls reach the kind's own versions because this runs from the body of the derived
    // constructor. Moved into the base constructor, they would not, and the nodes would not exist
    // yet.
    UpdateParameterVisibility();
    UpdateParameterLists();
}

bool TCurveVegDataTemplate::FromDataFile() const
{
    // Index 0 is the day table and any other index the data file. BindCurves makes the same test
    // on the value bound into the record.
    return m_inputOptions->GetSelectedIndex() != 0;
}

int TCurveVegDataTemplate::LinkIndex(const TCustomTreeObject* item) const
{
    // The position found serves both m_links and GetOwnSeries. Any other node gives -1, which
    // callers use to tell links from ordinary inputs.
    for (int i = 0; i < GetLinkCount(); ++i)
        if (m_links[static_cast<std::size_t>(i)] == item)
            return i;
    return -1;
}

QString TCurveVegDataTemplate::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name.isEmpty() ? QStringLiteral("Unknown Cover Model Template") : m_name;
    return {};
}

void TCurveVegDataTemplate::ConnectToTree(ITreeView* tree)
{
    // The file list is refilled before the base class connects the nodes, so the tree starts with
    // the files imported by now.
    RefreshDataFileList();
    TVegetationDataTemplate::ConnectToTree(tree);
}

void TCurveVegDataTemplate::RefreshDataFileList()
{
    // With two imported files the list reads: 0 "undefined", 1 and 2 the files, 3 "From
    // Data-file...". Without a project or folder just the first and last entries remain.
    m_dataFileList.clear();
    m_dataFileList << kUndefined;
    if (TDataContainerTreeObject* folder = m_project ? m_project->GetTemplateFolder(kSlotFirstAttachedFile) : nullptr)
        for (int i = 0; i < folder->GetChildCount(); ++i)
            if (auto* data = dynamic_cast<TTimeSeriesDataTemplate*>(folder->GetChild(i)))
                if (TCustomDataFileTreeObject* file = data->GetDataFileNode())
                    m_dataFileList << file->GetFileName();
    m_dataFileList << kFromDataFile;
    // Files may have come or gone, which shifts the indices, so the choice is found again by its
    // text.
    m_sourceData->SelectStoredText();
}

void TCurveVegDataTemplate::ResolveDataFile()
{
    // Three cases follow: the entry that asks for a new file, a file that is linked already, and a
    // name to look up among the imported files.
    const QString text = m_sourceData->GetSelectedText();
    if (text == kFromDataFile) {
        // The user picks a data file in the project's open dialog; exactly
        // one new entry of the imported data is the file to link.
        m_linkedDataFile = nullptr;
        TDataContainerTreeObject* folder =
            m_project ? m_project->GetTemplateFolder(kSlotFirstAttachedFile) : nullptr;
        // The count taken before the dialog shows what it added. With 3 entries before, the result
        // is accepted only if there are 4 afterwards, and the new one is then child 3. A cancelled
        // dialog or several new files fall back to "undefined".
        const int before = folder ? folder->GetChildCount() : 0;
        if (folder)
            m_project->LoadDataTemplate(folder);
        auto* added = folder && folder->GetChildCount() == before + 1
                          ? dynamic_cast<TTimeSeriesDataTemplate*>(folder->GetChild(before))
                          : nullptr;
        if (added && added->GetDataFileNode()) {
            // The list must be refilled before the index is looked up, because the new file's name
            // is not in the old list and indexOf would give -1.
            RefreshDataFileList();
            m_linkedDataFile = added->GetDataFileNode();
            // Selecting the file's entry keeps its text as the stored choice.
            m_sourceData->SetSelectedIndex(static_cast<int>(m_dataFileList.indexOf(m_linkedDataFile->GetFileName())));
        } else {
            m_sourceData->SetSelectedIndex(0);
        }
        // The links named series of the former file, so they go back to "undefined" whether or not
        // a new file was picked.
        for (auto& link : m_links)
            link->SetSelectedIndex(0);
        return;
    }
    // The linked file still matches the choice, so the search through the folder is skipped.
    if (m_linkedDataFile && m_linkedDataFile->GetFileName() == text)
        return;
    // Dropped before the search, so a name that matches no imported file leaves no link and
    // RefreshSeriesList offers only "undefined".
    m_linkedDataFile = nullptr;
    TDataContainerTreeObject* folder = m_project ? m_project->GetTemplateFolder(kSlotFirstAttachedFile) : nullptr;
    if (!folder)
        return;
    for (int i = 0; i < folder->GetChildCount(); ++i) {
        auto* data = dynamic_cast<TTimeSeriesDataTemplate*>(folder->GetChild(i));
        // The text may match the name kept by the data template or the one kept by its file node.
        // The first match in folder order wins.
        if (data && data->GetDataFileNode() &&
            (data->GetFileName() == text || data->GetDataFileNode()->GetFileName() == text)) {
            m_linkedDataFile = data->GetDataFileNode();
            m_sourceData->SelectStoredText();
            return;
        }
    }
}

void TCurveVegDataTemplate::RefreshSeriesList()
{
    m_seriesNameList.clear();
    m_seriesNameList << kUndefined;
    // Without a linked file the list stops at "undefined", and the links keep their stored text,
    // as they are not selected again.
    if (!m_linkedDataFile)
        return;
    // The file is loaded the first time its series names are needed. The links are marked modified
    // just for that first load, not on later refreshes.
    if (!m_linkedDataFile->IsLoaded()) {
        m_linkedDataFile->EnsureLoaded();
        for (auto& link : m_links)
            link->SetModified(true);
    }
    for (int i = 0; i < m_linkedDataFile->GetSeriesCount(); ++i)
        if (TTimeSeriesTreeObject* s = m_linkedDataFile->GetTimeSeries(i))
            m_seriesNameList << s->GetName();
    // The list was rebuilt, so each link finds its entry again by name and not by its former
    // index.
    for (auto& link : m_links)
        link->SelectStoredText();
}

void TCurveVegDataTemplate::CopyLinkedSeries(TOptionsMenuTreeObject* link)
{
    const int li = LinkIndex(link);
    if (!m_linkedDataFile || li < 0)
        return;
    // The series can be read only once the file is loaded, and this method does not rely on
    // RefreshSeriesList having run first.
    m_linkedDataFile->EnsureLoaded();
    const QString wanted = link->GetSelectedText();
    for (int i = 0; i < m_linkedDataFile->GetSeriesCount(); ++i) {
        TTimeSeriesTreeObject* source = m_linkedDataFile->GetTimeSeries(i);
        // The match is by exact name and the first one is taken. If no series has the name, the
        // own series keeps what it held.
        if (!source || source->GetName() != wanted)
            continue;
        TTimeSeriesTreeObject* own = GetOwnSeries(li);
        own->CopyTimeSeries(source);
        // Only the first link compares the copy's first date with the source's; the warning does
        // not undo the copy.
        if (li == 0 && source->GetFirstDate() != own->GetFirstDate())
            ShowWarning(QStringLiteral("Ouch"));
        return;
    }
}

void TCurveVegDataTemplate::OnParameterChange(TCustomTreeObject* item)
{
    // This runs as a change handler, so standard exceptions are reported here and not passed on to
    // the caller. Steps finished before the exception stay done.
    try {
        if (item == m_inputOptions) {
            RefreshDataFileList();
            ResolveDataFile();
            RefreshSeriesList();
        } else if (item == m_sourceData) {
            ResolveDataFile();
            RefreshSeriesList();
            // Another data file has other series, so the links are reset after the list has been
            // rebuilt and the user must choose again.
            for (auto& link : m_links)
                link->SetSelectedIndex(0);
        } else if (const int li = LinkIndex(item); li >= 0) {
            // The order matters: the file list restores the chosen file, that choice gives the
            // linked file, and the linked file gives the names from which the link's text is
            // restored. Only then can the series be copied.
            RefreshDataFileList();
            ResolveDataFile();
            RefreshSeriesList();
            CopyLinkedSeries(m_links[static_cast<std::size_t>(li)]);
        }
        // A choice left at "undefined" is not kept as stored, so the checks count it as missing.
        if (m_sourceData->GetSelectedIndex() <= 0)
            m_sourceData->SetStored(false);
        for (auto& link : m_links)
            if (link->GetSelectedIndex() <= 0)
                link->SetStored(false);
        // Reached for every changed input, including those that match none of the branches above.
        // Visibility and the lists of missing and changed inputs may depend on any of them.
        UpdateParameterVisibility();
        UpdateParameterLists();
        if (m_project) {
            m_project->MarkSimulationsUsingTemplateModified(this);
            m_project->NotifyProjectChanged();
        }
    } catch (const std::exception&) {
        ReportError(UnitName(), ClassName(), QStringLiteral("OnParameterChange"),
                    QStringLiteral("There was a serious error in the function OnParameterChange"));
    }
}

void TCurveVegDataTemplate::CheckSeriesLink(int i)
{
    TOptionsMenuTreeObject* link = GetLink(i);
    const QString line = QStringLiteral("   * ") + link->GetName();
    // A link is complete when it is stored, its own series holds values and an entry other than
    // "undefined" is selected. The else keeps this test from adding two lines for one link.
    if (!link->GetStored() || GetOwnSeries(i)->GetValueCount() == 0)
        m_noDataList.append(line);
    else if (link->GetSelectedIndex() <= 0)
        m_noDataList.append(line);
    // Kept apart from the missing-data test, since a link can be changed and still lack data.
    if (link->AnyDiffersFromDefault()) {
        const QString changed = link->GetChangedParameterText();
        if (!changed.isEmpty())
            m_changedList.append(changed);
    }
}

void TCurveVegDataTemplate::CheckLinks()
{
    // Refreshed first, so that the index tested below belongs to the files imported now and not to
    // an older list.
    RefreshDataFileList();
    CheckParameter(m_sourceData);
    if (m_sourceData->GetSelectedIndex() <= 0)
        m_noDataList.append(QStringLiteral("   * ") + m_sourceData->GetName());
    for (int i = 0; i < GetLinkCount(); ++i)
        CheckSeriesLink(i);
    for (auto& link : m_links)
        if (link->GetSelectedIndex() <= 0)
            m_noDataList.append(QStringLiteral("   * ") + link->GetName());
}

void TCurveVegDataTemplate::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TCurveVegDataTemplate*>(source);
    // The exact class must match, not just the shared base: link 0 is green cover in one kind and
    // crop factors in the other, so copying by index between kinds would mix them up.
    if (!other || typeid(*other) != typeid(*this))
        return;
    TVegetationDataTemplate::Assign(source);
    for (int i = 0; i < GetLinkCount() && i < other->GetLinkCount(); ++i) {
        TTimeSeriesTreeObject* from = other->GetOwnSeries(i);
        if (from && from->GetValueCount() > 0)
            GetOwnSeries(i)->CopyTimeSeries(from);
    }
    // The option lists come along so that the copied choices find the same entries as in the
    // source.
    m_seriesNameList = other->m_seriesNameList;
    m_dataFileList = other->m_dataFileList;
    UpdateParameterLists();
}

pugi::xml_node TCurveVegDataTemplate::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = TVegetationDataTemplate::WriteToXML(document, parent);
    // Getting the parent back means that the base class added no element, so there is nothing to
    // hang the model type on.
    if (element == parent)
        return parent;
    pugi::xml_node model = AddElement(document, element, QStringLiteral("ModelType"));
    WriteXMLAttribute(model, QStringLiteral("index"), QString::number(ModelIndex()));
    return element;
}

void TCurveVegDataTemplate::WriteTemplateBody(pugi::xml_document& document, pugi::xml_node element) const
{
    // Saved with the template so that LoadXMLTemplate can offer the series names again without
    // opening the data file.
    if (!m_seriesNameList.isEmpty())
        SetElementText(AddElement(document, element, QStringLiteral("TimeSeriesList")), JoinCommaText(m_seriesNameList));
    m_coverChart->WriteToXML(document, element);
    for (TCustomFormatTreeObject* node : FileOrder()) {
        node->WriteToXML(document, element);
        const int li = LinkIndex(node);
        if (li < 0)
            continue;
        TTimeSeriesTreeObject* own = GetOwnSeries(li);
        // A link without values gets no TimeSeries element, and loading then skips its series.
        if (own->GetValueCount() == 0)
            continue;
        // The link's element was written just above, which makes it the last child here. Adding
        // anything to the element in between would hang the series under the wrong node.
        pugi::xml_node linkElement = element.last_child();
        pugi::xml_node series = AddElement(document, linkElement, QStringLiteral("TimeSeries"));
        WriteXMLAttribute(series, QStringLiteral("Name"), own->GetName());
        SetElementText(series, own->ToText());
    }
}

bool TCurveVegDataTemplate::LoadXMLTemplate(const QString& path)
{
    const QString expanded = ExpandPath(path);
    // Set for any non-empty path and cleared only after a complete read, so each early return and
    // any exception leaves the file marked as unread.
    m_fileUnread = !expanded.isEmpty();
    m_readError.clear();
    if (expanded.isEmpty() || !QFileInfo(expanded).isFile()) {
        m_filePresent = false;
        m_notYetSaved = false;
        // Something that exists but is not a regular file, such as a folder, gets a reason. A path
        // where nothing exists is just marked as not present.
        if (!expanded.isEmpty() && QFileInfo::exists(expanded))
            m_readError = RegularFileProblem(expanded);
        SetModified(false);
        return false;
    }
    m_filePresent = true;
    m_notYetSaved = false;
    try {
        pugi::xml_document document;
        if (const TXmlFileRead read = LoadXmlFile(document, expanded); !read) {
            m_readError = read.problem;
            // A file that could not be opened counts as not present; one that opened but could not
            // be read stays present, with the problem kept in m_readError.
            if (!read.opened)
                m_filePresent = false;
            return false;
        }
        pugi::xml_node element = document.document_element().child(ToXmlText(GetKey()).c_str());
        SetName(ReadXMLAttribute(element, "text"));
        SetComments(ReadXMLAttribute(element, "Comments"));
        SetFileName(GetRelativeFilePath(QString(), QString(), expanded));
        // Name, comments and file name are already set here, so a template without content still
        // shows them although the load returns false.
        if (!element || !element.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
            return false;
        // The names must be in place before the links are read below, since a link's stored text
        // is looked up in this list.
        if (pugi::xml_node list = element.child("TimeSeriesList"))
            m_seriesNameList = SplitCommaText(ElementText(list));
        m_coverChart->ExtractFromXML(document, element);
        TDataDefinitionManager* definitions = m_project ? m_project->GetDataDefinitionManager() : nullptr;
        for (TCustomFormatTreeObject* node : FileOrder()) {
            node->ExtractFromXML(document, element);
            const int li = LinkIndex(node);
            if (li < 0)
                continue;
            // In pugixml a missing child is a null node whose own children are null too, so a link
            // saved without a series needs no test of its own. It ends up with an empty name and
            // is passed over.
            const pugi::xml_node series = element.child(ToXmlText(node->GetKey()).c_str()).child("TimeSeries");
            const QString name = ReadXMLAttribute(series, "Name");
            if (name.isEmpty())
                continue;
            TTimeSeriesTreeObject* own = GetOwnSeries(li);
            own->SetName(name);
            own->SetShortName(name);
            // The daily definition is set before the text is read, so the values go into a series
            // that already has its storage form.
            if (definitions)
                own->SetStorageDefinition(definitions->GetDailyDefinition());
            own->FromText(ElementText(series));
        }
        // Runs after all nodes are read and before the modified flag is cleared, so replacing a 0
        // does not make a freshly loaded template look edited.
        ReplaceZeroFactors();
        UpdateParameterVisibility();
        SetModified(false);
        UpdateParameterLists();
        m_fileUnread = false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TCurveVegDataTemplate::BindSeries(TTimeSeriesTreeObject* series, TBoundSeries& bound)
{
    // Cleared before any test, so a missing or empty series leaves the record empty instead of
    // with the values of an earlier binding.
    bound.Clear();
    const int n = series ? series->GetValueCount() : 0;
    if (n <= 0)
        return;
    TDateArrayObject* dates = series->GetDates();
    TDataArrayObject* values = series->GetValues();
    if (!dates || !values)
        return;
    // Only the first date is carried over, cut to a whole day: 36526.25 becomes 36526. Later days
    // are told apart by their position in Values alone.
    bound.FirstDate = std::floor(dates->GetDefaultValue(0));
    bound.Values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double v = values->GetDefaultValue(i);
        // A value that is not finite becomes the engine's missing mark and is not left out,
        // because dropping it would move every later value one day forward.
        bound.Values.push_back(std::isfinite(v) ? v : kEngineMissing);
    }
}

// Checks the rows in two parts, so that the lines about the data file and its links land between
// them in the order the inputs are shown. T must be the object's real class, as the cast to it is
// not tested.
template <class T, class G, class R>
void TCurveVegDataTemplate::CheckCurveRows(std::span<const rows::TTemplateRow<T, G, R>> table,
                                           std::size_t beforeLinks)
{
    T& t = static_cast<T&>(*this);
    rows::CheckRows(t, table.first(beforeLinks));
    if (FromDataFile())
        CheckLinks();
    rows::CheckRows(t, table.subspan(beforeLinks));
}

// Binds the plain inputs first and the curves last, because BindCurves reads the input choice that
// BindRows has just put into the record. A row that fails to bind ends the work, and the curves
// are then not touched.
template <class T, class G, class R>
TResult TCurveVegDataTemplate::BindCurveRows(TSimulationInputs& inputs, int index, const TOverrideList* o,
                                             TVegetationModel model,
                                             std::span<const rows::TTemplateRow<T, G, R>> table)
{
    TCropInputs* veg = inputs.GetVegetation(index, model, m_name.toStdString());
    if (!veg)
        return VegetationOptionFailure(inputs, index); // no such option, or one of another model
    veg->CropName = m_name.toStdString();
    if (TResult bound = rows::BindRows(static_cast<const T&>(*this), *veg, o, table); !bound)
        return bound;
    BindCurves(*veg);
    return TResult::Success();
}

namespace {
// What the two kinds' row tables share: the registry group, the record, and
// the rules of the day table and of the data file.
template <class K> struct TCurveRows
{
    using T = K;
    using G = TVegetationToolboxes;
    using R = TCropInputs;
    using TRow = rows::TTemplateRow<T, G, R>;

    // The two tests are exact opposites, so the rows of the day table and those of the data file
    // are never shown together.
    static bool Series(const T& t) { return t.FromDataFile(); }
    static bool Table(const T& t) { return !t.FromDataFile(); }
};
} // namespace

// ---------------------------------------------------------------------------
// Cover template

// The day table and the linked series are copied into the curves by the
// template's own code (BindCurves): a table of several columns feeds several
// curves, and a link copies a whole series. Their rows make, show and check
// them and copy nothing.
struct TCoverVegDataTemplate::TRows : TCurveRows<TCoverVegDataTemplate>
{
    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_PanPlantDay, &G::PanPlantDay, {}, &R::PanPlantDay},
        {&T::m_SWPropForNoStress, &G::SWPropForNoStress, {}, &R::SWPropForNoStress},
        {&T::m_DaysPlantingToHarvest, &G::DaysPlantingToHarvest, {}, &R::DaysFromPlaningToHarvest},
        {&T::m_inputOptions, &G::CoverInputOptions, {}, &R::CoverInputOptions, nullptr, rows::Never<T>, nullptr, rows::kChoice | rows::kOwnState},
        {&T::m_table, &G::CropFactorMatrix, {}, {}, Table, Table},
        // The links are examined with the series they copy (CheckLinks).
        {&T::m_sourceData, &G::SourceData, {}, {}, Series, rows::Never<T>, nullptr, rows::kChoice, 1.0, &T::m_dataFileList},
        {&T::m_LinkToGreenCover, &G::LinkToGreenCover, {}, {}, Series, rows::Never<T>, nullptr, rows::kChoice, 1.0, &T::m_seriesNameList},
        {&T::m_GreenFactor, &G::GreenBioMassToCoverFactor, {}, &R::GreenBioMassToCoverFactor, rows::Always<T>, Series},
        {&T::m_LinkToResidueCover, &G::LinkToResidueCover, {}, {}, Series, rows::Never<T>, nullptr, rows::kChoice, 1.0, &T::m_seriesNameList},
        {&T::m_ResidueFactor, &G::ResidueBioMassToCoverFactor, {}, &R::ResidueBioMassToCoverFactor, rows::Always<T>, Series},
        {&T::m_LinkToRootDepth, &G::LinkToRootDepth, {}, {}, Series, rows::Never<T>, nullptr, rows::kChoice, 1.0, &T::m_seriesNameList},
        {&T::m_RootFactor, &G::RootBioMassToDepthFactor, {}, &R::RootBioMassToDepthFactor, rows::Always<T>, Series},
        {&T::m_MaxAllowTotalCover, &G::MaxAllowTotalCover, {}, &R::MaxAllowTotalCover, rows::Always<T>, Series},
        {&T::m_MaxRootDepth, &G::MaxRootDepth, {}, &R::MaxRootDepthInput, Series, Series, Series},
        {&T::m_WaterUseEffic, &G::WaterUseEffic, {}, &R::WaterUseEffic},
        {&T::m_PanHarvestIndex, &G::PanHarvestIndex, {}, &R::PanHarvestIndex},
    };
    // clang-format on
    // The rows examined before the links.
    static constexpr std::size_t kBeforeLinks = 5;
    // Building, showing, checking, binding, listing and the file order all read this one span. The
    // first 5 of its 16 rows are checked before the links, so a row added above the source file
    // also needs kBeforeLinks raised.
    static std::span<const TRow> Rows() { return kRows; }
};

TCoverVegDataTemplate::TCoverVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCurveVegDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("CoverVegTemplate");
    // Green, residue, root: the same order as m_links below and as the indices 0, 1 and 2 in
    // BindCurves. All three places must change together.
    CreateSeries({QStringLiteral("Green Biomass"), QStringLiteral("Residue Biomass"), QStringLiteral("Root Biomass")});
    CreateFileNode();
    // Fills the node members, so every line that uses one of them has to come after it.
    rows::Build(*this, Registry(this)->Vegetation, TRows::Rows());
    m_links = {m_LinkToGreenCover, m_LinkToResidueCover, m_LinkToRootDepth};
    m_PanPlantDay->SetDefaultValue(1);
    m_SWPropForNoStress->SetValue(0.3);
    // The columns follow the table's X, Y, Z and W, which is how BindCurves reads them.
    m_table->GetCaptions() = QStringList{QString(), QStringLiteral("Day,Grn(%),Res(%),roots(mm)")};
    for (TReal* factor : {m_GreenFactor, m_ResidueFactor, m_RootFactor, m_MaxAllowTotalCover})
        factor->SetValue(1.0);
    FinishConstruction(28);
}

TCoverVegDataTemplate::~TCoverVegDataTemplate() = default;

std::vector<TCustomFormatTreeObject*> TCoverVegDataTemplate::FileOrder() const
{
    // Saving and loading both walk this order, so moving a row in the table also moves its element
    // in the file.
    return rows::NodesOf(*this, TRows::Rows());
}

void TCoverVegDataTemplate::ReplaceZeroFactors()
{
    // The same 0.3 that the constructor sets, so a file holding 0 ends up with the value of a new
    // template.
    if (m_SWPropForNoStress->GetValue() == 0.0) {
        m_SWPropForNoStress->SetValue(0.3);
        m_SWPropForNoStress->SetDefaultValue(0.3);
    }
    OneForZero(m_GreenFactor);
    OneForZero(m_ResidueFactor);
    OneForZero(m_RootFactor);
}

void TCoverVegDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Rows());
}

void TCoverVegDataTemplate::UpdateParameterLists()
{
    // The base class does its part before the rows and links append their lines.
    TCurveVegDataTemplate::UpdateParameterLists();
    CheckCurveRows(TRows::Rows(), TRows::kBeforeLinks);
}

TResult TCoverVegDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* o)
{
    return BindCurveRows(inputs, index, o, TVegetationModel::Cover, TRows::Rows());
}

void TCoverVegDataTemplate::BindCurves(TCropInputs& veg) const
{
    // The curves are emptied for both choices and refilled only from the day table. Together with
    // the clearing at the end, this leaves the record with data from one source, even if it was
    // bound before with the other.
    veg.ResidueCoverCurve.Clear();
    veg.GreenCoverCurve.Clear();
    veg.RootDepthCurve.Clear();
    if (veg.CoverInputOptions != 0) {
        BindSeries(GetOwnSeries(0), veg.GreenBiomassSeries);
        BindSeries(GetOwnSeries(1), veg.ResidueBiomassSeries);
        BindSeries(GetOwnSeries(2), veg.RootBiomassSeries);
        return;
    }
    for (int i = 0; i < m_table->GetCount(); ++i) {
        const double day = m_table->GetX(i);
        // Day 0 marks a row that is not filled in. A row of 120, 80, 10, 900 gives day 120 a green
        // cover of 80, a residue cover of 10 and a root depth of 900.
        if (day == 0.0)
            continue;
        veg.ResidueCoverCurve.AddPair(day, m_table->GetZ(i));
        veg.GreenCoverCurve.AddPair(day, m_table->GetY(i));
        veg.RootDepthCurve.AddPair(day, m_table->GetW(i));
    }
    veg.GreenBiomassSeries.Clear();
    veg.ResidueBiomassSeries.Clear();
    veg.RootBiomassSeries.Clear();
}

std::vector<TTemplateInput> TCoverVegDataTemplate::ListInputs(TSimulationInputs& inputs, int index) const
{
    const TCropInputs* veg = inputs.GetVegetation(index);
    // An index without a vegetation record gives an empty list and not an error.
    return veg ? rows::ListRows(*this, *veg, TRows::Rows()) : std::vector<TTemplateInput>{};
}

// ---------------------------------------------------------------------------
// Crop-factor template

struct TCropFactorVegDataTemplate::TRows : TCurveRows<TCropFactorVegDataTemplate>
{
    // As for the cover template, the table and the links copy nothing here (BindCurves).
    // clang-format off
    static constexpr TRow kRows[] = {
        {&T::m_inputOptions, &G::CropFactorInputOptions, {}, &R::CropFactorInputOptions, nullptr, rows::Never<T>, nullptr, rows::kChoice | rows::kOwnState},
        {&T::m_table, &G::UseDefinedCropFactors, {}, {}, Table, Table},
        {&T::m_sourceData, &G::SourceData, {}, {}, Series, rows::Never<T>, nullptr, rows::kChoice, 1.0, &T::m_dataFileList},
        {&T::m_LinkToCropFactors, &G::LinkToCropFactors, {}, {}, Series, rows::Never<T>, nullptr, rows::kChoice, 1.0, &T::m_seriesNameList},
        {&T::m_ConversionFactor, &G::CropFactorConversionFactor, {}, &R::CropFactorConversionFactor, rows::Always<T>, Series},
        {&T::m_LinkToRootDepth, &G::LinkToRootDepth, {}, {}, Series, rows::Never<T>, nullptr, rows::kChoice, 1.0, &T::m_seriesNameList},
        {&T::m_RootFactor, &G::RootBioMassToDepthFactor, {}, &R::RootBioMassToDepthFactor, rows::Always<T>, Series},
    };
    // clang-format on
    static constexpr std::size_t kBeforeLinks = 2;
    // The first 2 of the 7 rows, the input choice and the day table, are checked before the links.
    static std::span<const TRow> Rows() { return kRows; }
};

TCropFactorVegDataTemplate::TCropFactorVegDataTemplate(ITemplateProject* project,
                                                       TCustomContainerTreeObject* parent)
    : TCurveVegDataTemplate(project, parent)
{
    m_rootName = QStringLiteral("CropFactorVegDataTemplate");
    // Series 0 holds crop factors and series 1 roots, matching m_links below. Roots are series 2
    // in the cover template, so the indices cannot be shared between the kinds.
    CreateSeries({QStringLiteral("Crop Factors"), QStringLiteral("Root Biomass")});
    CreateFileNode();
    rows::Build(*this, Registry(this)->Vegetation, TRows::Rows());
    m_links = {m_LinkToCropFactors, m_LinkToRootDepth};
    m_table->GetCaptions() = QStringList{QString(), QStringLiteral("Day,CropFactor,roots(mm)")};
    m_ConversionFactor->SetValue(1.0);
    m_RootFactor->SetValue(1.0);
    // 6 selects the crop factor editor, as any number other than 28 does.
    FinishConstruction(6);
}

TCropFactorVegDataTemplate::~TCropFactorVegDataTemplate() = default;

std::vector<TCustomFormatTreeObject*> TCropFactorVegDataTemplate::FileOrder() const
{
    return rows::NodesOf(*this, TRows::Rows());
}

void TCropFactorVegDataTemplate::ReplaceZeroFactors()
{
    // Both factors go back to the 1 that the constructor sets when the file holds 0.
    OneForZero(m_ConversionFactor);
    OneForZero(m_RootFactor);
}

void TCropFactorVegDataTemplate::UpdateParameterVisibility()
{
    rows::ShowRows(*this, TRows::Rows());
}

void TCropFactorVegDataTemplate::UpdateParameterLists()
{
    TCurveVegDataTemplate::UpdateParameterLists();
    CheckCurveRows(TRows::Rows(), TRows::kBeforeLinks);
}

TResult TCropFactorVegDataTemplate::ConnectToModel(TSimulationInputs& inputs, int index,
                                                   const TOverrideList* o)
{
    return BindCurveRows(inputs, index, o, TVegetationModel::CropFactor, TRows::Rows());
}

void TCropFactorVegDataTemplate::BindCurves(TCropInputs& veg) const
{
    veg.CropFactorCurve.Clear();
    veg.RootDepthCurve.Clear();
    // Tests the value in the record, which BindCurveRows has bound by now. The curves cleared
    // above then stay empty, and only the series are filled.
    if (veg.CropFactorInputOptions != 0) {
        BindSeries(GetOwnSeries(0), veg.CropFactorSeries);
        BindSeries(GetOwnSeries(1), veg.RootBiomassSeries);
        return;
    }
    for (int i = 0; i < m_table->GetCount(); ++i) {
        const double day = m_table->GetX(i);
        if (day == 0.0)
            continue;
        // This table has three columns, so roots come from Z and not from W as in the cover table.
        // A row of 150, 1.1, 600 gives day 150 a crop factor of 1.1 and a root depth of 600.
        veg.CropFactorCurve.AddPair(day, m_table->GetY(i));
        veg.RootDepthCurve.AddPair(day, m_table->GetZ(i));
    }
    // Drops series left from an earlier binding to a data file, so the record does not hold both
    // sources.
    veg.CropFactorSeries.Clear();
    veg.RootBiomassSeries.Clear();
}

std::vector<TTemplateInput> TCropFactorVegDataTemplate::ListInputs(TSimulationInputs& inputs, int index) const
{
    const TCropInputs* veg = inputs.GetVegetation(index);
    return veg ? rows::ListRows(*this, *veg, TRows::Rows()) : std::vector<TTemplateInput>{};
}

} // namespace qy
