/*
 * Fills a table row's cells by passing its row index to the bound analysis, which is held by plain
 * pointer and must outlive its use here.
 */
#include "SeriesGridLineTreeObject.h"

namespace qy {

TSeriesGridLineTreeObject::TSeriesGridLineTreeObject(TCustomContainerTreeObject* parent, int rowIndex)
    : TCustomTreeObject(parent, QString()), m_rowIndex(rowIndex)
{
}

QString TSeriesGridLineTreeObject::GetColumnText(int column) const
{
    if (!m_analysis)
        return {};
    if (column <= 0)
        return m_analysis->GetLeftTreeColumnText(m_rowIndex);
    return m_analysis->GetBodyTreeColumnText(column, m_rowIndex);
}

} // namespace qy
