#pragma once
// The project's upgrade names. Nothing in the knife game registers them; a game that uses the
// upgrades (the showcase does) registers them on the upgrade manager.

class ProjectUpgrades {
public:
    static constexpr const char* OFFLINE_EARNINGS = "offline_earnings";
    static constexpr const char* UPGRADE_EXAMPLE0 = "example_0";
    static constexpr const char* UPGRADE_EXAMPLE1 = "example_1";
};
