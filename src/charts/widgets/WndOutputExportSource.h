#pragma once
// A chart grid window as something to export: its picture is the grid as
// laid out on screen, its names are the caller's. A page that shows only a
// chart grid hands one of these to the export manager.

#include "WndOutput.h"
#include "charts/ExportManagerPort.h"

#include <QPointer>

namespace qy {

class TWndOutputExportSource : public IExportSource
{
public:
    TWndOutputExportSource(TWndOutput& window, QString exportName, QString analysisName = {})
        : m_window(&window), m_exportName(std::move(exportName)), m_analysisName(std::move(analysisName))
    {
    }

    QString GetExportName() const override { return m_exportName; }
    QString GetAnalysisName() const override { return m_analysisName; }
    // Empty once the window is gone.
    QSize GetPictureSize() const override { return m_window ? m_window->size() : QSize(); }
    void PaintPicture(QPaintDevice& device, const QRectF& target) const override
    {
        if (m_window)
            m_window->PaintPicture(device, target);
    }

private:
    QPointer<TWndOutput> m_window;
    QString m_exportName;
    QString m_analysisName;
};

} // namespace qy
