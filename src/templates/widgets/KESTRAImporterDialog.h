#pragma once
// T_KESTRAImporterDialog: the choice of one soil of a soil-database workbook that
// holds several: a list of the soils in workbook order, "Import Soil" takes
// the selected one, "Cancel" (or Escape) none.

#include <QDialog>
#include <optional>

class QListWidget;
class QPushButton;

namespace qy {

class T_KESTRAImporterDialog : public QDialog
{
    Q_OBJECT
public:
    T_KESTRAImporterDialog(const QStringList& names, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* ImportButton() const { return m_import; }
    // The chosen soil's place after "Import Soil"; none before or after Cancel.
    std::optional<int> Chosen() const { return m_chosen; }

    // Shows the dialog modally; the chosen soil or none.
    static std::optional<int> Choose(const QStringList& names, QWidget* parent);

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_import = nullptr;
    std::optional<int> m_chosen;
};

} // namespace qy
