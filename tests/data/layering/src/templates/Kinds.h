#pragma once
#include "templates/Kinds.h"
#include "widgets/Picker.h"
