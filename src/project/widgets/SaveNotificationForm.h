#pragma once
// The save notice serves the templates' windows too, so it lives with the
// core windows; the project's windows reach it here.
#include "core/widgets/SaveNotificationForm.h"
