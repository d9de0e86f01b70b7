/*
 * Ties the enumerators, getters and creation order of each header class to one macro list, so that
 * they cannot drift apart. An entry's place in the list is its enumerator, and the constructors in
 * OutputSeries.cpp create the series in the same order, so a getter is a plain index into
 * m_series. Adding an entry to a list is enough to give a header one more series, provided the
 * registry has the member it names. Headers and series hold borrowed pointers to the output
 * object, which has to outlive their use of it.
 */
#pragma once
// The daily output series of a run and the header nodes that group the series
// of one soil layer, crop, pesticide or solute layer. A series takes its key,
// name, units, output code (its index) and accumulation flag from its daily
// output descriptor. Each series belongs to the node it hangs under (a group
// or a header), which deletes it; the output object names them.

#include "core/CaptionTreeObjects.h"
#include "data/TimeSeriesTreeObject.h"

#include <QString>
#include <memory>
#include <vector>

namespace qy {

class TVeldranOutputObject;
class TTimeSeriesToolbox;

// The class itself marks a series as an output of a run: the outputs tree rules cast to it to tell
// such series from other time series, for the all-zeros suffix and for ticking matching series.
class TVELDRANTimeSeriesTreeObject : public TTimeSeriesTreeObject
{
public:
    TVELDRANTimeSeriesTreeObject(TVeldranOutputObject* outputObject, TCustomContainerTreeObject* parent,
                                 TTimeSeriesToolbox* descriptor);
    ~TVELDRANTimeSeriesTreeObject() override = default;

    TVeldranOutputObject* GetOutputObject() const { return m_outputObject; }
    // The descriptor's key ("" without a descriptor).
    QString GetKey() const;

    // Adds the check type and state to the node once the base class has connected it.
    void ConnectToTree(ITreeView* tree) override;
    // Takes over the source's output object too, when the source is of this class.
    void CopyTimeSeries(TTimeSeriesTreeObject* source) override;
    void ToggleCanAccumulate() override;
    // Sizes the values only: the dates belong to the output object.
    void SetSize(int count) override;
    void ToggleCumulative() override;

private:
    // The common end of both toggles; call it after the flag is changed, since it notifies.
    void Refresh();

    // Borrowed, not owned. After construction only CopyTimeSeries changes it.
    TVeldranOutputObject* m_outputObject = nullptr;
};

// The series of each header class, in creation order: X(getter suffix and key, registry member).
#define QY_SOIL_LAYER_SERIES(X) X(SoilWater, SoilWater) X(LayerDrainage, LayerDrainage)
// The first name of an entry makes the enumerator and the getter, the second picks the registry
// member. They differ once: X(TotalCover, TotalCoverCrop) gives kTotalCover = 3 and
// GetTotalCover(), filled from TimeSeries.TotalCoverCrop. Moving an entry moves its index and its
// node in the tree together.
#define QY_VEG_SERIES(X)                                                                                     \
    X(DaysSincePlanting, DaysSincePlanting)                                                                  \
    X(LeafAreaIndex, LeafAreaIndex)                                                                          \
    X(CropCover, CropCover)                                                                                  \
    X(TotalCover, TotalCoverCrop)                                                                            \
    X(CropResidue, CropResidue)                                                                              \
    X(ResidueCover, ResidueCover)                                                                            \
    X(DryMatter, DryMatter)                                                                                  \
    X(RootDepth, RootDepth)                                                                                  \
    X(Yield, Yield)                                                                                          \
    X(PotTranspiration, PotTranspiration)                                                                    \
    X(CropFactor, CropFactor)                                                                                \
    X(GrowthRegulator, GrowthRegulator)
// Sixteen entries, so the pesticide header's kCount is 16. Each line but the last must end in the
// backslash, with nothing after it, or the list is cut short.
#define QY_PESTICIDE_SERIES(X)                                                                               \
    X(AppliedPestOnVeg, AppliedPestOnVeg)                                                                    \
    X(AppliedPestOnStubble, AppliedPestOnStubble)                                                            \
    X(AppliedPestOnSoil, AppliedPestOnSoil)                                                                  \
    X(PestOnVeg, PestOnVeg)                                                                                  \
    X(PestOnStubble, PestOnStubble)                                                                          \
    X(PestInSoil, PestInSoil)                                                                                \
    X(PestSoilConc, PestSoilConc)                                                                            \
    X(PestSedimentPhaseConc, PestSedimentPhaseConc)                                                          \
    X(PestWaterPhaseConc, PestWaterPhaseConc)                                                                \
    X(PestRunoffConc, PestRunoffConc)                                                                        \
    X(SedimentDelivered, SedimentDelivered)                                                                  \
    X(PestLossRunoffWater, PestLossRunoffWater)                                                              \
    X(PestLossRunoffSediment, PestLossRunoffSediment)                                                        \
    X(PestLossRunoff, PestLossRunoff)                                                                        \
    X(PestLossLeaching, PestLossLeaching)                                                                    \
    X(TotalPestLossAsPercentOfInput, TotalPestLossAsPercentOfInput)
// These lists stay defined after this header because the constructors in OutputSeries.cpp expand
// them again; only the two helper macros are undefined below.
#define QY_SOLUTE_LAYER_SERIES(X)                                                                            \
    X(Solute_Load_Layer_kg_per_ha, Solute_Load_Layer_kg_per_ha)                                              \
    X(Solute_Load_Layer_mg_per_L, Solute_Load_Layer_mg_per_L)                                                \
    X(Solute_Load_Layer_mg_per_kg, Solute_Load_Layer_mg_per_kg)

// A node that groups the series of one soil layer, crop, pesticide or solute
// layer. It belongs to its parent, which deletes it; its series are its own
// children, named here in creation order.
class TCustomTimeSeriesHeader : public TCaptionTreeObject
{
public:
    // Takes the key before the caption, the other way round from the derived classes.
    TCustomTimeSeriesHeader(TVeldranOutputObject* outputObject, TCustomContainerTreeObject* parent,
                            const QString& key, const QString& caption);

    TVeldranOutputObject* GetOutputObject() const { return m_outputObject; }
    // Counts the stored positions, so after construction it equals kCount of the derived class.
    int SeriesCount() const { return static_cast<int>(m_series.size()); }
    // Series by creation position; none out of range.
    TVELDRANTimeSeriesTreeObject* GetSeriesAt(int i) const;
    // The series whose descriptor has the key; none when there is none.
    TVELDRANTimeSeriesTreeObject* FindSeries(const QString& key) const;

protected:
    // For the constructors of derived classes: call it once for each list entry, in list order,
    // since the call order decides the positions the getters read.
    void CreateSeries(TTimeSeriesToolbox* descriptor);

    // Borrowed; CreateSeries calls through it without a test, so it must not be null.
    TVeldranOutputObject* m_outputObject;
    // Pointers without ownership, indexed by the enumerators of the derived class. Deleting or
    // moving a series elsewhere does not update this list.
    std::vector<TVELDRANTimeSeriesTreeObject*> m_series;
};

// Each expansion ends in a comma, which is why kCount follows the list without one.
#define QY_HEADER_ENUM(key, member) k##key,
// Indexes without a range check, unlike GetSeriesAt. This holds because the constructor has added
// a series for every enumerator by the time a getter can be called.
#define QY_HEADER_GETTER(key, member)                                                                        \
    TVELDRANTimeSeriesTreeObject* Get##key() const                                                           \
    {                                                                                                        \
        return m_series[k##key];                                                                             \
    }

class TSoilTimeSeriesHeader : public TCustomTimeSeriesHeader
{
public:
    enum
    {
        // Expands to kSoilWater, kLayerDrainage, kCount, that is 0, 1 and 2.
        QY_SOIL_LAYER_SERIES(QY_HEADER_ENUM) kCount
    };
    // Creates all the series at once, so the output object must already have its input module.
    TSoilTimeSeriesHeader(TVeldranOutputObject* outputObject, TCustomContainerTreeObject* parent,
                          const QString& caption, const QString& key);
    QY_SOIL_LAYER_SERIES(QY_HEADER_GETTER)
};

class TVegTimeSeriesHeader : public TCustomTimeSeriesHeader
{
public:
    enum
    {
        // Runs from kDaysSincePlanting = 0 to kGrowthRegulator = 11, which makes kCount 12.
        QY_VEG_SERIES(QY_HEADER_ENUM) kCount
    };
    TVegTimeSeriesHeader(TVeldranOutputObject* outputObject, TCustomContainerTreeObject* parent,
                         const QString& caption, const QString& key);
    // Makes one getter for each entry, from GetDaysSincePlanting() to GetGrowthRegulator().
    QY_VEG_SERIES(QY_HEADER_GETTER)
};

// Each header class has an unscoped enum of its own, so the same index means a different series in
// another class; use an enumerator only with its own header.
class TPesticideTimeSeriesHeader : public TCustomTimeSeriesHeader
{
public:
    enum
    {
        QY_PESTICIDE_SERIES(QY_HEADER_ENUM) kCount
    };
    TPesticideTimeSeriesHeader(TVeldranOutputObject* outputObject, TCustomContainerTreeObject* parent,
                               const QString& caption, const QString& key);
    QY_PESTICIDE_SERIES(QY_HEADER_GETTER)
};

class TSoluteTimeSeriesHeader : public TCustomTimeSeriesHeader
{
public:
    enum
    {
        // Three enumerators, 0 to 2, one for each of the solute load series, then kCount = 3.
        QY_SOLUTE_LAYER_SERIES(QY_HEADER_ENUM) kCount
    };
    TSoluteTimeSeriesHeader(TVeldranOutputObject* outputObject, TCustomContainerTreeObject* parent,
                            const QString& caption, const QString& key);
    QY_SOLUTE_LAYER_SERIES(QY_HEADER_GETTER)
};

#undef QY_HEADER_GETTER
#undef QY_HEADER_ENUM

// The header, for its parent to own.
std::unique_ptr<TSoilTimeSeriesHeader> CreateSoilTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                                  TCustomContainerTreeObject* parent,
                                                                  const QString& caption, const QString& key);
// Takes the caption first and the key second, like the header's constructor.
std::unique_ptr<TVegTimeSeriesHeader> CreateVegTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                                TCustomContainerTreeObject* parent,
                                                                const QString& caption, const QString& key);
std::unique_ptr<TPesticideTimeSeriesHeader> CreatePesticideTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                                            TCustomContainerTreeObject* parent,
                                                                            const QString& caption,
                                                                            const QString& key);
// The caller owns the result until it is given to the parent named in the call.
std::unique_ptr<TSoluteTimeSeriesHeader> CreateSoluteTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                                      TCustomContainerTreeObject* parent,
                                                                      const QString& caption,
                                                                      const QString& key);

} // namespace qy
