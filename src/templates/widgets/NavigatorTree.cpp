// The tree of a navigator panel: the row painter and the mouse, menus and
// hints of TNavigatorTree. The panels and the navigator are in
// DataTemplateNavigator.cpp.
#include "DataTemplateNavigator.h"

#include "core/ContainerTreeObject.h"
#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/FormatTreeObject.h"
#include "core/InputDataTreeObject.h"
#include "core/widgets/TreeDelegate.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeImages.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/WidgetTools.h"
#include "data/DataFileTreeObject.h"
#include "data/FileManager.h"
#include "data/FileModule.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/NavigatorLayout.h"
#include "templates/NavigatorRowRules.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"
#include "templates/VegetationDataTemplate.h"
#include "templates/widgets/NavigatorImages.h"
#include "templates/widgets/NavigatorNameEditor.h"

#include "core/widgets/DesktopOpen.h"
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

namespace qy {

namespace {

const QString kUnit = QStringLiteral("DataTemplateNavigator");

// Shared by the catch blocks of the delegate and the tree, so that an exception does not escape
// into Qt's event handling. The reports carry the panel's class name, and the function argument
// tells which handler failed.
void ReportPanelError(const QString& function)
{
    ReportSeriousError(kUnit, QStringLiteral("TDataTemplatePanel"), function);
}

QFont PointFont(const QFont& base, int points, bool bold)
{
    QFont font(base);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The template's row: what the layout needs, measured in the fonts the row paints with.
TNavigatorRowInput RowInput(const TCustomDataTemplate& t, const QRect& cell, const QFont& base, int imageWidth)
{
    // The widths measured here decide where each part of the row is painted and where a
    // double-click hits it. PaintTemplateRow and TemplateRowAreas both go through this function,
    // which keeps the picture and the mouse areas together.
    TNavigatorRowInput row;
    row.left = cell.left();
    row.top = cell.top();
    row.height = cell.height();
    row.imageWidth = imageWidth;
    row.statusImageWidth = imageWidth;
    row.modified = t.GetModified();
    // A template with active simulations has its name in bold. PaintTemplateRow picks its font by
    // the same test; if one changes without the other, the name no longer fits its measured area.
    const QFontMetrics name(PointFont(base, 10, !t.GetActiveList().isEmpty()));
    row.nameWidth = name.horizontalAdvance(t.GetColumnText(0));
    row.hasComments = !t.GetComments().isEmpty();
    row.complete = t.IsComplete();
    row.hasChanges = !t.GetChangedList().isEmpty();
    row.used = t.IsUsedBySimulations();
    const QFontMetrics small(PointFont(base, 8, false));
    // The two spaces appended to the text leave a gap between the usage count and whatever follows
    // it.
    row.usageTextWidth = small.horizontalAdvance(
        NavigatorUsageText(int(t.GetActiveList().size()), int(t.GetInactiveList().size())) + QStringLiteral("  "));
    row.fileTextWidth = small.horizontalAdvance(t.GetFileName().isEmpty() ? QStringLiteral("FILE NOT SAVED!")
                                                                          : t.GetFileName());
    if (const auto* vegetation = dynamic_cast<const TVegetationDataTemplate*>(&t))
        row.badgeTextWidth = small.horizontalAdvance(vegetation->GetBadgeText());
    return row;
}

QRect ToQRect(const TRect& r)
{
    // TRect's right and bottom lie just outside the area, while a QRect built from two points
    // includes both. A left of 10 and a right of 26 become the columns 10 to 25, 16 wide; equal
    // edges give a width of 0.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

TCustomDataTemplate* TemplateAt(const TTreeModel* model, const QModelIndex& index)
{
    // Templates are looked up through column 0, so an index from another column of the row finds
    // the same template. The result is null without a model and for a row that holds something
    // else.
    return model ? dynamic_cast<TCustomDataTemplate*>(model->ObjectAt(index.sibling(index.row(), 0))) : nullptr;
}

// Paints the rows: a template's row is drawn whole by its areas, the other
// rows as every tree of tree objects draws them, with the column separator
// and, on the hot row below the top level, the help icon.
class TNavigatorDelegate : public TTreeItemDelegate
{
public:
    TNavigatorDelegate(TNavigatorTree* tree, TDataTemplatePanel* panel)
        : TTreeItemDelegate(tree), m_tree(tree), m_panel(panel)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        try {
            TTreeModel* model = m_tree->GetTreeModel();
            if (TCustomDataTemplate* t = TemplateAt(model, index)) {
                // Column 0 paints the full width of a template's row. The other columns return
                // without drawing, since their default painting would cover parts of it.
                if (index.column() == 0)
                    PaintTemplateRow(*painter, option, *t);
                return;
            }
            TTreeItemDelegate::paint(painter, option, index);
            if (index.column() != 0)
                return;
            painter->save();
            // The line on the right edge of the name column marks the place where OnDivider lets
            // the user start a drag.
            painter->setPen(ToQColor(m_panel->GetNavigator()->GetColor()));
            painter->drawLine(option.rect.right(), option.rect.top(), option.rect.right(), option.rect.bottom());
            painter->restore();
            // The hot index may lie in another column, so it is moved to column 0 before the
            // comparison; the icon then appears wherever the mouse is on the row.
            if (index == m_tree->HotIndex().sibling(m_tree->HotIndex().row(), 0))
                PaintHelpIcon(*painter, option.rect, index);
        } catch (...) {
            ReportPanelError(QStringLiteral("TreePaintText"));
        }
    }

    // A name or value wider than its column wraps onto more lines: its row grows to hold them.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = TTreeItemDelegate::sizeHint(option, index);
        if (!Wraps(index) || TemplateAt(m_tree->GetTreeModel(), index))
            return size;
        // A name's cell starts at its row's indent.
        int depth = 0;
        if (index.column() == 0) {
            // Counts the indents left of the name: one for the root decoration, if shown, and one
            // per ancestor. For a child of a top-level row in a decorated tree, with a 200 pixel
            // column and an indentation of 20, the depth is 2 and 160 pixels remain.
            depth = m_tree->rootIsDecorated() ? 1 : 0;
            for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
                ++depth;
        }
        const int cell = m_tree->columnWidth(index.column()) - depth * m_tree->indentation();
        if (size.width() <= cell)
            return size;
        QStyleOptionViewItem o = option;
        // Runs the font rules first, so that the text is measured in the font it will be painted
        // with.
        initStyleOption(&o, index);
        // What the cell holds beside the text: margins, icon, check box.
        const int beside = size.width() - o.fontMetrics.horizontalAdvance(o.text);
        // The width has a floor of 20 pixels so that a very narrow column still gives a usable
        // measure, and the huge height lets the text take as many lines as it needs.
        const QRect wrapped = o.fontMetrics.boundingRect(QRect(0, 0, std::max(cell - beside, 20), 100000),
                                                          Qt::TextWordWrap, o.text);
        // The padding of the one-line hint is kept. With a hint 20 high, a font 16 high and text
        // wrapped to 48, the row becomes 48 + 20 - 16 = 52 high.
        size.setHeight(std::max(size.height(), wrapped.height() + size.height() - o.fontMetrics.height()));
        return size;
    }

protected:
    // The text of a row that is not a template's: the navigator's font and colour rules.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        TTreeItemDelegate::initStyleOption(option, index);
        // Must agree with sizeHint, which reserves extra height by the same Wraps test.
        if (Wraps(index))
            option->features |= QStyleOptionViewItem::WrapText;
        TTreeModel* model = m_tree->GetTreeModel();
        auto* object = model ? dynamic_cast<TCustomFormatTreeObject*>(model->ObjectAt(index)) : nullptr;
        if (!object)
            return;
        TNavigatorCell cell;
        // The level is the number of ancestors, so a top-level row has level 0.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++cell.level;
        cell.column = index.column();
        cell.canEdit = object->CanEditColumn(index.column());
        cell.differsFromDefault = object->DiffersFromDefault(index.column());
        cell.stored = object->GetStored();
        cell.inputData = dynamic_cast<TInputDataTreeObject*>(object) != nullptr;
        // The object proposes its own font first, and NavigatorCellFont then settles the final one
        // from that proposal and the facts about the cell. The order matters, because the rules
        // take the object's choice as input.
        TPaintFont own;
        object->SetPaintFont(own, index.column());
        const TPaintFont font = NavigatorCellFont(own, cell);
        option->font.setBold(font.bold);
        option->font.setItalic(font.italic);
        option->font.setUnderline(font.underline);
        option->font.setPointSize(font.size);
        // Replacing the font does not refresh the metrics stored in the option, and sizeHint
        // measures with them.
        option->fontMetrics = QFontMetrics(option->font);
        option->palette.setColor(QPalette::Text, ToQColor(font.colour));
        // The selected text gets the same colour as the normal text, so a colour that carries
        // meaning is still there on a selected row.
        option->palette.setColor(QPalette::HighlightedText, ToQColor(font.colour));
    }

private:
    // The names and, in a three-column tree, the values wrap; the units and
    // the soil tree's layers keep to a line.
    bool Wraps(const QModelIndex& index) const
    {
        return index.column() == 0 || (index.column() == 1 && m_tree->model()->columnCount() == 3);
    }

    void PaintHelpIcon(QPainter& p, const QRect& cell, const QModelIndex& index) const
    {
        const bool below = index.parent().isValid();
        if (!below || !m_panel->GetNavigator()->GetCanShowHelpIcon()) {
            // Clearing the rectangle matters as much as not drawing: the mouse handlers test it to
            // choose the cursor and to route a click.
            m_tree->SetHelpIconRect({});
            return;
        }
        // A wrapped name's row is taller: the icon keeps a line's size.
        const int s = std::min(cell.height(), m_tree->fontMetrics().height() + 4);
        // The icon sits at the left edge of the viewport, not at the indent of the cell, so it has
        // the same place at every depth.
        const QRect icon(2, cell.top(), s, s);
        // Painting is what publishes the icon's position; mousePressEvent and mouseMoveEvent read
        // it back from the tree.
        m_tree->SetHelpIconRect(icon);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::white);
        p.setBrush(Qt::white);
        // A white disc one pixel larger on each side separates the icon from the row's content
        // behind it.
        p.drawEllipse(QRect(1, cell.top() - 1, s + 2, s + 2));
        const QColor green(0, 128, 0);
        p.setPen(QPen(green));
        p.setBrush(green.lighter(150));
        p.drawEllipse(icon.adjusted(0, 0, -1, -1));
        p.setPen(Qt::NoPen);
        p.setBrush(green.lighter(190));
        p.drawEllipse(QRect(icon.left() + 2, icon.top() + 1, s * 6 / 10, s / 2 - 1));
        QFont font(QStringLiteral("Arial Black"));
        font.setPixelSize(std::max(8, s * 2 / 3));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(icon, Qt::AlignCenter, QStringLiteral("?"));
        p.restore();
    }

    void PaintTemplateRow(QPainter& p, const QStyleOptionViewItem& option, const TCustomDataTemplate& t) const
    {
        // The rectangle is worked out from the template's node, because option.rect ends with the
        // first column while the row is painted across the whole viewport.
        const QRect cell = m_tree->TemplateRowRect(m_tree->GetTreeModel()->IndexOf(t.GetNode()));
        // The fallback of 16 has to match the one in TemplateRowAreas; different image widths
        // would shift the mouse areas away from the painted parts.
        const int image = m_tree->iconSize().isValid() ? m_tree->iconSize().width() : 16;
        p.save();
        p.fillRect(cell, option.state.testFlag(QStyle::State_Selected) ? QColor(255, 255, 128) : Qt::white);
        const QFont base = option.font;
        auto drawIcon = [&](const TRect& area, const QIcon& icon) {
            const QRect r = ToQRect(area);
            // The icon is limited to the row's height and centred in it: a 16 pixel icon in a row
            // 22 high starts 3 pixels below the top.
            const int size = std::min(image, r.height());
            icon.paint(&p, QRect(r.left(), r.top() + (r.height() - size) / 2, size, size));
        };
        auto drawMark = [&](const TRect& area, TNavigatorMark mark) { drawIcon(area, NavigatorMarkImage(mark)); };
        // A missing file replaces the usual row with a cross, the name and the path, and the
        // layout is skipped. TemplateAreaAt answers AreaNone for such a row to match.
        if (t.GetFileState() == TTemplateFileState::Missing) {
            drawMark({cell.left(), cell.top(), cell.left() + image, cell.bottom() + 1}, TNavigatorMark::Missing);
            const QFont red = PointFont(base, 10, true);
            p.setFont(red);
            p.setPen(Qt::red);
            const QString text = t.GetColumnText(0) + QStringLiteral(" ****FILE IS MISSING**** ");
            const QRect textRect(cell.left() + image + 2, cell.top(), cell.width(), cell.height());
            p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
            p.setFont(PointFont(base, 8, false));
            p.setPen(Qt::gray);
            p.drawText(textRect.adjusted(QFontMetrics(red).horizontalAdvance(text) + 4, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter, t.GetFileName());
            p.restore();
            return;
        }
        const TNavigatorRowAreas a = LayoutNavigatorRow(RowInput(t, cell, base, image));
        drawIcon(a.kindImage, TemplateKindImage(t.GetKindImageIndex()));
        // A part that does not apply comes back from the layout as an empty area, so comparing its
        // edges is the test for drawing it. The same test guards the badge, the comments, the
        // status, the count and the usage below.
        if (a.modified.right > a.modified.left)
            drawMark(a.modified, TNavigatorMark::Modified);
        p.setFont(PointFont(base, 10, !t.GetActiveList().isEmpty()));
        p.setPen(t.IsComplete() ? QColor(Qt::black) : QColor(255, 128, 64));
        p.drawText(ToQRect(a.name), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, t.GetColumnText(0));
        const QFont small = PointFont(base, 8, false);
        if (a.badge.right > a.badge.left) {
            // The vegetation model's badge: black, orange while parameters have no data.
            const auto& vegetation = static_cast<const TVegetationDataTemplate&>(t);
            const QRect r(QPoint(a.badge.left, a.badge.top + 1), QPoint(a.badge.right - 1, a.badge.bottom - 2));
            p.setPen(Qt::NoPen);
            p.setBrush(t.IsComplete() ? QColor(Qt::black) : QColor(255, 128, 64));
            p.drawRoundedRect(r, 2, 2);
            p.setFont(small);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, vegetation.GetBadgeText());
        }
        if (a.comments.right > a.comments.left)
            drawMark(a.comments, TNavigatorMark::Comments);
        if (a.status.right > a.status.left)
            drawMark(a.status, TNavigatorMark::Incomplete);
        if (a.changed.right > a.changed.left) {
            drawMark(a.changed, TNavigatorMark::Changed);
            const int count = int(t.GetChangedList().size());
            // A count of 10 or more drops from 8 to 6 points so that two digits fit in the round
            // badge.
            p.setFont(count > 9 ? PointFont(base, 6, false) : small);
            p.setPen(Qt::black);
            p.drawText(ToQRect(a.changed), Qt::AlignCenter, QString::number(count));
        }
        p.setFont(small);
        if (a.usage.right > a.usage.left) {
            const bool active = !t.GetActiveList().isEmpty();
            drawMark({a.usage.left, a.usage.top, a.usage.left + image, a.usage.bottom},
                     active ? TNavigatorMark::UsedActive : TNavigatorMark::UsedInactive);
            p.setPen(active ? QColor(0, 128, 255) : QColor(Qt::gray));
            p.drawText(ToQRect(a.usage).adjusted(image + 1, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       NavigatorUsageText(int(t.GetActiveList().size()), int(t.GetInactiveList().size())));
        }
        // The file text is the last part of the row, so its area is stretched to the right edge of
        // the cell; the folder written after the file name needs the room.
        const QRect file = ToQRect(a.file).adjusted(0, 0, cell.right() - a.file.right, 0);
        p.setPen(QColor(245, 159, 73));
        if (t.GetFileName().isEmpty()) {
            p.drawText(file, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FILE NOT SAVED!"));
        } else {
            const QFileInfo info(t.GetFileName());
            p.drawText(file, Qt::AlignLeft | Qt::AlignVCenter, info.fileName());
            p.setPen(Qt::gray);
            // The folder starts where the file name ends, measured in the small font that is set
            // at this point, and is drawn in grey as a second piece of text.
            p.drawText(file.adjusted(QFontMetrics(small).horizontalAdvance(info.fileName()), 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" - ") + info.path());
        }
        p.restore();
    }

    TNavigatorTree* m_tree;
    TDataTemplatePanel* m_panel;
};

} // namespace

// ---- The tree of a panel -------------------------------------------------------------------

TNavigatorTree::TNavigatorTree(TDataTemplatePanel* panel) : TTreeView(panel), m_panel(panel)
{
    setItemDelegate(new TNavigatorDelegate(this, panel));
    setHeaderHidden(true);
    // A scroll bar that stays visible keeps the viewport's width steady while nodes open and
    // close. The column widths and the template rows depend on that width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows with wrapped names are taller than the others.
    setUniformRowHeights(false);
    // The widths are set explicitly when the divider is dragged; a last column that stretched by
    // itself would work against them.
    header()->setStretchLastSection(false);
    // #FFFF80 is the same yellow as the QColor(255, 255, 128) that PaintTemplateRow fills in for a
    // selected template. Change both together.
    setStyleSheet(QStringLiteral("QTreeView { background: white; selection-background-color: #FFFF80; "
                                 "selection-color: black; }"));
}

QRect TNavigatorTree::TemplateRowRect(const QModelIndex& index) const
{
    const QRect cell = visualRect(index.sibling(index.row(), 0));
    // A template's row spans the whole row.
    return QRect(cell.left(), cell.top(), viewport()->width() - cell.left(), cell.height());
}

TNavigatorRowAreas TNavigatorTree::TemplateRowAreas(const QModelIndex& index) const
{
    TCustomDataTemplate* t = TemplateAt(GetTreeModel(), index);
    if (!t)
        return {};
    const int image = iconSize().isValid() ? iconSize().width() : 16;
    return LayoutNavigatorRow(RowInput(*t, TemplateRowRect(index), font(), image));
}

int TNavigatorTree::TemplateAreaAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    TCustomDataTemplate* t = TemplateAt(GetTreeModel(), index);
    if (!t || t->GetFileState() == TTemplateFileState::Missing)
        return TCustomDataTemplate::AreaNone;
    // The x position is enough, since indexAt has already settled the row and its areas lie side
    // by side.
    return NavigatorHitArea(TemplateRowAreas(index), point.x());
}

bool TNavigatorTree::OnDivider(const QPoint& point) const
{
    // An object must lie under the point, so the divider cannot be grabbed in the blank space
    // below the last row. The header count comes first because columnWidth(0) needs a column.
    return header()->count() > 0 && GetTreeModel() && GetTreeModel()->ObjectAt(indexAt(point)) &&
           OnNavigatorDivider(columnWidth(0), point.x());
}

// Carries out the removal that a menu command asked for earlier. It returns true when it took a
// template to removal, and mouseMoveEvent then stops, because its rows may have changed. A false
// result means there was nothing to do.
bool TNavigatorTree::ProcessPendingRemoval()
{
    TCustomDataTemplate* pending = m_menuTemplate;
    if (!pending)
        return false;
    // The template may have gone since its menu closed: only one still in the tree is removed.
    TTreeModel* model = GetTreeModel();
    bool present = false;
    // The pending pointer may be stale, so it is compared by address with the top-level rows and
    // not dereferenced. The loop does not run without a model, which counts as not present.
    for (int r = 0; model && r < model->rowCount(); ++r)
        present = present || model->ObjectAt(model->index(r, 0)) == pending;
    if (!present) {
        m_menuTemplate = nullptr;
        m_removalRequested = false;
        return false;
    }
    // A menu was opened but no removal chosen: the template stays remembered, so a command picked
    // later can still mark it.
    if (!m_removalRequested)
        return false;
    // Both fields are reset before the hook runs, since the hook may delete the template or lead
    // back into the tree. A second pass then finds nothing pending.
    m_menuTemplate = nullptr;
    m_removalRequested = false;
    try {
        // The selection is dropped first so that it does not refer to a row that is about to go.
        clearSelection();
        if (m_panel->GetNavigator()->OnRemoveTemplate)
            m_panel->GetNavigator()->OnRemoveTemplate(pending);
    } catch (...) {
        // The removal is best effort; the tree shows what is left.
    }
    return true;
}

void TNavigatorTree::ExpandAllContainers()
{
    TTreeModel* model = GetTreeModel();
    if (!model)
        return;
    // The update bracket groups the changes of all containers. The inner catch lets one failing
    // container be skipped while the loop goes on to EndUpdate; without it the bracket would stay
    // open.
    model->BeginUpdate();
    for (PTreeNode node : model->GetNodes())
        if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(model->GetNodeData(node)))
            try {
                container->SetExpanded(true);
            } catch (...) {
            }
    model->EndUpdate();
}

TStyledPopupMenu* TNavigatorTree::ShowTemplateMenu(TCustomDataTemplate& dataTemplate, const QPoint& at)
{
    TDataTemplateNavigator* navigator = m_panel->GetNavigator();
    TCustomDataTemplate* t = &dataTemplate;
    // The commands run after this function has returned, when the tree may be gone. The QPointer
    // turns null in that case, and commands that use the tree test it first.
    const QPointer<TNavigatorTree> tree(this);
    // The template describes its menu; the window runs what needs a window or the owner.
    const TTemplateMenuEntries entries = t->GetMenuEntries();
    auto* dataFile = dynamic_cast<TTimeSeriesDataTemplate*>(t);
    // The path of a data file is its node's full path or, when that is empty, the template's
    // expanded file name. Without a data file node it stays empty, and the commands that open the
    // file or its folder do nothing.
    const QString filePath = dataFile && dataFile->GetDataFileNode()
                                 ? (dataFile->GetDataFileNode()->GetFullPath().isEmpty()
                                        ? dataFile->GetExpandedFileName()
                                        : dataFile->GetDataFileNode()->GetFullPath())
                                 : QString();
    // Captures by value, because the menu outlives this call and its local variables.
    auto run = [navigator, tree, t, filePath](TTemplateCommand command) {
        switch (command) {
        case TTemplateCommand::Duplicate:
            if (navigator->OnDuplicateTemplate)
                navigator->OnDuplicateTemplate(t);
            return;
        case TTemplateCommand::Rename: {
            if (!tree)
                return;
            // The name is edited where the row shows it.
            if (!tree->GetTreeModel() || !t->IsConnected())
                return;
            TNavigatorNameEditor::Open(*tree, tree->GetTreeModel()->IndexOf(t->GetNode()), [t](const QString& name) {
                // An unchanged name ends here, so opening the editor and leaving it does not mark
                // the template as modified.
                if (name == t->GetName())
                    return;
                t->AcceptEditedText(name, -1);
                t->SetModified(true);
                // Tested again because time has passed since the editor opened, and the node is
                // needed to repaint the row.
                if (t->IsConnected())
                    t->GetTree()->InvalidateNode(t->GetNode());
                t->OnParameterChange();
            });
            return;
        }
        case TTemplateCommand::Remove:
            // Only marks the template: it goes at the next mouse move over the tree.
            t->ExecuteMenuCommand(command);
            if (tree)
                tree->m_removalRequested = true;
            return;
        case TTemplateCommand::EditExternally:
            // The system's program for the file opens it: no shell reads the path.
            if (!filePath.isEmpty())
                OpenOnDesktop(filePath, navigator);
            return;
        case TTemplateCommand::ExploreFolder:
            if (filePath.isEmpty())
                return;
            if (navigator->OnOpenFolder)
                navigator->OnOpenFolder(QFileInfo(filePath).absolutePath());
            else
                OpenOnDesktop(QFileInfo(filePath).absolutePath(), navigator);
            return;
        default:
            t->ExecuteMenuCommand(command);
            // Reading the file again can change the inputs of the outputs, so the owner is told,
            // after the template has finished the command.
            if (command == TTemplateCommand::ReloadFile && tree && navigator->OnInputsChanged)
                navigator->OnInputsChanged();
            return;
        }
    };
    TPopupMenuModel menu;
    for (const TTemplateMenuEntry& entry : entries) {
        TMenuItem item;
        item.caption = entry.caption;
        item.tag = -1;
        item.checked = entry.checked;
        item.imageIndex = entry.imageIndex;
        // A separator gets no click handler; the other entries each keep their own copy of the
        // command, since the loop variable is gone when the user clicks.
        if (!entry.IsSeparator()) {
            const TTemplateCommand command = entry.command;
            item.onClick = [run, command](const TMenuItem&) { run(command); };
        }
        menu.items.push_back(std::move(item));
    }
    // Set before the popup opens, so that a Remove command finds its template. The flag is cleared
    // with it, so a request left over from an earlier menu cannot fall on this template.
    m_menuTemplate = t;
    m_removalRequested = false;
    auto* popup = new TStyledPopupMenu(std::move(menu), this);
    popup->setObjectName(QStringLiteral("NavigatorMenu"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // The enabled state and the icon are applied to the finished actions, which are found by
    // caption. The captions here must therefore be the ones the menu was built from.
    for (const TTemplateMenuEntry& entry : entries)
        if (!entry.IsSeparator())
            if (QAction* action = popup->FindAction(entry.caption)) {
                action->setEnabled(entry.enabled);
                if (entry.imageIndex >= 0)
                    action->setIcon(TemplateMenuImage(entry.imageIndex));
            }
    // popup() returns at once, unlike exec(), so the caller gets the menu while it is still open.
    // It deletes itself on closing.
    popup->popup(at);
    return popup;
}

bool TNavigatorTree::CanSaveTemplate(const TCustomDataTemplate& t)
{
    return t.CanSaveTemplate();
}

TStyledPopupMenu* TNavigatorTree::ShowDataFileMenu(TCustomDataFileTreeObject& file, const QPoint& at)
{
    // Worked out once and copied into the entries that open the file or its folder. "Reload File"
    // uses the object itself by reference, so the file object has to outlive the menu.
    const QString path = file.GetFullPath().isEmpty() ? file.GetFileName() : file.GetFullPath();
    TDataTemplateNavigator* navigator = m_panel->GetNavigator();
    TPopupMenuModel menu;
    auto add = [&menu](const QString& caption, std::function<void()> action) {
        TMenuItem item;
        item.caption = caption;
        item.tag = -1;
        if (action)
            item.onClick = [action](const TMenuItem&) { action(); };
        menu.items.push_back(std::move(item));
    };
    const QPointer<TNavigatorTree> tree(this);
    add(QStringLiteral("Reload File"), [&file, navigator, tree] {
        file.Reload();
        if (tree && navigator->OnInputsChanged)
            navigator->OnInputsChanged();
    });
    const QString editor = file.GetFileModule() && file.GetFileModule()->GetFileManager()
                               ? file.GetFileModule()->GetFileManager()->GetTextEditor()
                               : QString();
    // The entry appears when the configured editor is an existing file; with no file manager or no
    // editor set, the menu goes without it.
    if (!editor.isEmpty() && QFileInfo(editor).isFile())
        add(QStringLiteral("Open in ") + QFileInfo(editor).fileName(), [editor, path] {
            // The editor gets the file as its one argument: no shell reads the path.
            QProcess::startDetached(editor, {path});
        });
    add(QStringLiteral("Open using the desktop's default"), [navigator, path] { OpenOnDesktop(path, navigator); });
    add(QStringLiteral("Explore in folder"), [navigator, path] {
        const QString folder = QFileInfo(path).absolutePath();
        if (navigator->OnOpenFolder)
            navigator->OnOpenFolder(folder);
        else
            OpenOnDesktop(folder, navigator);
    });
    // An empty function leaves the item without a handler, and the action is disabled after the
    // popup is built.
    add(QStringLiteral("Run Command..."), {});
    add(QStringLiteral("-"), {});
    // Closing the file takes its template out of the project, at the next mouse move.
    auto* owner = dynamic_cast<TCustomDataTemplate*>(file.GetParent());
    add(QStringLiteral("Close File"), [tree, owner] {
        if (tree && owner)
            tree->m_removalRequested = true;
    });
    m_menuTemplate = owner;
    m_removalRequested = false;
    auto* popup = new TStyledPopupMenu(std::move(menu), this);
    popup->setObjectName(QStringLiteral("NavigatorMenu"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* run = popup->FindAction(QStringLiteral("Run Command...")))
        run->setEnabled(false);
    if (QAction* close = popup->FindAction(QStringLiteral("Close File")))
        close->setEnabled(owner != nullptr);
    popup->popup(at);
    return popup;
}

void TNavigatorTree::mousePressEvent(QMouseEvent* event)
{
    try {
        const QPoint point = event->position().toPoint();
        // Each press forgets the template of the last menu, which also cancels a removal still
        // waiting for a mouse move. A right press on a template or a data file sets it anew
        // further down.
        m_menuTemplate = nullptr;
        m_dragging = false;
        if (event->button() == Qt::LeftButton && OnDivider(point)) {
            m_dragging = true;
            // The drag is measured from these two values, the press position and the name column's
            // width at that moment. Returning here keeps the press from selecting a row.
            m_pressX = point.x();
            m_nameWidthAtPress = columnWidth(0);
            return;
        }
        const QModelIndex index = indexAt(point);
        TTreeModel* model = GetTreeModel();
        TCustomTreeObject* object = model ? model->ObjectAt(index) : nullptr;
        auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(object);
        if (event->button() == Qt::RightButton) {
            // A right press on an unselected row replaces the selection unless Shift or Ctrl is
            // held. On a selected row the selection stays, so a group of rows survives the opening
            // of a menu.
            if (index.isValid() && !selectionModel()->isSelected(index) &&
                !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
                clearSelection();
            if (index.isValid())
                selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            setFocus();
            // A data file's menu opens the file in outside programs.
            if (auto* file = dynamic_cast<TCustomDataFileTreeObject*>(object)) {
                ShowDataFileMenu(*file, viewport()->mapToGlobal(point));
                viewport()->update();
                return;
            }
            // A template's own menu.
            if (dataTemplate)
                ShowTemplateMenu(*dataTemplate, viewport()->mapToGlobal(point));
            viewport()->update();
            return;
        }
        // A template's menu opens with the right button only; the parameters'
        // value menus open with the left one too.
        if (dataTemplate)
            QTreeView::mousePressEvent(event);
        else
            TTreeView::mousePressEvent(event);
        if (event->button() == Qt::LeftButton && index.isValid() && index.column() == 0) {
            TDataTemplateNavigator* navigator = m_panel->GetNavigator();
            const QRect icon = m_helpIcon;
            // A press on the icon goes to the help hook and not to the tree click hook, even when
            // the help hook is unset. The icon belongs to rows below the top level, hence the test
            // for a parent.
            if (icon.isValid() && point.x() > icon.left() && point.x() < icon.right() && index.parent().isValid()) {
                if (navigator->OnHelpIconClick)
                    navigator->OnHelpIconClick(this);
            } else if (navigator->OnTreeClick) {
                navigator->OnTreeClick(this);
            }
        }
        viewport()->update();
    } catch (...) {
        ReportPanelError(QStringLiteral("TreeMouseDown"));
    }
}

void TNavigatorTree::mouseMoveEvent(QMouseEvent* event)
{
    try {
        // Comes before any index is looked up, because a removal can change the rows under the
        // mouse.
        if (ProcessPendingRemoval())
            return;
        const QPoint point = event->position().toPoint();
        if (m_dragging) {
            // Computed from the values at the press and the current position, not from the last
            // move, so rounding or a limited width does not add up during a drag.
            m_panel->SetValueColumnWidth(
                DraggedValueColumnWidth(viewport()->width(), m_nameWidthAtPress, m_pressX, point.x()));
            return;
        }
        // The base class goes first; the cursors set after it then take precedence over the
        // divider and the icon.
        TTreeView::mouseMoveEvent(event);
        if (OnDivider(point))
            viewport()->setCursor(Qt::SplitHCursor);
        else if (m_helpIcon.isValid() && point.x() > m_helpIcon.left() && point.x() < m_helpIcon.right())
            viewport()->setCursor(Qt::PointingHandCursor);
        const QModelIndex hot = indexAt(point);
        // A repaint is needed when the hot row changes, since the delegate draws the help icon on
        // that row. Moving within the same cell costs nothing.
        if (hot != m_hot) {
            m_hot = hot;
            if (!hot.isValid())
                m_helpIcon = {};
            viewport()->update();
        }
    } catch (...) {
        ReportPanelError(QStringLiteral("TreeMouseMove"));
    }
}

void TNavigatorTree::mouseReleaseEvent(QMouseEvent* event)
{
    try {
        // The press that began the drag was not passed to the base class, so its release is kept
        // back as well.
        if (m_dragging) {
            m_dragging = false;
            return;
        }
        // The base handler may toggle a check box, so the state is read on both sides of it. Off
        // the rows both reads give the default, unchecked, and nothing is reported.
        const Qt::CheckState before = indexAt(event->position().toPoint()).data(Qt::CheckStateRole).value<Qt::CheckState>();
        TTreeView::mouseReleaseEvent(event);
        const Qt::CheckState after = indexAt(event->position().toPoint()).data(Qt::CheckStateRole).value<Qt::CheckState>();
        if (before != after) {
            // The filter bar's count is brought up to date before the owner hears that the inputs
            // changed.
            if (m_panel->GetFilterBar())
                m_panel->GetFilterBar()->UpdateCheckedCount();
            if (m_panel->GetNavigator()->OnInputsChanged)
                m_panel->GetNavigator()->OnInputsChanged();
        }
    } catch (...) {
        ReportPanelError(QStringLiteral("TreeMouseUp"));
    }
}

void TNavigatorTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    try {
        const QPoint point = event->position().toPoint();
        // Swallowed, so that two quick presses on the divider neither open a node nor set off a
        // template's action.
        if (OnDivider(point))
            return;
        const QModelIndex index = indexAt(point);
        // A double-click on the blank space below the rows opens every container of the tree.
        if (!index.isValid()) {
            ExpandAllContainers();
            return;
        }
        TCustomDataTemplate* t = TemplateAt(GetTreeModel(), index);
        if (!t) {
            TTreeView::mouseDoubleClickEvent(event);
            return;
        }
        TDataTemplateNavigator* navigator = m_panel->GetNavigator();
        // A template's row has its own action for each area, and the tree's usual double-click
        // handling is left out. A row whose file is missing reports AreaNone and falls to the
        // default.
        switch (TemplateAreaAt(point)) {
        case TCustomDataTemplate::AreaModified:
            t->SaveTemplate(true);
            // The disk mark depends on the modified state, so the row is repainted after the save.
            viewport()->update();
            break;
        case TCustomDataTemplate::AreaComments:
        case TCustomDataTemplate::AreaName:
            if (navigator->OnEditComments)
                navigator->OnEditComments(t);
            viewport()->update();
            break;
        case TCustomDataTemplate::AreaFile: {
            const QString folder = QFileInfo(t->GetExpandedFileName()).absolutePath();
            if (navigator->OnOpenFolder)
                navigator->OnOpenFolder(folder);
            else
                OpenOnDesktop(folder, navigator);
            break;
        }
        case TCustomDataTemplate::AreaUsage:
            if (navigator->OnShowLinkedSimulations)
                navigator->OnShowLinkedSimulations(t);
            break;
        default:
            break; // the status marks and the kind image do nothing
        }
    } catch (...) {
        ReportPanelError(QStringLiteral("TreeDblClick"));
    }
}

QString TNavigatorTree::HintAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    TTreeModel* model = GetTreeModel();
    if (!model || !index.isValid() || OnDivider(point))
        return {};
    // TemplateAreaAt gives no area for a missing file, so the hint of the name area stands in over
    // the whole row.
    if (TCustomDataTemplate* t = TemplateAt(model, index))
        return HintShownText(t->GetAreaHint(t->GetFileState() == TTemplateFileState::Missing
                                                ? TCustomDataTemplate::AreaName
                                                : TemplateAreaAt(point)));
    auto* object = dynamic_cast<TCustomFormatTreeObject*>(model->ObjectAt(index));
    if (!object)
        return {};
    const THitInfo hit = HitTest(point);
    TNavigatorHintCell cell;
    cell.column = index.column();
    cell.onNormalIcon = hit.onNormalIcon;
    cell.isSimulation = dynamic_cast<TSimulationObject*>(object) != nullptr;
    cell.canEdit = object->CanEditColumn(index.column());
    cell.differsFromDefault = object->DiffersFromDefault(index.column());
    // The rules choose the source from the facts gathered above. A column's text is returned as it
    // is, while an object's own hint passes through HintShownText first.
    switch (NavigatorHintSource(cell)) {
    case TNavigatorHintSource::ColumnText:
        return object->GetColumnText(index.column());
    case TNavigatorHintSource::ObjectHint:
        return HintShownText(object->GetHint(point.x(), point.y(), hit));
    case TNavigatorHintSource::None:
        break;
    }
    return {};
}

bool TNavigatorTree::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        try {
            const QPoint point = static_cast<QHelpEvent*>(event)->pos();
            const QString hint = HintAt(point);
            // An empty hint hides a tooltip that may still be showing for the row the mouse came
            // from.
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, viewport());
        } catch (...) {
            ReportPanelError(QStringLiteral("TreeGetHint"));
        }
        // Reports the event as handled even when there is no hint or an error occurred; otherwise
        // the view would go on to show its default tooltip.
        return true;
    }
    return TTreeView::viewportEvent(event);
}

void TNavigatorTree::leaveEvent(QEvent* event)
{
    TTreeView::leaveEvent(event);
    // Leaving the tree clears the hot row together with the icon's rectangle and repaints, so that
    // no icon stays behind and no later test meets an old position.
    if (m_hot.isValid()) {
        m_hot = {};
        m_helpIcon = {};
        viewport()->update();
    }
}

} // namespace qy
