/*
 * Keeps the player's profile in memory and mirrors it to SecurePrefs. Load fills the fields, and
 * the setters change one and save the whole profile. A stored value that cannot be read is
 * remembered in unreadable_, and the write helpers skip its key, so a default does not overwrite
 * it just because some other field was saved. Setters for stored values call Replaces(key) before
 * saving, to mark that the game now has a real value for that entry. Flush and the application
 * callbacks then call SecurePrefs::Save.
 */
#include "profile/PlayerDataManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "profile/SecurePrefs.h"

namespace vantor {

namespace {

// The profile's stored keys, character for character as every release has written them.
constexpr std::string_view kEnergy = "PlayerEnergy";
constexpr std::string_view kGold = "PlayerGold";
constexpr std::string_view kExp = "PlayerExp";
constexpr std::string_view kRank = "PlayerRank";
constexpr std::string_view kDiamond = "PlayerDiamond";
constexpr std::string_view kWinCount = "PlayerWinCount";
constexpr std::string_view kLvlComplete = "Totallvlcomplete";
constexpr std::string_view kBattleComplete = "Totalbattlecomplete";
constexpr std::string_view kBattlePlayed = "Totalbattleplayed";
constexpr std::string_view kHitsComplete = "Totalhitscomplete";
constexpr std::string_view kGoldComplete = "Totalgoldcomplete";
constexpr std::string_view kProfileId = "ProfileID";
constexpr std::string_view kProfileName = "ProfileName";
constexpr std::string_view kRankUpRewards = "RankUpRewards";

// A new player starts with some coins to spend and a placeholder name.
constexpr int kGoldWhenMissing = 1000;
constexpr std::string_view kNameWhenMissing = "UserName";

// Spelled as the object has always been named.
constexpr const char* kObjectName = "PlayerDataManger";

}  // namespace

// Makes the manager on first use and keeps its object across scene loads, so callers need not
// create it and always get a reference.
PlayerDataManager& PlayerDataManager::inter() {
    if (!_inter) {
        World& world = Engine::current().world();
        GameObject* object = world.CreateGameObject(kObjectName);
        auto* manager = object->AddComponent<PlayerDataManager>();
        world.DontDestroyOnLoad(object);
        _inter = manager;
    }
    return *_inter;
}

void PlayerDataManager::Init() { Load(); }

void PlayerDataManager::Load() {
    if (!SecurePrefs::isInitialized()) SecurePrefs::Init();
    // Emptied first, so a repeated load judges every key afresh.
    unreadable_.clear();
    _energy = ReadInt(kEnergy, 0);
    _gold = ReadInt(kGold, kGoldWhenMissing);
    _exp = ReadInt(kExp, 0);
    _rank = ReadInt(kRank, 0);
    _diamond = ReadInt(kDiamond, 0);
    _winCount = ReadInt(kWinCount, 0);
    // Both counts start equal, so a freshly loaded profile does not look as if a win had just been
    // added.
    _preWinCount = _winCount;
    _Lvlcomplete = ReadInt(kLvlComplete, 0);
    _Battlecomplete = ReadInt(kBattleComplete, 0);
    _Battleplayed = ReadInt(kBattlePlayed, 0);
    _Hitscomplete = ReadInt(kHitsComplete, 0);
    _Goldcomplete = ReadInt(kGoldComplete, 0);
    _ProfileId = ReadInt(kProfileId, 0);
    _Profilename = ReadString(kProfileName, kNameWhenMissing);
    _rankUpRewards = ReadInt(kRankUpRewards, 0);
    // Set last, because Save() does nothing until then and so cannot store a half-read profile.
    loaded_ = true;
}

void PlayerDataManager::Save() {
    // Before the load the values in memory are not the player's: writing them would replace
    // stored progress with zeros.
    if (!loaded_) return;
    WriteInt(kEnergy, _energy);
    WriteInt(kGold, _gold);
    WriteInt(kExp, _exp);
    WriteInt(kRank, _rank);
    WriteInt(kDiamond, _diamond);
    WriteInt(kWinCount, _winCount);
    WriteInt(kProfileId, _ProfileId);
    WriteString(kProfileName, _Profilename);
    WriteInt(kLvlComplete, _Lvlcomplete);
    WriteInt(kBattleComplete, _Battlecomplete);
    WriteInt(kBattlePlayed, _Battleplayed);
    WriteInt(kHitsComplete, _Hitscomplete);
    WriteInt(kGoldComplete, _Goldcomplete);
    WriteInt(kRankUpRewards, _rankUpRewards);
}

// Two steps in this order: Save() hands the fields to SecurePrefs, and SecurePrefs::Save() then
// saves what it was handed. Reversed, the latest fields would miss that save.
void PlayerDataManager::Flush() {
    Save();
    SecurePrefs::Save();
}

// An empty result means that an entry could not be read. The default is used in memory, and the
// key is listed so that WriteInt leaves the stored entry alone.
int PlayerDataManager::ReadInt(std::string_view key, int missing) {
    if (const std::optional<int> value = SecurePrefs::TryGetInt(key, missing)) return *value;
    spdlog::warn("Profile: the stored value of \"{}\" cannot be read; it keeps its default until the game writes it",
                 key);
    unreadable_.insert(key);
    return missing;
}

std::string PlayerDataManager::ReadString(std::string_view key, std::string_view missing) {
    if (std::optional<std::string> value = SecurePrefs::TryGetString(key, missing)) return *std::move(value);
    spdlog::warn("Profile: the stored value of \"{}\" cannot be read; it keeps its default until the game writes it",
                 key);
    unreadable_.insert(key);
    return std::string(missing);
}

// Skips keys listed as unreadable. Save() writes every field, so without this test a change to the
// coins would also replace a damaged rank with 0.
void PlayerDataManager::WriteInt(std::string_view key, int value) {
    if (!unreadable_.contains(key)) SecurePrefs::SetInt(key, value);
}

void PlayerDataManager::WriteString(std::string_view key, const std::string& value) {
    if (!unreadable_.contains(key)) SecurePrefs::SetString(key, value);
}

// `currentValue` refers to a member, so it must be assigned before Save(), which writes from the
// members. A new value of -5 becomes 0, and setting the value already held saves nothing.
void PlayerDataManager::SetValidate(int& currentValue, int newValue) {
    if (newValue < 0) newValue = 0;
    const bool changed = currentValue != newValue;
    currentValue = newValue;
    if (changed) Save();
}

// Replaces comes before the save, since WriteInt would otherwise pass over a key still listed as
// unreadable.
void PlayerDataManager::SetCounter(int& currentValue, std::string_view key, int newValue) {
    Replaces(key);
    SetValidate(currentValue, newValue);
}

void PlayerDataManager::gold(int value) { SetCounter(_gold, kGold, value); }

// A negative value is ignored and the old experience stays, unlike gold(), where a negative value
// becomes 0.
void PlayerDataManager::exp(int value) {
    if (value < 0) return;
    Replaces(kExp);
    if (value == _exp) return;
    _exp = value;
    Save();
}

void PlayerDataManager::Rank(int value) {
    if (value < 0) return;
    Replaces(kRank);
    if (value == _rank) return;
    _rank = value;
    Save();
}

// The early return protects _preWinCount: going from 4 to 5 leaves it at 4, and setting 5 again
// must not raise it to 5.
void PlayerDataManager::winCount(int value) {
    if (value == _winCount) return;
    _preWinCount = _winCount;
    SetCounter(_winCount, kWinCount, value);
}

void PlayerDataManager::TotalLvlComplete(int value) { SetCounter(_Lvlcomplete, kLvlComplete, value); }
void PlayerDataManager::TotalbattleComplete(int value) { SetCounter(_Battlecomplete, kBattleComplete, value); }
void PlayerDataManager::TotalbattlePlayed(int value) { SetCounter(_Battleplayed, kBattlePlayed, value); }
void PlayerDataManager::TotalhitsComplete(int value) { SetCounter(_Hitscomplete, kHitsComplete, value); }
void PlayerDataManager::TotalgoldComplete(int value) { SetCounter(_Goldcomplete, kGoldComplete, value); }
// Counted for this run only: no stored entry.
void PlayerDataManager::TotalsilverComplete(int value) { SetValidate(_Silvercomplete, value); }
void PlayerDataManager::TotalbronzeComplete(int value) { SetValidate(_Bronzecomplete, value); }

// Takes any number, negative ones included, and saves even when the id is unchanged.
void PlayerDataManager::ProfileId(int value) {
    Replaces(kProfileId);
    _ProfileId = value;
    Save();
}

void PlayerDataManager::ProfileName(std::string value) {
    Replaces(kProfileName);
    _Profilename = std::move(value);
    Save();
}

// Moves the player up one rank and records one reward to be claimed. The caller must first make
// sure the experience has reached the threshold, as nothing here tests it.
void PlayerDataManager::ResetXp() {
    Replaces(kExp);
    Replaces(kRankUpRewards);
    // Uses the threshold of the rank being left, so this must precede the rank change. Any surplus
    // carries over: 130 experience at a threshold of 100 leaves 30.
    _exp -= RankUpThreshold(_rank);
    // Saved with the lower experience, before the rank rises: if the game dies between the
    // two saves, the reward is there and the experience no longer earns a second one.
    if (_rankUpRewards < std::numeric_limits<int>::max()) ++_rankUpRewards;
    Save();
    Rank(_rank + 1);
}

// Pays all waiting rewards at once: 3 rewards at 200 coins add 600. Nothing changes when no reward
// waits or coinsEach is not positive.
int PlayerDataManager::ClaimRankUpRewards(int coinsEach) {
    if (_rankUpRewards <= 0 || coinsEach <= 0) return 0;
    const long long owed = static_cast<long long>(_rankUpRewards) * coinsEach;
    // The room left below the largest int, with a negative balance counted as 0. If the balance is
    // 100 short of the limit, 600 owed pays 100, and the return value reports that 100.
    const long long room = static_cast<long long>(std::numeric_limits<int>::max()) - std::max(_gold, 0);
    const int paid = static_cast<int>(std::min(owed, room));
    Replaces(kGold);
    Replaces(kRankUpRewards);
    // Both fields are set directly before a single Save(). Going through gold() would save the
    // higher balance while the rewards still stood as unclaimed.
    _gold = std::max(_gold, 0) + paid;
    _rankUpRewards = 0;
    Save();
    return paid;
}

// The setters have already handed their changes to SecurePrefs, so only its own save remains. It
// is done on pause because a mobile system may end a paused app without a further call.
void PlayerDataManager::OnApplicationPause(bool paused) {
    if (paused) SecurePrefs::Save();
}

void PlayerDataManager::OnApplicationQuit() { SecurePrefs::Save(); }

}  // namespace vantor
