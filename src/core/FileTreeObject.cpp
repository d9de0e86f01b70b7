/*
 * Implements a node that holds a file reference and its description, shows them in the tree and
 * moves them to and from XML. The reference changes through the virtual SetFileName, also when
 * loading and copying, so a subclass that overrides it sees each change. GetDescription supplies
 * the text for the summary, for saving and for copying, falling back on the file's own name.
 */
#include "FileTreeObject.h"

#include <algorithm>

namespace qy {

TFileTreeObject::TFileTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key)
    : TCustomContainerTreeObject(parent, name, key)
{
    SetKey(key);
    SetImageIndex(1);
}

TFileTreeObject::~TFileTreeObject() = default;

TFileManager* TFileTreeObject::GetFileManager() const
{
    return m_fileManager;
}

QString TFileTreeObject::GetColumnText(int column) const
{
    if (column == 0)
        return m_name;
    if (column == 1)
        return m_fileName;
    return {};
}

void TFileTreeObject::SetColumnText(int column, const QString& text)
{
    if (column == 1)
        SetFileName(text);
}

QString TFileTreeObject::GetSummaryValue() const
{
    return GetDescription() + QStringLiteral("   < ") + m_fileName + QStringLiteral(" >");
}

int TFileTreeObject::GetImageIndex(int column) const
{
    // The name column carries an icon only when the node has comments; the file's icon belongs to
    // column 1.
    if (column == 0)
        return m_hasComments ? 0 : -1;
    if (column == 1)
        return m_imageIndex;
    return -1;
}

pugi::xml_node TFileTreeObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    if (!parent)
        return {};
    // A parent without children is read as the element itself; otherwise the element is looked up
    // below it, and the name suggests one is added if absent.
    const pugi::xml_node element = parent.first_child() ? FindOrAddChild(parent, GetElementName()) : parent;
    SetFileName(ReadXMLAttribute(element, "href"));
    // Without a reference there is nothing for comments to refer to, so they are cleared.
    if (m_fileName.isEmpty()) {
        SetComments(QString());
    } else {
        SetComments(ReadXMLAttribute(element, "Comments"));
        m_description = ReadXMLAttribute(element, "Description");
    }
    return element;
}

bool TFileTreeObject::ExecuteOpenAction(int, int, const THitInfo& hit)
{
    // Reports the action as unhandled outside the file column or when no handler is set.
    if (hit.column != 1 || !OnOpen)
        return false;
    OnOpen(this);
    return true;
}

pugi::xml_node TFileTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // With no file nothing is written, and the caller gets the parent back, not an empty handle.
    if (m_fileName.isEmpty())
        return parent;
    pugi::xml_node element = AddElement(document, parent, GetElementName());
    WriteXMLAttribute(element, QStringLiteral("href"), m_fileName);
    // Holds the file's own name when no description was set, so that name is written and a later
    // load takes it as the description.
    const QString description = GetDescription();
    if (!description.isEmpty())
        WriteXMLAttribute(element, QStringLiteral("Description"), description);
    WriteStamps(element);
    return element;
}

void TFileTreeObject::CopyFrom(TCustomFormatTreeObject* source)
{
    auto* other = dynamic_cast<TFileTreeObject*>(source);
    if (!other)
        return;
    SetFileName(other->GetFileName());
    // Takes the effective description, so a name derived from the source's file becomes an
    // explicit one here. The full path, file manager and open handler are not copied.
    m_description = other->GetDescription();
    SetComments(other->GetComments());
    SetTag(other->GetTag());
}

void TFileTreeObject::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
    SetStored(true);
}

QString TFileTreeObject::GetDescription() const
{
    if (!m_description.isEmpty())
        return m_description;
    // The name part follows the last separator ("\", ":" or, on this platform, "/").
    const qsizetype cut =
        std::max({m_fileName.lastIndexOf(QLatin1Char('\\')), m_fileName.lastIndexOf(QLatin1Char(':')),
                  m_fileName.lastIndexOf(QLatin1Char('/'))});
    // lastIndexOf gives -1 where a separator is absent, so a bare "a.csv" is cut at 0 and returned
    // whole, while "data\a.csv" is cut at 5 and gives "a.csv".
    return m_fileName.mid(cut + 1);
}

std::unique_ptr<TFileTreeObject> CreateFileTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                   const QString& key)
{
    return std::make_unique<TFileTreeObject>(parent, name, key);
}

} // namespace qy
