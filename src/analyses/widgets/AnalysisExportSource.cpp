/*
 * Answers the export manager's requests by forwarding them to the docked analysis, keeping no copy
 * of its texts or pictures. The analysis is held in a QPointer, which turns null when the widget
 * is deleted, so the requests test it first and fall back to an empty result or the name "file".
 */
#include "analyses/widgets/AnalysisExportSource.h"

#include "analyses/widgets/AnalysisFrame.h"

namespace qy {

void TAnalysisExportSource::SetAnalysis(T_CustomAnalysis* analysis)
{
    m_analysis = analysis;
}

T_CustomAnalysis* TAnalysisExportSource::GetAnalysis() const
{
    return m_analysis.data();
}

bool TAnalysisExportSource::ShowsTable() const
{
    // Output type 1 is the table; GetTable and SelectAll do nothing for the other views.
    return m_analysis && m_analysis->GetOutputType() == 1;
}

QString TAnalysisExportSource::GetExportName() const
{
    if (!m_analysis)
        return QStringLiteral("file");
    return DefaultExportName(m_analysis->GetAnalysisName(), m_analysis->GetOutputType());
}

QString TAnalysisExportSource::GetAnalysisName() const
{
    return m_analysis ? m_analysis->GetAnalysisName() : QString();
}

QSize TAnalysisExportSource::GetPictureSize() const
{
    return m_analysis ? m_analysis->GetPictureSize() : QSize();
}

void TAnalysisExportSource::PaintPicture(QPaintDevice& device, const QRectF& target) const
{
    if (m_analysis)
        m_analysis->PaintPicture(device, target);
}

TExportTable TAnalysisExportSource::GetTable() const
{
    TExportTable table;
    if (!m_analysis || !ShowsTable())
        return table;
    // The title's lines, each a row of one cell, above the headings.
    for (const QString& line : m_analysis->GetHeaderLines())
        table.push_back(QStringList{line});
    const int columns = m_analysis->GetTableColumnCount();
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << m_analysis->GetHeaderText(c);
    table.push_back(cells);
    for (int r = 0; r < m_analysis->GetTableRowCount(); ++r) {
        cells.clear();
        // Column 0 has its own text source, so the body loop starts at 1. GetBodyTreeColumnText
        // takes the column before the row.
        cells << m_analysis->GetLeftTreeColumnText(r);
        for (int c = 1; c < columns; ++c)
            cells << m_analysis->GetBodyTreeColumnText(c, r);
        table.push_back(cells);
    }
    return table;
}

void TAnalysisExportSource::SelectAll()
{
    if (m_analysis && ShowsTable())
        m_analysis->SelectAllRows();
}

} // namespace qy
