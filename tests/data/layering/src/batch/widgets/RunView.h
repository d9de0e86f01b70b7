#pragma once
#include "engine/Engine.h"
#include "engine/widgets/EngineView.h"
#include "project/Project.h"
