#pragma once
// One chapter of single-player levels: its name, the scene its levels share and the levels
// in play order. Owned by its GameLevelManager; levels are shared so the match (through
// GameController::selectedLevel) and the screens may hold one past a reload of the data.
// Thread: main thread only.
#include <memory>
#include <string>
#include <vector>

namespace vantor {

class GameLevel;
class GameLevelManager;

class GameLevelGroup {
public:
    std::string name;
    GameLevelManager* m_levelManager = nullptr;  // the manager that owns this group
    int m_ID = 0;
    std::vector<std::shared_ptr<GameLevel>> m_levels;
    std::string m_sceneName;
    bool m_isInGame = true;

    int levelCount() const { return static_cast<int>(m_levels.size()); }
    const std::string& sceneName() const { return m_sceneName; }
    bool isInGame() const { return m_isInGame; }
    // False for an empty group; otherwise whether its first level is unlocked, read afresh.
    bool isUnlock() const;

    // The level at `inex`, or nullptr outside 0..levelCount-1.
    std::shared_ptr<GameLevel> GetLevel(int inex) const;
    // Adds `level` at the end unless it is already in the group.
    void AddLevel(const std::shared_ptr<GameLevel>& level);
    void RemoveLevel(const std::shared_ptr<GameLevel>& level);
    void RemoveLevelAt(int inex);
};

}  // namespace vantor
