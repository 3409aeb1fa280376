/*
 * Holds the wheel's prizes and free-turn interval, and carries a spin's prize across a restart.
 * Load and Parse fill a scratch table through Read and hand it over only when the whole document
 * is accepted. The pending prize lives in SecurePrefs under a single key: RecordPending writes it,
 * and PayPending adds it to the profile's coins and removes it.
 */
#include "profile/FortuneWheelPrizes.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "platform/core/DataFile.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"

namespace vantor {

namespace {

// The shipped table: 1000 coins under the pointer at rest, then falling clockwise from 900.
constexpr int kShippedCoins[FortuneWheelPrizes::kSectorCount] = {900, 800, 700, 600, 500, 400,
                                                                 300, 250, 200, 150, 100, 1000};
constexpr int kMaxPrize = 1'000'000;

// Writes straight into the caller's storage as it goes, so a failure can leave it partly filled;
// Load and Parse therefore pass a scratch object.
void Read(const DataField& root, FortuneWheelPrizes::Sector* sectors, int& hours, int& minutes, int& seconds) {
    root.OnlyFields({"version", "freeTurn", "sectors"}, "the wheel");
    root["version"].Int(1, 1);
    const DataField turn = root["freeTurn"];
    turn.OnlyFields({"hours", "minutes", "seconds"}, "a free-turn interval");
    hours = turn["hours"].Int(0, 24 * 7);
    minutes = turn["minutes"].Int(0, 59);
    seconds = turn["seconds"].Int(0, 59);
    if (hours == 0 && minutes == 0 && seconds == 0) turn.Fail("must be longer than nothing");

    const DataField list = root["sectors"];
    if (list.Size() != FortuneWheelPrizes::kSectorCount)
        list.Fail("must list the wheel art's " + std::to_string(FortuneWheelPrizes::kSectorCount) + " sectors, not " +
                  std::to_string(list.Size()));
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataField entry = list.At(i);
        entry.OnlyFields({"angle", "coins"}, "a wheel sector");
        // Entry 0 must be 30 and entry 11 must be 360, which ties each index to its place on the
        // wheel art.
        const int want = FortuneWheelPrizes::kSectorDegrees * static_cast<int>(i + 1);
        const int angle = entry["angle"].Int();
        if (angle != want) entry["angle"].Fail("must be " + std::to_string(want) + " (sectors go by 30 degrees)");
        sectors[i] = {angle, entry["coins"].Int(1, kMaxPrize)};
    }
}

}  // namespace

FortuneWheelPrizes::FortuneWheelPrizes() {
    for (int i = 0; i < kSectorCount; ++i)
        sectors_[static_cast<std::size_t>(i)] = {kSectorDegrees * (i + 1), kShippedCoins[i]};
}

// With the shipped table, -30 becomes 30 and pays 900, and 0 becomes 360 and pays 1000. An angle
// of -45 matches no sector, and 45 or -360 maps to -1, so all of these pay the smallest prize,
// 100.
int FortuneWheelPrizes::PrizeByAngle(int restingAngle) const {
    // The disc rests at minus the sector's angle, within one turn; 0 is the full turn's sector, 360.
    const int angle = restingAngle == 0 ? 360 : (restingAngle < 0 && restingAngle > -360 ? -restingAngle : -1);
    int smallest = sectors_[0].coins;
    for (const Sector& s : sectors_) {
        if (s.angle == angle) return s.coins;
        smallest = std::min(smallest, s.coins);
    }
    return smallest;
}

std::optional<std::string> FortuneWheelPrizes::Load(const std::filesystem::path& file, FortuneWheelPrizes& out) {
    FortuneWheelPrizes read;
    auto error = ReadDataDocument(file, [&](const DataField& root) {
        Read(root, read.sectors_.data(), read.hours_, read.minutes_, read.seconds_);
    });
    // Copied only on success, so a bad file leaves the caller's previous table whole.
    if (!error) out = read;
    return error;
}

std::optional<std::string> FortuneWheelPrizes::Parse(std::string_view text, const std::string& displayName,
                                                     FortuneWheelPrizes& out) {
    FortuneWheelPrizes read;
    auto error = ReadDataDocument(text, displayName, [&](const DataField& root) {
        Read(root, read.sectors_.data(), read.hours_, read.minutes_, read.seconds_);
    });
    if (!error) out = read;
    return error;
}

// There is one entry, so a new spin overwrites a prize still waiting; pay the old one first. A
// negative amount is stored as 0.
bool FortuneWheelPrizes::RecordPending(int coins) {
    if (SecurePrefs::SetInt(kPendingPrizeKey, std::max(coins, 0))) return true;
    spdlog::warn("fortune wheel: the prize of this spin could not be stored");
    return false;
}

// Only reads: even an unreadable entry stays in the store until ClearPending removes it.
int FortuneWheelPrizes::PendingPrize() {
    if (!SecurePrefs::HasKey(kPendingPrizeKey)) return 0;
    const std::optional<int> coins = SecurePrefs::TryGetInt(kPendingPrizeKey, 0);
    if (!coins) {
        spdlog::warn("fortune wheel: the stored prize cannot be read; it is dropped");
        return 0;
    }
    // Held to the largest prize a wheel file may list, whatever number was stored.
    return std::clamp(*coins, 0, kMaxPrize);
}

void FortuneWheelPrizes::ClearPending() { SecurePrefs::DeleteKey(kPendingPrizeKey); }

int FortuneWheelPrizes::PayPending() {
    if (!SecurePrefs::HasKey(kPendingPrizeKey)) return 0;
    PlayerDataManager& profile = PlayerDataManager::inter();
    // Before the load, Save() writes nothing and Load() would overwrite the coins, so paying now
    // and clearing the entry would lose the prize.
    if (!profile.isLoaded()) return 0;
    const int coins = PendingPrize();
    // Paid before it is forgotten: a crash in between pays twice rather than never.
    if (coins > 0) profile.gold(profile.gold() + coins);
    // Also reached when the amount is 0, so an unreadable or empty entry is removed rather than
    // met again at each start.
    ClearPending();
    return coins;
}

}  // namespace vantor
