// Fire solutions against real targets and colliders: what a shot strikes, what it scores,
// where it ends, and how wind and boosters bend or double it.
#include <gtest/gtest.h>

#include <cmath>

#include "ShooterTestSupport.h"
#include "platform/core/Collider.h"
#include "profile/PlayerDataManager.h"

namespace vantor::test {
namespace {

class FireSolution : public ShooterTest {
protected:
    ShootingPlayerController* Start(float windResistance = 0, ShootingGameMode mode = ShootingGameMode::Bullet) {
        ShootingPlayerController* s = StartShooter(MakeLevel(mode), windResistance);
        origin = s->mainCamera()->transform()->position();
        return s;
    }
    // A copy of template `name` centred on the line of sight `distance` ahead.
    ShootingTarget* Place(const char* name, float distance, Vector3 offset = {0, 0, 0}) {
        GameObject* go = PlaceTarget(name, origin + Vector3(0, 0, distance) + offset);
        return go ? go->GetComponent<ShootingTarget>() : nullptr;
    }
    Vector3 origin{0, 0, 0};
};

TEST_F(FireSolution, ABottleThatLetsBulletsThroughAndARingThatStopsThemBothCount) {
    ShootingPlayerController* shooter = Start();
    // Made far to near, so only the hits' own order can put the near bottle first.
    ShootingTarget* behind = Place("RingTarget_Bullseye", 30);
    ShootingTarget* ring = Place("RingTarget_Classic", 20);
    ShootingTarget* bottle = Place("Bottle_Green", 8, {0, -0.25f, 0});  // its middle on the line of sight
    const FireData data = shooter->GetFireData();
    ASSERT_EQ(data.targets.size(), 2u) << "the ring stops the bullet before the target behind it";
    EXPECT_EQ(data.targets[0].get(), bottle);
    EXPECT_EQ(data.targets[1].get(), ring);
    EXPECT_EQ(data.targetPositions.size(), 2u);
    EXPECT_EQ(data.ring, 5 + 10);
    EXPECT_NE(data.targets[1].get(), behind);
    EXPECT_EQ(data.firePosition, origin);
}

TEST_F(FireSolution, TheScoreBoosterDoublesOnlyTheFirstTargetAndAMissKeepsIt) {
    ShootingPlayerController* shooter = Start();
    shooter->useScoreBouns(true);
    FireData miss = shooter->GetFireData();
    EXPECT_EQ(miss.ring, 0);
    EXPECT_TRUE(shooter->useScoreBouns()) << "a miss keeps the booster for the next shot";

    ShootingTarget* first = Place("RingTarget_Classic", 15);
    first->isPuncture = true;
    ShootingTarget* second = Place("RingTarget_Classic", 25, {0.25f, 0, 0});  // its 8 ring on the line
    ASSERT_EQ(second->GetRing(origin + Vector3(0, 0, 25)), 8);
    const FireData data = shooter->GetFireData();
    EXPECT_EQ(data.ring, 2 * 10 + 8);
    EXPECT_FALSE(shooter->useScoreBouns());
}

TEST_F(FireSolution, AMissEndsAtTheFirstSceneryWithinFiftyUnitsOrOnTheAimVector) {
    ShootingPlayerController* shooter = Start();
    const Vector3 forward = shooter->mainCamera()->transform()->forward();
    FireData open = shooter->GetFireData();
    ASSERT_EQ(open.targetPositions.size(), 1u);
    EXPECT_NEAR(glm::distance(open.targetPositions[0], 70.0f * forward), 0, 1e-4) << "the aim vector itself";

    struct Case {
        float wallDistance;
        float endDistance;
    };
    for (const Case c : {Case{30, 30}, Case{120, 50}}) {
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->position(origin + Vector3(0, 0, c.wallDistance));
        wall->AddComponent<BoxCollider>()->size = {40, 40, 0.2f};
        const FireData data = shooter->GetFireData();
        ASSERT_EQ(data.targetPositions.size(), 1u);
        EXPECT_EQ(data.ring, 0);
        EXPECT_NEAR(glm::distance(data.targetPositions[0], origin), c.endDistance, 0.15f) << c.wallDistance;
        wall->SetActive(false);
    }
}

// Wind bends the 70-unit aim vector by direction x intensity x (1 - resistance / 100).
TEST_F(FireSolution, WindBendsThePlayersAimByTheBulletsResistanceUnlessClearWindIsOn) {
    struct Case {
        float resistance;
        bool clearWind;
        float sideways;
    };
    for (const Case c : {Case{0, false, 2}, Case{25, false, 1.5f}, Case{100, false, 0}, Case{25, true, 0}}) {
        SCOPED_TRACE(c.resistance);
        Restart();
        ShootingPlayerController* shooter = Start(c.resistance);
        controller->gameWind(ShootingWind{{1, 0, 0}, 2});
        shooter->useClearWind(c.clearWind);
        const FireData data = shooter->GetFireData();
        ASSERT_EQ(data.targetPositions.size(), 1u);
        EXPECT_NEAR(data.targetPositions[0].x, c.sideways, 1e-4);
    }
}

// The computer's chosen bottle: struck where it stands; a marked miss moves the aim by the
// wind (the clear-wind booster does not help it), or sideways and never up without wind.
TEST_F(FireSolution, TheComputerAimsAtItsBottleAndAMarkedMissGoesAside) {
    ShootingPlayerController* shooter = Start(0, ShootingGameMode::Battle);
    ShootingTarget* bottle = Place("Bottle_Brown", 20, {0.5f, -0.2f, 0});
    shooter->FindBottle();
    ASSERT_EQ(shooter->temp.get(), bottle->gameObject());
    shooter->missshot = false;
    FireData hit = shooter->GetFireData2();
    ASSERT_EQ(hit.targets.size(), 1u);
    EXPECT_EQ(hit.ring, 5);
    EXPECT_EQ(hit.firePosition, shooter->gunController()->firePosition->position());

    shooter->missshot = true;
    controller->gameWind(ShootingWind{{1, 0, 0}, 2});
    shooter->useClearWind(true);
    FireData windy = shooter->GetFireData2();
    EXPECT_TRUE(windy.targets.empty());
    ASSERT_EQ(windy.targetPositions.size(), 1u);
    const Vector3 aim = bottle->transform()->position() - origin;
    EXPECT_NEAR(glm::distance(windy.targetPositions[0], aim + Vector3(2, 0, 0)), 0, 1e-4);

    controller->gameWind(std::nullopt);
    for (int i = 0; i < 50; ++i) {
        const FireData still = shooter->GetFireData2();
        ASSERT_EQ(still.targetPositions.size(), 1u);
        const Vector3 off = still.targetPositions[0] - aim;
        EXPECT_LE(off.y, 1e-5) << "never upwards";
        EXPECT_NEAR(off.z, 0, 1e-5);
        EXPECT_GE(glm::length(off), 0.3f - 1e-4);
        EXPECT_LE(glm::length(off), 0.8f + 1e-4);
    }

    // Broken since it was chosen: the computer chooses again, or misses when none is left.
    bottle->gameObject()->SetActive(false);
    shooter->missshot = false;
    const FireData none = shooter->GetFireData2();
    EXPECT_TRUE(none.targets.empty());
    ASSERT_EQ(none.targetPositions.size(), 1u);
}

// The computer's miss chance by the player's rank, c / 1.1, in battles only.
TEST_F(FireSolution, TheComputerMissesLessOftenAgainstAHigherRank) {
    struct Case {
        int rank;
        ShootingGameMode mode;
        double rate;
    };
    const Case cases[] = {{0, ShootingGameMode::Battle, 0.6 / 1.1},   {5, ShootingGameMode::Battle, 0.5 / 1.1},
                          {8, ShootingGameMode::Battle, 0.4 / 1.1},   {12, ShootingGameMode::Battle, 0.3 / 1.1},
                          {20, ShootingGameMode::Battle, 0.2 / 1.1},  {0, ShootingGameMode::Bullet, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        Restart();
        ShootingPlayerController* shooter = Start(0, c.mode);
        Place("Bottle_Green", 20);
        profile().Rank(c.rank);
        constexpr int kDraws = 4000;
        int misses = 0;
        for (int i = 0; i < kDraws; ++i) {
            shooter->missshot = false;
            shooter->FindBottle();
            misses += shooter->missshot ? 1 : 0;
        }
        // Four standard deviations of a binomial draw at the worst rate.
        EXPECT_NEAR(static_cast<double>(misses) / kDraws, c.rate, 0.032);
    }
}

TEST_F(FireSolution, WithNoBottleLeftTheRoundIsToldSo) {
    ShootingPlayerController* shooter = Start(0, ShootingGameMode::Battle);
    shooter->FindBottle();
    EXPECT_EQ(controller->gamingData()->setFireCount, GameController::kNoBottleLeft);
}

}  // namespace
}  // namespace vantor::test
