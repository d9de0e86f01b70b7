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
#include <QHash>
#include <QString>
#include <cstdint>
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
    // The picture in `file` when it was last drawn from the same content
    // (`content`, a digest of what the picture shows); otherwise draws it
    // again. A report rebuilt without a new run (a tab switch) reuses the
    // pictures it has already saved.
    QString DrawWaterBalanceImage(TVeldranOutputObject& output, const QString& file);
    QString DrawHeatMapImage(TVeldranOutputObject& output, const QString& file);
    QString Drawn(const QString& file, std::uint64_t content, const std::function<QString()>& draw);

    QString m_folder;
    QHash<QString, std::uint64_t> m_drawn; // file -> digest of the content it shows
};

// LightenColor: each channel moved towards 255 by the fraction f.
QColor LightenColour(const QColor& colour, double f);

} // namespace qy
