#pragma once
// How a template opens the editor of one of its day tables (cover, crop
// factor, nitrate) without knowing a window: it asks its project, which asks
// the opener its program was given; without one (headless runs) a
// double-click on a table opens nothing. The opener runs the editor modally
// on the main thread.

#include <QString>
#include <functional>

namespace qy {

class ITemplateProject;
class TInputDataTreeObject;

enum class TCurveEditorKind
{
    Cover,
    Nitrate,
    CropFactor
};

using TCurveEditorOpener =
    std::function<void(TInputDataTreeObject& table, TCurveEditorKind kind, const QString& valueCaption)>;

// Runs the project's editor on the table; false when it has none (or there is no project).
bool OpenCurveEditor(ITemplateProject* project, TInputDataTreeObject& table, TCurveEditorKind kind,
                     const QString& valueCaption = {});

} // namespace qy
