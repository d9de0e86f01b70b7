/*
 * Builds and runs the dialog for a project's details. The constructor makes the widgets, and
 * Load() then sets the look, height, button text and field texts from a request. Edits of the name
 * go through UpdateCreateButton() and closing goes through done(); both put the texts read by
 * Details() to CanConfirmProjectDetails(), so button and closing follow one rule. The window has
 * no system frame, so paintEvent() draws border and background itself, with m_validation choosing
 * the background.
 */
#include "NewProjectDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qy {

namespace {
// Sizes at 96 pixels per inch; the map field adds a row.
constexpr int kWidth = 506, kHeight = 301, kMapRowHeight = 40;
// Used both for the painted border and, with 12 more pixels, for the layout margin, so the two
// stay in step.
constexpr int kFrameWidth = 10;
constexpr int kTitlePixels = 21;

const QColor kFrameBlue(0, 128, 255);
const QColor kNormalBand(204, 230, 255);
const QColor kValidationBand(255, 255, 196);

// Multiplies before dividing, so the integer result loses less than one pixel: 21 pixels at 120
// dpi give 2520 / 96 = 26.
int Scaled(const QWidget* widget, int pixels)
{
    return pixels * widget->logicalDpiX() / 96;
}

// The colour fills the %1 of the normal state only; a disabled button turns grey whatever its
// colour. The focus rule puts back a border that the normal state removes, so keyboard users can
// see where they are.
QString ButtonStyle(const char* colour)
{
    return QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; border: none; "
                          "border-radius: 4px; padding: 6px 16px; }"
                          "QPushButton:disabled { background: #b0b0b0; }"
                          "QPushButton:focus { border: 2px solid #004080; }")
        .arg(QLatin1String(colour));
}
} // namespace

T_NewProjectDialog::T_NewProjectDialog(const QString& programDirectory, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_programDirectory(programDirectory)
{
    setObjectName(QStringLiteral("T_NewProjectDialog"));
    setModal(true);
    setFixedSize(Scaled(this, kWidth), Scaled(this, kHeight));
    // 22 pixels at 96 dpi: the 10 of the painted frame plus a gap of 12, which keeps the widgets
    // off the border.
    const int margin = Scaled(this, kFrameWidth + 12);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(Scaled(this, 10));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Label6"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(Scaled(this, kTitlePixels));
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, kFrameBlue);
    m_title->setPalette(titlePalette);
    layout->addWidget(m_title);

    // The band behind the edit boxes.
    m_band = new QFrame(this);
    // Without this the band would not paint the palette colour that SetValidationMode() gives it.
    m_band->setAutoFillBackground(true);
    auto* form = new QFormLayout(m_band);
    form->setContentsMargins(Scaled(this, 12), Scaled(this, 10), Scaled(this, 12), Scaled(this, 10));
    // Puts each label above its field, so the long questions do not squeeze the edit boxes.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(Scaled(this, 4));
    m_projectName = new QLineEdit(m_band);
    m_projectName->setObjectName(QStringLiteral("ProjectNameEdit"));
    m_companyName = new QLineEdit(m_band);
    m_companyName->setObjectName(QStringLiteral("CompanyNameEdit"));
    m_website = new QLineEdit(m_band);
    m_website->setObjectName(QStringLiteral("WebsiteEdit"));
    form->addRow(QStringLiteral("Please a name for your project"), m_projectName);
    form->addRow(QStringLiteral("What is your company name?"), m_companyName);
    form->addRow(QStringLiteral("What is your website address?"), m_website);
    // The project's map: a GeoJSON file, typed or chosen.
    m_mapRow = new QWidget(m_band);
    auto* mapLayout = new QHBoxLayout(m_mapRow);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->setSpacing(Scaled(this, 4));
    m_mapFile = new QLineEdit(m_mapRow);
    m_mapFile->setObjectName(QStringLiteral("MapFilenameEdit"));
    m_mapFile->setPlaceholderText(QStringLiteral("No map: the analyses show no map view"));
    m_mapBrowse = new QPushButton(QStringLiteral("..."), m_mapRow);
    m_mapBrowse->setObjectName(QStringLiteral("bMapBrowse"));
    m_mapBrowse->setToolTip(QStringLiteral("Choose the map file"));
    // Push buttons in a QDialog are auto-default, so Enter with the focus here would open the file
    // dialog; turned off, Enter goes on to the create button.
    m_mapBrowse->setAutoDefault(false);
    m_mapBrowse->setFixedWidth(Scaled(this, 32));
    mapLayout->addWidget(m_mapFile, 1);
    mapLayout->addWidget(m_mapBrowse);
    m_mapLabel = new QLabel(QStringLiteral("Map Filename"), m_band);
    form->addRow(m_mapLabel, m_mapRow);
    // The default chooser; an empty result means that the user cancelled.
    ChooseMapFile = [this](const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Map Filename"), folder, filter);
    };
    // Starts in the folder of the path already in the box, or in the project's folder when the box
    // is blank.
    connect(m_mapBrowse, &QPushButton::clicked, this, [this] {
        const QString current = m_mapFile->text().trimmed();
        const QString folder = current.isEmpty() ? m_projectFolder : QFileInfo(current).absolutePath();
        QString filter = QString::fromLatin1(kMapFileFilter);
        // "Name (*.x)|*.x|..." as the dialog's "Name (*.x);;...".
        QStringList parts = filter.split(QLatin1Char('|'));
        // The filter alternates names and patterns, so every second part is kept: "A (*.x)|*.x|B
        // (*.y)|*.y" becomes "A (*.x);;B (*.y)".
        QStringList names;
        for (int i = 0; i < parts.size(); i += 2)
            names << parts[i];
        const QString chosen = ChooseMapFile ? ChooseMapFile(folder, names.join(QStringLiteral(";;"))) : QString();
        // A cancelled choice leaves the typed path as it was.
        if (!chosen.isEmpty())
            m_mapFile->setText(QDir::toNativeSeparators(chosen));
    });
    layout->addWidget(m_band, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_create = buttons->addButton(QStringLiteral("Create Project"), QDialogButtonBox::AcceptRole);
    m_create->setObjectName(QStringLiteral("bCreate"));
    m_create->setStyleSheet(ButtonStyle("#2e9e44"));
    m_create->setDefault(true);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("bCancel"));
    m_cancel->setStyleSheet(ButtonStyle("#d13438"));
    m_help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    m_help->setObjectName(QStringLiteral("bHelp"));
    m_help->setToolTip(QStringLiteral("Help me!!!"));
    m_help->setStatusTip(QStringLiteral("Click this button to get help for this analysis."));
    // accept() and reject() both end in the overridden done(), where the final check is made.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (ShowHelp)
            ShowHelp(kProjectDetailsHelpTopic);
    });
    layout->addWidget(buttons);

    // Only the name is watched; edits of the other fields do not run the check again until done().
    connect(m_projectName, &QLineEdit::textChanged, this, &T_NewProjectDialog::UpdateCreateButton);
    SetValidationMode(false);
    // Fills the dialog from a default request, so it is complete even before the owner calls
    // Load() with its own.
    Load(NewProjectRequest(false));

    // Centred on the screen.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Changing the band's palette repaints only the band; update() is needed for the dialog's own
// background, which paintEvent() picks from m_validation.
void T_NewProjectDialog::SetValidationMode(bool on)
{
    m_validation = on;
    m_title->setText(ProjectDetailsTitle(on));
    QPalette band = m_band->palette();
    band.setColor(QPalette::Window, on ? kValidationBand : kNormalBand);
    m_band->setPalette(band);
    update();
}

// Can be called again on the same dialog: each call replaces all texts, the look and the size.
void T_NewProjectDialog::Load(const TProjectDetailsRequest& request)
{
    SetValidationMode(request.validation);
    m_create->setText(request.createButtonText);
    m_projectName->setText(request.details.name);
    m_companyName->setText(request.details.company);
    m_website->setText(request.details.website);
    m_projectFolder = request.projectFolder;
    // Set even when the map row is hidden, so Details() still hands the request's map name back
    // instead of an empty one.
    m_mapFile->setText(request.details.mapFileName);
    m_mapRow->setVisible(request.offerMap);
    m_mapLabel->setVisible(request.offerMap);
    // At 96 dpi the height is 301 pixels without the map row and 341 with it. The size is fixed,
    // so it has to be set again whenever the row appears or goes.
    setFixedSize(Scaled(this, kWidth), Scaled(this, kHeight + (request.offerMap ? kMapRowHeight : 0)));
    m_projectName->selectAll();
    m_projectName->setFocus();
    // A QLineEdit sends no textChanged when it is given the text it already holds, so the button's
    // state is set here explicitly.
    UpdateCreateButton();
}

// The name, company and website come back exactly as typed, outer blanks included; only the map
// path is trimmed. The order of the values must match the members of TProjectDetails.
TProjectDetails T_NewProjectDialog::Details() const
{
    return {m_projectName->text(), m_companyName->text(), m_website->text(),
            m_mapFile->text().trimmed()};
}

// Every accept or reject passes here. An accept with details that cannot be confirmed returns
// early: the dialog stays open and m_accepted keeps its value.
void T_NewProjectDialog::done(int result)
{
    if (result == Accepted && !CanConfirmProjectDetails(Details()))
        return;
    // Stored before the base call, which hides the dialog and emits finished(), so that handlers
    // already read the right answer from GetAccepted().
    m_accepted = result == Accepted;
    QDialog::done(result);
}

void T_NewProjectDialog::UpdateCreateButton()
{
    m_create->setEnabled(CanConfirmProjectDetails(Details()));
}

// The background is filled over the whole window first and the four blue strips go on top; in the
// other order the fill would cover them. At 96 dpi the right strip starts at 506 - 10 = 496.
void T_NewProjectDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const int frame = Scaled(this, kFrameWidth);
    painter.fillRect(rect(), m_validation ? QColor(Qt::yellow) : QColor(Qt::white));
    painter.fillRect(QRect(0, 0, width(), frame), kFrameBlue);
    painter.fillRect(QRect(0, height() - frame, width(), frame), kFrameBlue);
    painter.fillRect(QRect(0, 0, frame, height()), kFrameBlue);
    painter.fillRect(QRect(width() - frame, 0, frame, height()), kFrameBlue);
}

} // namespace qy
