#include "framework/gameplay/motion/AutoExtensions.h"
