/*
 * Holds a copy of an element from a project file, takes the node's name and key from it and
 * appends the same copy again on writing.
 */
#include "ElementKeeperTreeObject.h"

namespace qy {

TElementKeeperTreeObject::TElementKeeperTreeObject(TCustomContainerTreeObject* parent)
    : TCustomContainerTreeObject(parent, QString(), QString())
{
}

pugi::xml_node TElementKeeperTreeObject::ReadProjectEntry(pugi::xml_document& document,
                                                          pugi::xml_node element, bool)
{
    return ExtractFromXML(document, element);
}

pugi::xml_node TElementKeeperTreeObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node element)
{
    // Emptied first: a second reading would add another element, while WriteToXML writes only the
    // first.
    m_copy.reset();
    if (!element)
        return {};
    // The copy takes the whole subtree, so it outlives the document it came from.
    m_copy.append_copy(element);
    const QString name = ReadXMLAttribute(element, "Name");
    SetName(name.isEmpty() ? ReadXMLAttribute(element, "text") : name);
    SetKey(FromXmlText(element.name()));
    return element;
}

pugi::xml_node TElementKeeperTreeObject::WriteToXML(pugi::xml_document&, pugi::xml_node parent)
{
    const pugi::xml_node element = m_copy.first_child();
    if (!element || !parent)
        return parent;
    return parent.append_copy(element);
}

} // namespace qy
