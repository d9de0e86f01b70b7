/*
 * Implements the tree nodes of the daily series and the headers that create a fixed set of them. A
 * header's constructor expands its series list from OutputSeries.h; for each entry CreateSeries
 * has the output object make a series under the header and keeps the pointer in m_series. The
 * order of these calls matters, because the getters index m_series by the place in that list. On a
 * series, both toggles flip a flag and end in Refresh, which marks cached values as stale and then
 * notifies, while SetSize only marks them.
 */
#include "OutputSeries.h"

#include "VeldranOutputObject.h"
#include "core/ErrorReport.h"
#include "core/Toolbox.h"
#include "core/TreeViewPort.h"
#include "registry/ParameterRegistry.h"

namespace qy {

// ---- Series -------------------------------------------------------------------------

TVELDRANTimeSeriesTreeObject::TVELDRANTimeSeriesTreeObject(TVeldranOutputObject* outputObject,
                                                           TCustomContainerTreeObject* parent,
                                                           TTimeSeriesToolbox* descriptor)
    : TTimeSeriesTreeObject(parent, descriptor)
{
    BeginUpdate();
    m_outputObject = outputObject;
}

QString TVELDRANTimeSeriesTreeObject::GetKey() const
{
    return GetToolbox() ? GetToolbox()->GetKey() : QString();
}

// Exceptions end here and are reported, so the caller does not learn that connecting failed.
void TVELDRANTimeSeriesTreeObject::ConnectToTree(ITreeView* tree)
{
    try {
        TTimeSeriesTreeObject::ConnectToTree(tree);
        // The check type and state are set on the tree's node, which is there only once the base
        // class has connected. If it did not connect, nothing is set.
        if (IsConnected()) {
            tree->SetCheckType(GetNode(), GetCheckType());
            tree->SetCheckState(GetNode(), GetCheckState());
        }
    } catch (...) {
        ReportError(QStringLiteral("VeldranTimeSeriesTreeObject"),
                    QStringLiteral("TVELDRANTimeSeriesTreeObject"), QStringLiteral("ConnectToTree"),
                    QStringLiteral("There was a serious error in the function ConnectToTree"));
    }
}

void TVELDRANTimeSeriesTreeObject::CopyTimeSeries(TTimeSeriesTreeObject* source)
{
    TTimeSeriesTreeObject::CopyTimeSeries(source);
    // A source of another class has no output object to give, so this series keeps its own.
    if (auto* output = dynamic_cast<TVELDRANTimeSeriesTreeObject*>(source))
        m_outputObject = output->m_outputObject;
}

// The derived lists are marked stale before the notification, so that a listener reading the
// values at once does not get the old ones. Needs the series to have its storage.
void TVELDRANTimeSeriesTreeObject::Refresh()
{
    GetStorage()->SetDerivedListsModified(true);
    InvalidateValueLists();
    NotifyChanged();
}

void TVELDRANTimeSeriesTreeObject::ToggleCanAccumulate()
{
    SetCanAccumulate(!GetCanAccumulate());
    Refresh();
}

void TVELDRANTimeSeriesTreeObject::SetSize(int count)
{
    // The values array may be absent; the derived lists are marked stale all the same. No
    // notification is sent from here.
    if (TDataArrayObject* values = GetValues())
        values->SetDefaultArraySize(count);
    GetStorage()->SetDerivedListsModified(true);
}

void TVELDRANTimeSeriesTreeObject::ToggleCumulative()
{
    SetCumulative(!GetCumulative());
    Refresh();
}

// ---- Headers ------------------------------------------------------------------------

TCustomTimeSeriesHeader::TCustomTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                 TCustomContainerTreeObject* parent, const QString& key,
                                                 const QString& caption)
    : TCaptionTreeObject(parent, caption, key), m_outputObject(outputObject)
{
}

// The range is tested while the index is still signed, so -1 is refused and not turned into a huge
// position.
TVELDRANTimeSeriesTreeObject* TCustomTimeSeriesHeader::GetSeriesAt(int i) const
{
    return i >= 0 && i < SeriesCount() ? m_series[static_cast<std::size_t>(i)] : nullptr;
}

// An empty key matches a series without a descriptor, since GetKey gives an empty text for it.
TVELDRANTimeSeriesTreeObject* TCustomTimeSeriesHeader::FindSeries(const QString& key) const
{
    for (TVELDRANTimeSeriesTreeObject* s : m_series)
        if (s && s->GetKey() == key)
            return s;
    return nullptr;
}

// The result is stored whatever it is, even null, so that later series keep the positions their
// enumerators name. The header passes itself as the parent; the pointer kept here does not own the
// series.
void TCustomTimeSeriesHeader::CreateSeries(TTimeSeriesToolbox* descriptor)
{
    m_series.push_back(m_outputObject->CreateOutputSeries(descriptor, this));
}

// Uses only the second name of an entry, the registry member, and needs a local variable called
// reg. X(TotalCover, TotalCoverCrop) becomes CreateSeries(reg->TimeSeries.TotalCoverCrop.get()).
#define QY_CREATE_HEADER_SERIES(key, member) CreateSeries(reg->TimeSeries.member.get());

// The caption comes before the key here, but the base class takes the key first. Both are QString,
// so a swap would compile unnoticed.
TSoilTimeSeriesHeader::TSoilTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                             TCustomContainerTreeObject* parent, const QString& caption,
                                             const QString& key)
    : TCustomTimeSeriesHeader(outputObject, parent, key, caption)
{
    TVeldranInputModule* reg = outputObject->GetInputModule();
    // Creates the soil water series at position 0 and the layer drainage series at 1.
    QY_SOIL_LAYER_SERIES(QY_CREATE_HEADER_SERIES)
}

TVegTimeSeriesHeader::TVegTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                           TCustomContainerTreeObject* parent, const QString& caption,
                                           const QString& key)
    : TCustomTimeSeriesHeader(outputObject, parent, key, caption)
{
    TVeldranInputModule* reg = outputObject->GetInputModule();
    // Makes the twelve crop series in list order; the fourth, read with GetTotalCover, takes its
    // descriptor from TotalCoverCrop.
    QY_VEG_SERIES(QY_CREATE_HEADER_SERIES)
}

TPesticideTimeSeriesHeader::TPesticideTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                       TCustomContainerTreeObject* parent,
                                                       const QString& caption, const QString& key)
    : TCustomTimeSeriesHeader(outputObject, parent, key, caption)
{
    TVeldranInputModule* reg = outputObject->GetInputModule();
    QY_PESTICIDE_SERIES(QY_CREATE_HEADER_SERIES)
}

// The output object is used at once for its input module, so it must not be null and must already
// have that module.
TSoluteTimeSeriesHeader::TSoluteTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                 TCustomContainerTreeObject* parent, const QString& caption,
                                                 const QString& key)
    : TCustomTimeSeriesHeader(outputObject, parent, key, caption)
{
    TVeldranInputModule* reg = outputObject->GetInputModule();
    QY_SOLUTE_LAYER_SERIES(QY_CREATE_HEADER_SERIES)
}

#undef QY_CREATE_HEADER_SERIES

// The header comes back with its series already made, and the caller has to hand it to the parent
// it was built for.
std::unique_ptr<TSoilTimeSeriesHeader> CreateSoilTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                            TCustomContainerTreeObject* parent,
                                                            const QString& caption, const QString& key)
{
    return std::make_unique<TSoilTimeSeriesHeader>(outputObject, parent, caption, key);
}

std::unique_ptr<TVegTimeSeriesHeader> CreateVegTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                            TCustomContainerTreeObject* parent,
                                                            const QString& caption, const QString& key)
{
    return std::make_unique<TVegTimeSeriesHeader>(outputObject, parent, caption, key);
}

std::unique_ptr<TPesticideTimeSeriesHeader> CreatePesticideTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                            TCustomContainerTreeObject* parent,
                                                            const QString& caption, const QString& key)
{
    return std::make_unique<TPesticideTimeSeriesHeader>(outputObject, parent, caption, key);
}

std::unique_ptr<TSoluteTimeSeriesHeader> CreateSoluteTimeSeriesHeader(TVeldranOutputObject* outputObject,
                                                            TCustomContainerTreeObject* parent,
                                                            const QString& caption, const QString& key)
{
    return std::make_unique<TSoluteTimeSeriesHeader>(outputObject, parent, caption, key);
}

} // namespace qy
