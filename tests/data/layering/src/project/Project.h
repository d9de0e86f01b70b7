#pragma once
#include "engine/Engine.h"
#include "core/Tree.h"
#include <vector>
