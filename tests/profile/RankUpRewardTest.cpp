// The rank-up reward: every rank-up leaves one reward of the panel's coins to claim, a claim
// pays what is waiting once, and an unclaimed reward survives a restart.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "support/SavedProfileTest.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

struct RankUpReward : test::SavedProfileTest {
};

TEST_F(RankUpReward, ARankUpLeavesOneRewardThatPaysOnce) {
    EXPECT_EQ(profile().rankUpRewards(), 0);
    EXPECT_EQ(profile().ClaimRankUpRewards(1000), 0) << "nothing waiting";
    profile().exp(150);
    profile().ResetXp();
    EXPECT_EQ(profile().Rank(), 1);
    EXPECT_EQ(profile().exp(), 50);
    EXPECT_EQ(profile().rankUpRewards(), 1);
    const int gold = profile().gold();
    EXPECT_EQ(profile().ClaimRankUpRewards(1000), 1000);
    EXPECT_EQ(profile().gold(), gold + 1000);
    EXPECT_EQ(profile().ClaimRankUpRewards(1000), 0);
    EXPECT_EQ(profile().gold(), gold + 1000);
    Restart();
    EXPECT_EQ(profile().rankUpRewards(), 0) << "the claim was saved";
    EXPECT_EQ(profile().gold(), gold + 1000);
}

TEST_F(RankUpReward, UnclaimedRewardsAddUpAndSurviveARestart) {
    profile().exp(100);
    profile().ResetXp();
    profile().exp(200);
    profile().ResetXp();  // a second rank-up before the first was claimed
    Restart();
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(profile().rankUpRewards(), 2);
    const int gold = profile().gold();
    EXPECT_EQ(profile().ClaimRankUpRewards(1000), 2000);
    Restart();
    EXPECT_EQ(profile().gold(), gold + 2000);
    EXPECT_EQ(profile().rankUpRewards(), 0);
}

TEST_F(RankUpReward, AClaimNeverWrapsTheBalance) {
    profile().gold(2'147'483'000);
    profile().exp(100);
    profile().ResetXp();
    EXPECT_EQ(profile().ClaimRankUpRewards(1000), 647);
    EXPECT_EQ(profile().gold(), 2'147'483'647);
    EXPECT_EQ(profile().rankUpRewards(), 0);
}

}  // namespace
}  // namespace vantor
