/*
 * Maps source numbers 1 and 2 to their texts and back, and instantiates the value-node templates.
 */
#include "ValueTreeObjects.h"

namespace qy {

QString SourceToText(int source)
{
    if (source == 1)
        return QStringLiteral("SIRMOD");
    if (source == 2)
        return QStringLiteral("INFILT");
    return {};
}

int TextToSource(const QString& text)
{
    if (text == QLatin1String("SIRMOD"))
        return 1;
    if (text == QLatin1String("INFILT"))
        return 2;
    return 0;
}

// Matches the header's extern declarations; without these lines, users of the templates could fail
// to link.
template class TValuePointerTreeObject<int>;
template class TValuePointerTreeObject<double>;
template class TCustomOptValueTreeObject<int>;
template class TCustomOptValueTreeObject<double>;
template class TOptValueTreeObject<int>;
template class TOptValueTreeObject<double>;

} // namespace qy
