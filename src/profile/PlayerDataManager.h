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
//
// Damaged entries: Load() never stops at one. The value takes its default, one warning names
// the key (never the stored text), and the key is kept aside: Save() leaves that entry as it
// is on disk, so a hand-edited or half-written file can still be inspected or repaired, and
// nothing the player had is replaced by a default they never chose. An entry stops being kept
// aside when the game writes its value through the property:
//   - gold, the Total* counters: any write (a negative one stores 0, as always);
//   - exp, Rank: any write that is not ignored for being negative; ResetXp() writes both;
//   - winCount: any write of another value (writing the current one does nothing at all);
//   - ProfileId, ProfileName: any write (they always save).
//   - the unclaimed rank-up rewards: ResetXp(), and a claim that pays (which writes gold too).
// The write's own save, or the next one, then replaces the damaged entry. Energy and diamonds
// have no property, so a damaged entry of theirs is kept as it is.
//
// Durability: each save is committed by the preference store as it happens; Flush() also
// makes it safe against power loss. Callers flush when a level ends and after a purchase; the
// manager itself flushes when the application is put away or quits.
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class PlayerDataManager final : public Component {
public:
    static PlayerDataManager& inter();

    // The experience rank `rank` needs to rank up: 100 × rank + 100.
    static int RankUpThreshold(int rank) { return 100 * rank + 100; }

    void Init();
    void Load();
    // Writes the persisted values; does nothing before the profile has loaded.
    void Save();
    // Save(), then the preference store's flush to disk.
    void Flush();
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

    // One rank-up: experience minus the current rank's threshold, one more rank-up reward
    // to claim, then rank + 1.
    void ResetXp();

    // Rank-ups whose reward has not been claimed yet. Stored with the profile, so a reward
    // the player has not taken (the game closed with the panel open, or a second rank-up
    // before the claim) is still there to take.
    int rankUpRewards() const { return _rankUpRewards; }
    // Pays `coinsEach` for every unclaimed rank-up and clears them in one save; returns the
    // coins paid (0 when nothing was waiting).
    int ClaimRankUpRewards(int coinsEach);

    // Flushes the profile to disk: progress must survive the app being put away or closed.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SetValidate(int& currentValue, int newValue);
    // A counter write that also takes `key` out of the damaged set.
    void SetCounter(int& currentValue, std::string_view key, int newValue);
    // The game wrote this value on purpose: the next save may replace its stored entry.
    void Replaces(std::string_view key) { unreadable_.erase(key); }
    int ReadInt(std::string_view key, int missing);
    std::string ReadString(std::string_view key, std::string_view missing);
    void WriteInt(std::string_view key, int value);
    void WriteString(std::string_view key, const std::string& value);

    static inline Handle<PlayerDataManager> _inter;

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
    int _rankUpRewards = 0;
    bool loaded_ = false;
    // Keys whose stored entry could not be read at the last load (views of the key constants).
    std::set<std::string_view> unreadable_;
};

}  // namespace vantor
