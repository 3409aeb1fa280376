/*
 * Keeps a level's progress in its fields and in the preference store, and works out which level
 * comes next and whether this one is open. The group and in-group indexes form the store keys, so
 * both must be set before loading or saving. Without an engine the setters still change the
 * fields. Questions about groups go through the manager pointer, which may be null.
 */
#include "targets/GameLevel.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "targets/GameLevelGroup.h"
#include "targets/GameLevelManager.h"

namespace vantor {

namespace {

// The text an unlocked level keeps under its unlock key.
constexpr std::string_view kUnlockedText = "True";

// Group 1, level 4 with the star prefix gives "StarCount:GroupID1LevelID4". Saved progress is
// found only by this exact text, so changing the format loses it.
std::string ProgressKey(std::string_view prefix, int groupID, int levelInGroupID) {
    return std::string(prefix) + std::to_string(groupID) + "LevelID" + std::to_string(levelInGroupID);
}

// Progress lives in the running engine's plain store. Without an engine (a tool reading the
// level data) there is nothing to read or write, and the level keeps its defaults.
PreferenceStore* Prefs() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) {
        spdlog::warn("GameLevel: no engine is running; level progress is neither read nor saved");
        return nullptr;
    }
    return &engine->prefs();
}

}  // namespace

std::string GameLevel::StarCountKey(int groupID, int levelInGroupID) {
    return ProgressKey("StarCount:GroupID", groupID, levelInGroupID);
}

std::string GameLevel::UnlockKey(int groupID, int levelInGroupID) {
    return ProgressKey("LevelUnlock:GroupID", groupID, levelInGroupID);
}

std::string GameLevel::BestScoreKey(int groupID, int levelInGroupID) {
    return ProgressKey("LevelBestScore:GroupID", groupID, levelInGroupID);
}

void GameLevel::LoadData() {
    PreferenceStore* prefs = Prefs();
    if (!prefs) return;
    getStarCount = prefs->GetInt(StarCountKey(m_myGroupID, m_levelInGroupID), 0);
    m_isPlayerUnlock = prefs->GetString(UnlockKey(m_myGroupID, m_levelInGroupID), "") == kUnlockedText;
    m_bestScore = prefs->GetInt(BestScoreKey(m_myGroupID, m_levelInGroupID), 0);
}

int GameLevel::GetStarScore(int star) const {
    if (star < 1 || star > static_cast<int>(starScores.size())) return 0;
    return starScores[static_cast<std::size_t>(star - 1)];
}

// Compares with the field, not the store, so LoadData must come first or a lower count could
// replace a higher saved one. SetBestScore needs the same order.
void GameLevel::SetStar(int starC) {
    if (starC <= getStarCount) return;
    getStarCount = starC;
    if (PreferenceStore* prefs = Prefs()) prefs->SetInt(StarCountKey(m_myGroupID, m_levelInGroupID), starC);
}

bool GameLevel::SetBestScore(int setBestScore) {
    if (setBestScore <= m_bestScore) return false;
    m_bestScore = setBestScore;
    if (PreferenceStore* prefs = Prefs()) prefs->SetInt(BestScoreKey(m_myGroupID, m_levelInGroupID), setBestScore);
    // True means a new best in memory, even when no engine was there to save it.
    return true;
}

// Writes only the store; m_isPlayerUnlock follows at the next LoadData.
void GameLevel::Unlock() {
    if (PreferenceStore* prefs = Prefs()) prefs->SetString(UnlockKey(m_myGroupID, m_levelInGroupID), kUnlockedText);
}

void GameLevel::UnlockNextLevel() {
    if (auto next = GetNextLevel()) next->Unlock();
}

// In a group of five, level 4 finds no level 5 and moves on to level 0 of the next group. The last
// level of the last group gives nullptr.
std::shared_ptr<GameLevel> GameLevel::GetNextLevel() const {
    if (!m_levelManager) return nullptr;
    const GameLevelGroup* group = m_levelManager->GetGroup(m_myGroupID);
    if (!group) return nullptr;
    if (auto next = group->GetLevel(m_levelInGroupID + 1)) return next;
    if (const GameLevelGroup* nextGroup = m_levelManager->GetGroup(m_myGroupID + 1)) return nextGroup->GetLevel(0);
    return nullptr;
}

// If A needs B and B needs C, only C's flags decide. Premises are reloaded on the way but this
// level is not, so call LoadData on it first.
bool GameLevel::isUnlock() {
    // Hold each premise while we stand on it: the chain is only weakly linked.
    std::shared_ptr<GameLevel> holder;
    GameLevel* level = this;
    std::vector<const GameLevel*> visited{this};
    while (std::shared_ptr<GameLevel> premise = level->m_unlockPremise.lock()) {
        if (std::find(visited.begin(), visited.end(), premise.get()) != visited.end()) {
            if (!premiseLoopReported_) {
                premiseLoopReported_ = true;
                spdlog::error("GameLevel '{}': its unlock premises loop back on themselves; it stays locked",
                              m_levelName);
            }
            return false;
        }
        premise->LoadData();
        visited.push_back(premise.get());
        holder = std::move(premise);
        level = holder.get();
    }
    return level->m_isUnlock || level->m_isPlayerUnlock;
}

std::string GameLevel::groupSceneName() const {
    if (!m_levelManager) return "";
    const GameLevelGroup* group = m_levelManager->GetGroup(m_myGroupID);
    return group ? group->m_sceneName : "";
}

std::string GameLevel::loadSceneName() const {
    if (!m_sceneName.empty()) return m_sceneName;
    return groupSceneName();
}

}  // namespace vantor
