#pragma once
// How a template opens the editor of one of its day tables (cover, crop
// factor, nitrate) without knowing a window: the window library installs an
// opener once; without one (headless runs) a double-click on a table opens
// nothing. The opener runs the editor modally on the main thread.

#include <QString>
#include <functional>

namespace qy {

class TInputDataTreeObject;

enum class TCurveEditorKind
{
    Cover,
    Nitrate,
    CropFactor
};

using TCurveEditorOpener =
    std::function<void(TInputDataTreeObject& table, TCurveEditorKind kind, const QString& valueCaption)>;

void SetCurveEditorOpener(TCurveEditorOpener opener);
// Runs the installed editor on the table; false when none is installed.
bool OpenCurveEditor(TInputDataTreeObject& table, TCurveEditorKind kind, const QString& valueCaption = {});

} // namespace qy
