#include "Engine.h"
#include "core/Tree.h"
#include "engine/widgets/EngineView.h"
