#pragma once
// TNavigatorNameEditor: "Rename..." of a template's menu edits the template's
// name where the row shows it: a line edit over the row's name, holding the
// name selected. Enter or leaving the field takes the text, Escape keeps the
// old name. The editor goes when the edit ends, and also when the row goes
// first (the text is then dropped).

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <functional>

namespace qy {

class TNavigatorTree;

class TNavigatorNameEditor : public QLineEdit
{
    Q_OBJECT
public:
    // Opens the editor over the name of the template's row at `row` (whose
    // model is the tree's); `accept` receives the text when the user takes it
    // and the row still shows the same template.
    static TNavigatorNameEditor* Open(TNavigatorTree& tree, const QModelIndex& row,
                                      std::function<void(const QString&)> accept);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TNavigatorNameEditor(TNavigatorTree& tree, const QModelIndex& row, std::function<void(const QString&)> accept);
    void Finish(bool take);

    QPersistentModelIndex m_row;
    const void* m_object = nullptr;
    std::function<void(const QString&)> m_accept;
    bool m_done = false;
};

} // namespace qy
