// The climate-soil listing's parse: the text of a listing, as UTF-8. Every
// site it gives comes from a later line and holds fields of that line.

#include "FuzzSupport.h"

#include "project/ScenarioListing.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TScenarioListing listing = ParseScenarioListing(text);
    if (listing.lineCount < 1 || (!listing.hasColumns && !listing.sites.empty()))
        std::abort();
    int previous = 0;
    for (const TListingSite& site : listing.sites) {
        if (site.line <= previous || site.line >= listing.lineCount)
            std::abort();
        for (const QString* field : {&site.latitude, &site.longitude, &site.soilName})
            if (field->contains(QLatin1Char(',')) || field->contains(QLatin1Char('\n')))
                std::abort();
        previous = site.line;
    }
    return 0;
}
