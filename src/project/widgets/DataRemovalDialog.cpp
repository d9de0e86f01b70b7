/*
 * Builds the list dialog and turns the user's row selection back into tree objects. Filling the
 * list stores each child's position in its row; reading the selection looks those positions up in
 * the folder's current child list. The folder therefore has to stay alive, with its children in
 * the same order, from the filling until the selection has been read.
 */
#include "DataRemovalDialog.h"

#include "core/ContainerTreeObject.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy {

T_DataRemovalDialog::T_DataRemovalDialog(QWidget* parent) : TFramedDialog(parent, 420, 460)
{
    setObjectName(QStringLiteral("T_DataRemovalDialog"));
    setWindowTitle(QStringLiteral("Remove Data"));
    auto* layout = new QVBoxLayout(this);
    const int margin = Scaled(22);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(MakeHeading(QStringLiteral("Remove Data")));
    m_title = new QLabel(QStringLiteral("Select Data to remove from project..."), this);
    m_title->setObjectName(QStringLiteral("TitlePanel"));
    m_title->setWordWrap(true);
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, kBlue);
    m_title->setPalette(p);
    layout->addWidget(m_title);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Tree"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: rgb(244,244,244); }"
                                         "QListWidget::item:selected { background: rgb(0,128,255); color: white; }"));
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_remove = buttons->addButton(QStringLiteral("Remove From Project"), QDialogButtonBox::AcceptRole);
    m_remove->setObjectName(QStringLiteral("ToolbarButton971"));
    StyleCommandButton(m_remove, "#d13438");
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    StyleCommandButton(cancel, "#5a5a5a");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void T_DataRemovalDialog::SetDataContainer(TCustomContainerTreeObject* folder)
{
    // Kept even when null: GetSelectedObjects then returns an empty vector, and the cleared list
    // shows no rows of an earlier folder.
    m_folder = folder;
    m_list->clear();
    if (!folder)
        return;
    int index = 0;
    for (TCustomTreeObject* child : folder->GetChildList()) {
        // Passing the list as parent appends the item and gives the list ownership of it, so a
        // later clear() deletes it.
        auto* item = new QListWidgetItem(child->GetColumnText(0), m_list);
        item->setData(Qt::UserRole, index++);
    }
}

void T_DataRemovalDialog::SetTitle(const QString& text)
{
    m_title->setText(text);
}

std::vector<TCustomTreeObject*> T_DataRemovalDialog::GetSelectedObjects() const
{
    std::vector<TCustomTreeObject*> chosen;
    if (!m_folder)
        return chosen;
    const auto& children = m_folder->GetChildList();
    // Walking the rows from the top keeps the result in folder order, whatever the order in which
    // the user clicked them.
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const int index = item->data(Qt::UserRole).toInt();
        // With 3 children the positions 0 to 2 pass; a position past the end of a list that has
        // become shorter is skipped, not read out of range.
        if (item->isSelected() && index >= 0 && index < static_cast<int>(children.size()))
            chosen.push_back(children[static_cast<std::size_t>(index)]);
    }
    return chosen;
}

} // namespace qy
