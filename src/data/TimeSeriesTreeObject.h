#pragma once
// TTimeSeriesTreeObject: the tree node of one series (a column of a data
// file, a daily output of a run, a series kept in a template). It owns the
// series' storage and chart series, shows a check box, applies a data
// definition with the sum/mean rule for quantities that accumulate, copies
// another series, keeps the series as text, and takes daily values from the
// engine during a run.

#include "SeriesChartBinding.h"
#include "TimeSeriesStorage.h"
#include "core/ContainerTreeObject.h"
#include "core/FormatTreeObject.h"
#include "core/MenuModel.h"
#include "core/SmartPointer.h"
#include "core/TreeObject.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qy {

class TTimeSeriesToolbox;
class TTimeSeriesTreeObject;

// What a series needs of the data file it belongs to.
class ISeriesDataFile
{
public:
    virtual TDateArrayObject* GetDateArray() = 0;
    virtual bool ExtractTimeSeriesDataFromFile(TTimeSeriesTreeObject* series) = 0;
    virtual void NotifyFileManager() = 0;

protected:
    ~ISeriesDataFile() = default;
};

class TTimeSeriesTreeObject : public TCustomTreeObject, public ITimeSeriesOwner
{
public:
    using TChangeHandler = std::function<void()>;
    using TActiveChangeHandler = std::function<void(TTimeSeriesTreeObject*, bool)>;
    using TBeforeApplyHandler = std::function<void(TTimeSeriesTreeObject*, TTimeSeriesTreeObject*)>;

    TTimeSeriesTreeObject(TCustomContainerTreeObject* owner, const QString& name);
    TTimeSeriesTreeObject(TCustomContainerTreeObject* parent, TTimeSeriesToolbox* toolbox);
    ~TTimeSeriesTreeObject() override;

    // ---- Tree-object operations ---------------------------------------------------
    void SetName(const QString& name) override;
    QString GetColumnText(int column) const override;
    void SetCheckState(int state) override;
    void ConnectToTree(ITreeView* tree) override;
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    void GetActiveCount(TFilterCounts& counts) override;
    bool CanConnectFilteredToTree(const QString& filter) const override;
    void GetObjectCount(TFilterCounts& counts) override;
    // Checked: its output code, or its own number for a data-file column.
    std::optional<int> GetSelectionFilterNumber() const override;
    // A ticked check box shows the series: its ancestors expand.
    TOptimiseAction GetOptimiseAction() const override;

    // ---- Operations of the series node ---------------------------------------------
    // Colour and style of the caption: the series colour in bold when active,
    // grey italic when the series holds no data.
    virtual void GetPaintFont(TPaintFont& font, int column) const;
    virtual void CopyTimeSeries(TTimeSeriesTreeObject* source);
    virtual TTeeTimeSeriesStorageObject* CreateStorage();
    virtual void ApplyDefinition(TDataDefinition* definition);
    virtual int GetTag() const { return m_tag; }
    virtual void ToggleCanAccumulate();
    virtual void SetSize(int count);
    virtual void ToggleCumulative();

    // ---- Series and storage --------------------------------------------------------
    TTeeTimeSeriesStorageObject* GetStorage();
    TSeriesChartBinding* GetChartSeries();
    TSeriesChartBinding* CreateChartSeries();
    TDataArrayObject* GetValues();
    int GetValueCount();
    TDateArrayObject* GetDates() override;
    double GetFirstDate();
    double GetLastDate();
    TColor GetSeriesColour();
    void SetSeriesColour(TColor colour);
    QString GetDisplayName();

    void SetShortName(const QString& s) { m_shortName = s; }
    const QString& GetShortName() const { return m_shortName; }
    void SetLongName(const QString& s) { m_longName = s; }
    const QString& GetLongName() const { return m_longName; }
    void SetUnits(const QString& s) { m_units = s; }
    const QString& GetUnits() const { return m_units; }
    void SetCanAccumulate(bool flag) { m_canAccumulate = flag; }
    bool GetCanAccumulate() const { return m_canAccumulate; }
    void SetActiveOutput(bool flag) { m_activeOutput = flag; }
    bool GetActiveOutput() const { return m_activeOutput; }
    bool GetActive() const { return m_active; }
    bool GetHasData() const { return m_hasData; }
    void SetHasData(bool flag) { m_hasData = flag; }
    bool GetDataLoaded() const { return m_dataLoaded; }
    void SetDataLoaded(bool flag) { m_dataLoaded = flag; }
    bool GetInitialised() const { return m_initialised; }
    int GetLineWidth() const { return m_lineWidth; }
    TTimeSeriesToolbox* GetToolbox() const { return m_toolbox; }
    void SetTag(int tag) { m_tag = tag; }

    void SetCumulative(bool flag);
    bool GetCumulative();

    // The node's own date column (used when it belongs to no data file); an
    // output series shares its output object's column.
    void SetDateArray(const SmartPointer<TDateArrayObject>& dates) { m_dateArray = dates; }
    TDateArrayObject* GetDateArray() const { return m_dateArray.get(); }

    // ---- Definitions -----------------------------------------------------------------
    void SetDefinition(TDataDefinition* definition);
    void SetArraysDefinition(TDataDefinition* definition);
    void SetStorageDefinition(TDataDefinition* definition);
    TDataDefinition* GetStorageDefinition();
    TDataDefinition* GetDefinition();
    TDataDefinition* GetArraysDefinition() const { return m_arraysDefinition; }
    void ApplyDefinitionAndUpdate(TDataDefinition* definition);

    // ---- Loading and showing ---------------------------------------------------------
    void OpenData();
    ISeriesDataFile* GetDataFileTreeObject() const;
    void LoadDefinedData();
    void LoadRawData();
    // The statistics of the current lists, the date column's too unless
    // `withDates` is false (a file's series share one date column, whose
    // statistics its first series has made).
    void InitialiseForFirstViewing(bool withDates = true);
    void UpdateChartSeries();
    void BeginUpdate();
    void EndUpdate();
    void Recalculate();
    bool IsBusy();
    bool IsUpdating() const { return m_updating; }
    void InvalidateValueLists();
    void UpdateCurrentLists();

    // ---- Ownership and notification ----------------------------------------------------
    void AddDataFile(TCustomContainerTreeObject* owner);
    void RemoveDataFile(TCustomContainerTreeObject* owner);
    int DataFileCount() const { return static_cast<int>(m_dataFiles.size()); }
    TCustomContainerTreeObject* GetDataFile(int index) const;
    void NotifyChanged();
    void SetOnChange(TChangeHandler handler) { m_onChange = std::move(handler); }
    void SetOnActiveChange(TActiveChangeHandler handler) { m_onActiveChange = std::move(handler); }
    void SetOnBeforeApplyDefinition(TBeforeApplyHandler handler) { m_onBeforeApply = std::move(handler); }
    // Scatter plots drawing this series; each is deleted with the series (and
    // tells its other series when it goes).
    void AddScatterPlot(TCustomTreeObject* plot);
    void RemoveScatterPlot(TCustomTreeObject* plot);
    int ScatterPlotCount() const { return static_cast<int>(m_scatterPlots.size()); }

    // ---- Check state and activation ---------------------------------------------------
    void SetActive(bool active);

    // ---- Menu -------------------------------------------------------------------------------
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point);
    void SetLineWidth(int width);

    // ---- Values by date and live update ------------------------------------------------
    double GetValueAtDate(double date);
    // Called by the engine thread for each day of a run: stores the value at
    // the index of the raw list when the series is an active output.
    void UpdateValue(QString& message, int index, double value);
    // As UpdateValue, but a value of exactly 0 is stored as missing.
    void UpdateValueZeroMissing(QString& message, int index, double value);
    // The annual total of daily data: total x 365 / count, "#,##0.##".
    QString GetTotalText();

    // ---- Text form ("dd/mm/yyyy,value" items joined by blanks) ------------------------
    QString ToText();
    void FromText(const QString& text);

private:
    void Init();
    void UpdateNameTexts();
    void Update(QString& message, int index, double value, bool zeroMissing);
    void ReportFailure(const char* function, const char* message) const;

    TTimeSeriesToolbox* m_toolbox = nullptr;
    bool m_initialised = false;
    bool m_dataLoaded = false;
    bool m_hasData = true;
    QString m_shortName;
    SmartPointer<TDateArrayObject> m_dateArray;
    QString m_longName;
    bool m_active = false;
    bool m_updating = false;
    TDataDefinition* m_arraysDefinition = nullptr;
    TDataDefinition* m_storageDefinition = nullptr;
    std::unique_ptr<TTeeTimeSeriesStorageObject> m_storage;
    std::unique_ptr<TSeriesChartBinding> m_chartSeries; // the series' own, held by no other
    std::vector<TCustomContainerTreeObject*> m_dataFiles;
    bool m_canAccumulate = true;
    TChangeHandler m_onChange;
    int m_lineWidth = 1;
    QString m_units;
    TActiveChangeHandler m_onActiveChange;
    TBeforeApplyHandler m_onBeforeApply;
    bool m_activeOutput = false;
    std::vector<TCustomTreeObject*> m_scatterPlots;
    int m_tag = 0;
    // Messages of the live update, made once so that a run builds no strings.
    QString m_updatingText, m_lastUpdatedText;
};

} // namespace qy
