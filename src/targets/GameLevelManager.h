#pragma once
// All chapters of single-player levels. The level data builds one at start-up and it lives
// for the whole process; every level in it points back here (GameLevel::m_levelManager) to
// find its group and the level after it, so a manager never moves or copies.
// Thread: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "targets/GameLevelGroup.h"

namespace vantor {

class GameLevelManager {
public:
    GameLevelManager() = default;
    // Levels may outlive their manager (the match still holds the level it plays): they are
    // told, so they read as levels without one instead of pointing at freed memory.
    ~GameLevelManager();
    GameLevelManager(const GameLevelManager&) = delete;
    GameLevelManager& operator=(const GameLevelManager&) = delete;

    // Groups are held by pointer so a group's address survives adding or removing others.
    std::vector<std::unique_ptr<GameLevelGroup>> m_groups;
    std::vector<std::string> aiNames;

    int groupCount() const { return static_cast<int>(m_groups.size()); }
    // The group at `inex`, or nullptr outside 0..groupCount-1.
    GameLevelGroup* GetGroup(int inex) const;
    // One entry per group: its name, or "Unnamed" when the name is empty.
    std::vector<std::string> groupNames() const;
    // Appends an empty group that points back at this manager, numbered by its place.
    GameLevelGroup* AddGroup();
    void RemoveGroup(const GameLevelGroup* group);
};

}  // namespace vantor
