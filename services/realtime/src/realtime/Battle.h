#pragma once
// What the server checks of an online battle, apart from the network: shot records against
// the room's level, the contestants' scores, and the verdict of a battle cut short. The rules
// are the game's own (see docs/realtime-protocol.md), so the verdict both devices show
// matches what either would have worked out alone.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/OnlineLevels.h"

namespace vantor::realtime {

constexpr int kShotsPerBattle = 10;
constexpr int kPointsPerBottle = 5;
// The five points the game adds to the winner (and to both on a draw) of a cut-short battle.
constexpr int kCutShortBonus = 5;
constexpr std::string_view kShotPrefix = "+Move ";

// The bottle indices a shot record breaks ("-1" breaks none), or nullopt when it names a
// bottle the level lacks, one already broken, one twice, or is not a record at all.
std::optional<std::vector<int>> ParseShotRecord(std::string_view entry, const common::OnlineLevel& level,
                                                const std::vector<bool>& broken);

struct Verdict {
    enum class Reason { Quit, Lost };
    Reason reason = Reason::Lost;
    std::map<int, int> scores;  // actor -> points, bonus included
    int winner = 0;             // 0: a draw
    int shots = 0;
};

// The battle between seat `odd` (shoots turns 1, 3, ...) and seat `even` cut short by
// `leaver`; `quit` when it left on purpose.
Verdict CutShort(int odd, int even, const std::map<int, int>& scores, int leaver, bool quit, int shots);

struct Battle {
    const common::OnlineLevel* level = nullptr;
    std::vector<bool> broken;
    int oddSeat = 0, evenSeat = 0;  // actors; 0 until turn 1 begins (or a verdict before it)
    std::set<int> ready;            // actors that moved on turn 0: their match scene is up
    std::map<int, int> scores;
    int shots = 0;            // accepted shot records
    int lastShotTurn = 0;     // a turn carries one shot
    bool over = false;        // all shots played, or a verdict given

    int ShooterOf(int turn) const { return turn % 2 == 1 ? oddSeat : evenSeat; }
};

}  // namespace vantor::realtime
