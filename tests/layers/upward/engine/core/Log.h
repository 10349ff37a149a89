#pragma once
#include "framework/core/Hub.h"
