#pragma once
// TAnalysisExportSource: the analysis shown on the analysis page, as the
// export manager sees it: its charts with their title and legend, or its
// map, as a picture; or its table under its title lines; and the frame's own
// select-all. Files are proposed under the analysis's export name. It follows whichever analysis the host docks;
// with none it offers nothing.

#include "charts/ExportManagerPort.h"

#include <QPointer>

namespace qy {

class T_CustomAnalysis;

class TAnalysisExportSource : public IExportSource
{
public:
    void SetAnalysis(T_CustomAnalysis* analysis);
    T_CustomAnalysis* GetAnalysis() const;
    // Whether the analysis shows its table (else its charts).
    bool ShowsTable() const;

    QString GetExportName() const override;
    QString GetAnalysisName() const override;
    QSize GetPictureSize() const override;
    void PaintPicture(QPaintDevice& device, const QRectF& target) const override;
    TExportTable GetTable() const override;
    void SelectAll() override;

private:
    QPointer<T_CustomAnalysis> m_analysis;
};

} // namespace qy
