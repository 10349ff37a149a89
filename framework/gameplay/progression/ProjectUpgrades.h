#pragma once
// The project's upgrade names. A game that uses the upgrades registers them on the upgrade manager:
// the showcase registers all three, the knife game its offline earnings.

class ProjectUpgrades {
public:
    static constexpr const char* OFFLINE_EARNINGS = "offline_earnings";
    static constexpr const char* UPGRADE_EXAMPLE0 = "example_0";
    static constexpr const char* UPGRADE_EXAMPLE1 = "example_1";
};
