#pragma once
// TSeriesGridLineTreeObject: one row of the table an analysis view shows in a
// tree view. The node holds only the row's index and asks the analysis it is
// bound to for the texts of its cells; unbound, every cell is empty.
//
// The analysis view builds its table by clearing its tree view and, for each
// row, making a grid-line node without a parent, binding itself and
// connecting the node; it keeps the nodes and deletes them when it rebuilds
// the table.

#include "core/TreeObject.h"

namespace qy {

// What a grid-line node needs of an analysis view: the texts of its table.
class IGridLineAnalysis
{
public:
    virtual ~IGridLineAnalysis() = default;
    // The caption of a row (the left column).
    virtual QString GetLeftTreeColumnText(int row) const = 0;
    // The text of a cell of the table's body.
    virtual QString GetBodyTreeColumnText(int column, int row) const = 0;
};

class TSeriesGridLineTreeObject : public TCustomTreeObject
{
public:
    TSeriesGridLineTreeObject(TCustomContainerTreeObject* parent, int rowIndex);

    void SetAnalysis(const IGridLineAnalysis* analysis) { m_analysis = analysis; }
    const IGridLineAnalysis* GetAnalysis() const { return m_analysis; }
    int GetRowIndex() const { return m_rowIndex; }

    // Column 0 or less: the row's caption; any other column: the cell's text.
    QString GetColumnText(int column) const override;

private:
    int m_rowIndex;
    const IGridLineAnalysis* m_analysis = nullptr;
};

} // namespace qy
