/*
 * Puts one call ahead of the normal event delivery; receiver, event and result pass through
 * unchanged.
 */
#include "ProgramApplication.h"

#include "engine/EngineTools.h"

namespace qy {

TProgramApplication::TProgramApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool TProgramApplication::notify(QObject* receiver, QEvent* event)
{
    ClearUpperVectorState();
    return QApplication::notify(receiver, event);
}

} // namespace qy
