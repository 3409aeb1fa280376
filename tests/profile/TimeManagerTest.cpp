/*
 * Drives TimeManager with a hooked clock, so the day rule, the energy timer and the run time are
 * checked against exact ticks instead of real time. Init reads the stored times and then writes
 * the current one, so each case plants its entry before calling it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/Core.h"
#include "profile/TimeManager.h"

namespace vantor {
namespace {

using Ticks = TimeManager::Ticks;
constexpr Ticks kNow = 639'000'000'000'000'000;  // a fixed moment in 2025
constexpr Ticks kHour = TimeManager::kTicksPerSecond * 3600;

// The hook is static and outlives the fixture, which is why TearDown clears it; otherwise later
// tests would run on the frozen time.
struct DayClock : ::testing::Test {
    Engine engine;
    void SetUp() override {
        TimeManager::nowHook = [] { return kNow; };
    }
    void TearDown() override { TimeManager::nowHook = nullptr; }
};

// A new day is 24 hours since the last opening, whatever the stored text looks like.
TEST_F(DayClock, ANewDayIsTwentyFourHoursSinceTheLastOpening) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        bool newDay;
    };
    // The limit is inclusive: exactly 24 hours is a new day, one tick less is not. Times in the
    // future and text that does not parse count as no new day, like a first opening.
    const Case cases[] = {
        {"first opening", std::nullopt, false},
        {"23 hours ago", TimeManager::Format(kNow - 23 * kHour), false},
        {"a tick short of a day", TimeManager::Format(kNow - 24 * kHour + 1), false},
        {"exactly a day ago", TimeManager::Format(kNow - 24 * kHour), true},
        {"three days ago", TimeManager::Format(kNow - 72 * kHour), true},
        {"clock moved back", TimeManager::Format(kNow + 30 * kHour), false},
        {"a culture-formatted date", std::string("12/24/2026 10:00:00 PM"), false},
        {"empty", std::string(""), false},
        {"negative", std::string("-5"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.prefs().DeleteAll();
        if (c.stored) engine.prefs().SetString(TimeManager::kLastOpenAppTime, *c.stored);
        TimeManager::inter().Init();
        EXPECT_EQ(TimeManager::isNewDay(), c.newDay);
        EXPECT_EQ(engine.prefs().GetString(TimeManager::kLastOpenAppTime), TimeManager::Format(kNow)) << "now is stored";
    }
}

TEST_F(DayClock, TheEnergyTimeIsWrittenOnceAndCountsWholeSeconds) {
    TimeManager::inter().Init();
    EXPECT_EQ(engine.prefs().GetString(TimeManager::kLastGetEnergyTime), TimeManager::Format(kNow));
    // Five ticks beyond 90 seconds show that the fraction is dropped.
    TimeManager::nowHook = [] { return kNow + 90 * TimeManager::kTicksPerSecond + 5; };
    TimeManager::inter().Init();
    EXPECT_EQ(engine.prefs().GetString(TimeManager::kLastGetEnergyTime), TimeManager::Format(kNow)) << "kept";
    EXPECT_EQ(TimeManager::getLastEnergyTimeSpace(), 90);
}

TEST_F(DayClock, TheRunTimeCountsWholeSecondsOfTheGameClock) {
    TimeManager& clock = TimeManager::inter();
    clock.Init();
    // 97 frames of 1/32 s make 3.03 s, which counts as 3.
    for (int i = 0; i < 32 * 3 + 1; ++i) engine.Tick(1.0 / 32);
    EXPECT_EQ(TimeManager::curRunAppTime, 3);
    EXPECT_FLOAT_EQ(clock.getFpsTime(), 1.0f / 32);
}

TEST(DayClockText, TicksReadBackExactlyAndAnythingElseIsRefused) {
    for (const Ticks t : {Ticks{0}, kNow, Ticks{3'155'378'975'999'999'999}}) EXPECT_EQ(TimeManager::Parse(TimeManager::Format(t)), t);
    // The last text has too many digits for 64 bits and must be refused, not wrapped.
    for (const char* bad : {"", " 1", "1 ", "1.5", "abc", "-1", "99999999999999999999999"}) EXPECT_FALSE(TimeManager::Parse(bad)) << bad;
}

}  // namespace
}  // namespace vantor
