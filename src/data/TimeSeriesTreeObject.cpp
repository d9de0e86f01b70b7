/*
 * Keeps one time series as a tree node and ties three things together: a storage with values and
 * aggregated lists, a date column that may belong to a data file, and a chart series that draws
 * the current lists. Storage and chart series are made on first use, and each creates the other
 * when needed. Showing data runs from OpenData, which reads the file once, through
 * ApplyDefinition, which aggregates, to UpdateChartSeries, which hands the current lists to the
 * chart. A live run instead writes single raw values through Update, between BeginUpdate and
 * EndUpdate.
 */
#include "TimeSeriesTreeObject.h"

#include "DataFileTreeObject.h"

#include "PeriodMath.h"
#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/Toolbox.h"
#include "core/TreeViewPort.h"

#include <algorithm>
#include <cmath>

namespace qy {

namespace {
constexpr TColor kGrey = 0x808080;

// "#,##0.##": thousands separated by commas, at most two decimals.
QString FormatThousands(double value)
{
    // The sign is taken off before grouping, because otherwise "-123" would become "-,123".
    QString text = FormatNumber(value, 2);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.size();
    // Works from the decimal point to the left, so an insertion never shifts a position still to
    // be visited. For "1234567.5" the point is at 7; commas go in at 4 and then at 1, giving
    // "1,234,567.5".
    for (qsizetype i = point - 3; i > 0; i -= 3)
        text.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + text : text;
}

// Items of a text separated by blanks; double quotes group an item.
QStringList SplitAtBlanks(const QString& text)
{
    QStringList items;
    QString item;
    // `any` records that an item has begun, even if it holds no characters yet. That is how ""
    // yields an empty item while a run of blanks yields none.
    bool quoted = false, any = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // The quotes themselves are dropped, so a "b c" d gives the three items a, b c and d.
            // A quote that is not closed runs to the end of the text.
            any = true;
        } else if (!quoted && c.unicode() <= ' ') {
            if (any)
                items.append(item);
            item.clear();
            any = false;
        } else {
            item += c;
            any = true;
        }
    }
    // The last item has no blank after it to end it, so it is added here.
    if (any)
        items.append(item);
    return items;
}

// Reads a number at a fixed position of a date text and falls back to 1 when that part is absent
// or not a number. With "05/03/2020", from 3 and length 2 give 3; a text of "05/03" has nothing at
// position 6, so its year becomes 1.
int PartOrOne(const QString& item, int from, int length)
{
    bool ok = false;
    const int v = item.mid(from, length).toInt(&ok);
    return ok ? v : 1;
}
} // namespace

// ---- Construction -----------------------------------------------------------

TTimeSeriesTreeObject::TTimeSeriesTreeObject(TCustomContainerTreeObject* owner, const QString& name)
    : TCustomTreeObject(owner, name)
{
    // Init builds the message texts from the name, so the name must be set before it runs.
    Init();
    AddDataFile(owner);
}

// Takes its name from the toolbox caption, followed by a blank and the units if there are any.
// Without a toolbox the name stays empty.
TTimeSeriesTreeObject::TTimeSeriesTreeObject(TCustomContainerTreeObject* parent, TTimeSeriesToolbox* toolbox)
    : TCustomTreeObject(parent, QString()), m_toolbox(toolbox)
{
    if (toolbox) {
        QString name = toolbox->GetCaption();
        if (!toolbox->Units.isEmpty())
            name += QLatin1Char(' ') + toolbox->Units;
        m_name = name;
    }
    Init();
    AddDataFile(parent);
}

void TTimeSeriesTreeObject::Init()
{
    m_checkType = kCheckTypeCheckBox;
    m_checkState = kCheckStateUnchecked;
    UpdateNameTexts();
}

// The series deletes the scatter plots still listed with it, besides its own storage and chart
// series.
TTimeSeriesTreeObject::~TTimeSeriesTreeObject()
{
    m_storage.reset();
    if (m_chartSeries) {
        if (m_chartSeries->IsOnChart())
            m_chartSeries->RemoveFromChart();
        m_chartSeries.reset();
    }
    while (!m_scatterPlots.empty()) {
        // The plot leaves the list before it is deleted, so its call back to RemoveScatterPlot
        // finds nothing to erase and the loop always moves on.
        TCustomTreeObject* plot = m_scatterPlots.back();
        m_scatterPlots.pop_back();
        delete plot; // the plot tells both of its series that it goes
    }
    // A data file that lists the series beside its parent lets go of it too.
    TCustomContainerTreeObject* parent = m_parent;
    for (TCustomContainerTreeObject* file : m_dataFiles)
        if (file != parent)
            if (auto* other = dynamic_cast<TCustomDataFileTreeObject*>(file))
                other->LetGoOfSeries(this);
    SetParent(parent);
    m_dataFiles.clear();
}

void TTimeSeriesTreeObject::ReportFailure(const char* function, const char* message) const
{
    ReportError(QStringLiteral("TreeObj_TimeSeries"), QStringLiteral("TTimeSeriesTreeObject"),
                QString::fromLatin1(function), QString::fromLatin1(message));
}

// Both texts are built ahead, so that Update, which runs once for each value, needs only to assign
// them. They must be rebuilt whenever the name changes.
void TTimeSeriesTreeObject::UpdateNameTexts()
{
    m_updatingText = QStringLiteral("Updating ") + m_name;
    m_lastUpdatedText = QStringLiteral("Last Updated ") + m_name;
}

void TTimeSeriesTreeObject::SetName(const QString& name)
{
    TCustomTreeObject::SetName(name);
    UpdateNameTexts();
}

// ---- Tree-object operations -------------------------------------------------

QString TTimeSeriesTreeObject::GetColumnText(int column) const
{
    return column == 0 ? m_name : QString();
}

void TTimeSeriesTreeObject::SetCheckState(int state)
{
    // Returning on an unchanged state also ends the round trip if the tree reports back the change
    // made below, since m_checkState is already set by then.
    if (state == m_checkState)
        return;
    m_checkState = state;
    if (state == kCheckStateChecked)
        m_activeOutput = true;
    if (IsConnected() && m_tree->GetCheckState(m_node) != state)
        m_tree->SetCheckState(m_node, state);
    SetActive(state == kCheckStateChecked);
}

void TTimeSeriesTreeObject::ConnectToTree(ITreeView* tree)
{
    try {
        m_tree = tree;
        AddOwnNode(tree, ParentNode());
    } catch (...) {
        ReportFailure("ConnectToTree", "There was an error connecting to tree in the TimeSeriesTreeObject.");
    }
}

// Decides whether the series passes the filter text, ignoring case. An empty filter passes
// everything, "^3,7" passes the series numbered 3 or 7, and other text is matched against the
// name. An exception counts as a pass, so the series is shown rather than lost from the tree.
bool TTimeSeriesTreeObject::CanConnectFilteredToTree(const QString& filter) const
{
    try {
        const QString f = filter.toLower().trimmed();
        if (f.isEmpty())
            return true;
        if (f.startsWith(QLatin1Char('^'))) {
            // The number compared is the toolbox's output code, or else the position within the
            // parent, or else the node's own index.
            int own;
            if (m_toolbox)
                own = m_toolbox->OutputCode;
            else if (m_parent)
                own = m_parent->IndexOfChild(this);
            else
                own = GetIndex();
            for (const QString& item : SplitCommaText(f.mid(1))) {
                bool ok = false;
                const int code = item.trimmed().toInt(&ok);
                // Items that are not numbers are passed over, so "^" alone matches no series.
                if (ok && code == own)
                    return true;
            }
            return false;
        }
        // A single "|" anywhere switches the whole filter from "all words" to "any word":
        // "rain,flow" needs both words, "rain|flow" needs one, and "rain,flow|temp" needs one of
        // the three.
        const bool any = f.contains(QLatin1Char('|'));
        QStringList words;
        for (const QString& item : SplitCommaText(f))
            for (const QString& word : item.split(QLatin1Char('|'), Qt::SkipEmptyParts))
                words.append(word);
        const QString text = GetColumnText(0).toLower();
        if (words.isEmpty())
            return true;
        for (const QString& word : words) {
            const bool found = text.contains(word);
            if (any && found)
                return true;
            if (!any && !found)
                return false;
        }
        // Reaching this point means that no word decided the matter earlier: in "any" mode none
        // was found, in "all" mode none was lacking.
        return !any;
    } catch (...) {
        ReportSeriousError(QStringLiteral("TreeObj_TimeSeries"), QStringLiteral("TTimeSeriesTreeObject"),
                           QStringLiteral("CanConnectFilteredToTree"));
        return true;
    }
}

// Gives a number only for a checked series, so an empty result means "not selected" and cannot be
// confused with index 0.
std::optional<int> TTimeSeriesTreeObject::GetSelectionFilterNumber() const
{
    if (GetCheckState() != kCheckStateChecked)
        return std::nullopt;
    return m_toolbox ? m_toolbox->OutputCode : GetIndex();
}

TOptimiseAction TTimeSeriesTreeObject::GetOptimiseAction() const
{
    if (GetCheckType() == kCheckTypeCheckBox && GetCheckState() == kCheckStateChecked)
        return TOptimiseAction::ExpandParents;
    return TOptimiseAction::Leave;
}

// Connects the series if it passes the filter and otherwise drops its tree links. Shown and Active
// are counted just for series that pass, whereas Total counts each series with data, hidden or
// not.
void TTimeSeriesTreeObject::ConnectFilteredToTree(ITreeView* tree, const QString& filter,
                                                  TFilterCounts& counts)
{
    try {
        if (CanConnectFilteredToTree(filter)) {
            ConnectToTree(tree);
            ++counts.Shown;
            GetActiveCount(counts);
        } else {
            ClearTreeLinks();
        }
        if (m_hasData)
            ++counts.Total;
    } catch (...) {
        ReportSeriousError(QStringLiteral("TreeObj_TimeSeries"), QStringLiteral("TTimeSeriesTreeObject"),
                           QStringLiteral("ConnectFilteredToTree"));
    }
}

void TTimeSeriesTreeObject::GetActiveCount(TFilterCounts& counts)
{
    if (m_checkState == kCheckStateChecked)
        ++counts.Active;
}

void TTimeSeriesTreeObject::GetObjectCount(TFilterCounts& counts)
{
    if (m_hasData)
        ++counts.Total;
}

void TTimeSeriesTreeObject::GetPaintFont(TPaintFont& font, int) const
{
    // Uses m_chartSeries directly, since GetChartSeries would create a chart series merely to
    // paint a row.
    if (m_active) {
        font.colour = m_chartSeries ? m_chartSeries->GetSeriesColour() : 0;
        font.bold = true;
    }
    // Comes after the active case so that its grey wins: an active series without data is painted
    // bold, italic and grey.
    if (!m_hasData) {
        font.colour = kGrey;
        font.italic = true;
    }
}

// ---- Series and storage -------------------------------------------------------

TTeeTimeSeriesStorageObject* TTimeSeriesTreeObject::GetStorage()
{
    if (!m_storage)
        CreateStorage();
    return m_storage.get();
}

// The storage is assigned before GetChartSeries is called, because that may run CreateChartSeries,
// which would make a second storage if it found none.
TTeeTimeSeriesStorageObject* TTimeSeriesTreeObject::CreateStorage()
{
    m_storage = std::make_unique<TTeeTimeSeriesStorageObject>(this);
    if (TSeriesChartBinding* chart = GetChartSeries()) {
        TTeeTimeSeriesStorageObject* storage = m_storage.get();
        // The test holds a plain pointer to this storage. Whoever replaces m_storage must install
        // a new test, or the chart series would ask a deleted object.
        chart->SetMissingTest([storage](int index) { return storage->IsMissing(index); });
    }
    return m_storage.get();
}

// Can return null, because CreateChartSeries reports a failure instead of throwing; callers have
// to test the result.
TSeriesChartBinding* TTimeSeriesTreeObject::GetChartSeries()
{
    if (!m_chartSeries)
        return CreateChartSeries();
    return m_chartSeries.get();
}

TSeriesChartBinding* TTimeSeriesTreeObject::CreateChartSeries()
{
    try {
        m_chartSeries = std::make_unique<TSeriesChartBinding>();
        m_chartSeries->SetSmallDots(false);
        m_chartSeries->SetStairs(true, true);
        TTeeTimeSeriesStorageObject* storage = m_storage ? m_storage.get() : nullptr;
        if (!storage) {
            // Made directly rather than through GetStorage, so the missing test is installed once,
            // below, for a new storage and an existing one alike.
            m_storage = std::make_unique<TTeeTimeSeriesStorageObject>(this);
            storage = m_storage.get();
        }
        m_chartSeries->SetMissingTest([storage](int index) { return storage->IsMissing(index); });
        return m_chartSeries.get();
    } catch (...) {
        ReportFailure("CreateChartSeries",
                      "There was an error creating chart series in the TimeSeriesTreeObject.");
        return nullptr;
    }
}

TDataArrayObject* TTimeSeriesTreeObject::GetValues()
{
    return GetStorage()->GetData();
}

int TTimeSeriesTreeObject::GetValueCount()
{
    TDataArrayObject* values = GetValues();
    return values ? values->GetDefaultArraySize() : 0;
}

// The data file's date column takes precedence over the series' own, so series of one file share
// their dates and a change made through this pointer affects them all. The own column serves a
// series without such a file.
TDateArrayObject* TTimeSeriesTreeObject::GetDates()
{
    if (ISeriesDataFile* file = GetDataFileTreeObject())
        return file->GetDateArray();
    return m_dateArray.get();
}

double TTimeSeriesTreeObject::GetFirstDate()
{
    TDateArrayObject* dates = GetDates();
    return dates ? dates->GetFirstValue() : 0;
}

double TTimeSeriesTreeObject::GetLastDate()
{
    TDateArrayObject* dates = GetDates();
    return dates ? dates->GetLastValue() : 0;
}

TColor TTimeSeriesTreeObject::GetSeriesColour()
{
    TSeriesChartBinding* chart = GetChartSeries();
    return chart ? chart->GetSeriesColour() : 0;
}

void TTimeSeriesTreeObject::SetSeriesColour(TColor colour)
{
    if (TSeriesChartBinding* chart = GetChartSeries())
        chart->SetSeriesColour(colour);
}

QString TTimeSeriesTreeObject::GetDisplayName()
{
    return GetCumulative() ? QStringLiteral("(Accum.) ") + m_shortName : m_shortName;
}

void TTimeSeriesTreeObject::SetCumulative(bool flag)
{
    GetStorage()->SetCumulative(flag);
}

bool TTimeSeriesTreeObject::GetCumulative()
{
    return GetStorage()->GetCumulative();
}

// Resizes the values and the series' own date column, but not a column shared through the data
// file; FromText resizes that one itself. The derived lists are marked as modified because they
// were built from the old size.
void TTimeSeriesTreeObject::SetSize(int count)
{
    if (TDataArrayObject* values = GetValues())
        values->SetDefaultArraySize(count);
    if (m_dateArray)
        m_dateArray->SetDefaultArraySize(count);
    GetStorage()->SetDerivedListsModified(true);
}

// ---- Definitions ----------------------------------------------------------------

void TTimeSeriesTreeObject::SetDefinition(TDataDefinition* definition)
{
    m_arraysDefinition = definition;
    if (TDateArrayObject* dates = GetDates())
        dates->SetDefaultDataDefinition(definition);
    if (TDataArrayObject* values = GetValues())
        values->SetDefaultDataDefinition(definition);
}

void TTimeSeriesTreeObject::SetArraysDefinition(TDataDefinition* definition)
{
    if (TDateArrayObject* dates = GetDates())
        dates->SetCurrentDataDefinition(definition);
    if (TDataArrayObject* values = GetValues())
        values->SetCurrentDataDefinition(definition);
}

void TTimeSeriesTreeObject::SetStorageDefinition(TDataDefinition* definition)
{
    m_storageDefinition = definition;
    GetStorage()->SetDefinition(definition);
}

// Asks the storage for its raw definition rather than returning m_storageDefinition, which
// FromText uses to stamp the lists it fills.
TDataDefinition* TTimeSeriesTreeObject::GetStorageDefinition()
{
    return GetStorage()->GetRawDefinition();
}

TDataDefinition* TTimeSeriesTreeObject::GetDefinition()
{
    return GetStorage()->GetCurrentDefinition();
}

// Aggregates the raw values by the given definition, loading the data first. Total and average are
// exchanged to suit the series: one that cannot accumulate turns a total into an average, and one
// that can turns an average into a total. Other modes pass unchanged.
void TTimeSeriesTreeObject::ApplyDefinition(TDataDefinition* d)
{
    OpenData();
    if (!d)
        return;
    if (m_onBeforeApply)
        m_onBeforeApply(this, this);
    // Read after the handler has run, so a mode that the handler sets is the one used and later
    // restored.
    const int mode = d->GetAggregation();
    try {
        if (!m_canAccumulate && mode == agTotal)
            d->SetAggregation(agAverage);
        else if (m_canAccumulate && mode == agAverage)
            d->SetAggregation(agTotal);
        GetStorage()->ApplyDefinition(d);
    } catch (...) {
        ReportFailure("ApplyDefinition",
                      "There was an error applying the definition to the TimeSeriesTreeObject.");
    }
    // The definition belongs to the caller and may serve other series, so its mode is put back.
    // Standing after the catch, this also happens when the aggregation fails.
    d->SetAggregation(mode);
}

void TTimeSeriesTreeObject::ApplyDefinitionAndUpdate(TDataDefinition* definition)
{
    ApplyDefinition(definition);
    UpdateChartSeries();
}

// ---- Loading and showing ------------------------------------------------------------

void TTimeSeriesTreeObject::OpenData()
{
    if (m_dataLoaded)
        return;
    try {
        if (ISeriesDataFile* file = GetDataFileTreeObject()) {
            // The flag takes the result of the extraction, so a failed read is tried again at the
            // next call, while a successful one is not repeated.
            m_dataLoaded = file->ExtractTimeSeriesDataFromFile(this);
            InvalidateValueLists();
        }
    } catch (...) {
        ReportFailure("OpenData",
                      "There was an error opening opening the datafile from the time-series object.");
    }
}

// The file added last is the one that counts. The result is null if there is no file or if that
// container is not a series data file; GetDates then falls back to the series' own column.
ISeriesDataFile* TTimeSeriesTreeObject::GetDataFileTreeObject() const
{
    if (m_dataFiles.empty())
        return nullptr;
    return dynamic_cast<ISeriesDataFile*>(m_dataFiles.back());
}

// Switches the storage to its aggregated lists but does not touch the chart series, unlike
// LoadRawData. The caller must call UpdateChartSeries for the chart to draw them.
void TTimeSeriesTreeObject::LoadDefinedData()
{
    OpenData();
    GetStorage()->UseDefinedLists();
}

void TTimeSeriesTreeObject::LoadRawData()
{
    OpenData();
    GetStorage()->UseRawLists();
    UpdateChartSeries();
}

void TTimeSeriesTreeObject::InitialiseForFirstViewing(bool withDates)
{
    try {
        if (TDataArrayObject* values = GetValues())
            values->RecalcCurrentList();
        if (TDateArrayObject* dates = withDates ? GetDates() : nullptr)
            dates->RecalcCurrentList();
        m_initialised = true;
    } catch (...) {
        ReportFailure("InitialiseForFirstViewing", "There was an error initialising for first viewing.");
    }
}

// Hands the current date and value lists to the chart series. During an update it does nothing,
// because EndUpdate sets the lists itself.
void TTimeSeriesTreeObject::UpdateChartSeries()
{
    if (m_updating)
        return;
    InitialiseForFirstViewing();
    if (TSeriesChartBinding* chart = GetChartSeries()) {
        TDateArrayObject* dates = GetDates();
        TDataArrayObject* values = GetValues();
        chart->SetLists(dates ? dates->GetCurrentValueListPtr() : nullptr,
                        values ? values->GetCurrentValueListPtr() : nullptr);
    }
}

// Must be paired with EndUpdate. The state is a flag and not a counter, so with nested calls the
// first EndUpdate already ends the update.
void TTimeSeriesTreeObject::BeginUpdate()
{
    m_updating = true;
    if (TSeriesChartBinding* chart = GetChartSeries())
        chart->BeginUpdate();
}

// Recalculates first, so that the chart series receives current lists, and matches the point
// counts before the chart series leaves its own update. UpdateChartSeries cannot be used here, as
// it returns while m_updating is set.
void TTimeSeriesTreeObject::EndUpdate()
{
    Recalculate();
    TSeriesChartBinding* chart = GetChartSeries();
    if (chart) {
        TDateArrayObject* dates = GetDates();
        TDataArrayObject* values = GetValues();
        chart->SetLists(dates ? dates->GetCurrentValueListPtr() : nullptr,
                        values ? values->GetCurrentValueListPtr() : nullptr);
        chart->SyncPointCounts();
    }
    m_initialised = true;
    if (chart)
        chart->EndUpdate();
    InvalidateValueLists();
    // Cleared last, so IsBusy stays true until the lists and the chart series are finished.
    m_updating = false;
}

void TTimeSeriesTreeObject::Recalculate()
{
    GetStorage()->Recalculate();
}

bool TTimeSeriesTreeObject::IsBusy()
{
    return m_updating || GetStorage()->IsBusy();
}

void TTimeSeriesTreeObject::InvalidateValueLists()
{
    if (TDateArrayObject* dates = GetDates())
        dates->ResetDefinitionStamps();
    if (TDataArrayObject* values = GetValues())
        values->ResetDefinitionStamps();
}

void TTimeSeriesTreeObject::UpdateCurrentLists()
{
    GetStorage()->UpdateCurrentLists();
}

// ---- Ownership and notification ------------------------------------------------------

void TTimeSeriesTreeObject::AddDataFile(TCustomContainerTreeObject* owner)
{
    if (!owner)
        return;
    if (std::find(m_dataFiles.begin(), m_dataFiles.end(), owner) == m_dataFiles.end())
        m_dataFiles.push_back(owner);
    SetParent(m_dataFiles.back());
}

// The parent moves to the last remaining file, or to none when the list is empty. Removing an
// owner that is not listed leaves the list as it was.
void TTimeSeriesTreeObject::RemoveDataFile(TCustomContainerTreeObject* owner)
{
    const auto it = std::find(m_dataFiles.begin(), m_dataFiles.end(), owner);
    if (it != m_dataFiles.end())
        m_dataFiles.erase(it);
    SetParent(m_dataFiles.empty() ? nullptr : m_dataFiles.back());
}

TCustomContainerTreeObject* TTimeSeriesTreeObject::GetDataFile(int index) const
{
    if (index < 0 || index >= DataFileCount())
        return nullptr;
    return m_dataFiles[static_cast<size_t>(index)];
}

// A change handler replaces the notice to the file manager; the two are not both called.
void TTimeSeriesTreeObject::NotifyChanged()
{
    if (m_onChange)
        m_onChange();
    else if (ISeriesDataFile* file = GetDataFileTreeObject())
        file->NotifyFileManager();
}

// Each plot is listed once, because the destructor deletes whatever is listed and a duplicate
// would be deleted twice.
void TTimeSeriesTreeObject::AddScatterPlot(TCustomTreeObject* plot)
{
    if (plot && std::find(m_scatterPlots.begin(), m_scatterPlots.end(), plot) == m_scatterPlots.end())
        m_scatterPlots.push_back(plot);
}

void TTimeSeriesTreeObject::RemoveScatterPlot(TCustomTreeObject* plot)
{
    const auto it = std::find(m_scatterPlots.begin(), m_scatterPlots.end(), plot);
    if (it != m_scatterPlots.end())
        m_scatterPlots.erase(it);
}

// ---- Check state and activation ---------------------------------------------------------

void TTimeSeriesTreeObject::SetActive(bool active)
{
    try {
        m_active = active;
        if (TSeriesChartBinding* chart = GetChartSeries()) {
            if (active)
                m_activeOutput = true;
            else
                chart->RemoveFromChart();
            chart->SetActive(active);
        } else {
            OpenData();
            UpdateChartSeries();
        }
        if (m_onActiveChange)
            m_onActiveChange(this, active);
    } catch (...) {
        ReportFailure("SetActive", "There was an error setting to active state in the TimeSeriesTreeObject.");
    }
}

// ---- Menu ---------------------------------------------------------------------------------

bool TTimeSeriesTreeObject::CreateMenu(TPopupMenuModel& menu, TPoint& point)
{
    try {
        menu.Clear();
        if (IsConnected())
            point = m_tree->ClientToScreen(point);
        auto add = [&menu](const QString& caption, const QString& hint, bool checked, bool radio, int tag,
                           TMenuClickHandler onClick) {
            TMenuItem item;
            item.caption = caption;
            item.hint = hint;
            item.checked = checked;
            item.radioItem = radio;
            item.tag = tag;
            item.imageIndex = -1;
            item.onClick = std::move(onClick);
            menu.items.push_back(std::move(item));
        };
        add(QStringLiteral("-"), m_name + QStringLiteral("Options"), false, false, 0, nullptr);
        add(QStringLiteral("Show as Cumulative series"), QString(), GetCumulative(), false, 0,
            [this](const TMenuItem&) { ToggleCumulative(); });
        add(QStringLiteral("Can Accumulate?"), QString(), m_canAccumulate, false, 0,
            [this](const TMenuItem&) { ToggleCanAccumulate(); });
        add(QStringLiteral("-"), QString(), false, false, 0, nullptr);
        add(QStringLiteral("Change Series Colour..."), QString(), false, false, 0, [this](const TMenuItem&) {
            // The dialog starts from the present colour and writes the choice into the same
            // variable. If it is cancelled, neither the colour nor the change notice goes out.
            TColor colour = GetSeriesColour();
            // The tree showing the series asks for the colour.
            if (GetTree() && GetTree()->ChooseColour(colour)) {
                SetSeriesColour(colour);
                NotifyChanged();
            }
        });
        add(QStringLiteral("-"), QString(), false, false, 0, nullptr);
        // The three items share one handler; the tag carries the width that the clicked item
        // stands for.
        for (int width = 1; width <= 3; ++width)
            add(QStringLiteral("Line Thickness = %1").arg(width), QString(), m_lineWidth == width, true,
                width, [this](const TMenuItem& item) { SetLineWidth(item.tag); });
        return true;
    } catch (...) {
        ReportFailure("CreateMenu", "There was an error creating the menu in the TimeSeriesTreeObject.");
        return false;
    }
}

void TTimeSeriesTreeObject::SetLineWidth(int width)
{
    m_lineWidth = width;
    // A series drawn by an analysis rather than its own chart takes the
    // width when the outputs update, which the change notice asks for.
    if (TSeriesChartBinding* chart = GetChartSeries())
        chart->SetLineWidth(m_lineWidth);
    NotifyChanged();
}

// The lists are marked as modified and their stamps reset before the definition is applied again,
// so that the aggregation does not keep lists built under the old setting. The chart series and
// the listeners follow once the new lists exist.
void TTimeSeriesTreeObject::ToggleCumulative()
{
    SetCumulative(!GetCumulative());
    GetStorage()->SetDerivedListsModified(true);
    InvalidateValueLists();
    ApplyDefinition(GetDefinition());
    UpdateChartSeries();
    NotifyChanged();
}

void TTimeSeriesTreeObject::ToggleCanAccumulate()
{
    // Has its effect through ApplyDefinition, which chooses between total and average by this
    // flag; hence the definition is applied again below.
    m_canAccumulate = !m_canAccumulate;
    GetStorage()->SetDerivedListsModified(true);
    InvalidateValueLists();
    ApplyDefinition(GetDefinition());
    UpdateChartSeries();
    NotifyChanged();
}

// ---- Values by date and live update ----------------------------------------------------

double TTimeSeriesTreeObject::GetValueAtDate(double date)
{
    TDataArrayObject* values = GetValues();
    TAdvChartValueList* raw = values ? values->GetFirstValueList() : nullptr;
    TDateArrayObject* dates = GetDates();
    if (!raw || raw->Count() == 0 || !dates)
        return kMissing;
    // Kept as a double until the range has been checked, so a far-off date cannot overflow the
    // conversion to int.
    const double index = std::trunc(date) - std::trunc(dates->GetFirstValue());
    if (index < 0 || index >= raw->Count())
        return kMissing;
    return raw->Value(static_cast<int>(index));
}

// Stores one raw value of a running calculation and reports through `message`. With `zeroMissing`
// a value of 0 is stored as missing. An index outside the list stores nothing and leaves the
// message as it was.
void TTimeSeriesTreeObject::Update(QString& message, int index, double value, bool zeroMissing)
{
    TAdvChartValueList* raw = nullptr;
    // Looks at m_storage itself, so a live update does not create a storage that nobody has asked
    // for.
    if (m_storage)
        if (TDataArrayObject* values = m_storage->GetData())
            if (!values->GetValueLists().empty())
                raw = values->GetValueLists().front().get();
    if (!raw) {
        message = QStringLiteral("Error updating datavalues of ") + m_name;
        return;
    }
    // Index 0 marks the start of a new run: the series counts as empty until a value other than 0
    // arrives. This is done before the test of m_activeOutput, so series that are not stored still
    // know whether they have data.
    if (index == 0)
        m_hasData = false;
    if (value != 0)
        m_hasData = true;
    if (!m_activeOutput)
        return;
    if (index >= 0 && index < raw->Count()) {
        message = m_updatingText;
        raw->SetValue(index, zeroMissing && value == 0 ? kMissing : value);
        message = m_lastUpdatedText;
    }
}

void TTimeSeriesTreeObject::UpdateValue(QString& message, int index, double value)
{
    Update(message, index, value, false);
}

void TTimeSeriesTreeObject::UpdateValueZeroMissing(QString& message, int index, double value)
{
    Update(message, index, value, true);
}

// Scales the total of the raw values to a year of 365 values. With 730 values totalling 3000 this
// is 3000 * 365 / 730 = 1500, shown as "1,500". An empty series gives an empty text.
QString TTimeSeriesTreeObject::GetTotalText()
{
    TDataArrayObject* values = GetValues();
    TAdvChartValueList* raw = values ? values->GetFirstValueList() : nullptr;
    if (!raw || raw->Count() == 0)
        return QString();
    // The total is one of the list's statistics, so they are brought up to date before it is read.
    raw->RecalcStats();
    return FormatThousands(raw->GetTotal() * 365.0 / raw->Count());
}

// ---- Text form ------------------------------------------------------------------------------

QString TTimeSeriesTreeObject::ToText()
{
    TDateArrayObject* dates = GetDates();
    TDataArrayObject* values = GetValues();
    if (!dates || !values)
        return QString();
    const TAdvChartValueList* d = dates->GetFirstValueList();
    const TAdvChartValueList* v = values->GetFirstValueList();
    if (!d || !v || d->Count() != v->Count())
        return QString();
    QStringList items;
    items.reserve(v->Count());
    for (int i = 0; i < v->Count(); ++i)
        items.append(FormatDate(d->Value(i)) + QLatin1Char(',') + FormatNumber(v->Value(i), 3));
    return items.join(QLatin1Char(' '));
}

// Replaces the raw rows with the "date,value" items of the text. Day, month and year are read from
// positions 0, 3 and 6 of the date. If the series belongs to a data file, it is the file's shared
// date column that is resized and rewritten.
void TTimeSeriesTreeObject::FromText(const QString& text)
{
    const QStringList items = SplitAtBlanks(text);
    // An own date column is made only when no data file supplies one, since GetDates would ignore
    // it otherwise.
    if (!m_dateArray && !GetDataFileTreeObject())
        m_dateArray.Reset(new TDateArrayObject(nullptr, QStringLiteral("Date")));
    GetStorage();
    // Makes room for all items at once; the columns are cut back below if some are left out.
    SetSize(static_cast<int>(items.size()));
    TDateArrayObject* dates = GetDates();
    TDataArrayObject* values = GetValues();
    if (dates && dates != m_dateArray.get())
        dates->SetDefaultArraySize(static_cast<int>(items.size()));
    int row = 0;
    for (const QString& item : items) {
        const QStringList parts = SplitCommaText(item);
        const QString datePart = parts.isEmpty() ? QString() : parts.first();
        const int day = PartOrOne(datePart, 0, 2);
        const int month = PartOrOne(datePart, 3, 2);
        const int year = PartOrOne(datePart, 6, 4);
        // An item whose date is not a calendar date is left out.
        if (!period::IsValidDate(year, month, day))
            continue;
        // The value is optional: an item with a date alone, or with text that is not a number,
        // keeps its row and gets the missing value.
        std::optional<double> value = parts.size() > 1 ? ParseDouble(parts[1]) : std::nullopt;
        dates->SetDefaultValue(row, period::DayNumber(year, month, day));
        values->SetDefaultValue(row, value ? *value : kMissing);
        // Advances only for stored items, so an item left out makes no gap. Of three items with a
        // bad second date, rows 0 and 1 are filled and the columns are then cut to 2.
        ++row;
    }
    if (row < static_cast<int>(items.size())) {
        dates->SetDefaultArraySize(row);
        values->SetDefaultArraySize(row);
    }
    dates->GetFirstValueList()->SetDataDefinition(m_storageDefinition);
    values->GetFirstValueList()->SetDataDefinition(m_storageDefinition);
    LoadRawData();
    InitialiseForFirstViewing();
    GetStorage()->SetDerivedListsModified(false);
    EndUpdate();
    // Marks the text as the loaded data, so a later OpenData does not read the file over it.
    m_dataLoaded = true;
}

// ---- Copy -------------------------------------------------------------------------------------

void TTimeSeriesTreeObject::CopyTimeSeries(TTimeSeriesTreeObject* source)
{
    if (!source)
        return;
    try {
        // m_updating must be false during the copy, as UpdateChartSeries would otherwise return
        // without setting the lists. The source's own state is taken over at the very end.
        m_updating = m_active = m_activeOutput = m_dataLoaded = m_initialised = false;
        m_hasData = source->m_hasData;
        m_toolbox = source->m_toolbox;
        m_onChange = source->m_onChange;
        m_onBeforeApply = source->m_onBeforeApply;
        m_onActiveChange = source->m_onActiveChange;

        SetCumulative(source->GetCumulative());
        SetSeriesColour(source->GetSeriesColour());
        if (m_chartSeries)
            m_chartSeries->BeginUpdate();

        if (!m_dateArray)
            m_dateArray.Reset(new TDateArrayObject(nullptr, QStringLiteral("Date")));
        GetStorage();

        // Replaces any earlier chart series, so the colour and line width are set on the new one
        // further down.
        CreateChartSeries();
        m_chartSeries->BeginUpdate();
        SetCumulative(source->GetCumulative());
        m_canAccumulate = source->m_canAccumulate;

        // The definition and the raw data must be in place before ApplyDefinitionAndUpdate, which
        // derives the aggregated lists from them.
        SetStorageDefinition(source->GetStorageDefinition());
        GetStorage()->CopyRawData(source->GetStorage());

        ApplyDefinitionAndUpdate(source->GetDefinition());
        UpdateChartSeries();

        if (TSeriesChartBinding* theirs = source->GetChartSeries())
            m_chartSeries->SetLineWidth(theirs->GetLineWidth());
        m_shortName = source->m_shortName;
        m_longName = source->m_longName;
        SetSeriesColour(source->GetSeriesColour());
        m_activeOutput = source->m_activeOutput;

        m_chartSeries->EndUpdate();
        m_dataLoaded = true;
        m_initialised = true;
        m_updating = source->m_updating;
    } catch (...) {
        ReportFailure("CopyTimeSeries", "There was an error making a copy of a timeseries.");
    }
}

} // namespace qy
