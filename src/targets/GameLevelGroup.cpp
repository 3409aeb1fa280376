/*
 * Looks up and edits a group's ordered levels, and takes the group's lock state from the first
 * one.
 */
#include "targets/GameLevelGroup.h"

#include <algorithm>

#include "targets/GameLevel.h"

namespace vantor {

bool GameLevelGroup::isUnlock() const {
    if (m_levels.empty() || !m_levels.front()) return false;
    GameLevel& first = *m_levels.front();
    // GameLevel::isUnlock reloads only the premises it follows, so the first level itself is
    // refreshed here.
    first.LoadData();
    return first.isUnlock();
}

std::shared_ptr<GameLevel> GameLevelGroup::GetLevel(int inex) const {
    if (inex < 0 || inex >= levelCount()) return nullptr;
    return m_levels[static_cast<std::size_t>(inex)];
}

void GameLevelGroup::AddLevel(const std::shared_ptr<GameLevel>& level) {
    if (!level || std::find(m_levels.begin(), m_levels.end(), level) != m_levels.end()) return;
    m_levels.push_back(level);
}

void GameLevelGroup::RemoveLevel(const std::shared_ptr<GameLevel>& level) {
    auto it = std::find(m_levels.begin(), m_levels.end(), level);
    if (it != m_levels.end()) m_levels.erase(it);
}

// Later levels move down one index, but their m_levelInGroupID is not renumbered.
void GameLevelGroup::RemoveLevelAt(int inex) {
    if (inex < 0 || inex >= levelCount()) return;
    m_levels.erase(m_levels.begin() + inex);
}

}  // namespace vantor
