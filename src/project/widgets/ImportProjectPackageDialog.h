#pragma once
// T_ImportProjectPackageDialog: where the contents of a project package go
// before it is unpacked: everything under one base folder named after the
// package, or a folder of the user's choice for the project file and for
// each category of data files. "Import Project" accepts (with the single
// location chosen, the locations are then derived from the base folder);
// Cancel, Escape and closing leave the locations as they were.

#include "FramedDialog.h"
#include "project/ProjectInterfaces.h"

#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QRadioButton;

namespace qy {

class T_ImportProjectPackageDialog : public TFramedDialog
{
    Q_OBJECT
public:
    // The package's path and the default locations.
    T_ImportProjectPackageDialog(const QString& packagePath, const TImportLocations& locations,
                                 QWidget* parent = nullptr);

    const TImportLocations& GetLocations() const { return m_locations; }
    bool GetImportAccepted() const { return result() == QDialog::Accepted; }
    void SetLocation(const QString& key, const QString& folder);
    // Asks for the key's folder (BrowseFolder); a chosen folder becomes the key's location.
    QString BrowseLocation(const QString& key);

    // The folder chooser (title, start folder; empty when cancelled): the
    // shell's dialog unless replaced (tests).
    std::function<QString(const QString&, const QString&)> BrowseFolder;

    QRadioButton* GetSingleLocationButton() const { return m_single; }
    QRadioButton* GetUserLocationsButton() const { return m_user; }
    QLabel* GetLocationLabel(const QString& key) const;
    QPushButton* GetLocationButton(const QString& key) const;
    QPushButton* GetImportButton() const { return m_import; }

    // The keys in the order of the rows ("Project" and the eleven categories).
    static QStringList LocationKeys();

    void done(int result) override;

private:
    void UpdateLocationLabels();
    void UpdateLocationControls();

    TImportLocations m_locations;
    QRadioButton* m_single = nullptr;
    QRadioButton* m_user = nullptr;
    QPushButton* m_import = nullptr;
    std::map<QString, QLabel*> m_labels;
    std::map<QString, QPushButton*> m_buttons;
};

} // namespace qy
