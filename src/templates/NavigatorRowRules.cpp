/*
 * Works out how a navigator cell looks and where its hint comes from, using only the facts passed
 * in. The three functions share no state and can be called in any order. Inside the font function
 * the order of the rules matters, since a later colour replaces an earlier one.
 */
#include "templates/NavigatorRowRules.h"

namespace qy {

TPaintFont NavigatorCellFont(const TPaintFont& objectFont, const TNavigatorCell& cell)
{
    TPaintFont font = objectFont;
    font.bold = false;
    font.size = 10;
    if (cell.level == 0) {
        font.bold = true;
        font.colour = kColourBlack;
    } else {
        font.colour = cell.canEdit ? kNavigatorEditableColour : kColourBlack;
    }
    if (font.underline) {
        if (cell.column != 0)
            font.colour = kNavigatorGreen;
        else
            font.underline = false;
    }
    if (cell.canEdit && cell.differsFromDefault)
        font.colour = kNavigatorGreen;
    // Comes after the green rule so that a missing value wins: an editable, differing, unstored
    // cell at level 1 goes blue, green, then red.
    if (!cell.stored) {
        font.italic = true;
        font.colour = kNavigatorRed;
    }
    if (cell.inputData && cell.column != 0) {
        font.size = 10;
        font.italic = true;
        font.colour = kNavigatorGreen;
    }
    return font;
}

TNavigatorHintSource NavigatorHintSource(const TNavigatorHintCell& cell)
{
    if (cell.onDivider)
        return TNavigatorHintSource::None;
    if (!cell.onNormalIcon)
        return cell.isSimulation ? TNavigatorHintSource::None : TNavigatorHintSource::ColumnText;
    if (cell.column == 0)
        return TNavigatorHintSource::ObjectHint;
    return cell.canEdit && cell.differsFromDefault ? TNavigatorHintSource::ObjectHint : TNavigatorHintSource::None;
}

QString HintShownText(const QString& hint)
{
    // The last bar splits the text, so "a|b|c" shows "a|b".
    const qsizetype bar = hint.lastIndexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

} // namespace qy
