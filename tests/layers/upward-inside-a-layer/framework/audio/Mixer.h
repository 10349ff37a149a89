#pragma once
#include "framework/ui/Screen.h"
