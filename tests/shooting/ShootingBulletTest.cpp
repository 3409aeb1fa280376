// The bullet's flight: how long each leg takes, the order and place in which the targets it
// reaches register, and how the finished shot is booked with the game controller (seen here
// through the online battle's shot record and moves, which a real controller publishes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShootingTestSupport.h"
#include "match/MatchTestSupport.h"
#include "platform/core/Physics.h"
#include "support/NearVector.h"

namespace vantor::test {
namespace {

// Where a hole sits relative to its hit point (just in front of the face).
constexpr Vector3 kHoleOffset{0, 0, -0.002f};

class BulletFlight : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        AddShippedResources(engine());
    }

    // A real controller in an online battle on this device's turn.
    GameController* StartOnline() {
        room = GameObject::Create("Room")->AddComponent<FakeRoom>();
        GameObject::Create("BattleHud")->AddComponent<MarksRecorder>();
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        return StartMatch(MakeLevel(ShootingGameMode::OnlineBattle));
    }

    // What the rifle does: a copy of the bullet item at the fire position, flying `data`.
    ShootingBullet* Launch(const FireData& data, Prefab trail = {}) {
        GameObject* asset = engine().assets().Add(BulletItem(std::move(trail)));
        GameObject* copy = engine().assets().Instantiate(asset);
        copy->transform()->position(data.firePosition);
        auto* bullet = copy->GetComponent<ShootingBullet>();
        bullet->Fire(data);
        return bullet;
    }

    // One "+Move" per shot booked.
    std::vector<std::string> ShotMoves() const {
        std::vector<std::string> out;
        for (const auto& [move, finished] : room->moves)
            if (move.rfind("+Move", 0) == 0) out.push_back(move);
        return out;
    }

    FakeRoom* room = nullptr;
};

TEST_F(BulletFlight, EachLegTakesItsLengthOverSeventyUnitsPerSecondOfTheTweensClock) {
    const struct Case {
        float length;
        float timeScale;
        int frames;  // of 1/32 s real time
    } cases[] = {
        {35, 1, 16},
        {140, 1, 64},
        {35, 0.5f, 32},  // slow motion stretches a leg on the game clock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " units at time scale " << c.timeScale);
        Restart();
        engine().time().timeScale(c.timeScale);
        FireData miss;
        miss.firePosition = {0, 1, 0};
        miss.targetPositions = {{0, 1, c.length}};
        ShootingBullet* bullet = Launch(miss, TrailEffect());
        Handle<GameObject> copy = bullet->gameObject();
        EXPECT_NE(copy->transform()->Find("Trail"), nullptr) << "the trail flies with the bullet";

        Frame(c.frames / 2);
        EXPECT_TRUE(Near(copy->transform()->position(), {0, 1, c.length / 2}, 1e-3f)) << "half way at half time";
        Frame(c.frames / 2 - 1);
        EXPECT_FALSE(bullet->isHit()) << "one frame before the end";
        EXPECT_TRUE(copy->activeSelf());
        Frame();
        EXPECT_TRUE(bullet->isHit());
        EXPECT_FALSE(copy->activeSelf()) << "hidden as soon as it arrives";
    }
}

TEST_F(BulletFlight, APiercingShotMakesEachTargetRegisterAtItsOwnPointInFlightOrderAndIsBookedOnce) {
    StartOnline();
    GameObject* bottle = PlaceTarget("Bottle_Green", {0, 1, 10});
    GameObject* board = PlaceTarget("RingTarget_Classic", {0, 1.25f, 20});
    ASSERT_TRUE(bottle && board);

    // The solution as the shooter would find it: one ray through the bottle into the board.
    const Vector3 from{0, 1.25f, 0};
    FireData shot;
    shot.firePosition = from;
    for (const RaycastHit& hit : Physics::RaycastAll(engine().world(), from, {0, 0, 1})) {
        auto* target = hit.collider->GetComponent<ShootingTarget>();
        ASSERT_NE(target, nullptr);
        shot.targets.emplace_back(target);
        shot.targetPositions.push_back(hit.point);
        shot.ring += target->GetRing(hit.point);
    }
    ASSERT_EQ(shot.targets.size(), 2u);
    ASSERT_EQ(shot.ring, 15) << "a bottle's 5 and the bull's 10";

    struct Arrival {
        std::string target;
        float at;
        bool bulletHit;
        std::size_t shotsBooked;
    };
    std::vector<Arrival> arrivals;
    ShootingBullet* bullet = nullptr;
    for (GameObject* go : {bottle, board})
        go->GetComponent<ShootingTarget>()->m_onHit.Subscribe([&, go] {
            arrivals.push_back({go->name(), engine().time().time(), bullet->isHit(), ShotMoves().size()});
        });

    const float launchedAt = engine().time().time();
    bullet = Launch(shot);
    const float firstLeg = glm::distance(from, shot.targetPositions[0]) / ShootingBullet::kSpeed;
    const float secondLeg = glm::distance(shot.targetPositions[0], shot.targetPositions[1]) / ShootingBullet::kSpeed;
    const int frames = static_cast<int>(std::ceil((firstLeg + secondLeg) * 32)) + 2;
    for (int i = 0; i < frames && !bullet->isHit(); ++i) Frame();
    ASSERT_TRUE(bullet->isHit());

    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].target, "Bottle_Green");
    EXPECT_EQ(arrivals[1].target, "RingTarget_Classic");
    // Each leg ends in the first frame at or past its length over the speed.
    EXPECT_GE(arrivals[0].at - launchedAt, firstLeg);
    EXPECT_LT(arrivals[0].at - launchedAt, firstLeg + 1.0f / 32);
    EXPECT_GE(arrivals[1].at - arrivals[0].at, secondLeg);
    EXPECT_LT(arrivals[1].at - arrivals[0].at, secondLeg + 1.0f / 32);
    // The bottle registers when the second leg starts: the shot is still in the air.
    EXPECT_FALSE(arrivals[0].bulletHit);
    EXPECT_EQ(arrivals[0].shotsBooked, 0u);
    EXPECT_FALSE(arrivals[1].bulletHit) << "the last target registers before the shot ends";

    // Each hole where the ray met that target.
    for (std::size_t i = 0; i < 2; ++i) {
        Transform* hole = shot.targets[i]->transform()->Find("BulletHole");
        ASSERT_NE(hole, nullptr) << i;
        EXPECT_TRUE(Near(hole->position(), shot.targetPositions[i] + kHoleOffset)) << i;
    }
    EXPECT_FALSE(bottle->activeSelf()) << "the bottle broke";

    // Booked once, with the broken bottle in the shot's record and the whole score.
    EXPECT_EQ(ShotMoves(), std::vector<std::string>{"+Move Bottle_Green"});
    EXPECT_EQ(GameController::mPlayer->rounds[0].score, 15);
    Frame(8);
    EXPECT_EQ(ShotMoves().size(), 1u) << "nothing more once it has arrived";
}

TEST_F(BulletFlight, AMissIsInTheShotRecordBeforeTheShotIsBooked) {
    const struct Case {
        const char* what;
        bool onTheBoard;
        const char* move;
    } cases[] = {
        {"into the ground", false, "+Move -1"},
        {"on a board", true, "+Move 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        AddShippedResources(engine());
        StartOnline();
        FireData shot;
        shot.firePosition = {0, 1.25f, 0};
        if (c.onTheBoard) {
            GameObject* board = PlaceTarget("RingTarget_Classic", {0, 1.25f, 7});
            shot.targets.emplace_back(board->GetComponent<ShootingTarget>());
            shot.targetPositions.push_back({0, 1.25f, 7});
            shot.ring = 10;
        } else {
            shot.targetPositions.push_back({0, 0, 7});
        }
        ShootingBullet* bullet = Launch(shot);
        Frame(8);
        ASSERT_TRUE(bullet->isHit());
        EXPECT_EQ(ShotMoves(), std::vector<std::string>{c.move});
        EXPECT_EQ(room->properties["Round"].rfind(c.onTheBoard ? "0," : "-1,", 0), 0u) << room->properties["Round"];
        EXPECT_EQ(GameController::mPlayer->rounds[0].score, shot.ring);
    }
}

TEST_F(BulletFlight, TheSpentBulletIsRemovedOneSecondAfterItArrives) {
    FireData miss;
    miss.targetPositions = {{0, 0, 7}};
    Handle<GameObject> copy = Launch(miss)->gameObject();
    Frame(4);  // 0.125 s: arrived on the last of these
    ASSERT_FALSE(copy->activeSelf());
    Frame(31);
    EXPECT_TRUE(copy) << "still there just under a second later";
    Frame(2);
    EXPECT_FALSE(copy) << "gone just over a second later";
}

TEST_F(BulletFlight, ASolutionWithoutPointsIsBookedAsAMissAtOnce) {
    const struct Case {
        const char* what;
        int ring;
        bool withTarget;
    } cases[] = {
        {"nothing at all", 0, false},
        {"a target but no point on it", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        AddShippedResources(engine());
        StartOnline();
        GameObject* board = PlaceTarget("RingTarget_Classic", {0, 1.25f, 7});
        int boardHits = 0;
        board->GetComponent<ShootingTarget>()->m_onHit.Subscribe([&] { ++boardHits; });
        FireData empty;
        empty.ring = c.ring;
        if (c.withTarget) empty.targets.emplace_back(board->GetComponent<ShootingTarget>());

        ShootingBullet* bullet = Launch(empty);
        EXPECT_TRUE(bullet->isHit()) << "without waiting for a frame";
        EXPECT_FALSE(bullet->gameObject()->activeSelf());
        EXPECT_EQ(ShotMoves(), std::vector<std::string>{"+Move -1"});
        EXPECT_EQ(GameController::mPlayer->rounds[0].score, 0);
        EXPECT_EQ(boardHits, 0);
        Frame(4);
        EXPECT_EQ(ShotMoves().size(), 1u);
    }
}

TEST_F(BulletFlight, ALegOfNoLengthEndsAtOnce) {
    StartOnline();
    GameObject* first = PlaceTarget("Bottle_Brown", {0, 1, 5});
    GameObject* second = PlaceTarget("Bottle_Clear", {0, 1, 5});
    std::vector<std::pair<std::string, std::int64_t>> arrivals;
    for (GameObject* go : {first, second})
        go->GetComponent<ShootingTarget>()->m_onHit.Subscribe(
            [&, go] { arrivals.emplace_back(go->name(), engine().time().frameCount()); });

    const struct Case {
        const char* what;
        std::vector<Vector3> points;
        std::size_t targets;
        std::size_t arrivals;
        bool overInFire;
    } cases[] = {
        // Fired from the very point it flies to: the whole flight is over inside Fire.
        {"the only leg", {{0, 1.2f, 5}}, 0, 0, true},
        // Two bottles touching at one point: the second registers in the frame of the first.
        {"the leg between two targets", {{0, 1.2f, 5}, {0, 1.2f, 5}}, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arrivals.clear();
        FireData shot;
        shot.firePosition = c.targets ? Vector3{0, 1.2f, 0} : c.points.front();
        shot.targetPositions = c.points;
        for (std::size_t i = 0; i < c.targets; ++i)
            shot.targets.emplace_back((i == 0 ? first : second)->GetComponent<ShootingTarget>());
        shot.ring = static_cast<int>(c.targets) * 5;
        const std::size_t booked = ShotMoves().size();

        ShootingBullet* bullet = Launch(shot);
        EXPECT_EQ(bullet->isHit(), c.overInFire);
        for (int i = 0; i < 8 && !bullet->isHit(); ++i) Frame();
        ASSERT_TRUE(bullet->isHit());
        const Vector3 at = bullet->transform()->position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_TRUE(Near(at, c.points.back()));
        EXPECT_EQ(ShotMoves().size(), booked + 1);
        ASSERT_EQ(arrivals.size(), c.arrivals);
        if (c.arrivals == 2) {
            EXPECT_EQ(arrivals[0].first, "Bottle_Brown");
            EXPECT_EQ(arrivals[1].first, "Bottle_Clear");
            EXPECT_EQ(arrivals[0].second, arrivals[1].second);
        }
        Frame(40);  // the spent copy goes before the next case
    }
}

}  // namespace
}  // namespace vantor::test
