/*
 * Keeps a folder row in the simulations tree and turns it into a "Folder" element and back.
 * Reading recurses: ExtractFromXML creates each child with this folder as parent and calls its
 * ReadProjectEntry, which for a nested folder leads back to ExtractFromXML. The folder's tick is
 * derived from its contents by FolderTickOf and pushed into the tree after each connect. The XML
 * methods let no exception out; they report it and return an empty node.
 */
#include "SimulationFolderTreeObject.h"

#include "core/ErrorReport.h"
#include "project/QuillabyProject.h"
#include "project/SimulationTreeRules.h"
#include "templates/SimulationObject.h"

namespace qy {

namespace {
const QString kUnit = QStringLiteral("SimulationFolderTreeObject");
const QString kClass = QStringLiteral("TSimulationFolderTreeObject");
} // namespace

TSimulationFolderTreeObject::TSimulationFolderTreeObject(TQuillabyProject* project,
                                                         TCustomContainerTreeObject* parent)
    : TCustomContainerTreeObject(parent, QStringLiteral("Folder"), QStringLiteral("Folder")),
      m_project(project)
{
    // Three states, because a folder may hold ticked and unticked simulations at once.
    SetCheckType(kCheckTypeTriState);
}

TSimulationFolderTreeObject::~TSimulationFolderTreeObject()
{
    // The children go while this object is still a whole folder; once the base destructor runs,
    // the overrides of this class no longer apply.
    DeleteChildren();
}

void TSimulationFolderTreeObject::ConnectToTree(ITreeView* tree)
{
    TCustomContainerTreeObject::ConnectToTree(tree);
    // Must follow the base call: before the folder has a node, ShowContentsTick would only store
    // the state and the box would not show it.
    ShowContentsTick(FolderTickOf(*this));
}

void TSimulationFolderTreeObject::ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts)
{
    TCustomContainerTreeObject::ConnectFilteredToTree(tree, filter, counts);
    // When the filter leaves the folder without a node, only the stored state is updated.
    ShowContentsTick(FolderTickOf(*this));
}

bool TSimulationFolderTreeObject::AcceptsFilter(const QString& filter) const
{
    // A filter of blanks alone counts as no filter, so an empty folder stays visible then.
    return filter.trimmed().isEmpty() || TCustomContainerTreeObject::AcceptsFilter(filter);
}

QString TSimulationFolderTreeObject::GetActiveCountText() const
{
    const int children = GetChildCount();
    if (children == 0)
        return QStringLiteral("(empty)");
    int active = 0;
    // Looks at direct children only and does not descend into folders inside. Only a fully checked
    // child counts, so one in a mixed state is not active.
    ForEachChild<TCustomTreeObject>([&active](TCustomTreeObject* child) {
        if (child->GetCheckType() != kCheckTypeNone && child->GetCheckState() == kCheckStateChecked)
            ++active;
    });
    if (active == 0)
        return QStringLiteral("(None of %1 simulations are active)").arg(children);
    return QStringLiteral("(%1 of %2 simulations are active)").arg(active).arg(children);
}

void TSimulationFolderTreeObject::ShowContentsTick(int state)
{
    // Stored even while there is no tree, so the state is known before the row is connected.
    m_checkState = state;
    if (IsConnected())
        GetTree()->SetCheckState(GetNode(), state);
}

void TSimulationFolderTreeObject::AddSimulation(TSimulationObject* simulation)
{
    AddChild(simulation);
}

QString TSimulationFolderTreeObject::GetColumnText(int column) const
{
    return column <= 0 ? GetName() : QString();
}

int TSimulationFolderTreeObject::GetImageIndex(int column) const
{
    return column <= 0 ? 22 : -1;
}

bool TSimulationFolderTreeObject::AcceptEditedText(const QString& text, int column)
{
    // Trimmed before the test: "  North " is stored as "North", while blanks alone return false
    // and leave the old name.
    const QString name = text.trimmed();
    if (column != 0 || name.isEmpty())
        return false;
    SetName(name);
    return true;
}

pugi::xml_node TSimulationFolderTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    try {
        pugi::xml_node element = AddElement(document, parent, QStringLiteral("Folder"));
        WriteXMLAttribute(element, QStringLiteral("Name"), GetName());
        WriteXMLAttribute(element, QStringLiteral("Expanded"),
                          GetExpanded() ? QStringLiteral("true") : QStringLiteral("false"));
        WriteChildren(document, element);
        return element;
    } catch (...) {
        ReportError(kUnit, kClass, QStringLiteral("WriteToXML"),
                    QStringLiteral("There was an error writing to XML in the TSimulationFolderTreeObject."));
        return {};
    }
}

pugi::xml_node TSimulationFolderTreeObject::ExtractFromXML(pugi::xml_document& document,
                                                           pugi::xml_node parent)
{
    try {
        // Takes either the "Folder" element itself, as ReadProjectEntry passes it, or an element
        // around it, whose first "Folder" child is then read.
        const pugi::xml_node element =
            QString::fromUtf8(parent.name()) == QLatin1String("Folder") ? parent : parent.child("Folder");
        if (!element)
            return {};
        SetName(ReadXMLAttribute(element, "Name"));
        SetExpanded(ReadXMLAttribute(element, "Expanded") == QLatin1String("true"));
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
            // Text and comments between the elements are no entries.
            if (c.type() != pugi::node_element)
                continue;
            TCustomContainerTreeObject* child = nullptr;
            if (QString::fromUtf8(c.name()) == QLatin1String("Folder"))
                child = new TSimulationFolderTreeObject(m_project, this);
            else if (m_project)
                child = m_project->GetTemplateLibrary().AddSimulationTo(this);
            if (child)
                child->ReadProjectEntry(document, c, true);
        }
        return element;
    } catch (...) {
        ReportError(
            kUnit, kClass, QStringLiteral("ExtractFromXML"),
            QStringLiteral("There was an error extracting from XML in the TSimulationFolderTreeObject."));
        return {};
    }
}

pugi::xml_node TSimulationFolderTreeObject::ReadProjectEntry(pugi::xml_document& document,
                                                             pugi::xml_node element, bool)
{
    return ExtractFromXML(document, element);
}

} // namespace qy
