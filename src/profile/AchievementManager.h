#pragma once
// The achievements of Data/achievements.json and where the player stands on each ladder.
//
// The list is append-only: an achievement's position N is its identity in the preference
// store, which keeps, as plain integers (missing reads 0):
//   "Achieve_N"      the tier entry: index of the current target, -1 once the last target
//                    has been claimed;
//   "Achieve_N_pos"  the claim flag: 1 while the current target is reached and unclaimed.
// An achievement reads as completed when its tier entry is -1, points outside its targets
// (a damaged entry, or a list shortened by mistake) or the achievement has no targets; a
// completed achievement is never listed, never claimable and pays nothing.
//
// The manager is made once, in the menu, and kept across scene loads. Counters come from
// the profile (PlayerDataManager::inter()). Thread: main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/prefs/PreferenceStore.h"
#include "profile/AchievementData.h"

namespace vantor {

class AchievementManager final : public Component {
public:
    static constexpr std::string_view kFileName = "achievements.json";
    static constexpr int kCompletedTier = -1;

    // In display order; the position is the achievement's number N.
    std::vector<AchievementData> AchievementList;

    // The manager of this run, or nullptr before the menu made one.
    static AchievementManager* inter();
    // Makes the manager (kept across scene loads) with `list`, icons loaded; a manager made
    // before is replaced. The tiers live in `store` when given (sample scenes keep theirs
    // apart from the player's), else in the engine's preference store.
    static AchievementManager* Create(std::vector<AchievementData> list, std::unique_ptr<PreferenceStore> store = nullptr);

    int count() const { return static_cast<int>(AchievementList.size()); }
    // Null for a number outside the list.
    const AchievementData* Achievement(int N) const;

    static std::string TierKey(int N);
    static std::string ClaimKey(int N);
    int Tier(int N) const;
    bool ClaimFlag(int N) const;

    bool IsCompleted(int N) const;
    // The index of the current target, or -1 when completed.
    int CurrentTier(int N) const;
    // The current target and its rewards; 0 when completed.
    int CurrentTarget(int N) const;
    int CoinReward(int N) const;
    int XpReward(int N) const;

    // The profile counter `type` follows; none for a value outside the enumeration.
    static std::optional<int> Counter(AchievementType type);

    // Whether N can be claimed now. A reached target sets the claim flag, which stays until
    // the claim, whatever the counter does meanwhile.
    bool Evaluate(int N);
    // The progress bar's fill: 1 while claimable, else counter / target (at most 1); none
    // when there is nothing to show (no counter, counter 0, or completed), so the bar keeps
    // what it showed.
    std::optional<float> Progress(int N) const;

    struct Claimed {
        int coins = 0;
        int xp = 0;
        bool completed = false;  // that was the last target
    };
    // Pays the current target's rewards into the profile and moves N to its next target.
    // Only a set claim flag pays: a second tap, or a claim of something not reached, gets none.
    std::optional<Claimed> Claim(int N);

    // Some achievement's claim flag is set.
    bool AnyClaimable() const;

    // Reads the list (icon names, no pictures); the first problem as a message.
    static std::optional<std::string> Load(const std::filesystem::path& file, std::vector<AchievementData>& out);
    static std::optional<std::string> Parse(std::string_view text, const std::string& displayName,
                                            std::vector<AchievementData>& out);

private:
    PreferenceStore& prefs() const;

    static inline Handle<AchievementManager> _inter;
    std::unique_ptr<PreferenceStore> store_;
};

}  // namespace vantor
