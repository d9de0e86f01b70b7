/*
 * Shows a modal list of names and gives back the picked row as an index. The constructor builds
 * the widgets and wires them. Choose then runs the dialog and reads what the accepted handler
 * stored, or returns nothing if the dialog ended another way. The import button and a double-click
 * on a row lead to the same handler.
 */
#include "KESTRAImporterDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy {

T_KESTRAImporterDialog::T_KESTRAImporterDialog(const QStringList& names, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("KESTRA Importer"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("KESTRA Importer"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Select a Soil To Import"), this));
    m_list = new QListWidget(this);
    m_list->addItems(names);
    if (!names.isEmpty())
        m_list->setCurrentRow(0);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(QStringLiteral("Import Soil"), QDialogButtonBox::AcceptRole);
    m_import->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    // With no names the current row is -1, so the button starts disabled; the next connection
    // keeps it in step with the selection.
    m_import->setEnabled(m_list->currentRow() >= 0);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_import->setEnabled(row >= 0); });
    // A double-click on a soil imports it.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_import->click(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_list->currentRow() < 0)
            return;
        // Stored before accept(), because Choose reads the index as soon as exec() returns.
        m_chosen = m_list->currentRow();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(360, 320);
}

std::optional<int> T_KESTRAImporterDialog::Choose(const QStringList& names, QWidget* parent)
{
    T_KESTRAImporterDialog dialog(names, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}

} // namespace qy
