#pragma once
// What the GUI installs for the process before it opens its first window:
// the error window as the error reporter, message boxes as the notifier and
// the date-sequence editor window. Headless runs keep the standard-error
// reporter and notifier and have no editor.

namespace qy {

void InstallWidgetServices();

} // namespace qy
