#pragma once
// A climate-soil listing: the comma-separated text from which Project >
// "Create Scenarios from Climate-Soil text File" makes one simulation a site.
// Its first line names the columns, among them "lat", "long" and "SoilName"
// (in any letter case; the first field of each name counts). Each later line
// that has a field at both the latitude and the longitude column is a site:
// those two texts and its soil name, the field of the "SoilName" column or,
// on a line too short for it, the line's last field. Commas are the only
// separators and no blanks are trimmed; a line's ending "\r" is not part of
// it.
//
// Parsing reads no file and makes nothing: the program manager looks the
// sites' files up and makes the simulations.

#include <QString>

#include <vector>

namespace qy {

struct TListingSite
{
    int line = 0; // the line's index in the text (the first line is 0)
    QString latitude;
    QString longitude;
    QString soilName;
};

struct TScenarioListing
{
    bool hasColumns = false; // the first line names the three columns; else no sites
    int lineCount = 0;       // the lines of the text, the first line among them
    std::vector<TListingSite> sites;
};

TScenarioListing ParseScenarioListing(const QString& text);

} // namespace qy
