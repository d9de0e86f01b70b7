#pragma once
// TCurveEditorForm: the modal editor of a day table (cover, nitrate, crop
// factor) in a grid beside a chart. The grid shows one point per row; typing
// recomputes the derived cells (the date of a day, the total cover) and
// redraws the chart; points of the chart's editable series are dragged up
// and down and land in their cells; tables are copied to and pasted from the
// clipboard (the parsing is CurveTableRules'); Update writes the accepted
// rows back into the table (cover and crop factor rounded to single
// precision) with the comments, Cancel leaves the table as it was.
//
// The table is borrowed for one modal run. Main thread only.

#include "templates/CurveEditorPort.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCustomPlot;
class QCPGraph;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QMouseEvent;

namespace qy {

class TInputDataTreeObject;

class TCurveEditorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCurveEditorForm(TCurveEditorKind kind, QWidget* parent = nullptr);
    ~TCurveEditorForm() override;

    void SetEditedTable(TInputDataTreeObject* table) { m_table = table; }
    // The heading of the nitrate editor's value column.
    void SetValueCaption(const QString& caption) { m_valueCaption = caption; }
    // Fills the grid, the comments and the chart from the table.
    void LoadTable();

    TCurveEditorKind GetKind() const { return m_kind; }
    QTableWidget* GetGrid() const { return m_grid; }
    QCustomPlot* GetChart() const { return m_chart; }
    QPlainTextEdit* GetComments() const { return m_comments; }
    QPushButton* GetUpdateButton() const { return m_update; }
    // The grid's cell texts of data row `row` (0 is the first point).
    QStringList RowTexts(int row) const;
    int DataRowCount() const;

    // The editor's commands, as its buttons and menus run them.
    void InsertRow(bool below);
    void DeleteRow();
    QString CopyTable() const;  // also put on the clipboard
    void PasteTable(const QString& text);
    void ClearAll(int nitrateYears = 0);
    void WriteBack();
    // Moves the chart point of series `series` at day `day` to `value`, as a
    // drag does; false when no row has that day.
    bool DragPoint(int series, int day, double value);
    // Refreshes the derived cells of every row and redraws the chart.
    void Recompute();

    // Asked before a paste or a clear overwrites the grid; shown for a warning.
    std::function<bool(const QString&)> Confirm;
    std::function<void(const QString&)> Warn;

private:
    struct TSeriesLook;
    void BuildGrid();
    void BuildChart();
    void RedrawChart();
    void Colour();
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    bool RowEmpty(int row) const;
    bool RowComplete(int row) const;
    const std::vector<int>& KeyColumns() const;
    int DayColumn() const { return 1; }
    int TargetColumn(int series) const;
    void ChartMousePress(QMouseEvent* event);
    void ChartMouseMove(QMouseEvent* event);
    void ChartMouseRelease(QMouseEvent* event);

    TCurveEditorKind m_kind;
    TInputDataTreeObject* m_table = nullptr;
    QString m_valueCaption = QStringLiteral("Value");
    QTableWidget* m_grid = nullptr;
    QCustomPlot* m_chart = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    QPushButton* m_update = nullptr;
    std::vector<QCPGraph*> m_series;
    bool m_filling = false;
    // The point being dragged: its series and index in the series.
    int m_dragSeries = -1;
    int m_dragIndex = -1;
};

// The editors as the templates' day-table editors (over the active window).
TCurveEditorOpener CurveEditorOpener();

} // namespace qy
