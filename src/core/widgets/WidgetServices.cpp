/*
 * Registers one shared widget-based error reporter and one shared notifier for later messages.
 */
#include "WidgetServices.h"

#include "core/widgets/ErrorMsgDialog.h"

#include <memory>

namespace qy {

void InstallWidgetServices()
{
    SetErrorReporter(std::make_shared<TWidgetErrorReporter>());
    SetNotifier(std::make_shared<TWidgetNotifier>());
}

} // namespace qy
