#pragma once
// T_DataRemovalDialog: the modal list of one project folder's children (by
// name, in the folder's order) from which the user picks those to remove
// from the project. The dialog removes nothing: after "Remove From Project"
// the caller takes the chosen children and removes them. Rows are told
// apart by their position, so children with equal names stay distinct.

#include "FramedDialog.h"

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace qy {

class TCustomContainerTreeObject;
class TCustomTreeObject;

class T_DataRemovalDialog : public TFramedDialog
{
    Q_OBJECT
public:
    explicit T_DataRemovalDialog(QWidget* parent = nullptr);

    // One row per child of the folder, in child order.
    void SetDataContainer(TCustomContainerTreeObject* folder);
    void SetTitle(const QString& text);
    bool GetAccepted() const { return result() == QDialog::Accepted; }
    // The children whose rows are selected, in row order.
    std::vector<TCustomTreeObject*> GetSelectedObjects() const;

    QListWidget* GetList() const { return m_list; }
    QPushButton* GetRemoveButton() const { return m_remove; }

private:
    TCustomContainerTreeObject* m_folder = nullptr;
    QLabel* m_title = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
};

} // namespace qy
