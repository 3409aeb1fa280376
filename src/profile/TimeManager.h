#pragma once
// The process-wide day clock: when the game was last opened, whether a whole day (24 hours,
// not a calendar date) has passed since, and how long this run has lasted. Dates are stored
// as plain preference strings in one invariant form, the decimal count of 100-nanosecond
// ticks since the start of year 1, so a phone's language or region setting can never make
// them unreadable; a stored value that does not parse reads as now.
// Thread: main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class TimeManager final : public Component {
public:
    using Ticks = std::int64_t;
    static constexpr Ticks kTicksPerSecond = 10'000'000;
    static constexpr Ticks kTicksPerDay = kTicksPerSecond * 86'400;
    static constexpr const char* kLastOpenAppTime = "LastOpenAppTime";
    static constexpr const char* kLastGetEnergyTime = "LastGetEnergyTime";

    // The clock, replaceable by tests; the default reads the system clock.
    static inline std::function<Ticks()> nowHook;
    static Ticks Now();
    // Ticks as stored, and back; nothing for text that is not a whole non-negative number.
    static std::string Format(Ticks ticks);
    static std::optional<Ticks> Parse(std::string_view text);

    static inline Ticks lastCloseAppTime = 0;
    static inline Ticks lastGetEnergyTime = 0;
    static inline int curRunAppTime = 0;
    static inline bool _isNewDay = false;

    float time = 0;
    float fpsTimeNote = 0;
    float _fpsTime = 0;

    // Created on first use, kept across scene loads.
    static TimeManager& inter();

    void Init();
    void Load();
    void Save() {}
    void SaveGetEnergyTime();

    static bool isNewDay() { return _isNewDay; }
    // Whole seconds from the last energy time to now.
    static std::int64_t getLastEnergyTimeSpace();
    float getFpsTime() const { return _fpsTime; }

    void Update() override;

private:
    static inline Handle<TimeManager> instance_;
    static Ticks ReadDate(std::string_view key);
};

}  // namespace vantor
