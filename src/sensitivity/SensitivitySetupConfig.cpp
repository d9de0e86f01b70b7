/*
 * Saves the last sensitivity set-up as child elements of one project-file node and reads it back.
 * Writing gives each field its own element; reading matches children by name in whatever order
 * they stand and passes over unknown ones. ListText and ListLines are a pair: the break after each
 * name lets a list survive the round trip.
 */
#include "sensitivity/SensitivitySetupConfig.h"

#include "core/FormatTreeObject.h"
#include "core/Formats.h"

#include <QRegularExpression>

namespace qy {

namespace {

// Each line followed by a carriage return and line feed.
QString ListText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Undoes ListText: "A\r\nB\r\n" splits into "A", "B" and an empty piece, which is dropped. Just
// one piece goes, so an empty last name is kept, and empty text gives an empty list.
QStringList ListLines(const QString& text)
{
    // The pair \r\n comes first so that it counts as one break; a bare \n must work too, since XML
    // parsing can normalise line ends.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void TSensitivityAnalysisSetupConfig::WriteToXML(pugi::xml_document& document, pugi::xml_node projectElement)
{
    pugi::xml_node element = AddElement(document, projectElement, QStringLiteral("LastSensitivityAnalysisSetupConfig"));
    const std::pair<const char*, QString> children[] = {
        {"ObjectiveFunctionType", QString::number(ObjectiveFunctionType)},
        {"AnalysisType", QString::number(AnalysisType)},
        {"SimulationName", SimulationName},
        {"SelectedParameterNames", ListText(SelectedParameterNames)},
        {"SelectedOutputNames", ListText(SelectedOutputNames)},
    };
    for (const auto& [name, text] : children)
        SetElementText(AddElement(document, element, QString::fromLatin1(name)), text);
}

void TSensitivityAnalysisSetupConfig::ReadFromXML(pugi::xml_document&, pugi::xml_node projectElement)
{
    // Without the element this is a null node with no children, so every field stays as it is.
    const pugi::xml_node element = projectElement.child("LastSensitivityAnalysisSetupConfig");
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = FromXmlText(child.name());
        const QString text = ElementText(child);
        if (name == QLatin1String("ObjectiveFunctionType"))
            ObjectiveFunctionType = ParseInt(text).value_or(-1);
        else if (name == QLatin1String("AnalysisType"))
            AnalysisType = ParseInt(text).value_or(-1);
        else if (name == QLatin1String("SimulationName"))
            SimulationName = text;
        else if (name == QLatin1String("SelectedParameterNames"))
            SelectedParameterNames = ListLines(text);
        else if (name == QLatin1String("SelectedOutputNames"))
            SelectedOutputNames = ListLines(text);
    }
}

} // namespace qy
