#pragma once
#include "engine/core/Log.h"
#include "engine/core/Time.h"
