/*
 * Checks how a map node's file reference and bounds go to XML and come back. One test writes a
 * node and compares the element's exact text; the other reads damaged attributes, writes the
 * result out again and copies the node.
 */
#include "project/MapTreeObject.h"

#include "core/TreeTestHelpers.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {
// Raw format adds no indents or line breaks, so the result can be compared with a one-line
// literal.
std::string Xml(const pugi::xml_node& node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}
} // namespace

TEST(MapTreeObject, WritesBoundsWithFourDecimalsAndNothingWithoutAFile)
{
    TCustomContainerTreeObject root(nullptr, QStringLiteral("Project"), QStringLiteral("Project"));
    TMapTreeObject map(&root, QString(), QStringLiteral("MapURI"), QStringLiteral("Map Filename"));
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("Project");
    // Without a file name the call hands back the parent it was given and appends nothing, so the
    // element written later is the first child.
    EXPECT_EQ(map.WriteToXML(doc, parent), parent);
    EXPECT_FALSE(parent.first_child());

    map.SetFileName(QStringLiteral("$(QUILLABY)\\Maps\\region.tee"));
    // The arguments run minx, maxx, miny, maxy, as the expected text shows; 1.0 / 3.0 comes out as
    // 0.3333.
    map.SetBounds(153.25, -27.5, 0, 1.0 / 3.0);
    map.WriteToXML(doc, parent);
    EXPECT_EQ(Xml(parent.first_child()),
              "<MapURI href=\"$(QUILLABY)\\Maps\\region.tee\" Description=\"region.tee\" minx=\"153.2500\" "
              "maxx=\"-27.5000\" miny=\"0.0000\" maxy=\"0.3333\"/>");
}

TEST(MapTreeObject, ReadsMissingOrBadBoundsAsZero)
{
    pugi::xml_document doc;
    // Three kinds of bad bound in one element: maxx is not a number, maxy is empty and miny is
    // absent.
    ASSERT_TRUE(doc.load_string("<Maps><Map href=\"a.tee\" minx=\"12.5\" maxx=\"abc\" maxy=\"\" /></Maps>"));
    TCustomContainerTreeObject root(nullptr, QStringLiteral("Maps"), QStringLiteral("Maps"));
    auto* map = new TMapTreeObject(&root, QString(), QStringLiteral("Map"), QStringLiteral("Map"));
    map->ReadProjectEntry(doc, doc.first_child().first_child(), true);
    EXPECT_EQ(map->GetFileName(), "a.tee");
    EXPECT_EQ(map->GetMinX(), 12.5);
    EXPECT_EQ(map->GetMaxX(), 0);
    EXPECT_EQ(map->GetMinY(), 0);
    EXPECT_EQ(map->GetMaxY(), 0);
    EXPECT_EQ(map->GetColumnText(0), "a.tee");
    EXPECT_EQ(map->GetColumnText(1), "");
    EXPECT_EQ(map->GetCheckType(), 3);

    pugi::xml_document out;
    pugi::xml_node parent = out.append_child("Maps");
    map->WriteToXML(out, parent);
    EXPECT_EQ(ReadXMLAttribute(parent.first_child(), QStringLiteral("miny")), "0.0000");

    // Copying takes the file reference but not the bounds.
    TMapTreeObject copy(&root, QString(), QStringLiteral("Map"), QStringLiteral("Map"));
    copy.CopyFrom(map);
    EXPECT_EQ(copy.GetFileName(), "a.tee");
    EXPECT_EQ(copy.GetMinX(), 0);
    // Deleted by hand while its parent, root, still exists.
    delete map;
}
