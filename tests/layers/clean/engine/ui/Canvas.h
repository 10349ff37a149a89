#pragma once
#include "Canvas.inl"
#include "engine/core/Log.h"
#include <vector>
#include "stb_image.h"
