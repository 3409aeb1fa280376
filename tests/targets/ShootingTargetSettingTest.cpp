/*
 * Runs target arrangements frame by frame on a seeded engine and reads their public state between
 * ticks. One kind moves child targets on tween runtimes, which freeze on the shooter's fire event
 * and go on after its reset event. The other drops targets at random places and intervals, then
 * pools or destroys them once they land. A fake shooter registers itself as the current one, and
 * an arrangement subscribes to its events on its first frame. The builders put an arrangement
 * together while it is inactive and activate it last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/AnimationCurve.h"
#include "framework/Zarn_PositionTween.h"
#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/Core.h"
#include "shooting/MatchShooter.h"
#include "support/NearVector.h"
#include "targets/ShootingTargetSetting.h"

using namespace vantor;

namespace {

// Binary-exact frame steps keep the timeline arithmetic free of rounding noise.
constexpr double kStep = 0.25;
// Absorbs float rounding but not a wrong frame count: one tick moves the tweened target by 0.25.
constexpr float kEps = 1e-3f;
using Kind = ShootingTargetSetting::TargetSettingType;

// The shooter as the arrangement sees it: two events and a registration.
class FakeShooter final : public Component, public MatchShooter {
public:
    void Awake() override { MatchShooter::Register(this, this); }
    // Leaving the registry on destruction is what makes MatchShooter::current() null in the test
    // that runs without a shooter.
    void OnDestroy() override { MatchShooter::Unregister(this); }
    PlayerStatus status() const override { return PlayerStatus::Wait; }
    bool useClearWind() const override { return false; }
    void ResetPlayer() override { onResetPlayer.Raise(); }
    void AIAim() override {}
    void SetOnlineStatus(std::string_view) override {}
    void ClearFired() override {}
};

// A fixed seed makes the random drop places and intervals repeat from run to run, which the checks
// on their spread depend on.
Engine::Options Seeded(std::uint32_t seed) {
    Engine::Options options;
    options.seed = seed;
    return options;
}

struct ShootingTargetSettingTest : ::testing::Test {
    Engine engine{Seeded(20240611)};
    // Declared after the engine on purpose: members are initialised in order, and creating an
    // object needs a running engine. The pointer dangles once a test destroys the shooter, so such
    // a test replaces it or leaves it alone.
    FakeShooter* shooter = GameObject::Create("shooter")->AddComponent<FakeShooter>();

    // Ticks until the given time is covered, rounding up to whole frames: Run(1) is four ticks.
    // The small margin prevents an extra tick when the sum lands a hair under the target.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Tick(kStep);
    }
};

// A standard arrangement with one target that moves x 0 → 4 over 4 s on a designer tween.
struct MovingTarget {
    GameObject* root;
    ShootingTargetSetting* setting;
    Transform* target;
    Zarn_TweenRuntime* runtime;
};

MovingTarget BuildMovingTarget(Zarn_TweenRuntime::PlayType playType) {
    MovingTarget m{};
    m.root = GameObject::Create("arrangement");
    // Kept inactive until every field is set, so that no component starts with a half-built tween.
    m.root->SetActive(false);
    m.setting = m.root->AddComponent<ShootingTargetSetting>();
    GameObject* target = Engine::current().world().CreateGameObject("Target_01", m.root->transform());
    m.target = target->transform();
    m.runtime = target->AddComponent<Zarn_TweenRuntime>();
    m.runtime->playType = playType;
    // Four units in four seconds on a linear curve is one unit per second, so the target's x can
    // be read as the seconds it has been moving.
    m.runtime->animationTime = 4;
    Zarn_Tween track;
    track._tweenObject = m.target;
    track._curve = AnimationCurve::Linear(0, 0, 1, 1);
    track.SetValue(Vector3{0, 0, 0}, Vector3{4, 0, 0});
    m.runtime->tweens.push_back(track);
    m.root->SetActive(true);
    return m;
}

// A spawning arrangement whose world z is 15 (under a parent, so local and world differ).
struct Spawner {
    ShootingTargetSetting* setting;
    GameObject* root;
    std::shared_ptr<std::vector<Handle<GameObject>>> made;
};

Spawner BuildSpawner(float moveTime, bool isrepeatspan, bool withTemplate = true) {
    Spawner s{};
    // Shared between the returned struct and the template's lambda, so copies made long after this
    // function returns are still recorded. A pooled target that is used again adds no entry.
    s.made = std::make_shared<std::vector<Handle<GameObject>>>();
    GameObject* parent = GameObject::Create("range");
    // The parent's z of 10 and the local 5 add up to world z 15; code that mixed up the two spaces
    // would drop targets around 5.
    parent->transform()->position({0, 0, 10});
    s.root = Engine::current().world().CreateGameObject("spawner", parent->transform());
    s.root->transform()->localPosition({0, 0, 5});
    s.root->SetActive(false);
    s.setting = s.root->AddComponent<ShootingTargetSetting>();
    s.setting->type = Kind::SpawnTarget;
    s.setting->moveTime = moveTime;
    s.setting->isrepeatspan = isrepeatspan;
    if (withTemplate)
        s.setting->spawnTarget.push_back(Prefab{"Falling", [made = s.made](Transform* parent) {
                                                    GameObject* go =
                                                        Engine::current().world().CreateGameObject("Falling", parent);
                                                    // Stored as a handle, not a pointer, so that a test
                                                    // can see when the target has been destroyed.
                                                    made->emplace_back(go);
                                                    return go;
                                                }});
    s.root->SetActive(true);
    return s;
}

bool InPool(const ShootingTargetSetting& setting, const GameObject* go) {
    return std::any_of(setting.hideTarget.begin(), setting.hideTarget.end(),
                       [&](const Handle<GameObject>& h) { return h.identity() == go; });
}

}  // namespace

// The steps run in sequence on one arrangement, so each x builds on the one before: four frames
// reach 1.0, the frozen frames add nothing, one frame after the reset gives 1.25 and three more
// give 2.0.
TEST_F(ShootingTargetSettingTest, DesignerTweensFreezeOnFireAndResumeWhereTheyStopped) {
    MovingTarget m = BuildMovingTarget(Zarn_TweenRuntime::PlayType::Loop);
    enum class Act { None, Fire, Reset };
    struct Step {
        const char* what;
        Act act;
        // Ticks after the event. Zero for the first shot proves that the freeze happens inside the
        // event itself and not on the next frame.
        int frames;
        float x;       // the target's x after the frames
        bool running;  // the runtime is enabled
    };
    const std::vector<Step> steps = {
        {"moves before any shot", Act::None, 4, 1.0f, true},
        {"the shot freezes it at once", Act::Fire, 0, 1.0f, false},
        {"stays put while the shot flies", Act::None, 8, 1.0f, false},
        {"a second shot event changes nothing", Act::Fire, 4, 1.0f, false},
        {"the reset resumes from where it stood", Act::Reset, 1, 1.25f, true},
        {"and runs on at its own pace", Act::None, 3, 2.0f, true},
        {"a reset without a shot does not skip", Act::Reset, 1, 2.25f, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.act == Act::Fire) shooter->onFire.Raise(FireData{});
        if (s.act == Act::Reset) shooter->onResetPlayer.Raise();
        for (int i = 0; i < s.frames; ++i) engine.Tick(kStep);
        EXPECT_NEAR(m.target->localPosition().x, s.x, kEps);
        // Freezing goes through the enabled flag; the runtime still counts as playing, which is
        // why it can carry on from the same point.
        EXPECT_EQ(m.runtime->enabled(), s.running);
        EXPECT_TRUE(m.runtime->isPlaying()) << "frozen is not finished";
    }
    ASSERT_EQ(m.setting->tweenRuntings.size(), 1u);
    EXPECT_EQ(m.setting->moveTran(), m.target);
}

TEST_F(ShootingTargetSettingTest, TweenRuntimesAreCollectedOnTheFirstFrame) {
    MovingTarget m = BuildMovingTarget(Zarn_TweenRuntime::PlayType::One);
    EXPECT_TRUE(m.setting->tweenRuntings.empty()) << "nothing is collected before the first frame";
    EXPECT_EQ(m.setting->moveTran(), nullptr);
    EXPECT_FALSE(shooter->onFire.HasSubscribers());
    engine.Tick(kStep);
    EXPECT_EQ(m.setting->tweenRuntings.size(), 1u);
    EXPECT_EQ(m.setting->moveTran(), m.target);
    // Subscribing happens in the same first frame as collecting, so a shot raised before it would
    // not reach the arrangement.
    EXPECT_TRUE(shooter->onFire.HasSubscribers());
    EXPECT_TRUE(shooter->onResetPlayer.HasSubscribers());
}

TEST_F(ShootingTargetSettingTest, ADisabledArrangementStopsListeningToTheShooter) {
    MovingTarget m = BuildMovingTarget(Zarn_TweenRuntime::PlayType::Loop);
    engine.Tick(kStep);
    m.setting->enabled(false);
    // Checked without a tick in between: disabling has to unsubscribe at once.
    EXPECT_FALSE(shooter->onFire.HasSubscribers());
    EXPECT_FALSE(shooter->onResetPlayer.HasSubscribers());
    shooter->onFire.Raise(FireData{});
    engine.Tick(kStep);
    EXPECT_TRUE(m.runtime->enabled()) << "the shot no longer reaches it";
    // Two ticks of 0.25 in all, one before the disabling and one after the shot.
    EXPECT_NEAR(m.target->localPosition().x, 0.5f, kEps);
}

// The first half has no expectations of its own: it passes if unsubscribing from a shooter that is
// gone, and destroying the arrangement afterwards, run through without a crash.
TEST_F(ShootingTargetSettingTest, ShooterAndArrangementMayDieInEitherOrder) {
    {
        SCOPED_TRACE("the shooter goes first, then the arrangement is disabled");
        MovingTarget m = BuildMovingTarget(Zarn_TweenRuntime::PlayType::Loop);
        engine.Tick(kStep);
        engine.world().Destroy(shooter->gameObject());
        engine.Tick(kStep);
        m.setting->enabled(false);
        engine.world().Destroy(m.root);
        engine.Tick(kStep);
    }
    {
        SCOPED_TRACE("the arrangement goes first, then the shooter fires");
        // The fixture's shooter was destroyed above, so the pointer is replaced before anything is
        // raised on it.
        shooter = GameObject::Create("second shooter")->AddComponent<FakeShooter>();
        MovingTarget m = BuildMovingTarget(Zarn_TweenRuntime::PlayType::Loop);
        engine.Tick(kStep);
        // Destruction must drop the subscriptions too, or raising the events below would call into
        // a destroyed component.
        engine.world().Destroy(m.root);
        engine.Tick(kStep);
        shooter->onFire.Raise(FireData{});
        shooter->onResetPlayer.Raise();
        EXPECT_FALSE(shooter->onFire.HasSubscribers());
    }
}

TEST_F(ShootingTargetSettingTest, WithoutAShooterItStartsAndMovesAlone) {
    engine.world().Destroy(shooter->gameObject());
    engine.Tick(kStep);
    ASSERT_EQ(MatchShooter::current(), nullptr);
    MovingTarget m = BuildMovingTarget(Zarn_TweenRuntime::PlayType::Loop);
    Run(1);
    EXPECT_NEAR(m.target->localPosition().x, 1.0f, kEps);
    m.setting->enabled(false);  // nothing to unsubscribe from
}

// Start makes the first target at height 12 and the first Update the second at 20. The first then
// has 13 units to fall to -1 in 18 seconds.
TEST_F(ShootingTargetSettingTest, TheFirstTargetFallsFromTwelveAndTheSecondComesWithTheFirstUpdate) {
    Spawner s = BuildSpawner(18, true);
    engine.Tick(kStep);  // t = 0.25: Start, then the first Update
    ASSERT_EQ(s.made->size(), 2u);
    GameObject* first = (*s.made)[0].get();
    GameObject* second = (*s.made)[1].get();
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->transform()->position().y, 12, kEps);
    EXPECT_NEAR(second->transform()->position().y, 20, kEps);
    // Holds the time of the latest spawn made by Update; the next one is due once
    // spawnTimeInterval has passed since then.
    EXPECT_FLOAT_EQ(s.setting->spawnTimeNote, 0.25f);
    EXPECT_GE(s.setting->spawnTimeInterval, 5);
    EXPECT_LE(s.setting->spawnTimeInterval, 8);
    EXPECT_TRUE(s.setting->tweenRuntings.empty()) << "spawned targets have no parent";

    const Vector3 start = first->transform()->position();
    Run(4);
    shooter->onFire.Raise(FireData{});  // a shot in the air does not hold up falling targets
    Run(5);                             // halfway through its 18 s
    // Nine seconds are half of the 18, so 6.5 of the 13 units are gone: 12 - 6.5 = 5.5.
    EXPECT_NEAR(first->transform()->position().y, 5.5f, kEps);
    EXPECT_NEAR(first->transform()->position().x, start.x, kEps) << "it falls straight down";
    EXPECT_NEAR(first->transform()->position().z, start.z, kEps);

    // Stops one frame short of the landing, so the checks before and after the last tick pin the
    // landing to that frame.
    Run(9 - kStep);
    EXPECT_GT(first->transform()->position().y, -1 + kEps);
    EXPECT_TRUE(first->activeSelf());
    engine.Tick(kStep);  // 18 s after it started
    EXPECT_NEAR(first->transform()->position().y, -1, kEps);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(InPool(*s.setting, first));
}

// Calls SpawnTarget directly 60 times without a tick in between. Nothing lands meanwhile, so the
// pool stays empty and each call gives a new sample.
TEST_F(ShootingTargetSettingTest, SpawnsLandInsideTheDropZoneAroundTheArrangementsWorldZ) {
    Spawner s = BuildSpawner(18, true);
    engine.Tick(kStep);
    // Starting values lie outside the drop zone, on the wrong side, so the first sample replaces
    // all four.
    float minX = 99, maxX = -99, minZ = 99, maxZ = -99;
    for (int i = 0; i < 60; ++i) {
        GameObject* go = s.setting->SpawnTarget();
        ASSERT_NE(go, nullptr);
        const auto* fall = go->GetComponent<Zarn_PositionTween>();
        ASSERT_NE(fall, nullptr);
        const Vector3 from = fall->fromVector;
        // The target already stands at the tween's start when SpawnTarget returns, without waiting
        // for a frame.
        EXPECT_TRUE(Near(go->transform()->position(), from));
        EXPECT_FLOAT_EQ(from.y, 20);
        EXPECT_TRUE(Near(fall->toVector, {from.x, -1, from.z}));
        EXPECT_FALSE(fall->isLocal);
        EXPECT_FLOAT_EQ(fall->animationTime, 18);
        EXPECT_TRUE(fall->isPlaying());
        minX = std::min(minX, from.x), maxX = std::max(maxX, from.x);
        minZ = std::min(minZ, from.z), maxZ = std::max(maxZ, from.z);
    }
    EXPECT_GE(minX, -3);
    EXPECT_LE(maxX, 3);
    EXPECT_GE(minZ, 13) << "world z 15, not the local 5";
    EXPECT_LE(maxZ, 17);
    // The zone is 6 wide and 4 deep. These lower bounds catch draws that stay inside the limits
    // but bunch up in one spot.
    EXPECT_GT(maxX - minX, 4) << "spread over the width";
    EXPECT_GT(maxZ - minZ, 2.5f) << "spread over the depth";
}

TEST_F(ShootingTargetSettingTest, LaterSpawnsComeFiveToEightSecondsApart) {
    Spawner s = BuildSpawner(18, true);
    std::vector<float> spawnTimes;
    std::set<float> intervals;
    // No spawn time can be negative, so the first note counts as a change and is recorded.
    float lastNote = -1;
    for (int frame = 0; frame < 800; ++frame) {  // 200 s
        engine.Tick(kStep);
        if (s.setting->spawnTimeNote != lastNote) {
            lastNote = s.setting->spawnTimeNote;
            spawnTimes.push_back(lastNote);
            intervals.insert(s.setting->spawnTimeInterval);
            EXPECT_GE(s.setting->spawnTimeInterval, 5);
            EXPECT_LE(s.setting->spawnTimeInterval, 8);
        }
    }
    // Even with the longest gaps, 8 seconds plus one frame, 200 seconds hold at least 24 spawns.
    ASSERT_GT(spawnTimes.size(), 20u);
    EXPECT_FLOAT_EQ(spawnTimes.front(), 0.25f);
    for (std::size_t i = 1; i < spawnTimes.size(); ++i) {
        const float gap = spawnTimes[i] - spawnTimes[i - 1];
        // A spawn waits for the first frame past its interval, so the gap is longer than 5 and may
        // exceed 8 by up to one frame.
        EXPECT_GT(gap, 5) << "spawn " << i;
        EXPECT_LE(gap, 8 + kStep) << "spawn " << i;
    }
    // The set keeps distinct values only, so an interval drawn once and used again would leave a
    // single entry.
    EXPECT_GT(intervals.size(), 5u) << "each gap is drawn afresh";
}

TEST(ShootingTargetSettingSpawn, LandedTargetsAreReusedOrDestroyed) {
    struct Case {
        bool isrepeatspan;
        std::size_t madeAfterNextSpawn;
        bool landedStillExist;
    };
    for (const Case c : {Case{true, 2, true}, Case{false, 3, false}}) {
        SCOPED_TRACE(c.isrepeatspan ? "isrepeatspan: reuse" : "no reuse: destroy");
        // Each case has its own engine, so no pooled target or timer carries over. It has to come
        // before the shooter and the spawner.
        Engine local{Seeded(99)};
        GameObject::Create("shooter")->AddComponent<FakeShooter>();
        // A fall of 3 seconds is shorter than the smallest interval of 5, so both targets have
        // landed before the next spawn is due.
        Spawner s = BuildSpawner(3, c.isrepeatspan);
        local.Tick(kStep);  // two targets start falling together
        ASSERT_EQ(s.made->size(), 2u);
        const Handle<GameObject> a = (*s.made)[0], b = (*s.made)[1];
        const Vector3 landedAt = b->transform()->position();
        for (int i = 0; i < 12; ++i) local.Tick(kStep);  // 3 s: both land
        EXPECT_EQ(static_cast<bool>(a), c.landedStillExist);
        EXPECT_EQ(static_cast<bool>(b), c.landedStillExist);
        EXPECT_EQ(s.setting->hideTarget.size(), c.isrepeatspan ? 2u : 0u);

        // Worked out before ticking on, because the next spawn overwrites both fields. The loop
        // then ends on the first frame past this time, with just one more spawn made.
        const float nextSpawn = s.setting->spawnTimeNote + s.setting->spawnTimeInterval;
        while (local.time().time() <= nextSpawn) local.Tick(kStep);
        // Reuse leaves the count at two, since the template isn't called; without a pool a third
        // copy is made.
        EXPECT_EQ(s.made->size(), c.madeAfterNextSpawn);
        if (c.isrepeatspan) {
            // The last one pooled comes back, up at the top at a new place.
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->activeSelf());
            // Only one target leaves the pool per spawn; the other stays hidden in it.
            EXPECT_FALSE(a->activeSelf());
            EXPECT_EQ(s.setting->hideTarget.size(), 1u);
            EXPECT_GT(b->transform()->position().y, 19);
            EXPECT_NE(b->transform()->position().x, landedAt.x);
        } else {
            EXPECT_TRUE(s.made->back()->activeSelf());
        }
    }
}

TEST_F(ShootingTargetSettingTest, AnEmptySpawnListSpawnsNothing) {
    Spawner s = BuildSpawner(18, true, /*withTemplate=*/false);
    // Counted after the spawner is built, so any later increase comes from spawning. The 20
    // seconds that follow cover the first frame and at least two more intervals.
    const std::size_t objects = engine.world().objectCount();
    Run(20);
    EXPECT_EQ(engine.world().objectCount(), objects);
    // With no template to choose from, both calls return null, so a caller has to check the
    // result.
    EXPECT_EQ(s.setting->SpawnTarget(), nullptr);
    EXPECT_EQ(s.setting->GetNewSpawnTarget(), nullptr);
}

TEST_F(ShootingTargetSettingTest, TargetsDestroyedByOthersAreNeitherReusedNorLeftPointingAtTheDead) {
    {
        SCOPED_TRACE("pooled targets destroyed by others");
        Spawner s = BuildSpawner(3, true);
        engine.Tick(kStep);
        Run(3);
        ASSERT_EQ(s.setting->hideTarget.size(), 2u);
        // Destroys the targets behind the arrangement's back: its pool still lists them, and the
        // next spawn has to pass over those dead entries.
        for (const auto& h : *s.made) engine.world().Destroy(h.get());
        engine.Tick(kStep);
        GameObject* next = s.setting->SpawnTarget();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(s.made->size(), 3u) << "a fresh copy instead of a dead one";
        EXPECT_TRUE(next->activeSelf());
        // Removes the parent and the spawner below it, so the second half starts without this
        // arrangement.
        engine.world().Destroy(s.root->transform()->parent()->gameObject());
        engine.Tick(kStep);
    }
    {
        SCOPED_TRACE("the arrangement destroyed while its targets fall");
        Spawner s = BuildSpawner(3, true);
        engine.Tick(kStep);
        // The targets have no parent, so they outlive the spawner; the handles are copied to
        // follow them after it is gone.
        const std::vector<Handle<GameObject>> falling = *s.made;
        engine.world().Destroy(s.root->transform()->parent()->gameObject());
        Run(4);  // they land with nobody to take them back
        for (const auto& h : falling) {
            ASSERT_TRUE(h);
            EXPECT_NEAR(h->transform()->position().y, -1, kEps);
            // Hiding a landed target is the arrangement's job. Without it the tween still ends at
            // -1, but the target stays active.
            EXPECT_TRUE(h->activeSelf());
        }
    }
}
