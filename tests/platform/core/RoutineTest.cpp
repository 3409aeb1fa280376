/*
 * Drives coroutines and delayed calls by ticking an Engine in fixed frames and checks when they
 * resume, in which order, and what is released when they end. A routine runs at once up to its
 * first wait; after that it moves on only while RunFrames or Tick is called. The tests pass
 * references to their own locals into the routines, so a routine still waiting must be stopped, or
 * be finished, before those locals go away. StartCoroutine returns an id, with 0 meaning that
 * nothing was left running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

using namespace vantor;

namespace {

// A binary-exact frame time keeps due-time comparisons free of rounding noise.
constexpr double kFrame = 0.125;

// Adds no behaviour; it is a concrete component that can own routines and delayed calls.
class Host : public Component {};

// Keeps a log of the steps a routine reached and of its locals' release.
struct Trace {
    std::vector<std::string> steps;
};
// As a local of a routine it is destroyed with the coroutine frame, so "released" appears whether
// the body ran to its end or was stopped at a wait.
struct ReleaseMarker {
    Trace* trace;
    ~ReleaseMarker() { trace->steps.push_back("released"); }
};

// The frame stores only a reference to the trace, which therefore has to outlive the routine.
Routine WaitThenMark(Trace& t, float seconds) {
    ReleaseMarker marker{&t};
    t.steps.push_back("begin");
    co_await WaitForSeconds{seconds};
    t.steps.push_back("after wait");
}

// Member order matters: the host is created in the engine declared above it, and members are
// destroyed in reverse, so the engine goes last.
struct Fixture : ::testing::Test {
    Engine engine;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    // Ticks until the game clock has advanced `seconds` of real frames, returning frames run.
    int RunFrames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
        return n;
    }
};

}  // namespace

TEST_F(Fixture, GameSecondWaitsStretchWithTheTimeScale) {
    struct Case {
        float timeScale;
        int framesBeforeResume;  // frames of 0.125 s real time that pass without resuming
    };
    // 1 game second: 8 frames at scale 1, 800 at 0.01; at 0 it never resumes.
    for (Case c : {Case{1.0f, 7}, Case{0.01f, 799}, Case{0.0f, 3000}}) {
        SCOPED_TRACE(c.timeScale);
        engine.time().timeScale(c.timeScale);
        Trace t;
        host->StartCoroutine(WaitThenMark(t, 1.0f));
        EXPECT_EQ(t.steps, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
        // Seven frames make 0.875 game seconds at scale 1, and 799 make 0.99875 at scale 0.01,
        // both just short of the wait.
        RunFrames(c.framesBeforeResume);
        EXPECT_EQ(t.steps.size(), 1u);
        if (c.timeScale > 0) {
            // The wait falls due on the first of these two frames; the second leaves room for
            // rounding in the scaled time.
            RunFrames(2);
            EXPECT_EQ(t.steps, (std::vector<std::string>{"begin", "after wait", "released"}));
        }
        // At scale 0 the routine is still waiting and its marker points at this iteration's trace,
        // so it must be released before the trace goes out of scope.
        host->StopAllCoroutines();
    }
}

TEST_F(Fixture, RealtimeWaitIgnoresTheTimeScale) {
    engine.time().timeScale(0);
    bool done = false;
    // The flag is passed as a parameter, not captured: this lambda is a temporary that is gone
    // when the statement ends, while parameters live on in the coroutine frame.
    host->StartCoroutine([](bool& d) -> Routine {
        co_await WaitForSecondsRealtime{0.5f};
        d = true;
    }(done));
    // Three frames are 0.375 s of real time, and the two that follow bring it to 0.625, past the
    // 0.5 asked for.
    RunFrames(3);
    EXPECT_FALSE(done);
    RunFrames(2);
    EXPECT_TRUE(done);
}

TEST_F(Fixture, StoppingOrLosingTheOwnerEndsRoutinesAndReleasesTheirLocals) {
    struct Case {
        const char* how;
        std::function<void(Fixture&, RoutineId)> end;
    };
    const Case cases[] = {
        {"StopCoroutine", [](Fixture& f, RoutineId id) { f.host->StopCoroutine(id); }},
        {"StopAllCoroutines", [](Fixture& f, RoutineId) { f.host->StopAllCoroutines(); }},
        {"object deactivated", [](Fixture& f, RoutineId) { f.host->gameObject()->SetActive(false); }},
        {"owner destroyed", [](Fixture& f, RoutineId) { f.engine.world().Destroy(f.host); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A new host for each case, since earlier cases leave theirs deactivated or destroyed.
        host = GameObject::Create("host")->AddComponent<Host>();
        Trace t;
        RoutineId id = host->StartCoroutine(WaitThenMark(t, 0.3f));
        ASSERT_NE(id, 0u);
        c.end(*this, id);
        // Ten frames are 1.25 s, far beyond the 0.3 s wait, so a routine that had survived would
        // have logged "after wait".
        RunFrames(10);
        EXPECT_EQ(t.steps, (std::vector<std::string>{"begin", "released"}));
        EXPECT_FALSE(engine.routines().IsRunning(id));
    }
}

TEST_F(Fixture, FrameAndEndOfFrameWaitsResumeInTheirPhase) {
    std::vector<std::string> order;
    struct Probe : Component {
        std::vector<std::string>* order;
        void Update() override { order->push_back("Update"); }
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
    // Set before the first tick, because Update writes through the pointer without checking it.
    probe->order = &order;
    engine.Tick(kFrame);  // Start pass
    order.clear();
    host->StartCoroutine([](std::vector<std::string>& o) -> Routine {
        co_await WaitForFrame{};
        o.push_back("frame");
        co_await WaitForEndOfFrame{};
        o.push_back("end of frame");
        // Asked for during the end-of-frame phase itself, so it must wait for the next frame's
        // phase and not resume in the current one.
        co_await WaitForEndOfFrame{};
        o.push_back("next end of frame");
    }(order));
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"Update", "frame", "LateUpdate", "end of frame", "Update", "LateUpdate",
                                               "next end of frame"}));
}

TEST_F(Fixture, AwaitingARoutineRunsItToTheEndFirstAndStopsWithTheParent) {
    std::vector<std::string> steps;
    auto child = [](std::vector<std::string>& s) -> Routine {
        s.push_back("child begin");
        co_await WaitForSeconds{0.2f};
        s.push_back("child end");
    };
    // This lambda does capture, and its body reads the captures through the lambda object. It is
    // kept in a local so that it outlives the routines started from it.
    auto parent = [&](std::vector<std::string>& s) -> Routine {
        s.push_back("parent begin");
        co_await child(s);
        s.push_back("parent end");
    };
    RoutineId id = host->StartCoroutine(parent(steps));
    RunFrames(5);
    EXPECT_EQ(steps, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end"}));
    EXPECT_FALSE(engine.routines().IsRunning(id));

    steps.clear();
    host->StartCoroutine(parent(steps));
    // The parent is suspended inside the child at this point, so stopping it must end the child
    // too, or "child end" would still appear.
    host->StopAllCoroutines();
    RunFrames(5);
    EXPECT_EQ(steps, (std::vector<std::string>{"parent begin", "child begin"}));
}

TEST_F(Fixture, ARoutineMayStopItselfAndOthersMidStep) {
    int steps = 0;
    RoutineId other = host->StartCoroutine([](int& s) -> Routine {
        for (;;) {
            co_await WaitForFrame{};
            ++s;
        }
    }(steps));
    host->StartCoroutine([](Host* h, RoutineId victim) -> Routine {
        co_await WaitForFrame{};
        h->StopCoroutine(victim);
        // The routine stops itself while its body is executing, so its frame cannot be freed until
        // this step has returned.
        h->StopAllCoroutines();  // includes itself: it must finish this step safely
    }(host, other));
    RunFrames(5);
    // The victim was started first and may take one step before it is stopped in the same frame;
    // both 0 and 1 are acceptable.
    EXPECT_LE(steps, 1);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(Fixture, StartingOnAnInactiveObjectDoesNothing) {
    host->gameObject()->SetActive(false);
    Trace t;
    // Not even "begin" is logged, so the body must not start before the owner has been checked.
    EXPECT_EQ(host->StartCoroutine(WaitThenMark(t, 0.1f)), 0u);
    EXPECT_TRUE(t.steps.empty()) << "the frame is released without running";
}

TEST_F(Fixture, DelayedCallsRunOnTheGameClockAndCancelByName) {
    std::vector<std::string> calls;
    host->Invoke("late", 0.5f, [&] { calls.push_back("late"); });
    host->Invoke("early", 0.2f, [&] { calls.push_back("early"); });
    host->Invoke("cancelled", 0.1f, [&] { calls.push_back("cancelled"); });
    // Due at 0, 0.3 and 0.6 s. With frames every 0.125 s these run at 0.125, 0.375 and 0.625, with
    // "early" at 0.25 and "late" at 0.5 in between.
    host->InvokeRepeating("tick", 0.0f, 0.3f, [&] { calls.push_back("tick"); });
    EXPECT_TRUE(host->IsInvoking("cancelled"));
    host->CancelInvoke("cancelled");
    EXPECT_FALSE(host->IsInvoking("cancelled"));
    RunFrames(5);  // 0.625 s
    EXPECT_EQ(calls, (std::vector<std::string>{"tick", "early", "tick", "late", "tick"}));

    // Slow motion stretches a delayed call like everything on the game clock.
    calls.clear();
    // Without a name it cancels everything, including the repeating tick that would otherwise keep
    // adding to the list.
    host->CancelInvoke();
    engine.time().timeScale(0.01f);
    host->Invoke("slow", 0.1f, [&] { calls.push_back("slow"); });
    // A frame now adds 0.00125 game seconds: 50 frames give 0.0625, short of 0.1, and 110 give
    // 0.1375.
    RunFrames(50);
    EXPECT_TRUE(calls.empty());
    RunFrames(60);
    EXPECT_EQ(calls, std::vector<std::string>{"slow"});
    EXPECT_FALSE(host->IsInvoking()) << "a call that ran is gone";
    host->Invoke("again", 0.1f, [] {});
    EXPECT_TRUE(host->IsInvoking("again")) << "and the component can schedule anew";
}

TEST_F(Fixture, DelayedCallOfADestroyedComponentNeverRuns) {
    bool ran = false;
    host->Invoke("boom", 0.2f, [&] { ran = true; });
    // Destroys the whole object before the call falls due; five frames then take the clock past
    // 0.2 s.
    engine.world().Destroy(host->gameObject());
    RunFrames(5);
    EXPECT_FALSE(ran);
}

namespace {

// Starts a routine that returns before its first wait from the callback named by `when`,
// the way a screen's click handler or a controller's Start often does.
class StartsAnInstantRoutine : public Component {
public:
    enum class When { Start, Update };
    When when = When::Start;
    std::vector<RoutineId> ids;
    int bodiesRun = 0;
    void Start() override {
        if (when == When::Start) StartOne();
    }
    void Update() override {
        // The check on ids limits this to one routine, although Update runs on several frames.
        if (when == When::Update && ids.empty()) StartOne();
    }

private:
    void StartOne() {
        ids.push_back(StartCoroutine([](int& ran) -> Routine {
            ++ran;
            co_return;
        }(bodiesRun)));
    }
};

}  // namespace

TEST_F(Fixture, ARoutineThatFinishesAtOnceFromInsideACallbackIsReportedFinished) {
    for (auto when : {StartsAnInstantRoutine::When::Start, StartsAnInstantRoutine::When::Update}) {
        auto* starter = GameObject::Create("starter")->AddComponent<StartsAnInstantRoutine>();
        // Set after the component is added but before the first tick, in time for the Start
        // callback to read it.
        starter->when = when;
        RunFrames(2);
        ASSERT_EQ(starter->ids.size(), 1u);
        // The body has already finished when StartCoroutine returns, so there must be neither a
        // live id nor a leftover entry in the count.
        EXPECT_EQ(starter->ids[0], 0u) << "nothing is left running";
        EXPECT_EQ(starter->bodiesRun, 1);
        EXPECT_EQ(engine.routines().runningCount(), 0u);
        engine.world().Destroy(starter->gameObject());
        RunFrames(1);
    }
    // And straight from outside any callback.
    int ran = 0;
    EXPECT_EQ(host->StartCoroutine([](int& r) -> Routine {
        ++r;
        co_return;
    }(ran)),
              0u);
    EXPECT_EQ(ran, 1);
}

TEST_F(Fixture, WaitUntilKeepsWhatItsConditionCapturesAliveUntilItIsMet) {
    // Captures by value with real destructors: the compiler must destroy each exactly once.
    auto flag = std::make_shared<bool>(false);
    Handle<Component> owner(host);
    bool done = false;
    host->StartCoroutine([](std::shared_ptr<bool> f, Handle<Component> h, bool& d) -> Routine {
        // The 64-character string is too long for the usual small-string buffer, so it owns heap
        // memory, and destroying a capture twice or never would have a real effect.
        co_await WaitUntil{[f, h, label = std::string(64, 'x')] { return *f && h && label.size() == 64; }};
        d = true;
    }(flag, owner, done));
    RunFrames(3);
    EXPECT_FALSE(done);
    EXPECT_GT(flag.use_count(), 1) << "the waiting condition holds its copy";
    *flag = true;
    RunFrames(2);
    EXPECT_TRUE(done);
    // A leaked copy would leave the count above 1, and a double release would have dropped it too
    // low while the test still holds its own.
    EXPECT_EQ(flag.use_count(), 1) << "released once the routine ends, and only once";
}
