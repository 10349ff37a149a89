#pragma once
#include "framework/gameplay/input/Touch.h"
