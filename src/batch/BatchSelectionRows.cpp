/*
 * Builds the rows of the batch window's two trees, filters them, and turns ticks into stored
 * identifiers and back. The Build functions fill a container with rows, and the Apply functions
 * then set their ticks from a configuration's lists. ConnectFilteredToTree puts the rows that pass
 * the filter into a tree and adds to the shown, active and total counts. The Store functions and
 * SetAllRows walk the tree's nodes rather than the container, so a row the filter keeps out is
 * neither stored nor changed by them. Folder ticks are derived from the child rows and are not
 * stored.
 */
#include "batch/BatchSelectionRows.h"

#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/Toolbox.h"
#include "core/TreeViewPort.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/SimulationObject.h"

#include <QSet>
#include <stdexcept>

namespace qy {

namespace {

// Called from the catch blocks of the filter methods, so that an exception in one row becomes a
// report and the pass goes on with the next row.
void ReportRowFailure(const char* cls, const char* function)
{
    ReportSeriousError(QStringLiteral("BatchProcessObject"), QString::fromLatin1(cls),
                       QString::fromLatin1(function));
}

// Reads an integer; -1 when the text is not one.
int IntegerOr(const QString& text, int fallback)
{
    // toInt sets ok to false for empty text, for text that is not a number and for a value too
    // large for an int; the fallback covers these three alike.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Gives null when the node's data is null or another kind of object, so callers can test the
// result and pass over such nodes.
template <class Row> Row* RowOf(const ITreeView& tree, PTreeNode node)
{
    return dynamic_cast<Row*>(tree.GetNodeData(node));
}

} // namespace

// ApplyToRow, StoreSimulationSelection and SetAllRows all go through this function. They must
// agree on the number, or a stored tick would not be found again when the configuration is
// applied.
int BatchSimulationIdentifier(const TSimulationObject& simulation)
{
    return simulation.GetIndex();
}

bool BatchKeywordFilterMatches(const QString& loweredFilter, const QString& text)
{
    // Only the text is lowered here; the filter must arrive lowered, as both callers pass it, or a
    // capital in it would match nothing.
    const QString caption = text.toLower();
    const bool any = loweredFilter.contains(QLatin1Char('|'));
    bool all = true;
    bool anyFound = false;
    // With "corn | wheat" the split gives "corn", "|" and "wheat". The lone bar becomes empty and
    // is skipped, so either word is enough. "corn wheat" needs both. Words match anywhere in the
    // text, also inside a longer word.
    for (const QString& k : SplitCommaText(loweredFilter)) {
        QString word = k;
        word.remove(QLatin1Char('|'));
        if (word.isEmpty())
            continue;
        const bool found = caption.contains(word);
        anyFound = anyFound || found;
        all = all && found;
    }
    // Without a bar, a filter that yields no keyword matches every text, because nothing has
    // cleared the flag.
    return any ? anyFound : all;
}

// ---- Simulation rows ---------------------------------------------------------------------

TBatchProcessSimulationPointer::TBatchProcessSimulationPointer(TCustomContainerTreeObject* parent,
                                                               TCustomTreeObject* target)
    : TCustomContainerTreeObject(parent, target ? target->GetName() : QString(),
                                 dynamic_cast<TCustomFormatTreeObject*>(target)
                                     ? static_cast<TCustomFormatTreeObject*>(target)->GetKey()
                                     : QString())
{
    // One of the two pointers is set at most, and the other methods tell a simulation row from a
    // folder row by which one is not null. The row keeps the bare pointer, so the target must
    // outlive it.
    if (auto* simulation = dynamic_cast<TSimulationObject*>(target)) {
        m_simulation = simulation;
        SetCheckType(kCheckTypeCheckBox);
    } else if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(target)) {
        m_folder = folder;
        SetCheckType(kCheckTypeTriState);
    } else {
        SetCheckType(kCheckTypeNone);
    }
    SetCheckState(kCheckStateUnchecked);
}

TBatchProcessSimulationPointer::~TBatchProcessSimulationPointer()
{
    DeleteChildren();
}

bool TBatchProcessSimulationPointer::IsReadySimulation() const
{
    return m_simulation && m_simulation->GetReadyToSimulate();
}

// The text is asked of the target at each call instead of being kept, so the row shows what the
// target shows at that moment.
QString TBatchProcessSimulationPointer::GetColumnText(int column) const
{
    if (m_simulation)
        return m_simulation->GetColumnText(column);
    if (m_folder)
        return m_folder->GetColumnText(column);
    return TCustomContainerTreeObject::GetColumnText(column);
}

// A row that stands for neither a simulation nor a folder adds no node, and so stays out of the
// tree.
void TBatchProcessSimulationPointer::ConnectToTree(ITreeView* tree)
{
    if (m_simulation) {
        m_tree = tree;
        AddOwnNode(tree, ParentNode());
        // The type shows at the next connection.
        m_checkType = IsReadySimulation() ? kCheckTypeTriState : kCheckTypeNone;
    } else if (m_folder) {
        m_tree = tree;
        AddOwnNode(tree, ParentNode());
    }
}

void TBatchProcessSimulationPointer::ConnectFilteredToTree(ITreeView* tree, const QString& filter,
                                                           TFilterCounts& counts)
{
    try {
        if (m_simulation) {
            if (CanConnectFilteredToTree(filter)) {
                ConnectToTree(tree);
                ++counts.Shown;
                GetActiveCount(counts);
            }
            // Counted whether or not the row passed the filter, so the total can be larger than
            // the number shown.
            ++counts.Total;
        } else if (m_folder) {
            // Tested before the folder's own node is added, so that a folder without a match does
            // not appear as an empty branch.
            if (!HasFilteredDescendant(filter))
                return;
            m_tree = tree;
            AddOwnNode(tree, ParentNode());
            for (TCustomTreeObject* child : GetChildList())
                child->ConnectFilteredToTree(tree, filter, counts);
            // Works from the child rows rather than the nodes, so children the filter has hidden
            // still count towards the folder's tick.
            UpdateFolderState();
            if (m_node)
                tree->SetExpanded(m_node, true);
        }
    } catch (...) {
        ReportRowFailure("TBatchProcessSimulationPointer", "ConnectFilteredToTree");
    }
}

void TBatchProcessSimulationPointer::UpdateFolderState()
{
    if (!m_folder)
        return;
    int checked = 0;
    for (TCustomTreeObject* child : GetChildList())
        if (child->GetCheckState() == kCheckStateChecked)
            ++checked;
    // Children that cannot be ticked belong to the count too. With three children of which two are
    // ticked, checked is 2 and count is 3, so the folder is mixed; with none ticked it is
    // unchecked.
    const int count = GetChildCount();
    SetCheckState(checked == count ? kCheckStateChecked
                                   : (checked > 0 ? kBatchCheckStateMixed : kCheckStateUnchecked));
}

// The readiness is asked again here, so a simulation that was ticked and has since stopped being
// ready is not counted as active.
void TBatchProcessSimulationPointer::GetActiveCount(TFilterCounts& counts)
{
    if (GetCheckState() == kCheckStateChecked && IsReadySimulation())
        ++counts.Active;
}

// Two filter forms: "^a-b" selects a range of list numbers, anything else is a keyword filter on
// the text of column 0. An empty filter passes every row, and so does a row that is not a
// simulation.
bool TBatchProcessSimulationPointer::CanConnectFilteredToTree(const QString& filter) const
{
    if (!m_simulation)
        return true;
    try {
        const QString text = filter.toLower().trimmed();
        if (text.isEmpty())
            return true;
        if (text.startsWith(QLatin1Char('^'))) {
            const QStringList parts = text.mid(1).split(QLatin1Char('-'));
            // Exactly one dash is needed: "^3" gives one part and "^1-2-3" gives three, and both
            // hide the row.
            if (parts.size() != 2)
                return false;
            const int a = IntegerOr(parts[0], -1);
            const int b = IntegerOr(parts[1], -1);
            const int n = m_simulation->GetID();
            // The typed range counts from 1 and is moved down by one to compare with GetID: "^3-5"
            // accepts 2, 3 and 4. A bound that is not a number has become -1 and fails the first
            // tests, and a reversed range such as "^5-3" accepts nothing.
            return a >= 1 && b >= 1 && a - 1 <= n && n <= b - 1;
        }
        return BatchKeywordFilterMatches(text, m_simulation->GetColumnText(0));
    } catch (...) {
        ReportRowFailure("TBatchProcessSimulationPointer", "CanConnectFilteredToTree");
        // After a failure the row stays visible, so an error in the filter does not hide a
        // simulation from the user.
        return true;
    }
}

// With an empty filter the answer is true even for a folder without children. Otherwise only
// direct child rows are looked at, and the first match ends the search.
bool TBatchProcessSimulationPointer::HasFilteredDescendant(const QString& filter) const
{
    if (!m_folder || filter.trimmed().isEmpty())
        return true;
    for (TCustomTreeObject* child : GetChildList()) {
        auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(child);
        // The test for a simulation is needed because CanConnectFilteredToTree returns true for
        // other rows; without it a nested folder would count as a match.
        if (row && row->GetSimulation() && row->CanConnectFilteredToTree(filter))
            return true;
    }
    return false;
}

QString TBatchProcessSimulationPointer::GetStaticText() const
{
    if (!m_folder)
        return {};
    const int n = GetChildCount();
    if (n == 0)
        return QStringLiteral("(empty)");
    int k = 0;
    // A row without a check box is left out of the active number but stays in the total: five
    // children with two ticked give "(2 of 5 simulations are active)".
    for (TCustomTreeObject* child : GetChildList())
        if (child->GetCheckType() != kCheckTypeNone && child->GetCheckState() == kCheckStateChecked)
            ++k;
    if (k == 0)
        return QStringLiteral("(None of %1 simulations are active)").arg(n);
    return QStringLiteral("(%1 of %2 simulations are active)").arg(k).arg(n);
}

// ---- Output rows ---------------------------------------------------------------------------

TBatchProcessTimeSeriesPointer::TBatchProcessTimeSeriesPointer(TCustomContainerTreeObject* parent,
                                                               TTimeSeriesToolbox* descriptor)
    : TCustomContainerTreeObject(parent, descriptor ? descriptor->GetCaption() : QString(),
                                 descriptor ? descriptor->GetKey() : QString()),
      m_descriptor(descriptor)
{
    SetCheckType(kCheckTypeCheckBox);
    SetCheckState(kCheckStateUnchecked);
}

TBatchProcessTimeSeriesPointer::~TBatchProcessTimeSeriesPointer() = default;

// Returns -1 for a row without a descriptor; rows made by BuildOutputPointers have one.
int TBatchProcessTimeSeriesPointer::GetOutputCode() const
{
    return m_descriptor ? m_descriptor->OutputCode : -1;
}

void TBatchProcessTimeSeriesPointer::ConnectFilteredToTree(ITreeView* tree, const QString& filter,
                                                           TFilterCounts& counts)
{
    try {
        if (CanConnectFilteredToTree(filter)) {
            // The base class's connection is named outright, since an output row needs no check
            // type chosen at connection as a simulation row does.
            TCustomContainerTreeObject::ConnectToTree(tree);
            ++counts.Shown;
            GetActiveCount(counts);
        }
        ++counts.Total;
    } catch (...) {
        ReportRowFailure("TBatchProcessTimeSeriesPointer", "ConnectFilteredToTree");
    }
}

void TBatchProcessTimeSeriesPointer::GetActiveCount(TFilterCounts& counts)
{
    if (GetCheckState() == kCheckStateChecked)
        ++counts.Active;
}

// Here "^" starts a list of output codes, not a range: "^3,8" passes the rows with code 3 or 8.
// Other text is a keyword filter on column 0.
bool TBatchProcessTimeSeriesPointer::CanConnectFilteredToTree(const QString& filter) const
{
    try {
        const QString text = filter.toLower().trimmed();
        if (text.isEmpty())
            return true;
        if (text.startsWith(QLatin1Char('^'))) {
            QSet<int> codes;
            for (const QString& item : SplitCommaText(text.mid(1))) {
                bool ok = false;
                const int code = item.trimmed().toInt(&ok);
                // An entry that is not a number is thrown to the handler below, which reports it
                // and lets the row through. This differs from the simulation range filter, where a
                // bad number hides the row.
                if (!ok)
                    throw std::invalid_argument("not a number");
                codes.insert(code);
            }
            return m_descriptor && codes.contains(m_descriptor->OutputCode);
        }
        return BatchKeywordFilterMatches(text, GetColumnText(0));
    } catch (...) {
        ReportRowFailure("TBatchProcessTimeSeriesPointer", "CanConnectFilteredToTree");
        return true;
    }
}

// ---- Building the rows -----------------------------------------------------------------------

namespace {

// Creates the rows with the same nesting as the source. The new row registers with the parent it
// is given, which is why no pointer is kept here; a folder's row in turn becomes the parent for
// the next level.
void AddSimulationRows(TCustomContainerTreeObject& parent, TCustomContainerTreeObject& source)
{
    for (TCustomTreeObject* child : source.GetChildList()) {
        auto* row = new TBatchProcessSimulationPointer(&parent, child);
        if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(child))
            AddSimulationRows(*row, *folder);
    }
}

// Folder rows are left as they are; their state is worked out later by UpdateFolderState.
void ApplyToRow(TBatchProcessSimulationPointer& row, QList<int>& ids)
{
    if (!row.GetSimulation())
        return;
    // Leaves before the identifier is taken from the list, so a simulation that is not ready does
    // not use up an entry.
    if (!row.IsReadySimulation()) {
        row.SetCheckType(kCheckTypeNone);
        row.SetCheckState(kCheckStateUnchecked);
        return;
    }
    row.SetCheckType(kCheckTypeTriState);
    // removeOne finds and uses up the entry in one step: with 7 and 9 in the list, the row
    // numbered 7 is ticked and 9 remains for a later row.
    const bool listed = ids.removeOne(BatchSimulationIdentifier(*row.GetSimulation()));
    row.SetCheckState(listed ? kCheckStateChecked : kCheckStateUnchecked);
}

} // namespace

// The old rows go first, so a null folder leaves the container empty. The new rows start
// unchecked, so ApplySimulationSelection has to come after this call.
void BuildSimulationPointers(TCustomContainerTreeObject& container, TCustomContainerTreeObject* simulationsFolder)
{
    container.DeleteChildren();
    if (simulationsFolder)
        AddSimulationRows(container, *simulationsFolder);
}

void ApplySimulationSelection(TCustomContainerTreeObject& container, const QStringList& ids)
{
    // A working copy, because ApplyToRow removes the entries it uses while the caller's list must
    // stay whole. Text that is not an integer is dropped.
    QList<int> working;
    for (const QString& id : ids) {
        bool ok = false;
        const int value = id.trimmed().toInt(&ok);
        if (ok)
            working.append(value);
    }
    for (TCustomTreeObject* top : container.GetChildList()) {
        auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(top);
        if (!row)
            continue;
        ApplyToRow(*row, working);
        if (row->GetFolder())
            for (TCustomTreeObject* child : row->GetChildList())
                if (auto* inner = dynamic_cast<TBatchProcessSimulationPointer*>(child))
                    ApplyToRow(*inner, working);
    }
}

// Descriptors of another kind than TTimeSeriesToolbox get no row. As with the simulation rows,
// ticks are applied after the rows are built.
void BuildOutputPointers(TCustomContainerTreeObject& container, const QList<TCustomToolbox*>* descriptors)
{
    container.DeleteChildren();
    if (!descriptors)
        return;
    for (TCustomToolbox* toolbox : *descriptors)
        if (auto* descriptor = dynamic_cast<TTimeSeriesToolbox*>(toolbox))
            new TBatchProcessTimeSeriesPointer(&container, descriptor);
}

void ApplyOutputSelection(TCustomContainerTreeObject& container, const QStringList& codes)
{
    // A set, so a code listed twice has no further effect. Unlike the simulation identifiers, a
    // code is not used up and ticks every row that carries it.
    QSet<int> listed;
    for (const QString& code : codes)
        listed.insert(IntegerOr(code, -1));
    for (TCustomTreeObject* child : container.GetChildList())
        if (auto* row = dynamic_cast<TBatchProcessTimeSeriesPointer*>(child))
            row->SetCheckState(listed.contains(row->GetOutputCode()) ? kCheckStateChecked : kCheckStateUnchecked);
}

// ---- The lists that follow the ticks -------------------------------------------------------------

QStringList StoreSimulationSelection(const ITreeView& tree)
{
    // Readiness is checked along with the tick, so a simulation that is no longer ready is left
    // out of the stored list even if its row is still checked.
    QStringList ids;
    for (PTreeNode node : tree.GetNodes())
        if (auto* row = RowOf<TBatchProcessSimulationPointer>(tree, node))
            if (row->IsReadySimulation() && row->GetCheckState() == kCheckStateChecked)
                ids.append(QString::number(BatchSimulationIdentifier(*row->GetSimulation())));
    return ids;
}

QStringList StoreOutputSelection(const ITreeView& tree)
{
    QStringList codes;
    for (PTreeNode node : tree.GetNodes())
        if (auto* row = RowOf<TBatchProcessTimeSeriesPointer>(tree, node))
            if (row->GetCheckState() == kCheckStateChecked)
                codes.append(QString::number(row->GetOutputCode()));
    return codes;
}

namespace {
// Ticks or clears every row a user can tick, keeping `list` (the ticked
// simulations' and outputs' identifiers) in step.
void SetAllRows(ITreeView& tree, QStringList& list, bool check)
{
    const int state = check ? kCheckStateChecked : kCheckStateUnchecked;
    for (PTreeNode node : tree.GetNodes()) {
        // The try stands inside the loop so that a failure on one row is reported and the
        // remaining rows are still handled.
        try {
            QString id;
            if (auto* row = RowOf<TBatchProcessSimulationPointer>(tree, node)) {
                // Only a simulation ready to run can be ticked; any can be cleared.
                if (check ? !row->IsReadySimulation() : !row->GetSimulation())
                    continue;
                row->SetCheckState(state);
                id = QString::number(BatchSimulationIdentifier(*row->GetSimulation()));
            } else if (auto* output = RowOf<TBatchProcessTimeSeriesPointer>(tree, node)) {
                output->SetCheckState(state);
                id = QString::number(output->GetOutputCode());
            } else {
                continue;
            }
            // Clearing takes out every copy of the identifier, and ticking adds it only when
            // missing, so repeated calls do not grow the list. Entries of rows not in the tree are
            // kept: with 4 and 7 listed and only row 4 present, clearing leaves 7.
            if (!check)
                list.removeAll(id);
            else if (!list.contains(id))
                list.append(id);
        } catch (...) {
            ReportError(QStringLiteral("BatchProcessWizard"), QStringLiteral("T_BatchProcessWizard"),
                        QStringLiteral("UnCheckNode"), QStringLiteral("There was an error unchecking node."));
        }
    }
    // A second pass, because a folder's state depends on its children's ticks; worked out during
    // the first loop, it would be taken before the children below it had changed.
    for (PTreeNode node : tree.GetNodes())
        if (auto* row = RowOf<TBatchProcessSimulationPointer>(tree, node))
            row->UpdateFolderState();
}
} // namespace

void CheckAllRows(ITreeView& tree, QStringList& list)
{
    SetAllRows(tree, list, true);
}

void UncheckAllRows(ITreeView& tree, QStringList& list)
{
    SetAllRows(tree, list, false);
}

} // namespace qy
