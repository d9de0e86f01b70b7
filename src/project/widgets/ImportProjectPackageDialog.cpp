/*
 * Lets the user choose between one base folder and a folder for each kind of content, and hands
 * the result back as a map from key to folder. The constructor makes one label and one button per
 * key and files both under that key, so that the update methods and the accessors work by key
 * alone. A folder chosen through a button goes through BrowseLocation and SetLocation into the
 * map, and from there into the labels. The radio buttons decide which rows are enabled and, on
 * accepting, whether the map is rewritten from the base folder.
 */
#include "ImportProjectPackageDialog.h"

#include "project/ProjectPackage.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qy {

namespace {
// The base folder's key in the same map as the others. LocationKeys leaves it out, because its row
// stands apart under the first radio button.
const QString kSingleBase = QStringLiteral("SingleBase");
const QString kProject = QStringLiteral("Project");

QString Value(const TImportLocations& locations, const QString& key)
{
    const auto it = locations.find(key);
    // Looks up without inserting: a key that has no location gives an empty string and the map
    // stays unchanged.
    return it == locations.end() ? QString() : it->second;
}
} // namespace

QStringList T_ImportProjectPackageDialog::LocationKeys()
{
    QStringList keys{kProject};
    for (const TPackageCategory& category : PackageCategories())
        keys << QString::fromLatin1(category.name);
    return keys;
}

T_ImportProjectPackageDialog::T_ImportProjectPackageDialog(const QString& packagePath,
                                                           const TImportLocations& locations, QWidget* parent)
    : TFramedDialog(parent, 900, 553), m_locations(locations)
{
    setObjectName(QStringLiteral("T_ImportProjectPackageDialog"));
    setWindowTitle(QStringLiteral("Project Package Import Options"));
    // Set before any button exists to call it. A caller may assign another function afterwards,
    // since BrowseLocation reads the member at each call.
    BrowseFolder = [this](const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(this, title, start);
    };

    auto* layout = new QVBoxLayout(this);
    const int margin = Scaled(22);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(MakeHeading(QStringLiteral("Project Package Import Options")));
    auto* package = new QLabel(QStringLiteral("Package to import:  ") + QDir::toNativeSeparators(packagePath), this);
    package->setObjectName(QStringLiteral("labelPackageName"));
    package->setWordWrap(true);
    layout->addWidget(package);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    m_single = new QRadioButton(QStringLiteral("Save contents in single location"), this);
    m_single->setObjectName(QStringLiteral("rbSingleLocation"));
    m_single->setChecked(true);
    grid->addWidget(m_single, 0, 0, 1, 3);
    // Makes one row of the grid and registers its widgets. The label and the button always enter
    // their maps together, which UpdateLocationControls relies on when it looks up a button by a
    // label's key.
    auto addRow = [&](int row, const QString& key, const char* labelName, const char* buttonName) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* button = new QPushButton(QStringLiteral("Change Location"), this);
        button->setObjectName(QLatin1String(buttonName));
        grid->addWidget(label, row, 1);
        grid->addWidget(button, row, 2);
        m_labels[key] = label;
        m_buttons[key] = button;
        // The key is captured by value, because the reference passed to addRow is gone long before
        // the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, key] { BrowseLocation(key); });
    };
    addRow(1, kSingleBase, "labelRepositoryLocation", "bChooseSingleLocation");
    m_user = new QRadioButton(QStringLiteral("Choose contents locations"), this);
    m_user->setObjectName(QStringLiteral("rbUserLocations"));
    grid->addWidget(m_user, 2, 0, 1, 3);
    int row = 3;
    // Rows 0 to 2 hold the two radio buttons and the base folder, so the keys start at row 3. The
    // key "Project" gives the object names "labelProjectFiles" and "bChooseProjectLocation". The
    // temporary strings live until addRow returns, which is long enough for their c_str().
    for (const QString& key : LocationKeys())
        addRow(row++, key, ("label" + key.toStdString() + "Files").c_str(),
               ("bChoose" + key.toStdString() + "Location").c_str());
    // Keeps the column left of the labels open, so that the rows stand indented under the radio
    // buttons, which span all three columns.
    grid->setColumnMinimumWidth(0, Scaled(24));
    layout->addLayout(grid);
    layout->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(QStringLiteral("Import Project"), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("bImport"));
    m_import->setDefault(true);
    StyleCommandButton(m_import, "#2e9e44");
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    StyleCommandButton(cancel, "#d13438");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // One connection is enough: radio buttons with the same parent exclude each other, so choosing
    // either one toggles m_single when the choice changes.
    connect(m_single, &QRadioButton::toggled, this, &T_ImportProjectPackageDialog::UpdateLocationControls);
    // Both are called by hand because m_single was checked before the connection was made, and no
    // signal will bring the rows into their first state.
    UpdateLocationLabels();
    UpdateLocationControls();
}

QLabel* T_ImportProjectPackageDialog::GetLocationLabel(const QString& key) const
{
    const auto it = m_labels.find(key);
    return it == m_labels.end() ? nullptr : it->second;
}

QPushButton* T_ImportProjectPackageDialog::GetLocationButton(const QString& key) const
{
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

void T_ImportProjectPackageDialog::SetLocation(const QString& key, const QString& folder)
{
    m_locations[key] = folder;
    UpdateLocationLabels();
}

QString T_ImportProjectPackageDialog::BrowseLocation(const QString& key)
{
    if (!BrowseFolder)
        return {};
    const QString folder =
        BrowseFolder(QStringLiteral("Select ") + key + QStringLiteral(" folder"), Value(m_locations, key));
    // An empty answer means the chooser was cancelled; the location is kept and the caller gets an
    // empty string.
    if (folder.isEmpty())
        return {};
    SetLocation(key, folder);
    return folder;
}

void T_ImportProjectPackageDialog::UpdateLocationLabels()
{
    for (const auto& [key, label] : m_labels) {
        const QString folder = QDir::toNativeSeparators(Value(m_locations, key));
        label->setText(key == kSingleBase ? QStringLiteral(" Base Directory: ") + folder
                                          : key + QStringLiteral(" Files: ") + folder);
    }
}

void T_ImportProjectPackageDialog::UpdateLocationControls()
{
    const bool single = m_single->isChecked();
    for (const auto& [key, label] : m_labels) {
        // True when the row belongs to the chosen mode: with the single location chosen only the
        // base row is on, otherwise every row but that one.
        const bool on = (key == kSingleBase) == single;
        // Disabled labels draw in the style's grey.
        label->setEnabled(on);
        m_buttons[key]->setEnabled(on);
    }
}

void T_ImportProjectPackageDialog::done(int result)
{
    // Accepting, cancelling and Escape all end here. The locations are derived before the base
    // class closes the dialog and emits its signals, so that a slot on those signals already reads
    // the final folders. A rejected dialog skips this step.
    if (result == QDialog::Accepted && m_single->isChecked())
        ApplySingleLocation(m_locations);
    TFramedDialog::done(result);
}

} // namespace qy
