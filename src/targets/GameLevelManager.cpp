/*
 * Owns the level groups and hands out plain pointers to them by position.
 */
#include "targets/GameLevelManager.h"

#include <algorithm>

#include "targets/GameLevel.h"

namespace vantor {

// Levels are shared and may outlive the manager, so their pointer back to it is cleared.
GameLevelManager::~GameLevelManager() {
    for (const auto& group : m_groups)
        for (const auto& level : group->m_levels)
            if (level && level->m_levelManager == this) level->m_levelManager = nullptr;
}

GameLevelGroup* GameLevelManager::GetGroup(int inex) const {
    if (inex < 0 || inex >= groupCount()) return nullptr;
    return m_groups[static_cast<std::size_t>(inex)].get();
}

std::vector<std::string> GameLevelManager::groupNames() const {
    std::vector<std::string> names;
    names.reserve(m_groups.size());
    for (const auto& group : m_groups) names.push_back(group->name.empty() ? "Unnamed" : group->name);
    return names;
}

GameLevelGroup* GameLevelManager::AddGroup() {
    auto group = std::make_unique<GameLevelGroup>();
    group->m_levelManager = this;
    // Taken before the push, so it equals the new group's index: the third group gets 2.
    group->m_ID = groupCount();
    m_groups.push_back(std::move(group));
    return m_groups.back().get();
}

// Destroys the group, so pointers to it become invalid; the remaining groups keep their m_ID.
void GameLevelManager::RemoveGroup(const GameLevelGroup* group) {
    auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g.get() == group; });
    if (it != m_groups.end()) m_groups.erase(it);
}

}  // namespace vantor
