#pragma once
#include "engine/Engine.h"
#include "batch/widgets/RunView.h"
