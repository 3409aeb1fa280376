/*
 * Checks the easing curve, the multi-track Zarn_TweenRuntime and the single-value tweens by
 * ticking an engine and comparing the targets frame by frame. Build configures a component while
 * its object is inactive and then activates it; Track and MoveX make runtime tracks whose straight
 * curve lets a value be read directly as a timeline position. The runtime drives its list of
 * Zarn_Tween tracks, each over its own slice of a shared 0 to 1 timeline, while a single tween
 * drives the object it sits on. Both have play types, a clock flag and finish callbacks, so
 * several tests come in matching pairs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/AnimationCurve.h"
#include "framework/Zarn_AlphaReceiver.h"
#include "framework/Zarn_AlphaTween.h"
#include "framework/Zarn_ColorTween.h"
#include "framework/Zarn_PositionTween.h"
#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Graphic.h"

using namespace vantor;

namespace {

// Binary-exact steps keep the timeline's end comparisons free of rounding noise.
constexpr double kStep = 0.25;
// Allows for float rounding only; the smallest value checked against it, 0.005, is still fifty
// times larger.
constexpr float kEps = 1e-4f;

// The way scene builders set tweens up: configure on an inactive object, then activate so
// Awake sees the finished configuration.
template <class T, class Configure>
T* Build(const std::string& name, Configure configure) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* component = go->AddComponent<T>();
    configure(*component);
    // Unless the configuration clears awakePlay, the component starts playing here, so tests that
    // start the play themselves clear it.
    go->SetActive(true);
    return component;
}

// The slice bounds are shares of the runtime's timeline, not seconds. Within its slice the track
// runs its curve from 0 to 1, so a slice from 0.5 to 1 is half done at position 0.75.
Zarn_Tween Track(Zarn_TweenType type, Transform* target, float sliceStart = 0, float sliceEnd = 1) {
    Zarn_Tween t;
    t._tweenType = type;
    t._tweenObject = target;
    t._curve = AnimationCurve::Linear(0, 0, 1, 1);
    t._minAnimationTime = sliceStart;
    t._maxAnimationTime = sliceEnd;
    return t;
}

// Since x goes from 0 to 1 on a straight curve, the target's local x equals how far the track is
// through its slice.
Zarn_Tween MoveX(Transform* target, float sliceStart = 0, float sliceEnd = 1) {
    Zarn_Tween t = Track(Zarn_TweenType::PositionTween, target, sliceStart, sliceEnd);
    t.SetValue(Vector3{0, 0, 0}, Vector3{1, 0, 0});
    return t;
}

void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, kEps) << what;
    EXPECT_NEAR(got.g, want.g, kEps) << what;
    EXPECT_NEAR(got.b, want.b, kEps) << what;
    EXPECT_NEAR(got.a, want.a, kEps) << what;
}

void ExpectVec(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.z, want.z, kEps);
}

}  // namespace

// ---- The easing curve ----

TEST(AnimationCurveTest, EvaluatesBetweenKeysAndHoldsOutside) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float t;
        float want;
    };
    const AnimationCurve hill{{0, 0, 0, 0}, {2, 0, 0, 0}, {1, 1, 0, 0}};  // keys given out of order
    // The default curve matches 3t² - 2t³: at 0.1 that is 0.03 - 0.002 = 0.028, and at 0.9 it is
    // 0.972. On the hill, 1.5 lies halfway down from the key at 1 to the key at 2, which gives 0.5
    // only if the keys were sorted first.
    const std::vector<Case> cases = {
        {"default start", AnimationCurve{}, 0, 0},
        {"default middle", AnimationCurve{}, 0.5f, 0.5f},
        {"default end", AnimationCurve{}, 1, 1},
        {"default eases in: slow near 0", AnimationCurve{}, 0.1f, 0.028f},
        {"default eases out: slow near 1", AnimationCurve{}, 0.9f, 0.972f},
        {"held before the first key", AnimationCurve{}, -3, 0},
        {"held after the last key", AnimationCurve{}, 7, 1},
        {"linear", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
        {"linear with offset", AnimationCurve::Linear(1, 10, 3, 20), 2.5f, 17.5f},
        {"ease in out over a range", AnimationCurve::EaseInOut(0, 10, 4, 20), 2, 15},
        {"second span of three keys", hill, 1.5f, 0.5f},
        {"middle key", hill, 1, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve(c.t), c.want, kEps) << c.name;

    const AnimationCurve ease;
    const float h = 1e-3f;
    // The slope over the first thousandth. The default curve gives about 0.003, where a straight
    // line would give 1.
    EXPECT_NEAR((ease(h) - ease(0)) / h, 0, 0.01f) << "flat start";
    EXPECT_NEAR((ease(1) - ease(1 - h)) / h, 0, 0.01f) << "flat end";
    // An empty key list has to be spelled out, because AnimationCurve{} is the default ease and
    // not an empty curve.
    EXPECT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(0.5f), 0) << "no keys";
}

// ---- The runtime's timeline ----

TEST(TweenRuntime, PlayTypesRunTheTimelineFrameByFrame) {
    using PT = Zarn_TweenRuntime::PlayType;
    struct Case {
        const char* name;
        PT type;
        bool rewind;
        std::vector<float> x;  // the track's value after each frame
        int finishes;
        bool playingAtEnd;
    };
    // Nine frames of 0.25 s on a 1 s timeline. The end value gets a frame of its own before a loop
    // restarts or a ping-pong turns, so frame 4 shows 1 and frame 5 shows 0.25 or 0.75.
    const std::vector<Case> cases = {
        {"loop shows the end then starts over", PT::Loop, false, {.25f, .5f, .75f, 1, .25f, .5f, .75f, 1, .25f}, 0,
         true},
        {"ping-pong runs back down then up", PT::PingPong, false, {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f}, 0,
         true},
        {"one stops at the end", PT::One, false, {.25f, .5f, .75f, 1, 1, 1, 1, 1, 1}, 1, false},
        {"deful plays once like one", PT::Deful, false, {.25f, .5f, .75f, 1, 1, 1, 1, 1, 1}, 1, false},
        {"rewind plays end to start", PT::One, true, {.75f, .5f, .25f, 0, 0, 0, 0, 0, 0}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Transform* target = GameObject::Create("target")->transform();
        int finishes = 0;
        auto* rt = Build<Zarn_TweenRuntime>("runtime", [&](Zarn_TweenRuntime& r) {
            // Kept from starting by itself, so the callback is in place and the case can choose
            // the direction before anything runs.
            r.awakePlay = false;
            r.playType = c.type;
            r.tweens.push_back(MoveX(target));
        });
        rt->AddOnFinished([&] { ++finishes; });
        c.rewind ? rt->Rewind() : rt->Play();
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            engine.Tick(kStep);
            EXPECT_NEAR(target->localPosition().x, c.x[i], kEps) << "frame " << i + 1;
            // The timeline position equals x while playing. Once finished it reads 0 although the
            // target keeps its last value, so in frame 4 of a one-shot x is 1 and the position is
            // already 0.
            EXPECT_NEAR(rt->currentTimeValue(), rt->isPlaying() ? c.x[i] : 0.0f, kEps) << "frame " << i + 1;
        }
        EXPECT_EQ(finishes, c.finishes);
        EXPECT_EQ(rt->isPlaying(), c.playingAtEnd);
        EXPECT_EQ(rt->enabled(), c.playingAtEnd) << "a finished one-shot disables itself";
    }
}

TEST(TweenRuntime, LgnoreTimeScaleSetFollowsTheSlowedGameClock) {
    struct Case {
        // Set, the timeline advances by scaled game time: 1 s * 0.01 / 2 s = 0.005. Clear, it
        // advances by real time: 1 s / 2 s = 0.5.
        bool lgnoreTimeScale;
        float wantX;  // after one real second at time scale 0.01 on a 2 s timeline
    };
    for (const Case c : {Case{true, 0.005f}, Case{false, 0.5f}}) {
        SCOPED_TRACE(c.lgnoreTimeScale ? "game clock" : "real-time clock");
        Engine engine;
        engine.time().timeScale(0.01f);
        Transform* target = GameObject::Create("target")->transform();
        Build<Zarn_TweenRuntime>("runtime", [&](Zarn_TweenRuntime& r) {
            r.animationTime = 2;
            r.lgnoreTimeScale = c.lgnoreTimeScale;
            r.tweens.push_back(MoveX(target));
        });
        for (int i = 0; i < 10; ++i) engine.Tick(0.1);
        EXPECT_NEAR(target->localPosition().x, c.wantX, kEps);
    }
}

TEST(TweenRuntime, StartValueAndSlicesPlaceTracksOnTheTimeline) {
    Engine engine;
    engine.time().timeScale(0);  // a frozen game clock: the first frame sits exactly where play began
    Transform* early = GameObject::Create("early")->transform();
    Transform* late = GameObject::Create("late")->transform();
    Transform* empty = GameObject::Create("empty slice")->transform();
    // A position no track would produce, so a write by the empty slice would show.
    empty->localPosition({7, 7, 7});
    auto* rt = Build<Zarn_TweenRuntime>("runtime", [&](Zarn_TweenRuntime& r) {
        r.animationTime = 2;
        r.startValue = 0.5f;
        // At the shared position 0.5 this track is at its own end and the next one at its own
        // start; both ends belong to the slice, so both are written.
        r.tweens.push_back(MoveX(early, 0, 0.5f));
        r.tweens.push_back(MoveX(late, 0.5f, 1));
        r.tweens.push_back(MoveX(empty, 0.5f, 0.5f));
        r.tweens.push_back(MoveX(nullptr));  // a track without an object is ignored
    });

    engine.Tick(kStep);
    EXPECT_NEAR(rt->currentTimeValue(), 0.5f, kEps) << "startValue 0.5 begins mid-timeline";
    EXPECT_NEAR(early->localPosition().x, 1, kEps) << "slices include their end";
    EXPECT_NEAR(late->localPosition().x, 0, kEps) << "a slice starting at 0.5 is sampled at its own 0";
    EXPECT_EQ(empty->localPosition(), Vector3(7, 7, 7)) << "an empty slice is skipped, not divided by zero";

    engine.time().timeScale(1);
    engine.Tick(kStep);  // 0.25 s of a 2 s timeline later: position 0.625
    // The slice is 0.5 long and starts at 0.5, so position 0.625 is (0.625 - 0.5) / 0.5 = 0.25 of
    // the way through.
    EXPECT_NEAR(late->localPosition().x, 0.25f, kEps);
    EXPECT_NEAR(early->localPosition().x, 1, kEps) << "outside its slice a track is left alone";
}

TEST(TweenRuntime, RandomStartValueStartsSomewhereInTheTimelineFromTheSeed) {
    std::set<float> starts;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Engine::Options options;
        options.seed = seed;
        Engine engine(std::move(options));
        engine.time().timeScale(0);  // frozen: the first frame shows exactly where play began
        Transform* target = GameObject::Create("target")->transform();
        auto* rt = Build<Zarn_TweenRuntime>("twinkle", [&](Zarn_TweenRuntime& r) {
            r.animationTime = 4;  // a draw scaled by the length would leave [0, 1]
            r.randomStartValue = true;
            r.playType = Zarn_TweenRuntime::PlayType::Loop;
            r.tweens.push_back(MoveX(target));
        });
        // Gives the same number only if the runtime's draw is the first one made from the engine's
        // generator. Another draw before activation would shift the sequence and fail the check
        // below.
        Random sameSeed(seed);
        const float want = sameSeed.Range(0.0f, 1.0f);
        EXPECT_FLOAT_EQ(rt->startValue, want) << "drawn from the engine's seeded generator";
        EXPECT_GE(rt->startValue, 0);
        EXPECT_LE(rt->startValue, 1);

        engine.Tick(kStep);
        EXPECT_NEAR(rt->currentTimeValue(), want, kEps) << "the play started from the drawn value";
        EXPECT_NEAR(target->localPosition().x, want, kEps);
        starts.insert(rt->startValue);
    }
    EXPECT_EQ(starts.size(), 6u) << "each seed gives its own start";
}

TEST(TweenRuntime, ZeroLengthTweensFinishOnTheirFirstFrame) {
    Engine engine;
    engine.time().timeScale(0);  // paused: no time passes, so elapsed / length would be 0 / 0
    Transform* target = GameObject::Create("target")->transform();
    auto* rt = Build<Zarn_TweenRuntime>("instant", [&](Zarn_TweenRuntime& r) {
        r.animationTime = 0;
        r.tweens.push_back(MoveX(target));
    });
    // The single tween must handle a zero length too; it starts on activation, as the runtime
    // does.
    auto* single = Build<Zarn_PositionTween>("instant single", [](Zarn_PositionTween& t) {
        t.animationTime = 0;
        t.toVector = {3, 0, 0};
    });
    engine.Tick(kStep);
    EXPECT_EQ(target->localPosition(), Vector3(1, 0, 0));
    // Compared exactly: a zero-length play must write the end value itself and not something
    // computed from a division.
    EXPECT_EQ(single->value(), Vector3(3, 0, 0));
    EXPECT_FALSE(rt->isPlaying());
    EXPECT_FALSE(single->isPlaying());
}

TEST(TweenRuntime, EnablePlayRestartsAFinishedPlayWhenEnabledAgain) {
    Engine engine;
    Transform* target = GameObject::Create("target")->transform();
    auto* rt = Build<Zarn_TweenRuntime>("runtime", [&](Zarn_TweenRuntime& r) {
        // With awakePlay cleared, the play seen right after Build can only come from enablePlay,
        // which treats the activation as an enable.
        r.awakePlay = false;
        r.enablePlay = true;
        r.tweens.push_back(MoveX(target));
    });
    EXPECT_TRUE(rt->isPlaying()) << "enabling on activation starts it";
    // Four frames are enough from any point of the 1 s play, and the component then disables
    // itself. The assertion leaves only this lambda when it fails, not the whole test.
    auto finish = [&] {
        for (int i = 0; i < 4; ++i) engine.Tick(kStep);
        ASSERT_FALSE(rt->enabled());
    };
    finish();
    rt->enabled(true);
    engine.Tick(kStep);
    EXPECT_NEAR(target->localPosition().x, 0.25f, kEps) << "replayed from the start";

    finish();
    // Called on the component that finish left disabled. Rewind enables it again, which starts a
    // forward play through enablePlay; that would give 0.25 in the next frame, while the requested
    // rewind gives 0.75.
    rt->Rewind();  // re-enabling plays forwards; the rewind asked for must still win
    engine.Tick(kStep);
    EXPECT_NEAR(target->localPosition().x, 0.75f, kEps);
}

TEST(TweenRuntime, ScrubbingSamplesTracksWithoutTouchingAStoppedPlay) {
    Engine engine;
    Transform* target = GameObject::Create("target")->transform();
    auto* rt = Build<Zarn_TweenRuntime>("runtime", [&](Zarn_TweenRuntime& r) {
        r.awakePlay = false;
        r.tweens.push_back(MoveX(target));
    });
    // No tick happens in this test, so each position below was written by the call itself.
    rt->PlayAtTime(0.75f);
    EXPECT_NEAR(target->localPosition().x, 0.75f, kEps);
    EXPECT_FALSE(rt->isPlaying()) << "PlayAtTime leaves the play state alone";

    rt->previewValue(0.5f);
    EXPECT_NEAR(target->localPosition().x, 0.5f, kEps);
    EXPECT_TRUE(rt->isPlaying()) << "leaving preview 0 starts a play";
    // The second preview arrives while a play is running and must still move the target at once.
    rt->previewValue(0.25f);
    EXPECT_NEAR(target->localPosition().x, 0.25f, kEps);
}

TEST(TweenRuntime, SetFirstTweenValueChangesOnlyTheFirstTrack) {
    Engine engine;
    // Without tracks the values go nowhere: no track is made up to hold them, and the
    // timeline still runs to its end and reports it.
    auto* none = Build<Zarn_TweenRuntime>("no tracks", [](Zarn_TweenRuntime&) {});
    int finishes = 0;
    none->AddOnFinished([&] { ++finishes; });
    // The three overloads write separate pairs of a track: vectors, colours and plain numbers.
    // Setting one pair leaves the other two as they were, which the two-track part below relies on
    // when it sets all three and then reads them all back.
    none->SetFirstTweenValue(Vector3{1, 2, 3}, Vector3{4, 5, 6});
    none->SetFirstTweenValue(Color::black(), Color::clear());
    none->SetFirstTweenValue(2.0f, 3.0f);
    EXPECT_EQ(none->firstTween(), nullptr);
    for (int i = 0; i < 4; ++i) engine.Tick(kStep);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(none->isPlaying());

    // Both tracks keep their default contents and have no target, so only the stored values matter
    // here.
    auto* two = Build<Zarn_TweenRuntime>("two tracks", [](Zarn_TweenRuntime& r) { r.tweens.resize(2); });
    two->SetFirstTweenValue(Vector3{1, 2, 3}, Vector3{4, 5, 6});
    two->SetFirstTweenValue(Color::black(), Color::clear());
    two->SetFirstTweenValue(2.0f, 3.0f);
    const Zarn_Tween& first = two->tweens[0];
    EXPECT_EQ(first.fromVector(), Vector3(1, 2, 3));
    EXPECT_EQ(first.toVector(), Vector3(4, 5, 6));
    EXPECT_EQ(first.fromColor(), Color::black());
    EXPECT_EQ(first.toColor(), Color::clear());
    EXPECT_EQ(first.fromValue(), 2);
    EXPECT_EQ(first.toValue(), 3);
    // A default track serves as the reference, so the check holds whatever the default values are.
    const Zarn_Tween untouched;
    EXPECT_EQ(two->tweens[1].fromVector(), untouched.fromVector());
    EXPECT_EQ(two->tweens[1].fromColor(), untouched.fromColor());
    EXPECT_EQ(two->tweens[1].toValue(), untouched.toValue());
}

// ---- Colour, alpha and field-of-view tracks ----

namespace {

class AlphaProbe : public Zarn_AlphaReceiver {
public:
    void alpha(float value) override { last = value; }
    // Outside the 0 to 1 range of an alpha, so a probe that was never called cannot pass for one
    // that was.
    float last = -1;
};

// A UI sprite with a material of its own and a particle system, next to a plain mesh.
struct TintScene : ::testing::Test {
    Engine engine;
    GameObject* spriteObject = GameObject::Create("sprite");
    Graphic* graphic = spriteObject->AddComponent<Graphic>();
    SpriteRenderer* sprite = spriteObject->AddComponent<SpriteRenderer>();
    ParticleSystem* particles = spriteObject->AddComponent<ParticleSystem>();
    AlphaProbe* probe = spriteObject->AddComponent<AlphaProbe>();
    GameObject* meshObject = GameObject::Create("mesh");
    MeshRenderer* mesh = meshObject->AddComponent<MeshRenderer>();
    // Held by the fixture as well as given to the mesh, so a test can still look at it after the
    // mesh has moved to another material.
    std::shared_ptr<Material> shared = std::make_shared<Material>("shared");

    // Differs from the tint below in each of red, green and blue, so a fade that keeps the wrong
    // colour shows up.
    const Color base{0.2f, 0.4f, 0.6f, 1};
    const Color tint{0.1f, 0.3f, 0.5f, 1};

    void SetUp() override {
        graphic->color(base);
        sprite->color(base);
        sprite->sharedMaterial(std::make_shared<Material>("sprite material"));
        particles->startColor = base;
        shared->SetColor("_TintColor", tint);
        mesh->sharedMaterial(shared);
    }

    // Puts one track on each object. Every track carries both a number range and a colour range,
    // and its type decides which is used. Because awakePlay is cleared, the targets change only
    // when a test samples the timeline.
    Zarn_TweenRuntime* RuntimeWith(Zarn_TweenType type, float from, float to) {
        return Build<Zarn_TweenRuntime>("runtime", [&](Zarn_TweenRuntime& r) {
            r.awakePlay = false;
            for (GameObject* go : {spriteObject, meshObject}) {
                Zarn_Tween t = Track(type, go->transform());
                t.SetValue(from, to);
                t.SetValue(Color::black(), Color{1, 0, 0, 1});
                r.tweens.push_back(t);
            }
        });
    }
};

}  // namespace

TEST_F(TintScene, ColorTrackTintsSpriteInsteadOfItsMaterial) {
    RuntimeWith(Zarn_TweenType::ColorTween, 0, 1)->PlayAtTime(0.5f);
    const Color half{0.5f, 0, 0, 1};
    ExpectColor(graphic->color(), half, "graphic");
    ExpectColor(sprite->color(), half, "sprite");
    ExpectColor(particles->startColor, half, "particles");
    ExpectColor(sprite->sharedMaterial()->color(), Color::white(), "a sprite's material is left alone");
    // The mesh shows the tint while the shared material stays white, so the mesh must be using a
    // material of its own by now. Writing to the shared one would tint every other mesh that uses
    // it.
    ExpectColor(mesh->sharedMaterial()->color(), half, "mesh material");
    ExpectColor(shared->color(), Color::white(), "the shared material is not the one tinted");
}

TEST_F(TintScene, AlphaTrackFadesKeepingColourAndClamps) {
    // Past 1 on purpose: the written alpha must stop at 1.
    auto* rt = RuntimeWith(Zarn_TweenType::AlphaTween, 0, 2);
    // A quarter of the way from 0 to 2 is 0.5.
    rt->PlayAtTime(0.25f);
    ExpectColor(graphic->color(), {base.r, base.g, base.b, 0.5f}, "graphic");
    ExpectColor(sprite->color(), {base.r, base.g, base.b, 0.5f}, "sprite");
    ExpectColor(particles->startColor, {base.r, base.g, base.b, 0.5f}, "particles");
    EXPECT_NEAR(probe->last, 0.5f, kEps);
    // The property was never set on this material, so its mere presence would mean that the fade
    // had written to it.
    EXPECT_FALSE(sprite->sharedMaterial()->HasProperty("_TintColor")) << "a sprite's material is left alone";
    ExpectColor(mesh->sharedMaterial()->GetColor("_TintColor"), {tint.r, tint.g, tint.b, 0.5f}, "mesh _TintColor");
    ExpectColor(mesh->sharedMaterial()->color(), Color::white(), "the main colour is not the one faded");

    // Here the track's own value is 2, so reading 1 on the graphic, the probe and the mesh shows
    // that each of them gets the clamped alpha.
    rt->PlayAtTime(1);
    EXPECT_NEAR(graphic->color().a, 1, kEps);
    EXPECT_NEAR(probe->last, 1, kEps);
    EXPECT_NEAR(mesh->sharedMaterial()->GetColor("_TintColor").a, 1, kEps);
}

TEST(TweenRuntimeTracks, FieldOfViewTrackZoomsTheCamera) {
    Engine engine;
    Camera* camera = GameObject::Create("scope")->AddComponent<Camera>();
    auto* rt = Build<Zarn_TweenRuntime>("zoom", [&](Zarn_TweenRuntime& r) {
        Zarn_Tween t = Track(Zarn_TweenType::FieldOfViewTween, camera->transform());
        t.SetValue(60.0f, 20.0f);
        r.tweens.push_back(t);
    });
    engine.Tick(kStep);
    // A quarter of the way from 60 to 20: 60 - 40 * 0.25 = 50.
    EXPECT_NEAR(camera->fieldOfView(), 50, kEps);
    for (int i = 0; i < 3; ++i) engine.Tick(kStep);
    EXPECT_NEAR(camera->fieldOfView(), 20, kEps);
    EXPECT_FALSE(rt->isPlaying());
}

// ---- Single tweens ----

TEST(SingleTween, PositionTweenJumpsToStartAndArrivesOnItsClock) {
    Engine engine;
    auto* tween = Build<Zarn_PositionTween>("mover", [](Zarn_PositionTween& t) {
        t.awakePlay = false;
        t.animationTime = 1.4f;
        t.curve = AnimationCurve::Linear(0, 0, 1, 1);
        t.fromVector = {1, 2, 3};
        t.toVector = {8, 2, 3};
    });
    tween->Play();
    EXPECT_EQ(tween->value(), Vector3(1, 2, 3)) << "Play puts the object on the start at once";
    for (int i = 0; i < 6; ++i) engine.Tick(0.2);
    EXPECT_TRUE(tween->isPlaying());
    // Six ticks make 1.2 s of 1.4 s, which puts x at 1 + 7 * 6/7 = 7.
    EXPECT_NEAR(tween->value().x, 1 + 7 * (1.2f / 1.4f), kEps);
    // The seventh tick brings the clock to 1.4 s. Steps of 0.2 are not exact in binary, so this
    // also shows that rounding does not leave the tween one frame short of its end.
    engine.Tick(0.2);
    ExpectVec(tween->value(), {8, 2, 3});
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_FALSE(tween->enabled());
}

TEST(SingleTween, FinishReportsBeforeTheEndFrameIsWritten) {
    Engine engine;
    std::vector<std::string> log;
    // Only the first finish starts another leg; without the count, each finish would chain a
    // further one.
    int legs = 0;
    auto* tween = Build<Zarn_PositionTween>("bullet", [](Zarn_PositionTween& t) {
        t.curve = AnimationCurve::Linear(0, 0, 1, 1);
        t.toVector = {1, 0, 0};
    });
    tween->AddOnFinished([&] { log.push_back("OnFinish"); });
    tween->onFinishing = [&](GameObject* go) {
        log.push_back(go == tween->gameObject() ? "OnFinishing(own object)" : "OnFinishing(other)");
        // Reads 0.75, the value of the third frame, because the callbacks run before the fourth
        // frame writes anything.
        log.push_back("x=" + std::to_string(tween->value().x));
        if (legs++ > 0) return;
        // The next leg starts where this one ended.
        tween->fromVector = {10, 0, 0};
        tween->toVector = {20, 0, 0};
        tween->Play();
    };
    for (int i = 0; i < 4; ++i) engine.Tick(kStep);
    // Fixes the order as well: callbacks from AddOnFinished run before onFinishing, and each ran
    // once.
    EXPECT_EQ(log, (std::vector<std::string>{"OnFinish", "OnFinishing(own object)", "x=0.750000"}));
    EXPECT_TRUE(tween->isPlaying());
    // Play put the object on 10 inside the callback, but the finishing frame then goes on to write
    // its end value, and by now toVector is the new one. The object therefore shows 20 for one
    // frame before the leg runs from 10.
    EXPECT_NEAR(tween->value().x, 20, kEps) << "the end frame writes the new leg's end value";
    engine.Tick(kStep);
    // A quarter of the way from 10 to 20.
    EXPECT_NEAR(tween->value().x, 12.5f, kEps) << "then the new leg runs from its start";
}

TEST(SingleTween, ColourAndAlphaTweensWriteEveryTargetOnTheirObject) {
    Engine engine;
    const Color base{0.2f, 0.4f, 0.6f, 1};
    auto makeTargets = [&](const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Graphic>()->color(base);
        auto* sprite = go->AddComponent<SpriteRenderer>();
        sprite->color(base);
        sprite->sharedMaterial(std::make_shared<Material>("m"));
        // The material gets the base colour too, because these single tweens write a sprite's
        // material as well as the sprite. The runtime's colour and alpha tracks leave that
        // material alone.
        sprite->sharedMaterial()->color(base);
        go->AddComponent<ParticleSystem>()->startColor = base;
        return go;
    };
    auto targetsOf = [](GameObject* go) {
        return std::vector<std::pair<const char*, Color>>{
            {"graphic", go->GetComponent<Graphic>()->color()},
            {"sprite", go->GetComponent<SpriteRenderer>()->color()},
            {"material", go->GetComponent<SpriteRenderer>()->sharedMaterial()->color()},
            {"particles", go->GetComponent<ParticleSystem>()->startColor},
        };
    };

    GameObject* colorObject = makeTargets("colour");
    // Added to an active object and configured afterwards, unlike with Build, so the values below
    // must still count when set after the component is added but before the first tick.
    auto* color = colorObject->AddComponent<Zarn_ColorTween>();
    color->curve = AnimationCurve::Linear(0, 0, 1, 1);
    color->fromColor = Color::black();
    color->toColor = {1, 0, 0, 1};
    GameObject* alphaObject = makeTargets("alpha");
    auto* alpha = alphaObject->AddComponent<Zarn_AlphaTween>();
    // The alpha range stays at its default; after two of four frames the alpha must be 0.5.
    alpha->curve = AnimationCurve::Linear(0, 0, 1, 1);

    engine.Tick(kStep);
    engine.Tick(kStep);
    for (auto& [what, c] : targetsOf(colorObject)) ExpectColor(c, {0.5f, 0, 0, 1}, what);
    for (auto& [what, c] : targetsOf(alphaObject)) ExpectColor(c, {base.r, base.g, base.b, 0.5f}, what);
}

TEST(SingleTween, RandomStartDelaysEachPlayWithinItsLength) {
    Engine::Options options;
    options.seed = 7;
    Engine engine(std::move(options));
    auto* tween = Build<Zarn_AlphaTween>("blinker", [](Zarn_AlphaTween& t) {
        t.awakePlay = false;
        t.isStartRandomValue = true;
        t.animationTime = 2;
        t.fromAlpha = 0.25f;
    });
    auto* graphic = tween->gameObject()->AddComponent<Graphic>();
    // The graphic was added after Build, so one tick has to pass before the tween can write to it.
    engine.Tick(kStep);  // Start finds the graphic
    std::set<float> delays;
    for (int i = 0; i < 8; ++i) {
        tween->Play();
        // playTimeNote holds the moment at which the play begins to move, so subtracting the
        // current time leaves the drawn delay, between 0 and the 2 s length.
        const float delay = tween->playTimeNote - engine.time().time();
        EXPECT_GE(delay, 0);
        EXPECT_LE(delay, 2);
        delays.insert(delay);
    }
    EXPECT_GT(delays.size(), 1u) << "each play draws a new delay";
    // Ticks only while the next frame still falls inside the delay of the last play, so the held
    // value is never compared with a frame in which the fade has begun.
    while (engine.time().time() + kStep < tween->playTimeNote) {
        engine.Tick(kStep);
        EXPECT_FLOAT_EQ(graphic->color().a, 0.25f) << "holds the start value during the delay";
    }
}

TEST(SingleTween, LgnoreTimeScaleClearRunsOnRealTimeThroughSlowMotion) {
    struct Case {
        const char* name;
        bool lgnoreTimeScale;
        // Set, 0.5 s of real time counts as 0.5 * 0.01 = 0.005 of the 1 s tween. Clear, it counts
        // in full.
        float wantHalf, wantEnd;  // x after 0.5 and 1 real seconds of a 1 s tween
        bool playingAtEnd;
    };
    const Case cases[] = {
        {"clear: real-time clock, done in its real length", false, 0.5f, 1, false},
        {"set: game clock, barely moves at 0.01", true, 0.005f, 0.01f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.time().timeScale(0.01f);  // the bullet-camera slow motion
        auto* tween = Build<Zarn_PositionTween>("bullet", [&](Zarn_PositionTween& t) {
            t.curve = AnimationCurve::Linear(0, 0, 1, 1);
            t.toVector = {1, 0, 0};
            t.lgnoreTimeScale = c.lgnoreTimeScale;
        });
        int finishes = 0;
        // Added after the tween has started on activation but before the first tick, which is
        // early enough to catch the finish.
        tween->AddOnFinished([&] { ++finishes; });
        engine.Tick(kStep);
        engine.Tick(kStep);
        EXPECT_NEAR(tween->value().x, c.wantHalf, kEps);
        engine.Tick(kStep);
        engine.Tick(kStep);
        EXPECT_NEAR(tween->value().x, c.wantEnd, kEps);
        EXPECT_EQ(tween->isPlaying(), c.playingAtEnd);
        EXPECT_EQ(finishes, c.playingAtEnd ? 0 : 1);
    }
}

TEST(SingleTween, PlayTypesLoopBounceOrStopFrameByFrame) {
    using PT = Zarn_TweenBase::PlayType;
    struct Case {
        const char* name;
        PT type;
        std::vector<float> x;  // after each 0.25 s frame of a 1 s tween from 0 to 1
        int finishes;
    };
    const std::vector<Case> cases = {
        {"ping-pong turns round and comes back", PT::PingPong, {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f}, 0},
        {"loop shows the end then starts over", PT::Loop, {.25f, .5f, .75f, 1, .25f, .5f, .75f, 1, .25f, .5f}, 0},
        {"one stops on the end", PT::One, {.25f, .5f, .75f, 1, 1, 1, 1, 1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        int finishes = 0;
        auto* tween = Build<Zarn_PositionTween>("target", [&](Zarn_PositionTween& t) {
            t.playType = c.type;
            // The default curve would give about 0.156 at a quarter of the way, so the straight
            // one is needed for the listed values.
            t.curve = AnimationCurve::Linear(0, 0, 1, 1);
            t.toVector = {1, 0, 0};
        });
        tween->AddOnFinished([&] { ++finishes; });
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            engine.Tick(kStep);
            EXPECT_NEAR(tween->value().x, c.x[i], kEps) << "frame " << i + 1;
        }
        EXPECT_EQ(finishes, c.finishes);
        // Only the type that stops ever reports a finish. Loop and ping-pong pass their ends
        // without calling back, so no finish means it is still playing.
        EXPECT_EQ(tween->isPlaying(), c.finishes == 0);
    }
}
