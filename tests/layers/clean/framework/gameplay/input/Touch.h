#pragma once
#include "engine/ui/Canvas.h"
#include "framework/core/Hub.h"
