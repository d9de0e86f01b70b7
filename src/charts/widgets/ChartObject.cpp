#include "ChartObject.h"

namespace qy {

TChartObject::TChartObject(TChartCell& cell, QWidget* parent) : m_cell(cell), m_chart(new TAdvChart(cell.chart, parent))
{
    m_chart->setObjectName(QStringLiteral("chart"));
}

TChartObject::~TChartObject()
{
    m_chart->Detach();
    m_chart->hide();
    // Deleted later: the chart may be the one whose double click is being
    // handled right now.
    m_chart->deleteLater();
}

void TChartObject::Apply(bool enlarged)
{
    m_chart->setGeometry(m_cell.rect.left, m_cell.rect.top, m_cell.rect.Width(), m_cell.rect.Height());
    m_chart->SetBackgroundGradient(m_cell.gradientStart, m_cell.gradientEnd);
    m_chart->SetEnlarged(enlarged);
    m_chart->Rebuild();
    m_chart->show();
}

} // namespace qy
