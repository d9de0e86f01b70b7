/*
 * Hands a request for the curve editor to the project, and returns false without a project.
 */
#include "templates/CurveEditorPort.h"

#include "templates/TemplateServices.h"

namespace qy {

bool OpenCurveEditor(ITemplateProject* project, TInputDataTreeObject& table, TCurveEditorKind kind,
                     const QString& valueCaption)
{
    return project && project->OpenCurveEditor(table, kind, valueCaption);
}

} // namespace qy
