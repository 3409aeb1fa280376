#pragma once
// The fortune wheel's prize table and free-turn interval, from Data/wheel.json, and the prize
// of a spin that has started but not been paid yet.
//
// The wheel art (UI/wheel) has twelve sectors of 30 degrees, the first centred under the
// pointer at rest. A spin draws one of the twelve sector angles (30, 60, ... 360) and turns
// the disc clockwise to rest at minus that angle; so the sector of angle a is drawn
// (360 - a) mod 360 degrees clockwise from the top of the disc, and that is where the
// wheel window lays its prize label. The file lists the sectors in that drawing order's
// reverse, by angle, exactly 30, 60, ... 360.
//
// The pending prize is stored (obfuscated, like the coins) the moment a spin starts, so
// closing the game during the four-second spin cannot lose it: PayPending() pays it on the
// next start. Thread: main thread only.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class FortuneWheelPrizes {
public:
    static constexpr std::string_view kFileName = "wheel.json";
    static constexpr int kSectorCount = 12;
    static constexpr int kSectorDegrees = 30;
    static constexpr const char* kPendingPrizeKey = "FortuneWheelPendingPrize";

    struct Sector {
        int angle = 0;  // 30 .. 360
        int coins = 0;
    };

    // The table of the shipped file, so a wheel always has prizes (tests, sample scenes).
    FortuneWheelPrizes();

    const std::array<Sector, kSectorCount>& sectors() const { return sectors_; }
    // The free turn comes back this long after a spin.
    int freeTurnHours() const { return hours_; }
    int freeTurnMinutes() const { return minutes_; }
    int freeTurnSeconds() const { return seconds_; }

    // The prize of a wheel at rest at `restingAngle` whole degrees (0, -30, ... -330 after a
    // spin); any angle that is not a sector's pays the smallest prize.
    int PrizeByAngle(int restingAngle) const;
    // Where sector `angle`'s label sits: degrees clockwise from the top of the disc at rest.
    static int DrawnAt(int sectorAngle) { return (360 - sectorAngle) % 360; }

    // Reads the file; the first problem as "wheel.json: <field>: <problem>", leaving `out` as it was.
    static std::optional<std::string> Load(const std::filesystem::path& file, FortuneWheelPrizes& out);
    static std::optional<std::string> Parse(std::string_view text, const std::string& displayName,
                                            FortuneWheelPrizes& out);

    // ---- The prize of a started spin (needs SecurePrefs::Init).
    // False when it could not be stored (the store has not been set up).
    static bool RecordPending(int coins);
    // 0 when there is none (or it cannot be read).
    static int PendingPrize();
    static void ClearPending();
    // Adds a pending prize to the profile's coins and forgets it; returns what was paid.
    // Nothing is paid (and the prize is kept) while the profile has not loaded.
    static int PayPending();

private:
    std::array<Sector, kSectorCount> sectors_{};
    int hours_ = 24, minutes_ = 0, seconds_ = 0;
};

}  // namespace vantor
