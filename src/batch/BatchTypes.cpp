/*
 * Sorts outputs into groups by how many values each has per simulation, and gives the width of
 * each group and the option file names for one simulation. An output code is resolved to a group
 * first, and BlockWidth() then turns the group into a number of values.
 */
#include "batch/BatchTypes.h"

#include "engine/OutputTable.h"

namespace qy {

TBatchOutputGroup BatchOutputGroup(TOutputGroup group)
{
    switch (group) {
    case TOutputGroup::PerLayer:
    case TOutputGroup::PerSoluteLayer:
        return TBatchOutputGroup::PerLayer;
    case TOutputGroup::PerCrop:
        return TBatchOutputGroup::PerCrop;
    case TOutputGroup::PerPesticide:
        return TBatchOutputGroup::PerPesticide;
    case TOutputGroup::Single:
        break;
    }
    return TBatchOutputGroup::Single;
}

TBatchOutputGroup BatchOutputGroup(int code)
{
    // The engine's table comes first; the ranges below serve just the codes it lacks. Both ends
    // belong to a range: 4999 is per crop, 5000 per pesticide and 6000 single.
    if (const TOutputRow* row = FindOutputRow(code))
        return BatchOutputGroup(row->group);
    // A code the engine does not write follows the catalogue's ranges.
    if (code >= 4000 && code <= 4999)
        return TBatchOutputGroup::PerCrop;
    if (code >= 5000 && code <= 5999)
        return TBatchOutputGroup::PerPesticide;
    return TBatchOutputGroup::Single;
}

int TBatchSimulationInfo::BlockWidth(TBatchOutputGroup group) const
{
    switch (group) {
    case TBatchOutputGroup::PerLayer:
        // A negative layer count gives 0, so the width can be used as a loop bound.
        return layerCount > 0 ? layerCount : 0;
    case TBatchOutputGroup::PerCrop:
        return static_cast<int>(vegetationOptions.size());
    case TBatchOutputGroup::PerPesticide:
        return static_cast<int>(pesticideOptions.size());
    case TBatchOutputGroup::Single:
        break;
    }
    return 1;
}

static QString FileNameOrNone(const QStringList& names, int i)
{
    // An index outside the list is allowed, so callers may ask for a fixed number of options.
    if (i < 0 || i >= names.size() || names[i].isEmpty())
        return QStringLiteral("None");
    return names[i];
}

QString TBatchSimulationInfo::VegetationFileName(int i) const
{
    return FileNameOrNone(vegetationFileNames, i);
}
QString TBatchSimulationInfo::PesticideFileName(int i) const
{
    return FileNameOrNone(pesticideFileNames, i);
}

} // namespace qy
