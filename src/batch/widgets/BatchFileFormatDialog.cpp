/*
 * Asks which preset a new batch configuration should use and passes the answer to the project. The
 * buttons all end in SetChoice, which stores the number before it closes the dialog, so
 * FormatChoice is right as soon as exec returns. Choose wraps showing and reading into one
 * blocking call. AddNewBatchConfiguration takes that number, or one from the caller's own
 * function, and makes the result current in the manager.
 */
#include "batch/widgets/BatchFileFormatDialog.h"

#include "batch/BatchProcessManager.h"
#include "batch/BatchProcessObject.h"
#include "project/ProjectTemplateCommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace qy {

namespace {

struct TPresetButton
{
    const char* caption;
    int choice;
};

// The order here is the order on screen and the position PresetButton takes, not the order of the
// choice numbers: position 1 gives choice 0. The length 4 is repeated in the constructor's loop,
// in PresetButton and in m_presets, so they change together.
const TPresetButton kPresets[4] = {{"    Vellora Daily Format (.usr)", 3},
                                   {" Shoal Guard Format (.usr)", 0},
                                   {" CatchMODS Daily Format (.csv)", 12},
                                   {" CatchMODS Yearly Format (.csv)", 14}};

} // namespace

T_BatchFileFormatDialog::T_BatchFileFormatDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("_BatchFileFormatDialog"));
    // Without a frame there is no title bar to close or outline the dialog, so the X button and
    // the border drawn in paintEvent do that work.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(547, 347);
    setStyleSheet(QStringLiteral("T_BatchFileFormatDialog { background: white; }"
                                 "QToolButton#preset { background: white; border: 1px solid #c0c0c0; "
                                 "font-size: 12pt; padding: 6px; text-align: left; }"
                                 "QToolButton#preset:hover { background: #e8f0ff; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 22);
    layout->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Create New Batch Process "), this);
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: blue;"));
    head->addWidget(title, 1);
    m_cancel = new QToolButton(this);
    m_cancel->setText(QStringLiteral("X"));
    m_cancel->setToolTip(QStringLiteral("Cancel"));
    m_cancel->setAutoRaise(true);
    m_cancel->setStyleSheet(QStringLiteral("QToolButton { color: white; background: #d02020; font-weight: bold; "
                                           "padding: 2px 7px; }"));
    connect(m_cancel, &QToolButton::clicked, this, [this] { SetChoice(kBatchPresetCancelled); });
    head->addWidget(m_cancel, 0, Qt::AlignTop);
    layout->addLayout(head);
    layout->addWidget(new QLabel(QStringLiteral("Select a predefined format for the batch process object."), this));
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("preset"));
        button->setText(QString::fromLatin1(kPresets[i].caption));
        button->setToolTip(QStringLiteral("Open data to view contents"));
        button->setStatusTip(QStringLiteral("Open the predictand data so that you can read the details."));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setAutoRaise(true);
        const int choice = kPresets[i].choice;
        connect(button, &QToolButton::clicked, this, [this, choice] { SetChoice(choice); });
        layout->addWidget(button, 1);
        m_presets[i] = button;
    }
}

QToolButton* T_BatchFileFormatDialog::PresetButton(int position) const
{
    return position >= 0 && position < 4 ? m_presets[position] : nullptr;
}

// The choice is stored before the dialog closes, because Choose reads it right after exec returns.
// Cancelling calls the base class's reject directly, as the override would only store the same
// value again.
void T_BatchFileFormatDialog::SetChoice(int choice)
{
    m_choice = choice;
    if (choice == kBatchPresetCancelled)
        QDialog::reject();
    else
        accept();
}

void T_BatchFileFormatDialog::reject()
{
    // Escape and the close keys cancel.
    m_choice = kBatchPresetCancelled;
    QDialog::reject();
}

void T_BatchFileFormatDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The pen is 10 wide and centred on the rectangle's line, so insetting by 5 puts the stroke in
    // the outer 10 pixels without clipping it. The layout's margins, 18 or more, keep the widgets
    // clear of it.
    painter.setPen(QPen(QColor(0, 0, 255), 10));
    painter.drawRect(rect().adjusted(5, 5, -5, -5));
}

int T_BatchFileFormatDialog::Choose(QWidget* parent)
{
    // The result of exec is ignored, since FormatChoice already tells a cancel from a preset.
    T_BatchFileFormatDialog dialog(parent);
    dialog.exec();
    return dialog.FormatChoice();
}

TBatchProcessObject* AddNewBatchConfiguration(TQuillabyProject* project, TBatchProcessManager* manager,
                                              QWidget* parent, const std::function<int(QWidget*)>& choose)
{
    if (!project)
        return nullptr;
    const int choice = choose ? choose(parent) : T_BatchFileFormatDialog::Choose(parent);
    // The project makes the configuration (nothing on Cancel); the window
    // only makes it the page's current one.
    auto* configuration = dynamic_cast<TBatchProcessObject*>(AddNewBatchConfiguration(*project, choice));
    // Null here means that nothing was made, and the manager keeps its current configuration.
    // Without a manager the new configuration is still returned, but nothing makes it current.
    if (configuration && manager)
        manager->SetCurrentBatchProcess(configuration);
    return configuration;
}

} // namespace qy
