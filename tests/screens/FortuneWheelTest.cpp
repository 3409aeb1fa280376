// The daily reward's countdown and the fortune wheel window, built as the menu builds them:
// what the button says, when a turn comes back, what a spin pays and where it stops, and
// that a spin's prize survives the game closing mid-spin.
#include <gtest/gtest.h>

#include "platform/core/Animator.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/FortuneWheelPrizes.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "profile/TimeManager.h"
#include "screens/FortuneWheelManager.h"
#include "screens/FortuneWheelPrefab.h"
#include "screens/UI_DailyReward.h"
#include "screens/widgets/GUI_Button.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

using Ticks = TimeManager::Ticks;
// Each test starts at this fixed moment and adds or subtracts whole spans from it, so no expected
// countdown depends on the real clock.
constexpr Ticks kStart = 639'000'000'000'000'000;
constexpr Ticks kSecond = TimeManager::kTicksPerSecond;
constexpr double kFrame = 1.0 / 30;

// The wall clock that the code under test reads through TimeManager::nowHook. It moves only when a
// test assigns it or calls Seconds(), so a bare engine->Tick() runs a frame without using up any
// of the countdown.
Ticks clockNow = kStart;

struct Wheel : ::testing::Test {
    // Declared before engine and so destroyed after it: the engine that was given the store in
    // this folder is gone before the folder is.
    test::TempDir folder;
    std::unique_ptr<Engine> engine;
    Transform* canvas = nullptr;
    // Belongs to the current run. Start() sets canvas and reward anew, and neither may be used
    // between engine.reset() and the next Start().
    UI_DailyReward* reward = nullptr;
    FortuneWheelPrizes prizes;

    // The hook goes in before Start(), because the state the button shows after its first frame
    // already depends on the time.
    void SetUp() override {
        clockNow = kStart;
        TimeManager::nowHook = [] { return clockNow; };
        Start();
    }
    // The hook is process-wide, so it is cleared here; otherwise tests that run later would read
    // this file's frozen clock.
    void TearDown() override { TimeManager::nowHook = nullptr; }

    // A run of the game on the same saved data: profile, then the menu's reward button.
    void Start(int hours = 0, int minutes = 0, int seconds = 10) {
        // The old engine goes before the store is opened again, so one run lets go of the file
        // before the next takes it. Object pointers taken from the earlier run must not be used
        // past this point.
        engine.reset();
        Engine::Options options;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        options.seed = 1234;
        engine = std::make_unique<Engine>(std::move(options));
        engine->resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
        GameObject* root = GameObject::Create("Menu");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        canvas = root->transform();
        // The interval is written into prizes before the button is built from it, so the first
        // frame already counts with the requested hours, minutes and seconds.
        UseInterval(hours, minutes, seconds);
        reward = mainmenu::BuildDailyReward(canvas, canvas, prizes);
        // One frame lets the button fill in its text and marker, so a test can read them as soon
        // as Start() returns.
        engine->Tick(kFrame);
    }
    // Builds a wheel config with the given interval and the default sectors, then parses it into
    // prizes. Parse gives a false value on success, hence ASSERT_FALSE. A failed ASSERT leaves
    // only this helper, not the test that called Start().
    void UseInterval(int h, int m, int s) {
        const std::string text = R"({"version": 1, "freeTurn": {"hours": )" + std::to_string(h) + R"(, "minutes": )" +
                                 std::to_string(m) + R"(, "seconds": )" + std::to_string(s) + R"(}, "sectors": [)" +
                                 Sectors() + "]}";
        ASSERT_FALSE(FortuneWheelPrizes::Parse(text, "wheel.json", prizes));
    }
    // Writes the sectors of a default-constructed FortuneWheelPrizes back out as JSON objects. The
    // comma goes in front of each entry except the first, when out is still empty, so none trails
    // at the end.
    static std::string Sectors() {
        const FortuneWheelPrizes shipped;
        std::string out;
        for (const auto& s : shipped.sectors())
            out += (out.empty() ? "" : ",") + std::string(R"({"angle": )") + std::to_string(s.angle) +
                   R"(, "coins": )" + std::to_string(s.coins) + "}";
        return out;
    }
    std::string ButtonText() const { return reward->RewardTime->text(); }
    bool Marked() const { return reward->Notification->activeSelf(); }
    int gold() const { return PlayerDataManager::inter().gold(); }
    // Opens the window through the reward button's own handler and finds it by name. The result is
    // null if no window appeared, so tests check it before use, then run a frame before reading
    // the window's state.
    FortuneWheelManager* Open() {
        reward->ShowDailyReward();
        GameObject* window = GameObject::Find(UI_DailyReward::kWindowName);
        return window ? window->GetComponent<FortuneWheelManager>() : nullptr;
    }
    // Game-clock seconds and the wall clock together, `frame` seconds a frame.
    void Seconds(double s, double frame = kFrame) {
        // Each frame's time is worked out from this start rather than added to the last one, so
        // rounding to whole ticks does not build up over a long run.
        const Ticks from = clockNow;
        // The added 0.5 rounds to the nearest whole number of frames: 0.5 s at 1/30 s is 15
        // frames, even if the division comes out a hair under 15.
        for (int i = 1, n = static_cast<int>(s / frame + 0.5); i <= n; ++i) {
            // The clock moves before the tick, so the frame already sees the new time.
            clockNow = from + static_cast<Ticks>(std::llround(i * frame * static_cast<double>(kSecond)));
            engine->Tick(frame);
        }
    }
};

TEST_F(Wheel, TheFirstStartOffersATurnAndASpinCountsDownTheIntervalThenOffersItAgain) {
    EXPECT_EQ(ButtonText(), "Claim Reward!");
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(reward->play());
    ASSERT_TRUE(reward->reward_button);
    EXPECT_EQ(reward->reward_button->currentState(), "play") << "the button's animator pulses";
    FortuneWheelManager* wheel = Open();
    ASSERT_NE(wheel, nullptr);
    engine->Tick(kFrame);
    EXPECT_TRUE(wheel->TurnButton->gameObject()->activeSelf());
    EXPECT_TRUE(wheel->TurnButton->interactable());
    EXPECT_EQ(wheel->RemainingTimeText->text(), "Claim Reward!");

    ASSERT_TRUE(wheel->TurnWheel());
    // The clock has not moved since the spin, so the full ten seconds still show.
    engine->Tick(kFrame);
    EXPECT_EQ(ButtonText(), "00:00:10");
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(reward->play());
    engine->Tick(kFrame);  // the animator takes its transition in its late update
    EXPECT_EQ(reward->reward_button->currentState(), "idle");
    EXPECT_EQ(wheel->RemainingTimeText->text(), "Come back in 00:00:10 for your next reward");
    // The checks that follow stand at 0.5, 1, 9.5 and 10 s after the spin. With 9.5 s left the
    // text rounds up to 10, with 9 s left it is 09, with 0.5 s left it is 01, and at zero the turn
    // is back.
    Seconds(0.5);
    EXPECT_EQ(ButtonText(), "00:00:10") << "whole seconds, rounded up";
    Seconds(0.5);
    EXPECT_EQ(ButtonText(), "00:00:09");
    Seconds(8.5);
    EXPECT_EQ(ButtonText(), "00:00:01") << "never 00:00:00 while the turn is away";
    EXPECT_FALSE(reward->isFreeTurnAvailable());
    Seconds(0.5);
    EXPECT_EQ(ButtonText(), "Claim Reward!");
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(reward->isFreeTurnAvailable());
    engine->Tick(kFrame);
    EXPECT_TRUE(wheel->TurnButton->gameObject()->activeSelf()) << "the open window offers the new turn";
}

TEST_F(Wheel, TheCountdownSurvivesARestartAndCountsWholeDaysAndAClockMovedBack) {
    struct Case {
        const char* what;
        int hours, minutes, seconds;
        Ticks sinceSpin;  // from the spin to the next start
        const char* shows;
    };
    // Hours run past a day instead of wrapping: 48 h less one hour shows 47:00:00, and 24 h less
    // 23 shows 01:00:00. With the clock a week behind the saved spin, the wait is the plain 30
    // minutes, not a week longer.
    const Case cases[] = {
        {"restarted mid-countdown", 0, 0, 10, 4 * kSecond, "00:00:06"},
        {"restarted after it ran out", 0, 0, 10, 11 * kSecond, "Claim Reward!"},
        {"a whole day, 23 hours on", 24, 0, 0, 23 * 3600 * kSecond, "01:00:00"},
        {"two days, an hour on", 48, 0, 0, 3600 * kSecond, "47:00:00"},
        {"a whole day, exactly a day on", 24, 0, 0, 24 * 3600 * kSecond, "Claim Reward!"},
        {"the clock moved back a week", 0, 30, 0, -7 * 24 * 3600 * kSecond, "00:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clockNow = kStart;
        // The spin time goes straight into the store of the run that is about to end. Start() then
        // opens the same file, so the countdown can come only from what was saved.
        engine->prefs().SetString(UI_DailyReward::LAST_FREE_TURN_TIME_NAME, TimeManager::Format(kStart));
        clockNow = kStart + c.sinceSpin;
        Start(c.hours, c.minutes, c.seconds);
        EXPECT_EQ(ButtonText(), c.shows);
        EXPECT_EQ(reward->isFreeTurnAvailable(), std::string(c.shows) == "Claim Reward!");
    }
    // After the clock went back, the countdown runs from the moment that was noticed.
    Seconds(2);
    // The last case is still running here: 30:00 less two seconds is 29:58.
    EXPECT_EQ(ButtonText(), "00:29:58");
}

// The saved text is a date in a style the game does not accept. The new run shows the full ten
// seconds and no turn, so a bad value costs one wait and does not hand out a free spin.
TEST_F(Wheel, AnUnreadableLastSpinTimeCountsFromNow) {
    engine->prefs().SetString(UI_DailyReward::LAST_FREE_TURN_TIME_NAME, "12/24/2026 10:00:00 PM");
    Start();
    EXPECT_EQ(ButtonText(), "00:00:10");
    EXPECT_FALSE(reward->isFreeTurnAvailable());
}

TEST_F(Wheel, ASpinIsRefusedWithoutATurnOrWhileOneRunsAndTheCloseButtonWaitsForThePrize) {
    FortuneWheelManager* wheel = Open();
    ASSERT_NE(wheel, nullptr);
    engine->Tick(kFrame);
    ASSERT_TRUE(wheel->TurnWheel());
    // Kept so that the refused call below can be shown to leave the running spin's target alone,
    // not just to return false.
    const float finalAngle = wheel->_finalAngle;
    EXPECT_FALSE(wheel->closeButton->gameObject()->activeSelf());
    EXPECT_FALSE(wheel->TurnWheel()) << "a spin is running";
    EXPECT_EQ(wheel->_finalAngle, finalAngle);
    // Back is pressed mid-spin and the window is looked for a second later, so a close that was
    // merely delayed would be caught too.
    wheel->Back();
    Seconds(1);
    ASSERT_TRUE(GameObject::Find(UI_DailyReward::kWindowName)) << "the window stays while the wheel turns";
    // Now 4.1 s after the spin began: the wheel has stopped, but the ten-second interval has not
    // run out, so the refusal comes from the spent turn. The next checks fall at 5.1 and 5.7 s, on
    // either side of the close button's return.
    Seconds(3.1);
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_FALSE(wheel->TurnWheel()) << "the free turn is spent";
    Seconds(1.0);
    EXPECT_FALSE(wheel->closeButton->gameObject()->activeSelf()) << "the prize is still counting in";
    Seconds(0.6);
    EXPECT_TRUE(wheel->closeButton->gameObject()->activeSelf()) << "back about 5.5 s after the spin began";
    wheel->Back();
    engine->Tick(kFrame);
    EXPECT_FALSE(GameObject::Find(UI_DailyReward::kWindowName));
}

// The pointer sits straight up; the label nearest it on the canvas names the prize paid.
std::string LabelUnderThePointer(Transform* disc) {
    // Corners are read right after the wheel has moved, so the layout is brought up to date first.
    Canvas::ForceUpdateCanvases();
    const auto* discRect = disc->gameObject()->GetComponent<RectTransform>();
    const auto c = discRect->GetCanvasCorners();
    // Corners 0 and 2 lie on a diagonal, so their midpoint is the centre however far the disc has
    // turned.
    const Vector2 centre = (c[0] + c[2]) * 0.5f;
    std::string best;
    float bestY = -1e9f;
    Transform* ring = disc->Find(mainmenu::kWheelPrizes);
    // Without a ring the loop does not run and the empty string comes back, which fails the
    // caller's comparison instead of crashing.
    for (std::size_t i = 0; ring && i < ring->childCount(); ++i) {
        const auto* label = ring->GetChild(i)->gameObject()->GetComponent<RectTransform>();
        const auto lc = label->GetCanvasCorners();
        const Vector2 at = (lc[0] + lc[2]) * 0.5f - centre;
        // Keeps labels within 60 units of the vertical line through the centre and takes the
        // highest. The label at the bottom can pass the sideways check as well, but its lower y
        // loses.
        if (at.y > bestY && std::abs(at.x) < 60) {
            bestY = at.y;
            best = ring->GetChild(i)->gameObject()->GetComponentsInChildren<Text>()[0]->text();
        }
    }
    return best;
}

TEST_F(Wheel, EverySectorComesUpAboutOnceInTwelveAndPaysThePrizeDrawnUnderThePointer) {
    FortuneWheelManager* wheel = Open();
    ASSERT_NE(wheel, nullptr);
    engine->Tick(kFrame);
    Transform* disc = wheel->Circle->transform();
    EXPECT_EQ(LabelUnderThePointer(disc), "1000") << "at rest the full-turn sector is under the pointer";

    // 1200 spins over twelve sectors make 100 expected hits for each.
    constexpr int kSpins = 1200;
    std::array<int, 12> counts{};
    for (int spin = 0; spin < kSpins; ++spin) {
        // A spin is shorter than the ten-second interval, so the turn is usually still away.
        // Eleven seconds more is past the interval wherever the last spin left off.
        if (!reward->isFreeTurnAvailable()) {
            clockNow += 11 * kSecond;
            engine->Tick(kFrame);
        }
        // The angle the last spin came to rest on. The wheel turns towards negative angles, so the
        // distance travelled is this minus _finalAngle.
        const float from = wheel->_startAngle;
        const int before = gold();
        ASSERT_TRUE(wheel->TurnWheel()) << spin;
        EXPECT_GE(from - wheel->_finalAngle, FortuneWheelManager::kFullTurns) << "at least five full turns";
        EXPECT_LE(from - wheel->_finalAngle, FortuneWheelManager::kFullTurns + 360);
        // Coarse 0.3 s frames keep 1200 spins short. Rounding to whole frames can cut up to 0.15
        // s, which the extra 0.2 s covers, so the spin has ended.
        Seconds(FortuneWheelManager::kSpinSeconds + 0.2, 0.3);
        ASSERT_FALSE(wheel->isSpinning());
        // After a spin _startAngle is folded back into one turn: a multiple of 30 from 0 down to
        // -330.
        const int rest = static_cast<int>(wheel->_startAngle);
        ASSERT_EQ(rest % 30, 0);
        ASSERT_TRUE(rest <= 0 && rest > -360) << rest;
        EXPECT_FLOAT_EQ(wheel->wheelAngle(), wheel->_finalAngle) << "it ends exactly on its final angle";
        const int paid = gold() - before;
        EXPECT_EQ(paid, prizes.PrizeByAngle(rest));
        EXPECT_EQ(paid, wheel->prizeOfThisSpin());
        if (spin < 24) EXPECT_EQ(LabelUnderThePointer(disc), std::to_string(paid)) << "rest " << rest;
        // Rest 0 counts in slot 0, -30 in slot 1 and -330 in slot 11. The two asserts on rest keep
        // the index inside the array.
        ++counts[static_cast<std::size_t>(-rest / 30)];
    }
    // Chi-square over the twelve sectors (11 degrees of freedom): above 40 happens by chance
    // about once in 30 000 runs; a sector drawn twice as often as it should scores hundreds.
    const double expected = kSpins / 12.0;
    double chi2 = 0;
    // A sector hit 120 times instead of 100 adds 20 * 20 / 100 = 4 to the sum; one that is never
    // hit adds 100 and breaks the limit alone.
    for (int n : counts) chi2 += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi2, 40.0);
    for (int n : counts) EXPECT_GT(n, 0);
}

TEST_F(Wheel, APrizeIsKeptWhenTheGameIsKilledMidSpinAndPaidOnceOnTheNextStart) {
    const int before = gold();
    engine.reset();  // the child opens the store on its own
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The engine is already null here, so no open SQLite connection crosses the fork. Parent and
    // child share only the saved file and the pipe; the child's changes to clockNow and the
    // fixture stay in its own copy.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A run killed two seconds into its spin: _exit runs no callback and no destructor.
        close(pipeFds[0]);
        // An hour's interval, so the turn is still away when the parent starts a minute later.
        Start(1, 0, 0);
        FortuneWheelManager* wheel = Open();
        engine->Tick(kFrame);
        // An assertion failing in the child would not reach the parent's test result, so -1 is
        // sent to stand for any failure, and the parent asserts a prize above zero.
        int prize = wheel && wheel->TurnWheel() ? wheel->prizeOfThisSpin() : -1;
        Seconds(2);
        // Also fails the child if the spin has already ended or the gold has changed; the parent's
        // check would then prove nothing about an unpaid prize.
        if (!wheel || !wheel->isSpinning() || gold() != before) prize = -1;
        _exit(write(pipeFds[1], &prize, sizeof prize) == static_cast<ssize_t>(sizeof prize) ? 0 : 1);
    }
    // The parent closes its write end so that read() sees the end of the pipe, instead of waiting
    // for ever, if the child dies before writing.
    close(pipeFds[1]);
    int prize = 0;
    ASSERT_EQ(read(pipeFds[0], &prize, sizeof prize), static_cast<ssize_t>(sizeof prize));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(prize, 0) << "the child spun, and was killed before the prize came in";

    // The parent's clock still stands at the moment the child spun, so this is one minute into the
    // hour.
    clockNow += 60 * kSecond;
    Start(1, 0, 0);
    EXPECT_EQ(gold(), before + prize) << "paid when the menu comes back";
    EXPECT_EQ(FortuneWheelPrizes::PendingPrize(), 0);
    EXPECT_FALSE(reward->isFreeTurnAvailable()) << "the spin used the turn";
    // Another start on the same data: the pending prize was cleared when it was paid, so the gold
    // must stay put.
    Start();
    EXPECT_EQ(gold(), before + prize) << "and only once";
}

TEST_F(Wheel, AWindowTornDownMidSpinPaysAtOnce) {
    FortuneWheelManager* wheel = Open();
    ASSERT_NE(wheel, nullptr);
    engine->Tick(kFrame);
    const int before = gold();
    ASSERT_TRUE(wheel->TurnWheel());
    const int prize = wheel->prizeOfThisSpin();
    Seconds(1);
    // The menu's back key hides a scene panel: the window settles and goes.
    GameObject* window = engine->world().FindWithTag("panel");
    ASSERT_NE(window, nullptr);
    // Gold and the pending prize are checked with no tick in between, so the payment has to happen
    // inside this call; the window itself is looked for only after a frame.
    window->SetActive(false);
    EXPECT_EQ(gold(), before + prize);
    EXPECT_EQ(FortuneWheelPrizes::PendingPrize(), 0);
    engine->Tick(kFrame);
    EXPECT_FALSE(GameObject::Find(UI_DailyReward::kWindowName));
    Start();
    EXPECT_EQ(gold(), before + prize) << "nothing is paid twice";
}

}  // namespace
}  // namespace vantor
