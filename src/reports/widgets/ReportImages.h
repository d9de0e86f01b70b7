#pragma once
// The pictures of the reports, drawn offscreen and saved as PNG files in the
// picture cache, whose paths the report refers to: the cover, leaf-area and
// soil profiles of templates, a simulation's monthly water balance, the heat
// map of its management events, and its monthly nitrate and solute loads.
// Every file is named after the object it shows (a simulation's ID, a
// template's file), so pictures of two simulations never overwrite each
// other. Main thread only.

#include "reports/ReportView.h"

#include <QColor>
#include <QString>
#include <functional>

namespace qy {

class TReportImages : public IReportImages
{
public:
    // `folder`: where the pictures go (the picture cache).
    explicit TReportImages(QString folder);

    QString CreateWaterBalanceImage(TVeldranOutputObject& output) override;
    QString CreateHeatMapImage(TVeldranOutputObject& output) override;
    std::pair<QString, QString> CreateNitrateImages(TVeldranOutputObject& output) override;
    QString CreateSoluteImage(TVeldranOutputObject& output) override;
    QString CreateTemplateImage(TCustomDataTemplate& dataTemplate) override;

    const QString& Folder() const { return m_folder; }
    // Failures are reported here (the error window); the picture is then left out.
    std::function<void(const QString& operation)> ReportFailure;

private:
    QString m_folder;
};

// LightenColor: each channel moved towards 255 by the fraction f.
QColor LightenColour(const QColor& colour, double f);

} // namespace qy
