#pragma once
#include "content/ui/Kit.h"
#include "game/flow/State.h"
