// Scoring and hits of a single target: what a hit point is worth, and what a bullet's
// arrival leaves behind (hole, sound, effect, a broken bottle booked for the shot record).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/Zarn_AudioManager.h"
#include "match/MatchTestSupport.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "support/LogCapture.h"
#include "support/NearVector.h"
#include "targets/RoundTargetRenderer.h"
#include "targets/ShootingTarget.h"

namespace vantor::test {
namespace {

// Ring values from the centre outwards: 10 for the bull, 1 for the outermost ring.
std::vector<ShootingTarget::RingData> Rings(const std::vector<int>& values) {
    // Each entry is a fresh RingData with just its value set, so colours and the other fields keep
    // their defaults. Scoring needs no more than the value and its place in the list.
    std::vector<ShootingTarget::RingData> rings;
    for (int v : values) {
        ShootingTarget::RingData r;
        r.ring = v;
        rings.push_back(r);
    }
    return rings;
}

// Builds a ring target in the current world, so a test has to create its Engine before calling
// this. The world keeps the object and the returned pointer is only borrowed. Scoring measures
// from the transform's position, which is why the place is a parameter.
ShootingTarget* RingTarget(const char* name, Vector3 at, const std::vector<int>& values, float radius) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    auto* t = go->AddComponent<ShootingTarget>();
    t->targetType = ShootingTargetType::Ring;
    t->ringDatas = Rings(values);
    t->targetRadius = radius;
    return t;
}

// Over a radius of 1 these ten rings are 0.1 wide each, and the hit distance divided by that
// width, rounded down, is the index. A hit 0.55 out gives index 5, worth 5.
const std::vector<int> kTen = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// Covers both sides of the ring boundaries, the rim itself, and three axes, on targets that differ
// in radius, ring count and scale. A ring is radius / count wide, and a distance equal to the
// radius is already outside.
TEST(ShootingTargetScore, RingTargetsScoreTheRingTheHitDistanceFallsIn) {
    Engine engine;
    const Vector3 centre{3, 2, 10};
    ShootingTarget* ten = RingTarget("ten", centre, kTen, 1);
    // Here the width is 0.8 / 4 = 0.2, so 0.21 falls in index 1 for 15 and 0.79 in index 3 for 5.
    // A width fixed at 0.1, or taken from a radius of 1, would fail these cases.
    ShootingTarget* four = RingTarget("four", centre + Vector3{20, 0, 0}, {20, 15, 10, 5}, 0.8f);
    // Scaled up twice: scoring still measures world distance against the radius as set.
    ShootingTarget* big = RingTarget("big", centre + Vector3{-20, 0, 0}, kTen, 1);
    // In the target's own units the distances would be halved: 0.15 would become 0.075 and score
    // 10 instead of the expected 9, and 1.5 would become 0.75 and score 3 instead of nothing.
    big->transform()->localScale({2, 2, 2});
    // Normalised, so that 0.55 times it is really 0.55 long. Each component is then about 0.389,
    // and a score taken from one axis alone would give 7 rather than 5.
    const Vector3 diagonal = glm::normalize(Vector3{1, 1, 0});
    // Purely along z: 0.35 of it is index 3, worth 7, while a distance measured only in the x-y
    // plane would be zero and score the bull.
    const Vector3 behind{0, 0, 1};

    // Offsets near a boundary stay 0.001 or more away from it, because adding the centre and
    // taking it off again rounds in float. The case exactly on the rim can be exact, since 3 + 1
    // and 4 - 3 lose nothing.
    const struct Case {
        const char* what;
        ShootingTarget* target;
        Vector3 offset;
        int expected;
    } cases[] = {
        {"dead centre", ten, {0, 0, 0}, 10},
        {"0.05 out is the bull", ten, {0.05f, 0, 0}, 10},
        {"just inside the first boundary", ten, {0, 0.099f, 0}, 10},
        {"just past the first boundary", ten, {0, -0.101f, 0}, 9},
        {"mid-target on a diagonal", ten, 0.55f * diagonal, 5},
        {"0.95 out is the last ring", ten, {-0.95f, 0, 0}, 1},
        {"just inside the rim", ten, {0, 0.999f, 0}, 1},
        {"exactly on the rim scores nothing", ten, {1, 0, 0}, 0},
        {"beyond the rim", ten, {0, -1.5f, 0}, 0},
        {"distance counts in depth too", ten, 0.35f * behind, 7},
        {"far away", ten, {100, 100, 0}, 0},
        {"four rings of 0.2: bull", four, {0.19f, 0, 0}, 20},
        {"four rings of 0.2: second", four, {0, 0.21f, 0}, 15},
        {"four rings of 0.2: outer", four, {0, 0.79f, 0}, 5},
        {"four rings of 0.2: outside", four, {0.81f, 0, 0}, 0},
        {"scaled target: inner ring by world distance", big, {0.15f, 0, 0}, 9},
        {"scaled target: last ring by world distance", big, {0, 0.95f, 0}, 1},
        {"scaled target: drawn face beyond the radius scores nothing", big, {1.5f, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Offsets are relative to the target under test, so the same table serves targets standing
        // 20 units apart.
        const Vector3 at = c.target->transform()->position() + c.offset;
        EXPECT_EQ(c.target->GetRing(at), c.expected);
    }
}

// The target type decides which data counts: the fixed score for a mesh, the list for rings,
// neither for an unknown type. Each target here also carries or lacks the data that would expose a
// wrong choice.
TEST(ShootingTargetScore, MeshTargetsScoreTheirFixedScoreAnywhereAndOddTargetsNothing) {
    Engine engine;
    GameObject* go = GameObject::Create("bottle");
    go->transform()->position({1, 1, 30});
    auto* bottle = go->AddComponent<ShootingTarget>();
    bottle->score = 5;
    // A mesh target may carry rings from an earlier edit; its score is what counts.
    bottle->ringDatas = Rings({10});
    ASSERT_EQ(bottle->targetType, ShootingTargetType::Mesh) << "a new target is a mesh target";
    // The last point is about 59 units away and still scores 5, so a mesh target does not look at
    // distance. Whether a bullet really touched it has to be settled before GetRing is called.
    for (const Vector3 at : {Vector3{1, 1, 30}, Vector3{1.05f, 1.2f, 30}, Vector3{-50, 0, 0}})
        EXPECT_EQ(bottle->GetRing(at), 5);

    // The hit is at dead centre, where a target with rings would pay its best, so the zero can
    // only come from the empty list. The radius has no ring width to be divided into here.
    ShootingTarget* empty = RingTarget("no rings", {0, 0, 0}, {}, 1);
    EXPECT_EQ(empty->GetRing({0, 0, 0}), 0) << "a ring target without rings has nothing to score";

    ShootingTarget* odd = RingTarget("odd", {0, 0, 0}, kTen, 1);
    // Both kinds of data are filled in: falling through to the ring branch would answer 10 and to
    // the mesh branch 3, so 0 shows that neither was taken.
    odd->targetType = static_cast<ShootingTargetType>(7);
    odd->score = 3;
    EXPECT_EQ(odd->GetRing({0, 0, 0}), 0);
}

TEST(ShootingTargetScore, GetRingDataGivesRingsInsideTheListOnly) {
    Engine engine;
    ShootingTarget* t = RingTarget("t", {0, 0, 0}, {10, 8, 6}, 1);
    EXPECT_EQ(t->ringCount(), 3);
    // The indexes -1 and 3 lie just outside a list of three, one on each side. A null pointer is
    // the answer there, so callers must check before reading.
    const struct Case {
        int index;
        int ring;  // 0: nothing
    } cases[] = {{-1, 0}, {0, 10}, {1, 8}, {2, 6}, {3, 0}, {100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const ShootingTarget::RingData* r = t->GetRingData(c.index);
        if (c.ring == 0) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->ring, c.ring);
            // The address is compared, not the value. The pointer leads into ringDatas itself, so
            // edits through the list are seen, and resizing the list may leave an earlier pointer
            // dangling.
            EXPECT_EQ(r, &t->ringDatas[static_cast<std::size_t>(c.index)]) << "the ring itself, not a copy";
        }
    }
}

// A match scene whose audio is written down, so the hit and break sounds can be told apart.
class ShootingTargetHit : public MatchTest {
protected:
    // Replaces the base fixture's SetUp without calling it, so StartEngine has to prepare
    // everything a test relies on. Tests that loop over cases call StartEngine again for a clean
    // scene.
    void SetUp() override { StartEngine(); }

    void StartEngine() {
        ResetMatchFields();
        // The old engine goes before the new one is built. Plain assignment would construct the
        // new one first, and two engines would exist at once while Engine::current() answers for a
        // single one.
        engine_.reset();
        Engine::Options options;
        options.seed = 99;
        // The backend asks for the time through the fixture. While the new Engine is being
        // constructed engine_ is still null, so the clock answers 0 instead of reading through a
        // null pointer.
        auto backend =
            std::make_unique<RecordingAudioBackend>([this] { return engine_ ? engine_->time().unscaledTimeAsDouble() : 0.0; });
        // Taken before the move, after which backend is null. The engine's options carry the
        // ownership from here on, so this pointer is good only until the next StartEngine.
        audio = backend.get();
        options.audio = std::move(backend);
        engine_ = std::make_unique<Engine>(std::move(options));
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
        // New lists rather than cleared ones: templates made for an earlier engine hold their own
        // share of the old lists and cannot add to these.
        holes = std::make_shared<std::vector<Handle<GameObject>>>();
        effects = std::make_shared<std::vector<Handle<GameObject>>>();
    }

    // An online battle on this device's turn, with the room standing in for the service.
    GameController* StartOnline() {
        // The room and both players are in place before StartMatch runs. The player fields are
        // static and so outlive an engine, unlike the room, which belongs to the world.
        room = GameObject::Create("Room")->AddComponent<FakeRoom>();
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        return StartMatch(MakeLevel(ShootingGameMode::OnlineBattle));
    }

    // A target with a hole that turns and shrinks itself as a designer's decal might, and an
    // effect; both templates keep what they built.
    ShootingTarget* MakeTarget(const char* name, bool breakable) {
        // The target stays at the origin and keeps the default mesh type, so tests about rings
        // have to switch the type themselves. Only breakable varies, and it decides between the
        // two sounds.
        GameObject* go = GameObject::Create(name);
        auto* t = go->AddComponent<ShootingTarget>();
        t->score = 5;
        t->isHitDestroy = breakable;
        // The two clips differ by name, and playCount is asked by that name, which is how a test
        // tells a hit from a break.
        t->hitAudio.audioClip = std::make_shared<AudioClip>("hit", 0.5f);
        t->destroyAudio.audioClip = std::make_shared<AudioClip>("break", 0.5f);
        t->bulletHoles = Prefab{"Hole", [made = holes](Transform* parent) {
                                    GameObject* hole = Engine::current().world().CreateGameObject("Hole", parent);
                                    // Deliberately unlike the result the hole test expects,
                                    // rotation zero and scale 1, so a hit that kept the template's
                                    // own pose would be caught.
                                    hole->transform()->localEulerAngles({10, 45, 0});
                                    hole->transform()->localScale({0.5f, 0.5f, 0.5f});
                                    // A handle is stored, not a pointer, because it turns false
                                    // once the object is destroyed. Tests can therefore ask about
                                    // objects that may be gone.
                                    made->emplace_back(hole);
                                    return hole;
                                }};
        t->m_hitEffect = Prefab{"Effect", [made = effects](Transform* parent) {
                                    GameObject* effect = Engine::current().world().CreateGameObject("Effect", parent);
                                    made->emplace_back(effect);
                                    return effect;
                                }};
        return t;
    }

    RecordingAudioBackend* audio = nullptr;
    // Set by StartOnline and not cleared by StartEngine. A test that restarts the engine must null
    // it first, or it would point into the destroyed world.
    FakeRoom* room = nullptr;
    std::shared_ptr<std::vector<Handle<GameObject>>> holes, effects;
};

// The hole belongs to the target, yet its placing is given in world terms: the hit point moved
// 0.002 towards smaller z, with no world rotation. Only the scale is inherited.
TEST_F(ShootingTargetHit, TheHoleIsAChildAtTheHitPointFacingTheWorldAtTheTargetsScale) {
    ShootingTarget* t = MakeTarget("board", false);
    Transform* at = t->transform();
    at->position({1, 2, 30});
    // Turned and scaled so that local and world values differ. On an upright target of scale 1, a
    // hole placed in local terms could pass by accident.
    at->eulerAngles({0, 30, 5});
    at->localScale({2, 2, 2});
    const Vector3 hits[] = {{1.2f, 2.1f, 30}, {0.7f, 1.6f, 30.1f}};
    for (const Vector3 hit : hits) t->BulletHit(hit, true);

    ASSERT_EQ(holes->size(), 2u) << "one hole per hit";
    for (std::size_t i = 0; i < holes->size(); ++i) {
        SCOPED_TRACE(i);
        GameObject* hole = (*holes)[i].get();
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->transform()->parent(), at);
        EXPECT_TRUE(Near(hole->transform()->position(), hits[i] + Vector3{0, 0, -0.002f}, 1e-4f));
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1. The constant is the identity, written with w first.
        EXPECT_NEAR(std::abs(glm::dot(hole->transform()->rotation(), Quaternion{1, 0, 0, 0})), 1.0f, 1e-5f)
            << "world rotation zero";
        // A local scale of 1 under a parent scaled by 2 draws the hole at twice its size, so it
        // grows with its target.
        EXPECT_EQ(hole->transform()->localScale(), Vector3(1, 1, 1));
    }
    EXPECT_TRUE(t->gameObject()->activeSelf()) << "a board is not broken by a hit";
}

// Booking needs an online match, a breakable target and isupdate set. Announcing needs the first
// two but not isupdate, so a replayed break is announced without being booked again.
TEST_F(ShootingTargetHit, BreakingBooksLocalHitsOnlyAnnouncesEveryBreakAndPicksTheSound) {
    enum class Scene { Online, Device, Bare };  // an online battle with its room, a device battle, no match
    const struct Case {
        const char* what;
        Scene scene;
        bool breakable;
        bool isupdate;
        bool booked;
        bool announced;
        const char* sound;
    } cases[] = {
        {"a board hit by a local bullet", Scene::Online, false, true, false, false, "hit"},
        {"a board hit in a replay", Scene::Online, false, false, false, false, "hit"},
        {"a bottle broken by a local bullet", Scene::Online, true, true, true, true, "break"},
        {"a bottle broken in a replay", Scene::Online, true, false, false, true, "break"},
        {"a bottle broken in a device battle", Scene::Device, true, true, false, false, "break"},
        {"a bottle broken with no match around", Scene::Bare, true, true, false, false, "break"},
    };
    // Pins the number itself. The comparison further down uses the enum name and would still pass
    // if the code were renumbered.
    ASSERT_EQ(static_cast<int>(NetEventCode::BulletFire), 181);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Play counts, effects and match fields start afresh for each case, which lets the checks
        // below ask for exactly one sound and one effect.
        StartEngine();
        room = nullptr;
        GameController* gc = nullptr;
        if (c.scene == Scene::Online) gc = StartOnline();
        if (c.scene == Scene::Device) {
            // Players and the two-player flag are set before StartMatch, so that the match starts
            // up with them.
            GameController::mPlayer = std::make_shared<ShootingPlayer>();
            GameController::oPlayer = std::make_shared<ShootingPlayer>();
            GameController::Is2playerBattle = true;
            gc = StartMatch(MakeLevel(ShootingGameMode::Battle));
        }
        // Confirms the scene is the intended one: no controller may be left over from the previous
        // case when the bare scene runs.
        ASSERT_EQ(static_cast<bool>(GameController::instance()), gc != nullptr);
        ShootingTarget* t = MakeTarget("Bottle_7", c.breakable);
        // Starting a match may already have filled this slot or sent events, so the state just
        // before the hit is the baseline, not an assumed empty one.
        const std::string entryBefore = gc ? gc->_bulletdata[0] : std::string();
        const std::size_t eventsBefore = room ? room->events.size() : 0;
        int hits = 0;
        t->m_onHit.Subscribe([&] { ++hits; });

        t->BulletHit({0.1f, 0.1f, 0}, c.isupdate);

        // A broken target is switched off rather than destroyed, so it can still be read after the
        // hit.
        EXPECT_EQ(t->gameObject()->activeSelf(), !c.breakable);
        if (gc) EXPECT_EQ(gc->_bulletdata[0], c.booked ? std::string("Bottle_7") : entryBefore);
        if (room) {
            // Stops the case on a wrong count, because the next check reads the last event and
            // would be undefined on an empty list.
            ASSERT_EQ(room->events.size(), eventsBefore + (c.announced ? 1 : 0));
            if (c.announced)
                EXPECT_EQ(room->events.back(), std::make_pair(NetEventCode::BulletFire, std::string("Bottle_7")));
        }
        const std::string other = std::string(c.sound) == "hit" ? "break" : "hit";
        EXPECT_EQ(audio->playCount(c.sound), 1u);
        EXPECT_EQ(audio->playCount(other), 0u);
        EXPECT_EQ(hits, 1);
        ASSERT_EQ(effects->size(), 1u);
        EXPECT_TRUE((*effects)[0]) << "the effect outlives a broken target";
        // Being active in the hierarchy rules out an effect parented to the bottle, which would
        // have gone dark together with it.
        EXPECT_TRUE((*effects)[0]->activeInHierarchy());
    }
}

// Each step writes down what it can see of the earlier ones, so the order is read from the scene's
// state and not only from the sequence of calls.
TEST_F(ShootingTargetHit, TheStepsRunInOrderHoleBreakSoundEffectThenListeners) {
    StartOnline();
    ShootingTarget* t = MakeTarget("Bottle_1", true);
    std::vector<std::string> log;
    // Wrap the templates so each step notes what had happened before it.
    const Prefab hole = t->bulletHoles, effect = t->m_hitEffect;
    t->bulletHoles = Prefab{"Hole", [&, hole](Transform* parent) {
                                // Reads "up" only if the hole is made before the target is
                                // switched off.
                                log.push_back(std::string("hole, target ") + (t->gameObject()->activeSelf() ? "up" : "down"));
                                return hole.build(parent);
                            }};
    t->m_hitEffect = Prefab{"Effect", [&, effect](Transform* parent) {
                                log.push_back("effect after " + std::to_string(audio->playCount("break")) + " break sound, " +
                                              std::to_string(room->events.size()) + " event");
                                // Hands over to the original builder, so the effects list still
                                // fills and the listener below can count it.
                                return effect.build(parent);
                            }};
    t->m_onHit.Subscribe([&] { log.push_back("listeners, " + std::to_string(effects->size()) + " effect"); });
    // Drops whatever the start of the match sent, leaving the one event of this hit to be counted.
    room->events.clear();

    t->BulletHit({0, 0, 0}, true);
    EXPECT_EQ(log, (std::vector<std::string>{"hole, target up", "effect after 1 break sound, 1 event", "listeners, 1 effect"}));
}

TEST_F(ShootingTargetHit, TheEffectIsARootAtTheHitPointGone1Point3GameSecondsLater) {
    ShootingTarget* t = MakeTarget("board", false);
    GameObject* parent = GameObject::Create("range");
    parent->transform()->position({5, 0, 0});
    // With false the target keeps its local position and lands at x = 5 in the world. A hit point
    // mistaken for a local one would then put the effect 5 units off.
    t->transform()->SetParent(parent->transform(), false);
    Frame();
    // Slow motion: the effect's life is on the game clock, so it lasts twice as long in real time.
    engine().time().timeScale(0.5f);
    const Vector3 hit{5.1f, 0.2f, 0};
    t->BulletHit(hit, true);
    ASSERT_EQ(effects->size(), 1u);
    Handle<GameObject> effect = (*effects)[0];
    EXPECT_EQ(effect->transform()->parent(), nullptr);
    EXPECT_TRUE(Near(effect->transform()->position(), hit));

    // The two waits bracket the life of 1.3 s at 1.25 and 1.35, leaving room for the frame step.
    // On the real clock at half speed the effect would be gone after 0.65 game seconds, and the
    // first check would fail.
    const double start = engine().time().timeAsDouble();
    while (engine().time().timeAsDouble() - start < 1.25) Frame();
    EXPECT_TRUE(effect) << "still burning after " << engine().time().timeAsDouble() - start << " s";
    while (engine().time().timeAsDouble() - start < 1.35) Frame();
    EXPECT_FALSE(effect) << "still there after " << engine().time().timeAsDouble() - start << " s";
    EXPECT_TRUE((*holes)[0]) << "holes stay";
}

// Templates are optional: a missing one skips its own step and must not stop the later ones, down
// to the listeners.
TEST_F(ShootingTargetHit, WithoutHoleOrEffectTemplatesAHitStillBreaksSoundsAndNotifies) {
    for (const bool breakable : {false, true}) {
        SCOPED_TRACE(breakable ? "bottle" : "board");
        StartEngine();
        ShootingTarget* t = MakeTarget("plain", breakable);
        t->bulletHoles = Prefab{};
        t->m_hitEffect = Prefab{};
        int hits = 0;
        t->m_onHit.Subscribe([&] { ++hits; });
        LogCapture log;
        // Counted after the target is built, so the difference covers only what the hit itself
        // creates.
        const std::size_t objects = engine().world().objectCount();

        t->BulletHit({0, 0, 0}, true);
        Frame();
        EXPECT_EQ(t->transform()->childCount(), 0u);
        EXPECT_EQ(t->gameObject()->activeSelf(), !breakable);
        EXPECT_EQ(audio->playCount(breakable ? "break" : "hit"), 1u);
        EXPECT_EQ(hits, 1);
        EXPECT_FALSE(log.Contains(spdlog::level::err, "Instantiate")) << "no empty template was copied";
        // The audio manager and its voice are the only newcomers.
        EXPECT_LE(engine().world().objectCount(), objects + 2);
    }
}

TEST_F(ShootingTargetHit, TheRendererChildIsMadeOnceFoundWhenPresentAndRemovedAtOnce) {
    ShootingTarget* t = MakeTarget("board", false);
    // The type and rings are set before the renderer is added, because its mesh is built during
    // that call.
    t->targetType = ShootingTargetType::Ring;
    t->ringDatas = Rings({10, 5});
    // Away from the origin, so that a local position of zero means the renderer sits on its target
    // and not at the world's centre.
    t->transform()->position({0, 1, 20});
    t->AddRoundTargetRenderer();
    RoundTargetRenderer* renderer = t->roundTargetRenderer();
    ASSERT_NE(renderer, nullptr);
    Transform* child = renderer->transform();
    EXPECT_EQ(child->parent(), t->transform());
    EXPECT_EQ(renderer->gameObject()->name(), "RoundTargetRenderer");
    EXPECT_EQ(child->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(child->localScale(), Vector3(1, 1, 1));
    ASSERT_NE(renderer->meshFilter, nullptr);
    EXPECT_FALSE(renderer->meshFilter->mesh()->vertices.empty()) << "built at once";

    t->AddRoundTargetRenderer();
    EXPECT_EQ(t->transform()->childCount(), 1u) << "a second call adds nothing";

    // A target copied with its renderer already under it adopts that one.
    ShootingTarget* copy = MakeTarget("copy", false);
    GameObject* holder = engine().world().CreateGameObject("Holder", copy->transform());
    // Two levels down, so finding it takes a search through all descendants. The child count of 1
    // below is the holder alone, with no second renderer beside it.
    auto* existing = engine().world().CreateGameObject("Drawn", holder->transform())->AddComponent<RoundTargetRenderer>();
    copy->AddRoundTargetRenderer();
    EXPECT_EQ(copy->roundTargetRenderer(), existing);
    EXPECT_EQ(copy->transform()->childCount(), 1u);

    // Kept from before the removal, since the target forgets its renderer. The object leaves the
    // hierarchy during the call, but its end is checked only after a frame, as destruction may
    // wait for one.
    Handle<GameObject> drawn = renderer->gameObject();
    t->RemoveTargetRenderer();
    EXPECT_EQ(t->roundTargetRenderer(), nullptr);
    EXPECT_EQ(t->transform()->childCount(), 0u) << "out of the target at once";
    Frame();
    EXPECT_FALSE(drawn);
    t->RemoveTargetRenderer();  // nothing left to remove
}

}  // namespace
}  // namespace vantor::test
