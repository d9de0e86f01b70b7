#pragma once
// TDataTemplateNavigator: the accordion on the input panel that lists the
// project's data templates by category. It stacks one TDataTemplatePanel per
// category; exactly one, the active panel, is open with its filter bar, its
// tree of templates and a strip with New, Import and Remove; the others are
// collapsed to their caption bars, and a press on a collapsed panel's bar
// opens it. The arithmetic (stacking, a panel's parts, the value columns, a
// template row's areas) is NavigatorLayout's, headless.
//
// The owner adds the panels (kNavigatorCategories), binds the hooks, hands
// each panel its project folder (AddDataContainer) and asks for the trees to
// be rebuilt (ConnectTreeObjects) after project changes. The navigator never
// reaches the project itself: removals, new templates, imports, help and the
// linked simulations go through the hooks. A hook that is not set does
// nothing. Main thread only.

#include "core/Tools.h"
#include "core/TreeFilter.h"
#include "core/widgets/TreeView.h"
#include "templates/NavigatorLayout.h"

#include <QWidget>
#include <functional>
#include <vector>

class QToolButton;

namespace qy {

class TCustomDataTemplate;
class TCustomTreeObject;
class TCustomDataFileTreeObject;
class TDataContainerTreeObject;
class TDataTemplateNavigator;
class TDataTemplatePointerTreeObject;
class TNavigatorTree;
class TTreeFilterTool;
class TTreeModel;
class TStyledPopupMenu;

// The tree of one panel: it routes the mouse to the rows' objects and adds
// the divider drag, the help icon, the double-click areas of a template's
// row and the deferred removal of a template.
class TNavigatorTree : public TTreeView
{
    Q_OBJECT
public:
    explicit TNavigatorTree(class TDataTemplatePanel* panel);

    // Where the help icon was drawn last; empty when none.
    QRect HelpIconRect() const { return m_helpIcon; }
    void SetHelpIconRect(const QRect& rect) { m_helpIcon = rect; }
    // The row under the mouse.
    QModelIndex HotIndex() const { return m_hot; }
    bool IsDraggingDivider() const { return m_dragging; }
    // What a double-click at a viewport point does to a template's row
    // (TCustomDataTemplate::TNavigatorArea), 0 elsewhere.
    int TemplateAreaAt(const QPoint& point) const;
    // The rectangle of the row's column-0 cell that its template paints in.
    QRect TemplateRowRect(const QModelIndex& index) const;
    // The areas of a template's row as it is painted (all empty for another row).
    TNavigatorRowAreas TemplateRowAreas(const QModelIndex& index) const;
    // The hint shown at a viewport point: a template's row by the area under
    // the mouse, any other row by the navigator's hint rules; empty for none.
    QString HintAt(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool OnDivider(const QPoint& point) const;

public:
    // The template menu, shown at a screen point, from the template's own
    // entries (GetMenuEntries): the window duplicates through the owner,
    // asks for a new name, opens a data file or its folder outside, and
    // marks a template removed for the next mouse move; the template runs
    // the other commands itself.
    TStyledPopupMenu* ShowTemplateMenu(TCustomDataTemplate& dataTemplate, const QPoint& at);
    static bool CanSaveTemplate(const TCustomDataTemplate& dataTemplate);
    // True while the template of the last menu waits for its removal.
    bool IsRemovalRequested() const { return m_removalRequested; }

    // The menu of a data file's row, shown at a screen point: "Reload File",
    // "Open in" the text editor (when one is set), the default program, the
    // folder, the inert "Run Command..." and "Close File", which removes the
    // file's template at the next mouse move.
    TStyledPopupMenu* ShowDataFileMenu(TCustomDataFileTreeObject& file, const QPoint& at);

private:
    bool ProcessPendingRemoval();
    void ExpandAllContainers();

    TDataTemplatePanel* m_panel;
    QModelIndex m_hot;
    QRect m_helpIcon;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_nameWidthAtPress = 0;
    // The template whose menu was opened last (its removal waits for the next move).
    TCustomDataTemplate* m_menuTemplate = nullptr;
    bool m_removalRequested = false;

public:
    // The template whose menu is pending (its removal waits for the next move).
    TCustomDataTemplate* GetMenuTemplate() const { return m_menuTemplate; }
};

class TDataTemplatePanel : public QWidget, public IFilterPanel
{
    Q_OBJECT
public:
    TDataTemplatePanel(TDataTemplateNavigator* navigator, const QString& caption);
    ~TDataTemplatePanel() override;

    const QString& GetCaption() const { return m_caption; }
    TTreeFilterTool* GetFilterBar() const { return m_bar; }
    TNavigatorTree* GetTree() const { return m_tree; }
    TTreeModel* GetTreeModel() const { return m_model; }
    TDataTemplateNavigator* GetNavigator() const { return m_navigator; }
    QToolButton* GetNewButton() const { return m_new; }
    QToolButton* GetImportButton() const { return m_import; }
    QToolButton* GetRemoveButton() const { return m_remove; }
    // The single folder the filter bar holds (null when none).
    TDataContainerTreeObject* GetDataContainer() const;

    // A tree of `count` columns: the first 200 pixels wide, the others the value column width.
    void SetColumnCount(int count);
    int GetValueColumnWidth() const { return m_valueWidth; }
    void SetValueColumnWidth(int width);
    void UpdateButtonHints();
    void AdjustControlSizes();
    void AdjustColumnWidths();
    // Lays the panel out and shows the template's node expanded and in view.
    void ZoomToTemplate(TCustomDataTemplate* dataTemplate);

    // ---- IFilterPanel -------------------------------------------------------------------
    bool IsActivePanel() const override;
    void Activate() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TDataTemplateNavigator* m_navigator;
    QString m_caption;
    TTreeFilterTool* m_bar = nullptr;
    TNavigatorTree* m_tree = nullptr;
    TTreeModel* m_model = nullptr;
    QWidget* m_strip = nullptr;
    QToolButton* m_new = nullptr;
    QToolButton* m_import = nullptr;
    QToolButton* m_remove = nullptr;
    int m_valueWidth;
};

class TDataTemplateNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit TDataTemplateNavigator(QWidget* parent = nullptr);
    ~TDataTemplateNavigator() override;

    TDataTemplatePanel* AddDataTemplatePanel(const QString& caption, int columnCount, bool showNew,
                                             int imageIndex);
    // Adds the eleven category panels in their order.
    void AddCategoryPanels();
    void SetActivePanel(TDataTemplatePanel* panel);
    TDataTemplatePanel* GetActivePanel() const { return m_active; }
    const std::vector<TDataTemplatePanel*>& GetPanels() const { return m_panels; }
    // The first panel with exactly that caption; null when none.
    TDataTemplatePanel* FindPanel(const QString& caption) const;
    void AdjustControlSizes();
    void ClearTrees();
    void ConnectTreeObjects();
    void ClearContainers();
    // The first panel with that caption takes the folder; a null folder or
    // an unknown caption changes nothing.
    void AddDataContainer(const QString& caption, TDataContainerTreeObject* container);
    // Opens the panel and shows the template the pointer points to (the
    // owner switches to the navigator page first). A null pointer changes nothing.
    void Goto(const QString& caption, TDataTemplatePointerTreeObject* pointer);
    void SetColor(TColor colour);
    TColor GetColor() const { return m_colour; }
    bool GetCanShowHelpIcon() const { return OnCanShowHelpIcon && OnCanShowHelpIcon(); }

    // ---- Hooks --------------------------------------------------------------------------
    std::function<void(TDataContainerTreeObject*)> OnNewTemplate;
    std::function<void(TDataContainerTreeObject*)> OnImportTemplate;
    std::function<void(TDataContainerTreeObject*)> OnRemoveTemplates;
    std::function<void(TTreeView*)> OnTreeClick;
    std::function<void(TTreeView*)> OnHelpIconClick;
    // The template menu's "Duplicate this template": the owner's project copies it.
    std::function<void(TCustomDataTemplate*)> OnDuplicateTemplate;
    std::function<bool()> OnCanShowHelpIcon;
    // A template's menu marked it for removal: the owner deletes it from the project.
    std::function<void(TCustomDataTemplate*)> OnRemoveTemplate;
    // A double-click on a template's count of linked simulations.
    std::function<void(TCustomDataTemplate*)> OnShowLinkedSimulations;
    // A double-click on a template's name or comments mark; unset: a text dialog.
    std::function<void(TCustomDataTemplate*)> OnEditComments;
    // Opens a folder on the desktop; unset: QDesktopServices.
    std::function<void(const QString&)> OnOpenFolder;
    // Checks changed in a tree or a data file was read again: the outputs follow.
    std::function<void()> OnInputsChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<TDataTemplatePanel*> m_panels;
    TDataTemplatePanel* m_active = nullptr;
    TColor m_colour = 0xFF8000;
};

} // namespace qy
