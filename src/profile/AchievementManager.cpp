/*
 * Tracks how far the player has climbed each achievement's ladder of targets and pays for each
 * step. Evaluate compares a profile counter with the current target and latches a hit as the claim
 * flag; Claim pays only on that flag, clears it and moves the tier on, so Evaluate has to come
 * first. Tier and flag are read from the preference store on every call, so the queries see what
 * the last Evaluate or Claim wrote. Load and Parse merely build a list, which Create turns into
 * the live manager.
 */
#include "profile/AchievementManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "profile/PlayerDataManager.h"

namespace vantor {

namespace {

// Both limits together give 1'000'000 x 100'000 = 100'000'000'000, far beyond an int, so the
// reward methods multiply in 64 bits and cap the result.
constexpr int kMaxTarget = 1'000'000;
constexpr int kMaxPerUnit = 100'000;

// The profile's values are 32-bit: a reward never wraps a balance round to negative.
int SaturatingAdd(int a, int b) {
    // Widened before adding, because int overflow is undefined: 2'147'483'000 + 1'000 is summed in
    // full and then clamped to 2'147'483'647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

std::vector<AchievementData> Read(const DataField& root) {
    root.OnlyFields({"version", "achievements"}, "the achievements file");
    root["version"].Int(1, 1);
    const DataField list = root["achievements"];
    if (list.Size() == 0) list.Fail("must list at least one achievement");
    std::vector<AchievementData> out;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataField entry = list.At(i);
        entry.OnlyFields({"icon", "amount", "name", "XP", "status", "TargetCount"}, "an achievement");
        AchievementData a;
        a.iconName = entry["icon"].Name();
        a.amount = entry["amount"].Int(0, kMaxPerUnit);
        a.name = entry["name"].Name();
        a.XP = entry["XP"].Int(0, kMaxPerUnit);
        // The bounds are applied to the plain integer before the cast, so kAchievementTypeCount
        // must grow along with the enumeration or a new type is refused here.
        a.status = static_cast<AchievementType>(entry["status"].Int(0, kAchievementTypeCount - 1));
        const DataField targets = entry["TargetCount"];
        if (targets.Size() == 0) targets.Fail("must list at least one target");
        for (std::size_t k = 0; k < targets.Size(); ++k) {
            const DataField t = targets.At(k);
            const int value = t.Int(1, kMaxTarget);
            // Strictly rising: 10, 20, 50 passes, while 10, 10 fails at the second 10. Every tier
            // thus asks for more than the one claimed before it.
            if (!a.TargetCount.empty() && value <= a.TargetCount.back()) t.Fail("must be greater than the target before it");
            a.TargetCount.push_back(value);
        }
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace

AchievementManager* AchievementManager::inter() { return _inter.get(); }

AchievementManager* AchievementManager::Create(std::vector<AchievementData> list,
                                               std::unique_ptr<PreferenceStore> store) {
    World& world = Engine::current().world();
    // Pointers taken from inter() or Achievement() before this call belong to the old manager and
    // must not be used afterwards.
    if (AchievementManager* old = _inter.get()) world.Destroy(old->gameObject());
    GameObject* go = world.CreateGameObject("AchievementManager");
    world.DontDestroyOnLoad(go);
    auto* manager = go->AddComponent<AchievementManager>();
    Resources& resources = Engine::current().resources();
    // Read fills in icon names without pictures, so they are fetched here; an icon the caller has
    // already set is kept.
    for (AchievementData& a : list)
        if (!a.icon && !a.iconName.empty()) a.icon = resources.Load<Sprite>(a.iconName);
    manager->AchievementList = std::move(list);
    manager->store_ = std::move(store);
    // Set last, so inter() hands out this manager only once its list and store are in place.
    _inter = manager;
    return manager;
}

// The pointer refers into AchievementList, so it lasts only until that list is changed or
// replaced.
const AchievementData* AchievementManager::Achievement(int N) const {
    if (N < 0 || N >= count()) return nullptr;
    return &AchievementList[static_cast<std::size_t>(N)];
}

PreferenceStore& AchievementManager::prefs() const { return store_ ? *store_ : engine().prefs(); }

// Achievement 3 uses "Achieve_3" and "Achieve_3_pos". Changing either format would orphan the
// progress already stored.
std::string AchievementManager::TierKey(int N) { return "Achieve_" + std::to_string(N); }
std::string AchievementManager::ClaimKey(int N) { return "Achieve_" + std::to_string(N) + "_pos"; }

// The raw entry, not checked against the ladder; use CurrentTier before indexing TargetCount.
int AchievementManager::Tier(int N) const { return prefs().GetInt(TierKey(N), 0); }
bool AchievementManager::ClaimFlag(int N) const { return prefs().GetInt(ClaimKey(N), 0) == 1; }

// Folds an unknown N, a finished ladder and an out-of-range entry into kCompletedTier. With three
// targets, entries 0 to 2 come back as they are, while 3 or -7 gives -1.
int AchievementManager::CurrentTier(int N) const {
    const AchievementData* a = Achievement(N);
    if (!a) return kCompletedTier;
    const int t = Tier(N);
    if (t < 0 || t >= static_cast<int>(a->TargetCount.size())) return kCompletedTier;
    return t;
}

bool AchievementManager::IsCompleted(int N) const { return CurrentTier(N) == kCompletedTier; }

// Achievement(N) cannot be null in the indexing branch, since CurrentTier has already answered
// kCompletedTier for an unknown N.
int AchievementManager::CurrentTarget(int N) const {
    const int t = CurrentTier(N);
    return t == kCompletedTier ? 0 : Achievement(N)->TargetCount[static_cast<std::size_t>(t)];
}

// An amount of 50 at target 20 pays 1000. A completed achievement pays 0 because its target reads
// as 0.
int AchievementManager::CoinReward(int N) const {
    const AchievementData* a = Achievement(N);
    return a ? static_cast<int>(std::min<long long>(static_cast<long long>(a->amount) * CurrentTarget(N),
                                                    std::numeric_limits<int>::max()))
             : 0;
}

int AchievementManager::XpReward(int N) const {
    const AchievementData* a = Achievement(N);
    return a ? static_cast<int>(
                   std::min<long long>(static_cast<long long>(a->XP) * CurrentTarget(N), std::numeric_limits<int>::max()))
             : 0;
}

// A value outside the cases falls out of the switch and gives no counter, which callers can tell
// apart from a counter of 0.
std::optional<int> AchievementManager::Counter(AchievementType type) {
    const PlayerDataManager& p = PlayerDataManager::inter();
    switch (type) {
        case AchievementType::Levels: return p.TotalLvlComplete();
        case AchievementType::Battle: return p.TotalbattleComplete();
        case AchievementType::Hits: return p.TotalhitsComplete();
        case AchievementType::Gold: return p.TotalgoldComplete();
        case AchievementType::Silver: return p.TotalsilverComplete();
        case AchievementType::Bronze: return p.TotalbronzeComplete();
    }
    return std::nullopt;
}

// The order of tests matters. Completion goes first, so a leftover flag on a finished ladder
// counts for nothing; the flag goes before the counter, so a counter that drops later cannot take
// back a reached target.
bool AchievementManager::Evaluate(int N) {
    if (IsCompleted(N)) return false;
    if (ClaimFlag(N)) return true;
    const std::optional<int> c = Counter(Achievement(N)->status);
    if (!c) return false;
    if (*c < CurrentTarget(N)) return false;
    prefs().SetInt(ClaimKey(N), 1);
    return true;
}

// Reads only and never sets the flag. A counter of 3 against target 10 gives 0.3, and 14 against
// 10 is cut to 1.
std::optional<float> AchievementManager::Progress(int N) const {
    if (IsCompleted(N)) return std::nullopt;
    if (ClaimFlag(N)) return 1.0f;
    const std::optional<int> c = Counter(Achievement(N)->status);
    const int target = CurrentTarget(N);
    // Targets are at least 1 in the data; a smaller one is never a divisor.
    if (!c || *c < 1 || target < 1) return std::nullopt;
    return std::min(1.0f, static_cast<float>(*c) / static_cast<float>(target));
}

std::optional<AchievementManager::Claimed> AchievementManager::Claim(int N) {
    if (IsCompleted(N) || !ClaimFlag(N)) return std::nullopt;
    // Worked out before the tier moves, because the rewards depend on it: with targets 10 and 20
    // and amount 5, tier 0 pays 50, but read after the step it would give 100.
    Claimed claimed{CoinReward(N), XpReward(N), false};
    PlayerDataManager& profile = PlayerDataManager::inter();
    // The flag goes first: should the game die half-way, the reward is lost rather than
    // paid twice.
    PreferenceStore& store = prefs();
    store.SetInt(ClaimKey(N), 0);
    const int t = CurrentTier(N);
    // With three targets, claiming tier 0 stores 1, and claiming tier 2 makes 3 >= 3, so -1 is
    // stored. The next target needs its own Evaluate, even if the counter has already passed it.
    claimed.completed = t + 1 >= static_cast<int>(Achievement(N)->TargetCount.size());
    store.SetInt(TierKey(N), claimed.completed ? kCompletedTier : t + 1);
    profile.gold(SaturatingAdd(profile.gold(), claimed.coins));
    profile.exp(SaturatingAdd(profile.exp(), claimed.xp));
    return claimed;
}

// Looks at stored flags, not counters, so a reached target shows up here only after Evaluate has
// run for it.
bool AchievementManager::AnyClaimable() const {
    for (int N = 0; N < count(); ++N)
        if (ClaimFlag(N) && !IsCompleted(N)) return true;
    return false;
}

std::optional<std::string> AchievementManager::Load(const std::filesystem::path& file,
                                                    std::vector<AchievementData>& out) {
    // `out` is assigned only after Read has returned a whole list, so it never holds part of one.
    return ReadDataDocument(file, [&](const DataField& root) { out = Read(root); });
}

std::optional<std::string> AchievementManager::Parse(std::string_view text, const std::string& displayName,
                                                     std::vector<AchievementData>& out) {
    return ReadDataDocument(text, displayName, [&](const DataField& root) { out = Read(root); });
}

}  // namespace vantor
