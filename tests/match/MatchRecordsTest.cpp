/*
 * Checks the record objects of a match directly, with no engine, scene or controller running. One
 * group covers a contestant's three round records and the random name draw; the other covers the
 * time and rounds left, which follow from fields the tests write by hand. Each test builds its own
 * objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <set>

#include "match/GamingData.h"
#include "match/ShootingPlayer.h"
#include "platform/core/Random.h"
#include "targets/GameLevel.h"

using namespace vantor;

TEST(ShootingPlayer, RoundsOutsideTheThreeAreIgnored) {
    ShootingPlayer p;
    for (int r = 0; r < 3; ++r) {
        ASSERT_NE(p.GetRoundData(r), nullptr);
        EXPECT_EQ(p.GetRoundData(r)->score, 0);
        EXPECT_FALSE(p.GetRoundWin(r));
    }
    // Just below, just past and far past the valid indexes 0 to 2. Writes are dropped silently,
    // but GetRoundData returns null, so callers must check it.
    for (int bad : {-1, 3, 10}) {
        EXPECT_EQ(p.GetRoundData(bad), nullptr);
        p.SetRoundScore(bad, 5);
        p.SetTotalRoundScore(bad, 5);
        p.SetRoundWin(bad);
        EXPECT_FALSE(p.GetRoundWin(bad));
    }
    for (const auto& round : p.rounds) {
        EXPECT_EQ(round.score, 0);
        EXPECT_FALSE(round.isWin);
    }
}

TEST(ShootingPlayer, RoundScoresAccumulateAndCanBeReplaced) {
    ShootingPlayer p;
    // SetRoundScore adds to the score, 5 + 10 = 15, while SetTotalRoundScore overwrites it.
    p.SetRoundScore(0, 5);
    p.SetRoundScore(0, 10);
    EXPECT_EQ(p.rounds[0].score, 15);
    p.SetTotalRoundScore(0, 7);
    EXPECT_EQ(p.rounds[0].score, 7);
    p.SetRoundWin(2);
    EXPECT_TRUE(p.GetRoundWin(2));
    EXPECT_FALSE(p.GetRoundWin(1));
}

TEST(ShootingPlayer, RandomNamesComeFromTheWholeTable) {
    const std::vector<std::string> names{"Ana", "Bo", "Cy"};
    Random random(7);
    std::set<std::string> seen;
    ShootingPlayer p;
    for (int i = 0; i < 200; ++i) {
        p.SetRandomName(names, random);
        seen.insert(p.playerName);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Ana", "Bo", "Cy"}));
    // An empty table must not break the draw; the name is still one drawn before.
    p.SetRandomName({}, random);
    EXPECT_TRUE(seen.count(p.playerName));
}

TEST(GamingData, TimeLeftNeverGoesBelowZero) {
    struct Case {
        float played;
        int left;
        float floatLeft;
    };
    auto level = std::make_shared<GameLevel>();
    level->m_timeLimit = 60;
    // At 59.7 s played, 0.3 s remain but the whole-second value still reads 1, and gameTime is cut
    // to 59.
    for (const Case& c : {Case{0, 60, 60}, Case{59.7f, 1, 0.3f}, Case{60, 0, 0}, Case{61, 0, 0}}) {
        GamingData data(level);
        data.gameTimeFloat = c.played;
        EXPECT_EQ(data.gameTimeLeft(), c.left) << c.played;
        EXPECT_NEAR(data.gameTimeFloatLeft(), c.floatLeft, 1e-4) << c.played;
        EXPECT_EQ(data.gameTime(), static_cast<int>(c.played));
    }
}

TEST(GamingData, RoundsLeftCountDownToZero) {
    GamingData data(nullptr);
    const int expected[] = {3, 2, 1, 0, 0};
    for (int round = 0; round < 5; ++round) {
        data.roundCount = round;
        EXPECT_EQ(data.roundLeft(), expected[round]);
    }
    EXPECT_EQ(data.gameTimeLeft(), 0);  // no level: no time
}
