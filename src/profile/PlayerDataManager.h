#pragma once
// The player's persistent profile for the whole process: coins, experience and rank, the
// battle-win count, the lifetime counters behind the achievements, and the display name and
// avatar. Every write that changes a value rewrites the whole profile through SecurePrefs.
//
// Reached through inter(), which creates the manager on first use on a scene object that
// survives scene loads; values are valid after Init(). Writes made before the profile has
// loaded change the value in memory but never save, so they cannot overwrite stored progress.
// A stored value that cannot be deciphered or parsed keeps its default, is logged by key,
// and is never overwritten by a later save. Thread: main thread only.
#include <string>

#include "platform/core/Component.h"

namespace vantor {

class PlayerDataManager final : public Component {
public:
    static PlayerDataManager& inter();

    // The experience rank `rank` needs to rank up: 100 × rank + 100.
    static int RankUpThreshold(int rank) { return 100 * rank + 100; }

    void Init();
    void Load();
    void Save();
    bool isLoaded() const { return loaded_; }

    int gold() const { return _gold; }
    void gold(int value);
    int exp() const { return _exp; }
    void exp(int value);
    int Rank() const { return _rank; }
    void Rank(int value);
    int winCount() const { return _winCount; }
    void winCount(int value);
    int preWinCount() const { return _preWinCount; }
    void preWinCount(int value) { _preWinCount = value; }
    int TotalLvlComplete() const { return _Lvlcomplete; }
    void TotalLvlComplete(int value);
    int TotalbattleComplete() const { return _Battlecomplete; }
    void TotalbattleComplete(int value);
    int TotalbattlePlayed() const { return _Battleplayed; }
    void TotalbattlePlayed(int value);
    int TotalhitsComplete() const { return _Hitscomplete; }
    void TotalhitsComplete(int value);
    int TotalgoldComplete() const { return _Goldcomplete; }
    void TotalgoldComplete(int value);
    int TotalsilverComplete() const { return _Silvercomplete; }
    void TotalsilverComplete(int value);
    int TotalbronzeComplete() const { return _Bronzecomplete; }
    void TotalbronzeComplete(int value);
    int ProfileId() const { return _ProfileId; }
    void ProfileId(int value);
    const std::string& ProfileName() const { return _Profilename; }
    void ProfileName(std::string value);

    // One rank-up: experience minus the current rank's threshold, then rank + 1.
    void ResetXp();

    // Flushes the profile to disk: progress must survive the app being put away or closed.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SetValidate(int& currentValue, int newValue);

    int _energy = 0;
    int _gold = 0;
    int _diamond = 0;
    int _exp = 0;
    int _rank = 0;
    int _preWinCount = 0;
    int _winCount = 0;
    int _Lvlcomplete = 0;
    int _Battlecomplete = 0;
    int _Battleplayed = 0;
    int _Hitscomplete = 0;
    int _Goldcomplete = 0;
    int _Silvercomplete = 0;
    int _Bronzecomplete = 0;
    int _ProfileId = 0;
    std::string _Profilename;
    bool loaded_ = false;
};

}  // namespace vantor
