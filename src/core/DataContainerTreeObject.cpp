/*
 * Loads, saves, displays and empties one folder of the project tree. Reading walks the folder's
 * XML elements, lets a creation handler build an object for an entry, then has that object read
 * its own entry; writing puts the children's elements inside the folder's element. Deletion relies
 * on a destroyed child leaving its parent's list by itself. Reading, writing, single removal and
 * creation catch exceptions and report them, so their callers see a null result or an unchanged
 * return instead.
 */
#include "DataContainerTreeObject.h"

#include "core/ErrorReport.h"

#include <algorithm>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("DataContainerTreeObject");
const QString kClass = QStringLiteral("TDataContainerTreeObject");

void Report(const QString& function, const QString& message)
{
    ReportError(kUnit, kClass, function, message);
}
} // namespace

TDataContainerTreeObject::TDataContainerTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                   const QString& key)
    : TCustomContainerTreeObject(parent, name, key)
{
}

TDataContainerTreeObject::~TDataContainerTreeObject()
{
    // Deletes children added by plain pointer too; the base destructor would only clear their
    // parent links.
    TCustomContainerTreeObject::DeleteChildren();
    m_extraItems.clear();
}

pugi::xml_node TDataContainerTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent,
                                                        ILoadStatus* status, bool load)
{
    try {
        const pugi::xml_node element = LookupNodeElement(parent, GetElementName());
        if (!element)
            return {};
        m_lastSourcePath = ReadXMLAttribute(element, "LastSourcePath");
        // Collected first so that the status gets the total before any object is created; text and
        // comment nodes do not count.
        std::vector<pugi::xml_node> entries;
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                entries.push_back(c);
        const int n = static_cast<int>(entries.size());
        if (status)
            status->SetStepItemCount(n);
        for (int i = 0; i < n; ++i) {
            const pugi::xml_node entry = entries[static_cast<std::size_t>(i)];
            TCustomContainerTreeObject* child = nullptr;
            bool handled = true;
            // The first match decides: a "Folder" entry goes to the folder handler if one is
            // assigned, otherwise it is treated like the rest. OnCreateObject comes before
            // OnCreateFileObject, which is used only when OnCreateObject is not set.
            if (OnCreateFolderObject && FromXmlText(entry.name()) == QLatin1String("Folder")) {
                child = OnCreateFolderObject(this);
            } else if (OnCreateObject) {
                child = OnCreateObject(this);
            } else if (OnCreateFileObject) {
                if (!ReadXMLAttribute(entry, "href").isEmpty())
                    child = OnCreateFileObject(this, QString(), entry);
                else
                    handled = false;
            } else {
                // An entry that no handler was called for moves the percentage but not the step
                // progress.
                handled = false;
            }
            // A handler may return null; the entry is then passed over and the loop goes on.
            if (child)
                child->ReadProjectEntry(document, entry, load);
            if (handled && status)
                status->SetStepItemProgress(i);
            // With four entries this reports 0, 25, 50 and 75. An empty folder never enters the
            // loop, so n is not zero here.
            if (status)
                status->SetReadProgress(static_cast<int>(static_cast<double>(i) / n * 100));
        }
        return element;
    } catch (...) {
        // Children created before the exception are not removed here.
        Report(QStringLiteral("ExtractFromXML"),
               QStringLiteral("There was an error extracting from XML in the DataContainerTreeObject."));
        return {};
    }
}

void TDataContainerTreeObject::RemoveData(TCustomTreeObject* child)
{
    try {
        // The lookup compares pointers only, so nothing is read from an object that is not a
        // child.
        if (IndexOfChild(child) < 0)
            return;
        delete child; // deletes its tree node and leaves the child list
    } catch (...) {
        Report(QStringLiteral("RemoveData"),
               QStringLiteral("There was an error removing the data in the DataContainerTreeObject."));
    }
}

void TDataContainerTreeObject::DeleteChildren(IProgressSteps* progress)
{
    // A copy, because each delete shortens the container's own list during the loop.
    const std::vector<TCustomTreeObject*> children = GetChildList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        delete *it;
        if (progress)
            progress->StepIt();
    }
    TCustomContainerTreeObject::DeleteChildren();
}

QString TDataContainerTreeObject::GetColumnText(int column) const
{
    if (column == 0)
        return m_name;
    if (column != 1)
        return {};
    // Direct children only: none gives "(Empty)", one "(1 File)", three "(3 Files)".
    const int count = GetChildCount();
    if (count >= 2)
        return QLatin1Char('(') + QString::number(count) + QStringLiteral(" Files)");
    if (count == 1)
        return QStringLiteral("(1 File)");
    return QStringLiteral("(Empty)");
}

int TDataContainerTreeObject::GetImageIndex(int column) const
{
    return column <= 0 ? m_imageIndex : -1;
}

bool TDataContainerTreeObject::CanShowPopupMenu(TPoint, const THitInfo& hit) const
{
    return hit.column == 0 && (hit.onLabel || hit.onNormalIcon);
}

pugi::xml_node TDataContainerTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    try {
        // An empty folder writes no element and returns the parent, whereas a missing key or a
        // failure returns a null node.
        if (GetChildCount() == 0)
            return parent;
        if (m_key.isEmpty())
            return {};
        pugi::xml_node element = AddElement(document, parent, m_key);
        if (!m_lastSourcePath.isEmpty())
            WriteXMLAttribute(element, QStringLiteral("LastSourcePath"), m_lastSourcePath);
        WriteChildren(document, element);
        return element;
    } catch (...) {
        Report(QStringLiteral("WriteToXML"),
               QStringLiteral("There was an error writing to XML in the DataContainerTreeObject."));
        return {};
    }
}

TDataContainerTreeObject* CreateDataContainerTreeObject(TCustomContainerTreeObject* parent,
                                                        const QString& name, const QString& key)
{
    try {
        return new TDataContainerTreeObject(parent, name, key);
    } catch (...) {
        Report(QStringLiteral("CreateDataContainerTreeObject"),
               QStringLiteral("There was an error creating the DataContainerTreeObject."));
        return nullptr;
    }
}

} // namespace qy
