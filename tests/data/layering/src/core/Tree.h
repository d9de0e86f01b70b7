#pragma once
#include "../batch/Run.h"
