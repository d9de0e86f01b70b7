#pragma once
// TElementKeeperTreeObject: a project entry of a kind this build cannot make
// (its subsystem is not part of the program yet). It keeps the entry's
// element exactly as read and writes it back unchanged, so that opening and
// saving a project never loses an entry.

#include "core/ContainerTreeObject.h"

namespace qy {

class TElementKeeperTreeObject : public TCustomContainerTreeObject
{
public:
    explicit TElementKeeperTreeObject(TCustomContainerTreeObject* parent);

    pugi::xml_node ReadProjectEntry(pugi::xml_document& document, pugi::xml_node element, bool load) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    // The kept element (null before reading).
    pugi::xml_node GetElement() const { return m_copy.first_child(); }

private:
    pugi::xml_document m_copy;
};

} // namespace qy
