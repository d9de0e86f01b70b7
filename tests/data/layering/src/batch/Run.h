#pragma once
#include "core/Tree.h"
