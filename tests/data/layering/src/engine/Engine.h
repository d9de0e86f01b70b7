#pragma once
#include "project/Project.h"
