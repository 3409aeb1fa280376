#pragma once
// One designer-made match: its mode, limits, star thresholds, target arrangement, distance
// and wind, plus the progress saved for it in the preference store (stars, best score,
// unlocked by play). Levels are loaded from the level data at start-up and live for the
// whole process; the match scene gets its level through GameController::selectedLevel.
//
// Saved progress goes to the plain preference store of the running engine, under keys built
// from the group index and the index within the group (StarCount:GroupID0LevelID2).
// Thread: main thread only.
#include <array>
#include <memory>
#include <string>

#include "match/ShootingGameMode.h"
#include "platform/core/AssetLibrary.h"

namespace vantor {

class GameLevelManager;

class GameLevel {
public:
    // The three progress keys of the level at `levelInGroupID` of group `groupID`.
    static std::string StarCountKey(int groupID, int levelInGroupID);
    static std::string UnlockKey(int groupID, int levelInGroupID);
    static std::string BestScoreKey(int groupID, int levelInGroupID);

    // Designer fields, in the order the level data lists them.
    bool m_isUnlock = false;
    bool m_isPlayerUnlock = false;
    ShootingGameMode m_gameMode = ShootingGameMode::Bullet;
    std::array<int, 3> starScores{0, 0, 0};
    GameLevelManager* m_levelManager = nullptr;  // owned by the manager that holds this level
    int m_myGroupID = 0;
    int m_levelID = 0;
    int m_levelInGroupID = 0;
    int m_bestScore = 0;
    int getStarCount = 0;
    std::weak_ptr<GameLevel> m_unlockPremise;
    std::string m_levelName;
    std::string m_sceneName;
    int m_bulletLimit = 0;
    int m_timeLimit = 60;
    int m_targetDistance = 20;
    Prefab m_targetSetting;  // the arrangement template; empty for none
    bool m_haveWind = false;
    float m_minWindIntensity = 0.5f;
    float m_maxWindIntensity = 1.0f;

    // Stars, unlock flag and best score from the preference store, in that order.
    void LoadData();
    // starScores[star - 1] for star 1..3, else 0.
    int GetStarScore(int star) const;
    void SetStar(int starC);
    bool SetBestScore(int setBestScore);
    void Unlock();
    void UnlockNextLevel();
    std::shared_ptr<GameLevel> GetNextLevel() const;

    // Follows the unlock premises to the level that has none; a chain that loops reads locked.
    bool isUnlock();
    ShootingGameMode gameMode() const { return m_gameMode; }
    int myGroupID() const { return m_myGroupID; }
    void myGroupID(int value) { m_myGroupID = value; }
    int levelID() const { return m_levelID; }
    void levelID(int value) { m_levelID = value; }
    int levelInGroupID() const { return m_levelInGroupID; }
    void levelInGroupID(int value) { m_levelInGroupID = value; }
    int bestScore() const { return m_bestScore; }
    int starCount() const { return getStarCount; }
    std::shared_ptr<GameLevel> unlockPremise() const { return m_unlockPremise.lock(); }
    const std::string& levelName() const { return m_levelName; }
    const std::string& sceneName() const { return m_sceneName; }
    int bulletLimit() const { return m_bulletLimit; }
    int timeLimit() const { return m_timeLimit; }
    int targetDistance() const { return m_targetDistance; }
    const Prefab& targetSetting() const { return m_targetSetting; }
    bool haveWind() const { return m_haveWind; }
    float minWindIntensity() const { return m_minWindIntensity; }
    float maxWindIntensity() const { return m_maxWindIntensity; }
    // The scene of the level's group; "" without a manager or a group at m_myGroupID.
    std::string groupSceneName() const;
    // m_sceneName, else groupSceneName(), else "" (the screens then load "Scene01").
    std::string loadSceneName() const;

private:
    // A premise chain that loops is a data fault: reported once per level, not every frame
    // the level list asks.
    bool premiseLoopReported_ = false;
};

}  // namespace vantor
