#pragma once
// T_InputFilterForm: the small pop-up in which the user ticks which input
// parameters the project trees show. Nine categories (soil, vegetation,
// planting, tillage, pesticide, phosphorus, nitrate, solute, irrigation
// parameters) each list their descriptors as check-box rows; ticking or
// unticking a row (its box or its text) sets the descriptor's hidden flag
// and the input views are rebuilt; a click on a category's text opens or
// closes it. The form hides as soon as the user
// clicks elsewhere. Main thread only.


#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace qy {

class TParameterFilterTreeObject;
class TTreeModel;
class TTreeView;
class TVeldranInputModule;

class T_InputFilterForm : public QWidget
{
    Q_OBJECT
public:
    // Builds the categories from the registry (none without one).
    explicit T_InputFilterForm(TVeldranInputModule* registry, QWidget* parent = nullptr);
    ~T_InputFilterForm() override;

    // Reconnects the nine categories with their rows; each row is ticked
    // unless its descriptor is hidden.
    void RefreshTree();
    // Called after every change of a tick, and after a press on a row's text.
    std::function<void()> OnFilterChange;
    // The main window's height, the most the form grows to.
    std::function<int()> MaximumHeight;

    // Shows the form just below a point on the screen, or hides it when it shows.
    void ToggleAt(const QPoint& screenPoint);
    // Fits the height to the rows shown.
    void FitHeight();

    TTreeView* GetTree() const { return m_view; }
    TTreeModel* GetModel() const { return m_model; }
    int GetCategoryCount() const { return static_cast<int>(m_categories.size()); }
    TParameterFilterTreeObject* GetCategory(int i) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed();

    std::vector<std::unique_ptr<TParameterFilterTreeObject>> m_categories;
    TTreeModel* m_model = nullptr;
    TTreeView* m_view = nullptr;
    QWidget* m_title = nullptr;
    // The category a click on its text last opened or closed, and since when.
    QPersistentModelIndex m_lastToggled;
    QElapsedTimer m_sinceToggle;
};

} // namespace qy
