/*
 * Keeps the day clock on top of the engine's plain preference strings. Init() zeroes the run
 * counters and calls Load(), which compares the stored opening time with the present, sets the
 * new-day flag and then stores the present for the next start. Dates pass through Format and
 * Parse, and the present comes from Now(), so a hook set there moves the whole clock. Update()
 * separately counts running time and the length of the last frame.
 */
#include "profile/TimeManager.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <chrono>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vantor {

namespace {

// Ticks from the start of year 1 to the Unix epoch.
constexpr TimeManager::Ticks kUnixEpochTicks = 621'355'968'000'000'000;

}  // namespace

TimeManager::Ticks TimeManager::Now() {
    if (nowHook) return nowHook();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // One second after the Unix epoch adds 10,000,000 ticks and gives 621,355,968,010,000,000.
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::duration<Ticks, std::ratio<1, kTicksPerSecond>>>(since).count();
}

std::string TimeManager::Format(Ticks ticks) { return std::to_string(ticks); }

std::optional<TimeManager::Ticks> TimeManager::Parse(std::string_view text) {
    Ticks value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All the text has to be used: "12 " leaves a space unread, and "-5" parses but is refused for
    // its sign.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

TimeManager& TimeManager::inter() {
    if (TimeManager* existing = instance_.get()) return *existing;
    World& world = Engine::current().world();
    GameObject* go = world.CreateGameObject("TimeManger");
    world.DontDestroyOnLoad(go);
    TimeManager* created = go->AddComponent<TimeManager>();
    instance_ = created;
    return *created;
}

void TimeManager::Init() {
    time = 0;
    curRunAppTime = 0;
    Load();
}

TimeManager::Ticks TimeManager::ReadDate(std::string_view key) {
    PreferenceStore& prefs = Engine::current().prefs();
    const std::string stored = prefs.GetString(key, "");
    if (stored.empty()) return Now();
    if (auto ticks = Parse(stored)) return *ticks;
    // A damaged or foreign value: counting from now never grants a day that did not pass.
    spdlog::warn("day clock: '{}' holds no date ('{}'); taking now", key, stored);
    return Now();
}

void TimeManager::Load() {
    // Taken once, so the span measured and the date stored below refer to the same moment.
    const Ticks now = Now();
    _isNewDay = false;
    lastCloseAppTime = ReadDate(kLastOpenAppTime);
    const double days = static_cast<double>(now - lastCloseAppTime) / static_cast<double>(kTicksPerDay);
    // 30 hours give 1.25 and set the flag; 23 hours give about 0.96 and do not. A first start, or
    // a clock set back, gives zero or less.
    if (days >= 1.0) {
        spdlog::debug("New Day!  CurTime:{}  LastTime:{}   DaySpan:{}", now, lastCloseAppTime, days);
        _isNewDay = true;
    }
    PreferenceStore& prefs = Engine::current().prefs();
    // Without a stored start, ReadDate would answer with a new present at each launch and the
    // energy time would never grow.
    if (prefs.GetString(kLastGetEnergyTime, "").empty()) SaveGetEnergyTime();
    lastGetEnergyTime = ReadDate(kLastGetEnergyTime);
    // Has to follow the read of the same key above, or the span would be zero.
    prefs.SetString(kLastOpenAppTime, Format(now));
}

void TimeManager::SaveGetEnergyTime() {
    lastGetEnergyTime = Now();
    Engine::current().prefs().SetString(kLastGetEnergyTime, Format(lastGetEnergyTime));
}

// Integer division drops the part second: 25,000,000 ticks give 2.
std::int64_t TimeManager::getLastEnergyTimeSpace() { return (Now() - lastGetEnergyTime) / kTicksPerSecond; }

void TimeManager::Update() {
    const float clock = engine().time().time();
    if (clock - time >= 1.0f) {
        time = clock;
        ++curRunAppTime;
    }
    // Uses the previous frame's time, so it must run before fpsTimeNote is overwritten.
    _fpsTime = clock - fpsTimeNote;
    fpsTimeNote = clock;
}

}  // namespace vantor
