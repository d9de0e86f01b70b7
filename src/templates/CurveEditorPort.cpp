#include "templates/CurveEditorPort.h"

namespace qy {

namespace {
TCurveEditorOpener& Opener()
{
    static TCurveEditorOpener opener;
    return opener;
}
} // namespace

void SetCurveEditorOpener(TCurveEditorOpener opener)
{
    Opener() = std::move(opener);
}

bool OpenCurveEditor(TInputDataTreeObject& table, TCurveEditorKind kind, const QString& valueCaption)
{
    if (!Opener())
        return false;
    Opener()(table, kind, valueCaption);
    return true;
}

} // namespace qy
