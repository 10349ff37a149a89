#pragma once
#include "content/levels/Level.h"
