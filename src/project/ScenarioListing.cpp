/*
 * Turns listing text into sites by finding three columns in the title line and picking those
 * fields from each later line.
 */
#include "project/ScenarioListing.h"

#include <QStringList>

namespace qy {

namespace {

// The first field equal to the name, ignoring letter case; -1 when none.
int ColumnOf(const QStringList& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TScenarioListing ParseScenarioListing(const QString& text)
{
    TScenarioListing listing;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A final line break adds one empty line to this count. Even empty text splits into one line,
    // so front() below has something to read.
    listing.lineCount = static_cast<int>(lines.size());
    const QStringList titles = lines.front().split(QLatin1Char(','));
    const int latitude = ColumnOf(titles, QStringLiteral("lat"));
    const int longitude = ColumnOf(titles, QStringLiteral("long"));
    const int soil = ColumnOf(titles, QStringLiteral("SoilName"));
    listing.hasColumns = latitude >= 0 && longitude >= 0 && soil >= 0;
    if (!listing.hasColumns)
        return listing;
    for (int i = 1; i < listing.lineCount; ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(','));
        if (fields.size() <= latitude || fields.size() <= longitude)
            continue;
        // With titles "lat,long,Id,SoilName", the line "-27,151,Clay" has no field 3, so its last
        // field, "Clay", becomes the soil name.
        listing.sites.push_back({i, fields[latitude], fields[longitude],
                                 fields.size() > soil ? fields[soil] : fields.back()});
    }
    return listing;
}

} // namespace qy
