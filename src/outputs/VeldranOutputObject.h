#pragma once
// TVeldranOutputObject: the output store of one simulation. It holds the
// output tree (nine groups of daily series with the headers of each soil
// layer, crop, pesticide and solute layer), the date column shared by the
// series, the report tree of summary nodes with the per-crop and
// per-pesticide holders, the monthly and reference tables of the last run,
// the management history with its per-day event flags, and the volume
// balance error. The engine writes a run into it through IEngineOutput.
//
// It is created and prepared in the main thread. At the start of a run the
// engine's worker names the headers and series and resolves a table of
// destinations for the selected series; each simulated day is then a run of
// indexed stores into preallocated arrays (no allocation, no strings).

#include "OutputSeries.h"
#include "engine/EngineInterfaces.h"
#include "engine/ManagementHistory.h"
#include "engine/OutputTable.h"
#include "engine/SummaryTable.h"
#include "engine/VerificationStatus.h"
#include "core/CaptionTreeObjects.h"
#include "core/FileTreeObject.h"
#include "core/SmartPointer.h"
#include "core/ValueTreeObjects.h"
#include "data/ArrayObject.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
class xml_document;
} // namespace pugi

namespace qy {

class TVeldranInputModule;
class TDataDefinitionManager;
class TFileManager;
class TOutputParameterToolbox;
class TCustomToolbox;

// What the output object needs of its simulation node.
class IOutputSimulation
{
public:
    virtual ~IOutputSimulation() = default;
    // The node's column-0 text.
    virtual QString GetSimulationName() const = 0;
    // The simulation's ID field.
    virtual int GetSimulationID() const { return 0; }
    // The name of the template of vegetation option i; none when the option
    // does not exist or has no template.
    virtual std::optional<QString> GetVegetationTemplateName(int /*i*/) const { return std::nullopt; }
    virtual std::optional<QString> GetPesticideTemplateName(int /*i*/) const { return std::nullopt; }
    virtual void SetModified() {}
};

// The fixed series by group, in catalogue order: X(group, key = registry member).
// clang-format off
#define QY_FIXED_OUTPUT_SERIES_BUT_LAST(X) \
    X(0, Rainfall) \
    X(0, MaxTemp) \
    X(0, MinTemp) \
    X(0, PanEvaporation) \
    X(0, SolarRadition) \
    X(0, EToEvap) \
    X(1, Irrigation) \
    X(1, Runoff) \
    X(1, SoilEvaporation) \
    X(1, Transpiration) \
    X(1, EvapoTranspiration) \
    X(1, Drainage) \
    X(1, Overflow) \
    X(1, LateralFlow) \
    X(1, IrrigationInfiltration) \
    X(1, IrrigationRunoff) \
    X(1, RunoffFromIrrigation) \
    X(1, IrrigationEvaporativeLosses) \
    X(1, PotentialSoilEvaporation) \
    X(1, InCropRunoff) \
    X(1, InCropSoilEvaporation) \
    X(1, InCropEvapoTranspiration) \
    X(1, InCropDrainage) \
    X(3, RingTankEvaporationLosses) \
    X(3, RingTankSeepageLosses) \
    X(3, RingTankOvertoppingLosses) \
    X(3, RingTankIrrigationLosses) \
    X(3, RingTankTotalLosses) \
    X(3, RingTankRunoffCaptureInflow) \
    X(3, RingTankRainfalInflow) \
    X(3, RingTankEffectiveAdditionalInflow) \
    X(3, RingTankTotalAdditionalInflow) \
    X(3, RingTotalInflow) \
    X(3, RingTankIneffectiveAdditionalInflow) \
    X(3, RingTankStorageVolume) \
    X(3, RingTankStorageLevel) \
    X(2, HillSlopeErosion) \
    X(2, OffSiteSedDel) \
    X(2, TotalAvailableSoilWater) \
    X(2, SoilWaterDeficit) \
    X(2, SaturationIndex) \
    X(2, TotalCropResidue) \
    X(2, TotalResidueCover) \
    X(2, TotalCover) \
    X(2, ResidueReductionFromTillage) \
    X(5, PhosParticulateConc) \
    X(5, PhosDissolveConc) \
    X(5, PhosBioavailablePartConc) \
    X(5, PhosBioavailableConc) \
    X(5, PhosTotalConc) \
    X(5, PhosParticulateExport) \
    X(5, PhosDissolvedExport) \
    X(5, PhosBioavailableParticulateExport) \
    X(5, PhosPhos_Export_Bio_kg_per_ha) \
    X(5, PhosTotalExport) \
    X(5, CKQ) \
    X(5, PPHLC) \
    X(6, N03NStoreTopLayer) \
    X(6, N03_N_Dissolved_Runoff_mg_per_L) \
    X(6, N03_N_Load_Runoff_kg_per_ha) \
    X(6, N03NStoreBotLayer) \
    X(6, N03_N_Dissolved_Leaching_mg_per_L) \
    X(6, N03_N_Load_Leaching_kg_per_ha) \
    X(6, TotalNStoreTopLayer) \
    X(6, Particulate_N_Runoff_kg_per_ha) \
    X(6, PNHLC) \
    X(7, Solute_Load_Soil_kg_per_ha) \
    X(7, Solute_Conc_Soil_mg_per_kg) \
    X(7, Solute_Conc_Soil_mg_per_L) \
    X(7, Solute_Leaching_Conc_mg_per_L) \
    X(7, Solute_Leaching_Load_kg_per_ha) \
    X(7, Solute_Rainfall_Conc_mg_per_kg) \
    X(7, Solute_Irrigation_conc_mg_per_kg) \
    X(7, Solute_Rainfall_Load_kg_per_ha) \
    X(7, Solute_Irrigaiton_Load_kg_per_ha) \
    X(8, CropState) \
    X(8, RunoffCurveNumber) \
    X(8, RunoffRetentionNumber) \
    X(8, WaterStressIndex) \
    X(8, TemperatureIndex)
#define QY_FIXED_OUTPUT_SERIES(X) QY_FIXED_OUTPUT_SERIES_BUT_LAST(X) X(8, VolumeBalanceError)
// clang-format on

// The summary nodes of one crop or one pesticide: a caption node under the
// group with one value node for each summary table row of the caption, in
// the table's order (a whole-number node for a count). Nodes are found by
// their summary key.
class TItemSummaryNodes
{
public:
    TItemSummaryNodes(TVeldranInputModule* inputModule, TCustomContainerTreeObject* group,
                      TSummaryCaption caption, const QString& name, const QString& key);
    ~TItemSummaryNodes();
    TItemSummaryNodes(const TItemSummaryNodes&) = delete;
    TItemSummaryNodes& operator=(const TItemSummaryNodes&) = delete;

    TVeldranInputModule* InputModule;
    // The caption node holding the values.
    TCaptionTreeObject* GetSummaryNode() const
    {
        return m_caption.get();
    }
    // The value node of a summary key; none when the caption has no such summary.
    TCustomTreeObject* GetValueNode(std::string_view key) const;
    // The value a node shows; missing when there is no node of that key.
    double GetValue(std::string_view key) const;
    // Every node shows its summary of item `item` (a crop or pesticide) of the engine.
    void Fill(const TEngineRecord& engine, int item);

private:
    struct TValueNode
    {
        const TSummaryRow* row;
        // One of the two, owned by the caption node.
        TOptValueTreeObject<int>* count;
        TOptValueTreeObject<double>* real;
    };
    // The holder is the caption's one owner; the caption is a plain child of its group.
    std::unique_ptr<TCaptionTreeObject> m_caption;
    std::vector<TValueNode> m_values;
};

// The summary values of one crop, under a caption named after the crop.
class TVegSummaryParameters : public TItemSummaryNodes
{
public:
    TVegSummaryParameters(TVeldranInputModule* inputModule, TCustomContainerTreeObject* group);
};

// The summary values of one pesticide: an empty node under the group, then
// its caption node with the values.
class TPesticideSummaryParameters : public TCustomContainerTreeObject, public TItemSummaryNodes
{
public:
    TPesticideSummaryParameters(TVeldranInputModule* inputModule, TCustomContainerTreeObject* group);
};

class TVeldranOutputObject : public IEngineOutput
{
public:
    enum TFixedSeries
    {
#define QY_FIXED_ENUM(group, key) k##key,
        QY_FIXED_OUTPUT_SERIES(QY_FIXED_ENUM)
#undef QY_FIXED_ENUM
            kFixedSeriesCount
    };
    using TFlagTable = std::vector<std::vector<bool>>;

    // `definitions` gives the daily definition of every series; the file
    // manager, when given, hands out the series colours.
    TVeldranOutputObject(IOutputSimulation* simulation, TVeldranInputModule* inputModule,
                         TDataDefinitionManager* definitions, TFileManager* fileManager = nullptr);
    ~TVeldranOutputObject() override;
    TVeldranOutputObject(const TVeldranOutputObject&) = delete;
    TVeldranOutputObject& operator=(const TVeldranOutputObject&) = delete;

    bool IsValid() const
    {
        return true;
    }
    IOutputSimulation* GetSimulation() const
    {
        return m_simulation;
    }
    TVeldranInputModule* GetInputModule() const
    {
        return m_inputModule;
    }
    TDataDefinitionManager* GetDefinitionManager() const
    {
        return m_definitions;
    }
    QString GetSimulationName() const;

    // ---- Trees ---------------------------------------------------------------------
    void CreateReportTree();
    bool IsReportTreeBuilt() const
    {
        return m_reportTreeBuilt;
    }
    TCaptionTreeObject* GetTimeSeriesRoot() const
    {
        return m_timeSeriesRoot.get();
    }
    TCaptionTreeObject* GetInputTimeSeries() const
    {
        return m_groups[0];
    }
    TCaptionTreeObject* GetWaterBalanceOutputs() const
    {
        return m_groups[1];
    }
    TCaptionTreeObject* GetSoilOutputs() const
    {
        return m_groups[2];
    }
    TCaptionTreeObject* GetRingTankOutputs() const
    {
        return m_groups[3];
    }
    TCaptionTreeObject* GetPesticideOutputs() const
    {
        return m_groups[4];
    }
    TCaptionTreeObject* GetPhosphorusOutputs() const
    {
        return m_groups[5];
    }
    TCaptionTreeObject* GetNitrateOutputs() const
    {
        return m_groups[6];
    }
    TCaptionTreeObject* GetSoluteOutputs() const
    {
        return m_groups[7];
    }
    TCaptionTreeObject* GetModelOutputs() const
    {
        return m_groups[8];
    }
    TAnchorTreeObject* GetReportRoot() const
    {
        return m_reportRoot.get();
    }
    // The caption node of a report caption; none before the report tree is
    // built, and for TSummaryCaption::None.
    TCaptionTreeObject* GetReportGroup(TSummaryCaption caption) const
    {
        const auto i = static_cast<std::size_t>(caption);
        return i < m_reportGroups.size() ? m_reportGroups[i] : nullptr;
    }
    TCaptionTreeObject* GetAnnualWaterBalanceSummary() const
    {
        return GetReportGroup(TSummaryCaption::AnnualWaterBalance);
    }
    TCaptionTreeObject* GetCropWaterBalanceSummary() const
    {
        return GetReportGroup(TSummaryCaption::CropWaterBalance);
    }
    TCaptionTreeObject* GetFallowWaterBalanceSummary() const
    {
        return GetReportGroup(TSummaryCaption::FallowWaterBalance);
    }
    TCaptionTreeObject* GetRingTankSummary() const
    {
        return GetReportGroup(TSummaryCaption::RingTank);
    }
    TCaptionTreeObject* GetCropSummaries() const
    {
        return GetReportGroup(TSummaryCaption::Crop);
    }
    TCaptionTreeObject* GetPesticideSummaries() const
    {
        return GetReportGroup(TSummaryCaption::Pesticide);
    }
    TCaptionTreeObject* GetPhosphorusSummary() const
    {
        return GetReportGroup(TSummaryCaption::Phosphorus);
    }
    TCaptionTreeObject* GetNitrateSummary() const
    {
        return GetReportGroup(TSummaryCaption::Nitrate);
    }
    TCaptionTreeObject* GetSoluteSummary() const
    {
        return GetReportGroup(TSummaryCaption::Solute);
    }
    TCaptionTreeObject* GetSoilSummary() const
    {
        return GetReportGroup(TSummaryCaption::Soil);
    }
    // The summary value node of a descriptor key; none when there is none.
    TCustomTreeObject* GetReportValue(const QString& key) const;
    // The crops of the run together (kg/ha): "AvgYieldPerYear" the yield of
    // all crops per year, "AvgYieldPerPlant" their yield per planting. None
    // for another key, or when the run planted no crop.
    std::optional<double> GetAllCropsYield(const QString& key) const;

    const std::vector<TVELDRANTimeSeriesTreeObject*>& GetSeriesList() const
    {
        return m_seriesList;
    }
    int GetSeriesCount() const
    {
        return static_cast<int>(m_seriesList.size());
    }
    TVELDRANTimeSeriesTreeObject* GetSeries(int i) const;
    TDateArrayObject* GetDateArray() const
    {
        return m_dateArray.get();
    }

#define QY_FIXED_GETTER(group, key)                                                                          \
    TVELDRANTimeSeriesTreeObject* Get##key() const                                                           \
    {                                                                                                        \
        return m_fixed[k##key];                                                                              \
    }
    QY_FIXED_OUTPUT_SERIES_BUT_LAST(QY_FIXED_GETTER)
#undef QY_FIXED_GETTER
    // The series "VolumeBalanceError" (GetVolumeBalanceError is the run's value).
    TVELDRANTimeSeriesTreeObject* GetVolumeBalanceErrorSeries() const
    {
        return m_fixed[kVolumeBalanceError];
    }
    TVELDRANTimeSeriesTreeObject* GetFixedSeries(TFixedSeries which) const
    {
        return m_fixed[which];
    }

    TSoilTimeSeriesHeader* GetSoilLayerHeader(int i) const;
    TSoluteTimeSeriesHeader* GetSoluteLayerHeader(int i) const;
    TVegTimeSeriesHeader* GetVegHeader(int i) const;
    TPesticideTimeSeriesHeader* GetPesticideHeader(int i) const;
    int SoilLayerHeaderCount() const
    {
        return static_cast<int>(m_soilHeaders.size());
    }
    int SoluteLayerHeaderCount() const
    {
        return static_cast<int>(m_soluteHeaders.size());
    }
    int VegHeaderCount() const
    {
        return static_cast<int>(m_vegHeaders.size());
    }
    int PesticideHeaderCount() const
    {
        return static_cast<int>(m_pesticideHeaders.size());
    }

    // Creates one series under `parent` (a group or a header), which owns it.
    TVELDRANTimeSeriesTreeObject* CreateOutputSeries(TTimeSeriesToolbox* descriptor,
                                                     TCustomContainerTreeObject* parent);

    // ---- Counts ----------------------------------------------------------------------
    void SetLayerCount(int n);
    int GetLayerCount() const
    {
        return m_outputLayerCount;
    }
    void SetCropCount(int n);
    int GetCropCount() const
    {
        return m_outputCropCount;
    }
    void SetPesticideCount(int n);
    int GetPesticideCount() const
    {
        return m_outputPesticideCount;
    }
    void SetCropSummaryCount(int n);
    void SetPesticideSummaryCount(int n);
    int CropSummaryCount() const
    {
        return static_cast<int>(m_cropSummaries.size());
    }
    int PesticideSummaryCount() const
    {
        return static_cast<int>(m_pesticideSummaries.size());
    }
    TVegSummaryParameters* GetCropSummary(int i) const;
    TPesticideSummaryParameters* GetPesticideSummary(int i) const;

    // ---- A run -------------------------------------------------------------------------
    void PrepareSeriesForRun(int days);
    void ReleaseSeries();
    void BeginUpdate() override;
    void EndUpdate() override;
    bool IsUpdating() const
    {
        return m_updating;
    }
    void SetVolumeBalanceError(double value)
    {
        m_lastVolumeBalanceError = value;
    }
    double GetVolumeBalanceError() const
    {
        return m_lastVolumeBalanceError;
    }

    // IEngineOutput
    void ClearManagementHistory() override
    {
        ManagementHistory.Clear();
    }
    void NameOutputSeries(const TEngineRecord& engine) override;
    void WriteDay(const TEngineRecord& engine) override;
    void EndDays() override
    {
        FlushDays();
    }
    // Sizes the per-pesticide summary holders to the engine's pesticides and
    // fills them; nothing before the report tree exists.
    void WriteSummaries(const TEngineRecord& engine) override;
    // The nitrate and solute monthly tables.
    void WriteNutrientSummaries(const TEngineRecord& engine);
    void RecordEvent(int kind, int index, int dayIndex, int day, int month, int year) override;
    bool SeriesHasNonZero(const char* key, int index) const override;

    void NameVegSeries();
    void NameLayerSeries();
    void NamePesticideSeries();
    // Resolves the destinations of the day's values for the engine's counts;
    // called at the start of a run (NameOutputSeries does it).
    void ResolveDestinations();

    // ---- Selection and look-up -----------------------------------------------------------
    void SelectAllSeries();
    void SelectSeries(TCustomTreeObject* node);
    void ResetSeriesState();
    void AddActiveSeriesToList(std::vector<TTimeSeriesTreeObject*>& list);
    TCustomTreeObject* FindReportObject(const TCustomToolbox* descriptor) const;
    QString GetCropName(int i) const;
    QString GetPesticideName(int i) const;
    void CopyActiveFlags();
    // Which series a comparison or a reading takes: every series, or the
    // active ones in order (the columns of the output text file).
    enum class TSeriesChoice
    {
        All,
        Active
    };
    std::vector<TVELDRANTimeSeriesTreeObject*> ChosenSeries(TSeriesChoice choice) const;
    // False (and a message) when the reference holds fewer series than this object.
    bool CompareWithReference(TVerificationSimulationStatus& status, const TVeldranOutputObject& reference,
                              QString* error = nullptr, TSeriesChoice choice = TSeriesChoice::All) const;
    pugi::xml_node WriteToXML(pugi::xml_node parentElement) const;

    // Called when a series changes its accumulation or cumulative view.
    void SetOnSeriesChanged(std::function<void(TVeldranOutputObject*)> handler)
    {
        m_onSeriesChanged = std::move(handler);
    }
    void OnSeriesChanged();

    // ---- Text file of all output series ------------------------------------------------------
    // Both return false with the reason in `error` when the file cannot be
    // written or read; nothing is reported here.
    bool WriteOutputsToFile(const QString& path, QString* error = nullptr);
    // The file's columns go to the chosen series in order.
    bool ReadOutputsFromFile(const QString& path, QString* error = nullptr,
                             TSeriesChoice choice = TSeriesChoice::All);

    // ---- Tables of the last run -----------------------------------------------------------------
    TManagementHistory ManagementHistory;
    TFlagTable ManagementEventFlags, ProxyManagementEventFlags;
    using TMonthTable = std::array<double, 12>;
    TMonthTable MonthlyRainfall{}, MonthlySoilEvaporation{}, MonthlyTranspiration{}, MonthlyRunoff{},
        MonthlyDrainage{}, MonthlyN03NStoreTopLayer{}, MonthlyN03NStoreBotLayer{},
        MonthlyTotalNStoreTopLayer{}, MonthlyN03NLoadRunoff{}, MonthlyN03NLoadLeaching{},
        MonthlyParticulateNRunoff{}, MonthlyDrainageN03Period{}, MonthlyRunoffN03Period{},
        MonthlySoluteLeachingLoad{}, MonthlySoluteLoadSoil{};
    std::vector<double> LayerDrainUpperLimit, LayerAirDryLimit, LayerSaturationLimit, LayerKsat,
        CropPotMaxLai;

private:
    // One destination of a day's value: the raw values of a selected series
    // (none for a series that is not selected) and whether it ever got a
    // non-zero value.
    struct TSlot
    {
        double* data = nullptr;
        int size = 0;
        TVELDRANTimeSeriesTreeObject* series = nullptr;
        bool nonZero = false;
    };

    void CreateOutputTree();
    void AddSoilLayerHeaders(int n);
    void AddSoluteLayerHeaders(int n);
    void AddVegHeaders(int n);
    void AddPesticideHeaders(int n);
    template <class THeader> void RemoveHeaders(std::vector<THeader*>& list, int n);
    void Reposition(TCustomTimeSeriesHeader* header, TCustomTreeObject* after);
    void BindSlot(TSlot& slot, TVELDRANTimeSeriesTreeObject* series);
    static void MarkNonZero(TSlot& slot)
    {
        slot.nonZero = true;
        slot.series->SetHasData(true);
    }
    TDataDefinition* DailyDefinition() const;

    IOutputSimulation* m_simulation;
    TVeldranInputModule* m_inputModule;
    TDataDefinitionManager* m_definitions;
    TFileManager* m_fileManager;

    // The roots are the output object's own; every group, header, series,
    // chart and value node under them is owned by its parent node and named
    // here.
    std::unique_ptr<TCaptionTreeObject> m_timeSeriesRoot;
    std::array<TCaptionTreeObject*, 9> m_groups{};
    std::vector<TVELDRANTimeSeriesTreeObject*> m_seriesList;
    std::vector<TSoilTimeSeriesHeader*> m_soilHeaders;
    std::vector<TSoluteTimeSeriesHeader*> m_soluteHeaders;
    std::vector<TVegTimeSeriesHeader*> m_vegHeaders;
    std::vector<TPesticideTimeSeriesHeader*> m_pesticideHeaders;
    // Shared with every series, which keeps the dates it is drawn against.
    SmartPointer<TDateArrayObject> m_dateArray;
    std::unique_ptr<TAnchorTreeObject> m_reportRoot;
    std::array<TCaptionTreeObject*, kSummaryCaptionCount> m_reportGroups{};
    std::vector<TFileTreeObject*> m_chartNodes;
    std::vector<TOptValueTreeObject<double>*> m_reportValues;
    std::vector<std::unique_ptr<TVegSummaryParameters>> m_cropSummaries;
    std::vector<std::unique_ptr<TPesticideSummaryParameters>> m_pesticideSummaries;
    std::array<TVELDRANTimeSeriesTreeObject*, kFixedSeriesCount> m_fixed{};

    int m_outputLayerCount = 0, m_outputCropCount = 0, m_outputPesticideCount = 0;
    bool m_reportTreeBuilt = false;
    bool m_updating = false;
    double m_lastVolumeBalanceError = 0.0;
    std::function<void(TVeldranOutputObject*)> m_onSeriesChanged;

    // The destination table of the run.
    std::array<TSlot, kFixedSeriesCount> m_fixedSlots{};
    std::vector<std::array<TSlot, TSoilTimeSeriesHeader::kCount>> m_layerSlots;
    std::vector<std::array<TSlot, TVegTimeSeriesHeader::kCount>> m_vegSlots;
    std::vector<std::array<TSlot, TPesticideTimeSeriesHeader::kCount>> m_pesticideSlots;
    std::vector<std::array<TSlot, TSoluteTimeSeriesHeader::kCount>> m_soluteSlots;
    // One write per destination: the table row of its series' code and the
    // item of its header (pointers into the slot arrays above).
    struct TWrite
    {
        const TOutputRow* row;
        int item;
        TSlot* slot;
    };
    // The day loop reads every value of a day the same way, from an address:
    // a field of the engine's record, or a place in m_computed, where the
    // computed values are worked out once at the start of the day. The
    // addresses are in the order they lie in memory, so a day's reads walk
    // forwards; each has its column of the block of days below, and what a
    // column's series stores is made from the engine's values (scaled, a
    // zero as missing) a column at a time when the block is copied out,
    // where its "has data" is found too.
    enum class TColumnKind : unsigned char
    {
        Copy,          // the value as it is
        Scale,         // times the scale, missing kept
        ZeroIsMissing, // 0 stored as missing
        General        // both: times the scale, and 0 as missing
    };
    struct TColumn
    {
        double* data; // the raw values of the series (null and 0 when not selected)
        int size;
        TSlot* slot;
        double scale;
        TColumnKind kind;
        bool watch; // the series has had no non-zero value yet
    };
    // A value the writer works out each day with the row's getter (a row with
    // neither an address nor a derived place), and where it goes.
    struct TGetterWrite
    {
        TOutputGetter get;
        int item;
        std::size_t place; // in m_computed
    };
    void LocateSources(const TEngineRecord& engine);
    // Drops the columns that no longer do anything: a series that is not
    // selected, once it is known to have data; then groups the rest.
    void DropIdleColumns();
    // Puts the columns in the order a day reads them: first the runs of four
    // values that lie one after another in memory, then such pairs, each run
    // read with two-value loads, then the values read one by one; each part
    // in the order of the addresses, so that a day's reads walk forwards.
    // Each column keeps its own source and series, so the order changes no
    // value.
    void GroupSources();
    // Copies the block's days into the series' values and empties it.
    void FlushDays();
    std::vector<TWrite> m_writes;
    std::vector<const double*> m_sources;
    std::vector<TColumn> m_columns;
    // The ends of the runs of four and of the pairs in m_sources and m_columns.
    std::size_t m_quadEnd = 0, m_pairEnd = 0;
    // The room GroupSources works in, kept for the run: a column dropped
    // during the days groups the rest without allocating.
    std::vector<std::pair<const double*, TColumn>> m_grouping;
    std::vector<unsigned char> m_groupOf;
    std::vector<TGetterWrite> m_getters;
    // The derived values, then the getters' values, of the day.
    std::vector<double> m_computed;
    bool m_derivedRead = false; // a column reads a derived value
    bool m_sourceZeros = false; // the run treats missing as zeros
    // During a run (between BeginUpdate and EndUpdate) the days go into a
    // block of kBlockDays rows of one value per column, day after day, and
    // from there into the series a column at a time: a day's stores stay
    // together in a few lines instead of one line of each series (a block of
    // columns, one line of each a day, was measured to miss the first cache
    // twice as often). The block is copied out when full, on the run's last
    // day, at the end of the update and before the series are sized or bound
    // again. Outside a run a day goes into the series at once. A column's
    // days go out as one run of stores past the caches, 2 KiB of each
    // series at a time (a block of 64 days, 512 bytes, was measured slower;
    // so were two adjacent columns at a time, a block of 8-day lines, one
    // line of each column, and 64-byte stores of eight days, none of them
    // faster; so was a second block, the full one copied out a little each
    // day while the next one fills: by whole columns or 64-day segments a
    // few per cent slower, by 8- or 16-day segments 15 to 30 per cent). The
    // day's row goes in two values a store.
    // The block has its room only during an update: a run's output objects
    // do not each keep it afterwards.
    static constexpr int kBlockDays = 256;
    // Sizes the block for the columns: kBlockDays rows during an update, one
    // row outside it.
    void SizeBlock();
    // The distance of a day's row from the next in the block: the columns,
    // rounded up to an even number, so that every row starts on 16 bytes.
    std::size_t BlockStride() const
    {
        return (m_columns.size() + 1) & ~std::size_t{1};
    }
    std::vector<double> m_block;
    int m_blockFirstDay = 0, m_blockDays = 0;
    // The engine and counts the sources were located for.
    const TEngineRecord* m_sourceEngine = nullptr;
    std::array<int, 5> m_sourceCounts{};
    double* m_dateData = nullptr;
    int m_dateSize = 0;
    bool m_resolved = false; // the table matches the arrays of the last preparation
};

} // namespace qy
