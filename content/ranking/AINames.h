#pragma once
// The opponent name tables of the ranking's name manager.
#include <string>
#include <vector>

namespace content {

std::vector<std::string> AINameList();
std::vector<std::string> AINameListRestricted();
// Fills RandomAINameManager's tables (in their fixed order); part of RegisterAll.
void InstallAINames();

}  // namespace content
