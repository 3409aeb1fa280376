// Achievement ladders over the profile's counters: readiness, payouts, the walk from tier to
// tier, damaged stored tiers, and the checks of Data/achievements.json.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "profile/AchievementManager.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "support/SavedProfileTest.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

// Leaves the icon unset. The targets are taken as given, without the checks that Parse makes, so
// tests can build ladders a file could not contain.
AchievementData Ladder(AchievementType type, int amount, int xp, std::vector<int> targets, std::string name = "Win X") {
    AchievementData a;
    a.name = std::move(name);
    a.status = type;
    a.amount = amount;
    a.XP = xp;
    a.TargetCount = std::move(targets);
    return a;
}

struct Achievements : test::SavedProfileTest {
    // Create also makes the new manager the one that inter() returns.
    AchievementManager* Manager(std::vector<AchievementData> list) { return AchievementManager::Create(std::move(list)); }
};

// Walks one ladder through its three tiers in a single profile, so each step starts from the tier
// and balance the one before left. The steps cannot be reordered or run alone.
TEST_F(Achievements, ABattleLadderPaysEachTargetOnceAndWalksToTheEnd) {
    AchievementManager* m = Manager({Ladder(AchievementType::Battle, 100, 10, {1, 5, 20})});
    const int gold0 = profile().gold();
    // Each step: the counter, then what the row reads and what a claim pays.
    struct Step {
        int battlesWon;
        bool claimable;
        int target;
        // Progress of -1 in the table stands for an empty result from Progress().
        float progress;  // -1: the bar keeps what it showed
        int coins, xp;   // paid by a claim now (0: the claim is refused)
        int tierAfter;
    };
    // A claim pays the ladder's amount and XP times the target reached: for target 5 that is 100 ×
    // 5 = 500 coins and 10 × 5 = 50 XP. A counter of 25 passes both 5 and 20, yet two claims are
    // needed.
    const Step steps[] = {
        {0, false, 1, -1, 0, 0, 0},
        {2, true, 1, 1.0f, 100, 10, 1},
        {2, false, 5, 0.4f, 0, 0, 1},      // the next target at once, 2 of 5
        {25, true, 5, 1.0f, 500, 50, 2},   // past the target: one tier per claim
        {25, true, 20, 1.0f, 2000, 200, -1},
        {99, false, 0, -1, 0, 0, -1},      // completed: nothing more, whatever the counter
    };
    int paidCoins = 0, paidXp = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("battles won " + std::to_string(s.battlesWon) + ", tier " + std::to_string(m->Tier(0)));
        // Sets the counter to this value and does not add to it: two steps with 2 still read as 2
        // of 5.
        profile().TotalbattleComplete(s.battlesWon);
        // Evaluate comes before Claim in each step, since it is the call that notices a reached
        // target.
        EXPECT_EQ(m->Evaluate(0), s.claimable);
        EXPECT_EQ(m->CurrentTarget(0), s.target);
        const std::optional<float> fill = m->Progress(0);
        if (s.progress < 0)
            EXPECT_FALSE(fill.has_value());
        else
            EXPECT_FLOAT_EQ(fill.value_or(-1), s.progress);
        // An empty result means the claim was refused, and then tier, gold and experience must
        // stay as they were.
        const auto claimed = m->Claim(0);
        EXPECT_EQ(claimed.has_value(), s.coins > 0);
        if (claimed) {
            EXPECT_EQ(claimed->coins, s.coins);
            EXPECT_EQ(claimed->xp, s.xp);
            EXPECT_EQ(claimed->completed, s.tierAfter == AchievementManager::kCompletedTier);
            paidCoins += s.coins;
            paidXp += s.xp;
        }
        EXPECT_EQ(m->Tier(0), s.tierAfter);
        EXPECT_FALSE(m->ClaimFlag(0)) << "a claim, or no claim flag, leaves it clear";
        // Compared with the running sums, so a claim that pays twice or a refused one that pays
        // anything shows at once. The whole walk adds up to 2600 coins and 260 XP.
        EXPECT_EQ(profile().gold(), gold0 + paidCoins);
        EXPECT_EQ(profile().exp(), paidXp);
    }
    EXPECT_TRUE(m->IsCompleted(0));
}

// Raises one counter at a time and checks every ladder after each change, so a type wired to the
// wrong counter is caught from both sides.
TEST_F(Achievements, EveryTypeFollowsItsOwnCounterAndPaysAmountAndXpTimesTheTarget) {
    struct Case {
        AchievementType type;
        // The counter's getter has the same name as its setter; the int parameter in this type
        // selects the setter.
        void (PlayerDataManager::*set)(int);
        int amount, xp, target;
    };
    const Case cases[] = {
        {AchievementType::Levels, &PlayerDataManager::TotalLvlComplete, 50, 20, 3},
        {AchievementType::Battle, &PlayerDataManager::TotalbattleComplete, 100, 10, 5},
        {AchievementType::Hits, &PlayerDataManager::TotalhitsComplete, 5, 1, 50},
        {AchievementType::Gold, &PlayerDataManager::TotalgoldComplete, 100, 20, 2},
        {AchievementType::Silver, &PlayerDataManager::TotalsilverComplete, 50, 10, 3},
        {AchievementType::Bronze, &PlayerDataManager::TotalbronzeComplete, 30, 5, 4},
    };
    std::vector<AchievementData> list;
    // The second target is ten times the first, so a claimed ladder stays in progress and is not
    // ready again while later rows are tested.
    for (const Case& c : cases) list.push_back(Ladder(c.type, c.amount, c.xp, {c.target, c.target * 10}));
    AchievementManager* m = Manager(list);
    for (int n = 0; n < m->count(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(n);
        (profile().*c.set)(c.target - 1);
        // Rows before n have been claimed and now wait for their tenfold target: Battle stands at
        // 5 and needs 50.
        for (int k = 0; k < m->count(); ++k) EXPECT_FALSE(m->Evaluate(k)) << "one short of the target: " << k;
        (profile().*c.set)(c.target);
        for (int k = 0; k < m->count(); ++k) EXPECT_EQ(m->Evaluate(k), k == n) << "only its own counter: " << k;
        EXPECT_TRUE(m->AnyClaimable());
        // Both balances are read just before the claim, since earlier rows have already paid into
        // them.
        const int gold = profile().gold(), exp = profile().exp();
        ASSERT_TRUE(m->Claim(n));
        EXPECT_EQ(profile().gold() - gold, c.amount * c.target);
        EXPECT_EQ(profile().exp() - exp, c.xp * c.target);
        // After the claim the reward is that of the new tier; for Battle 100 × 5 × 10 = 5000.
        EXPECT_EQ(m->CoinReward(n), c.amount * c.target * 10) << "the next target's reward";
    }
    EXPECT_FALSE(m->AnyClaimable());
}

// The second ladder has no targets and the third a type outside the known ones; neither may ever
// become claimable.
TEST_F(Achievements, TiersOutsideTheListAndLaddersWithoutTargetsReadAsCompleted) {
    AchievementManager* m = Manager({Ladder(AchievementType::Battle, 100, 10, {1, 5}),
                                     Ladder(AchievementType::Battle, 100, 10, {}),
                                     Ladder(static_cast<AchievementType>(9), 100, 10, {1})});
    // 50 is beyond both targets, so in the loop below only the bad tier can be what stops a claim.
    profile().TotalbattleComplete(50);
    PreferenceStore& prefs = engine->prefs();
    // Two targets make 0 and 1 the valid tiers. 2 is just past the end, 7 far past it, -1 is the
    // completed marker and -4 another negative.
    for (int damaged : {2, 7, -1, -4}) {
        SCOPED_TRACE(damaged);
        // Written straight to the store behind the manager's back. The manager must read it on
        // each call, because the same object has to see every new value.
        prefs.SetInt(AchievementManager::TierKey(0), damaged);
        prefs.SetInt(AchievementManager::ClaimKey(0), 1);  // even with its claim flag set
        EXPECT_TRUE(m->IsCompleted(0));
        EXPECT_EQ(m->CurrentTarget(0), 0);
        EXPECT_EQ(m->CoinReward(0), 0);
        EXPECT_FALSE(m->Evaluate(0));
        EXPECT_FALSE(m->Progress(0).has_value());
        const int gold = profile().gold();
        EXPECT_FALSE(m->Claim(0));
        EXPECT_EQ(profile().gold(), gold);
    }
    EXPECT_TRUE(m->IsCompleted(1)) << "no targets";
    EXPECT_FALSE(m->Evaluate(1));
    EXPECT_FALSE(m->Progress(1).has_value());
    // Not completed, but without a counter to follow it has no progress and cannot be claimed.
    EXPECT_FALSE(m->IsCompleted(2)) << "an unknown type is in progress for ever";
    EXPECT_FALSE(m->Evaluate(2));
    EXPECT_FALSE(m->Progress(2).has_value());
    EXPECT_FALSE(m->AnyClaimable());
    EXPECT_EQ(m->Achievement(3), nullptr);
    EXPECT_TRUE(m->IsCompleted(3)) << "a number beyond the list";
}

TEST_F(Achievements, TheClaimFlagOutlivesTheCounterAndARestart) {
    AchievementManager::Create({Ladder(AchievementType::Silver, 50, 10, {1, 3})});
    profile().TotalsilverComplete(1);
    // This call is what stores the claim flag; without it nothing of the reached target would
    // survive the restart.
    ASSERT_TRUE(AchievementManager::inter()->Evaluate(0));
    Restart();  // two-star results are counted for one run only
    // Builds an identical ladder after the restart, so the tier and flag found under index 0 still
    // belong to the same achievement.
    AchievementManager* m = AchievementManager::Create({Ladder(AchievementType::Silver, 50, 10, {1, 3})});
    EXPECT_EQ(profile().TotalsilverComplete(), 0);
    // The counter is back at 0, so readiness and the full bar can come only from the stored flag.
    EXPECT_TRUE(m->Evaluate(0)) << "reached once is claimable until claimed";
    EXPECT_FLOAT_EQ(m->Progress(0).value_or(0), 1);
    EXPECT_TRUE(m->Claim(0));
    // The first claim cleared the flag and moved on to target 3, which a counter of 0 does not
    // reach.
    EXPECT_FALSE(m->Claim(0)) << "a second tap pays nothing";
}

// The reward is 100000 × 1000000 = 100 billion, already too large for an int before it is added to
// a balance of 2 billion. Both balances must stop at 2147483647 and not turn negative.
TEST_F(Achievements, RewardsNeverWrapTheBalance) {
    AchievementManager* m = Manager({Ladder(AchievementType::Hits, 100000, 100000, {1000000})});
    profile().gold(2'000'000'000);
    profile().exp(2'000'000'000);
    profile().TotalhitsComplete(1000000);
    ASSERT_TRUE(m->Evaluate(0));
    ASSERT_TRUE(m->Claim(0));
    EXPECT_EQ(profile().gold(), 2'147'483'647);
    EXPECT_EQ(profile().exp(), 2'147'483'647);
}

TEST(AchievementFile, TheShippedListLoads) {
    std::vector<AchievementData> list;
    const auto error =
        AchievementManager::Load(std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data" / AchievementManager::kFileName, list);
    // Load returns a message on failure and nothing on success, so the message is read only when
    // there is one.
    ASSERT_FALSE(error) << *error;
    ASSERT_FALSE(list.empty());
    bool seen[kAchievementTypeCount] = {};
    for (const AchievementData& a : list) {
        // Indexing by status relies on loading having refused values outside the known types, as
        // the next test checks.
        seen[static_cast<int>(a.status)] = true;
        // The name must contain a capital X, the place where the target number goes.
        EXPECT_NE(a.name.find('X'), std::string::npos) << a.name << ": the target shows where X is";
    }
    for (bool s : seen) EXPECT_TRUE(s) << "every counter has an achievement";
}

// Each damaged entry is put after a good one, so messages must name index 1. That proves the index
// is counted and not fixed at 0.
TEST(AchievementFile, DamagedEntriesAreRefusedNamingTheField) {
    const std::string good =
        R"({"icon": "UI/coin", "name": "Win X", "status": 1, "amount": 10, "XP": 1, "TargetCount": [1, 5]})";
    struct Case {
        const char* text;
        // Matched as a substring, so the rest of the wording may change. The last case misspells
        // XP in lower case and expects only the entry to be named.
        const char* expected;  // part of the message
    };
    const std::string base = R"({"version": 1, "achievements": [)";
    const Case cases[] = {
        {R"({"version": 1, "achievements": []})", "achievements: must list at least one achievement"},
        {R"({"icon": "UI/coin", "name": "Win X", "status": 1, "amount": 10, "XP": 1, "TargetCount": []})",
         "achievements[1].TargetCount: must list at least one target"},
        {R"({"icon": "UI/coin", "name": "Win X", "status": 1, "amount": 10, "XP": 1, "TargetCount": [0, 5]})",
         "achievements[1].TargetCount[0]"},
        {R"({"icon": "UI/coin", "name": "Win X", "status": 1, "amount": 10, "XP": 1, "TargetCount": [5, 5]})",
         "achievements[1].TargetCount[1]: must be greater than the target before it"},
        {R"({"icon": "UI/coin", "name": "Win X", "status": 6, "amount": 10, "XP": 1, "TargetCount": [1]})",
         "achievements[1].status"},
        {R"({"icon": "UI/coin", "name": "Win X", "status": -1, "amount": 10, "XP": 1, "TargetCount": [1]})",
         "achievements[1].status"},
        {R"({"icon": "UI/coin", "name": "Win X", "status": 1, "amount": -10, "XP": 1, "TargetCount": [1]})",
         "achievements[1].amount"},
        {R"({"icon": "UI/coin", "name": "", "status": 1, "amount": 10, "XP": 1, "TargetCount": [1]})",
         "achievements[1].name"},
        {R"({"icon": "UI/coin", "name": "Win X", "status": 1, "amount": 10, "xp": 1, "TargetCount": [1]})",
         "achievements[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A text that starts with the version key is parsed as a whole file; anything else is one
        // entry, wrapped as base, good entry, comma, entry and closing brackets.
        const std::string text = c.text[0] == '{' && std::string(c.text).starts_with(R"({"version")")
                                     ? std::string(c.text)
                                     : base + good + ", " + c.text + "]}";
        std::vector<AchievementData> list;
        const auto error = AchievementManager::Parse(text, "achievements.json", list);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find("achievements.json: "), std::string::npos) << *error;
        EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    }
    std::vector<AchievementData> list;
    // The good entry must load by itself; otherwise the refusals above could be due to it and
    // would prove nothing about the damaged ones.
    ASSERT_FALSE(AchievementManager::Parse(base + good + "]}", "achievements.json", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].TargetCount, (std::vector<int>{1, 5}));
    EXPECT_EQ(list[0].status, AchievementType::Battle);
}

}  // namespace
}  // namespace vantor
