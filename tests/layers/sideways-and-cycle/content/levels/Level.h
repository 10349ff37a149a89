#pragma once
#include "content/ui/Kit.h"
