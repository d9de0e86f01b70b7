#pragma once
// What the GUI installs for the process before it opens its first window:
// the error window as the error reporter and message boxes as the notifier.
// Headless runs keep the standard-error reporter and notifier.

namespace qy {

void InstallWidgetServices();

} // namespace qy
