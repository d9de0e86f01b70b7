/*
 * Builds a modal chooser in code and hands back its result as a number. Each model button stores
 * its number and then closes the dialog, and every way of rejecting it puts the number back to 0,
 * so the caller reads one value and needs no result code from exec().
 */
#include "CropModelTypeDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy {

T_CropModelTypeDialog::T_CropModelTypeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Model Selection"));
    setObjectName(QStringLiteral("T_CropModelTypeDialog"));
    setStyleSheet(QStringLiteral("#T_CropModelTypeDialog { background: white; border: 10px solid #0080FF; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 16, 22, 16);
    auto* title = new QLabel(QStringLiteral("Model Selection"), this);
    title->setStyleSheet(QStringLiteral("color: #0080FF; font-size: 21px;"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Select a model type for the new crop template."), this));
    auto* row = new QHBoxLayout;
    const char* captions[3] = {"Leaf Area Index  Model", "Crop-cover Model", "Crop Factor Model"};
    const char* names[3] = {"bCreateLAIModel", "bCreateCropCoverModel", "bCreateCropFactorModel"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setStyleSheet(QStringLiteral("QPushButton { background: #0080FF; color: white; font-size: 16px; "
                                             "padding: 8px 12px; border: none; border-radius: 3px; }"
                                             "QPushButton:hover { background: #3399FF; }"));
        // Push buttons in a dialog are auto-default unless told otherwise, so Enter could pick a
        // model by accident.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // Stored before accept() so that the number stands when exec() returns. The loop index
            // is captured by value, so the second button gives 2.
            m_chosen = i + 1;
            accept();
        });
        m_buttons[i] = button;
        row->addWidget(button);
    }
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #D03030; border: none; "
                                           "padding: 3px 10px; border-radius: 3px; }"));
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_chosen = 0;
        reject();
    });
    layout->addWidget(buttons);
    // Closing the window without a model button chooses none.
    connect(this, &QDialog::rejected, this, [this] { m_chosen = 0; });
}

// Takes the model number, not the array index: 1 gives m_buttons[0], while 0 or 4 gives null.
QPushButton* T_CropModelTypeDialog::GetModelButton(int model) const
{
    return model >= 1 && model <= 3 ? m_buttons[model - 1] : nullptr;
}

int T_CropModelTypeDialog::Choose(QWidget* parent)
{
    // The dialog lives on the stack, so the number must be read before it goes out of scope.
    T_CropModelTypeDialog dialog(parent);
    dialog.exec();
    return dialog.GetChosenModel();
}

} // namespace qy
