#pragma once
// The computer in the player's seat for online battles: `vantor --headless --paced --autoplay
// online` boots to the menu, opens the battle tab and taps the online button as a player
// does, lets the search run (a remote opponent through the room server, or the bot that
// stands in), plays its own turns with the computer's choice of target through the press,
// hold and release of a finger, and at the battle result prints one JSON line:
//   {"room":…,"account":…,"botFallback":…,"myScore":…,"opponentScore":…,"winner":…,"opponentAccount":…,
//    "coins":…,"verdict":…}
// with the profile's coins once the result has paid, and how a battle cut short was settled:
// "server" (the room server's verdict), "own" (this device's rule) or "none" (played out).
// Then it taps the result's main-menu button and searches again, until its standard input
// closes or it is sent SIGTERM; it then quits through the game's own loop. A search or a
// battle that does not finish in time is reported as a line with "error" and the next search
// begins; a crash writes {"error":"the game crashed"} before the process dies of it.
// Thread: main thread only (the stop watch on standard input is its own thread that only
// sets a flag).
#include <functional>
#include <string>

namespace vantor {

class Engine;
class GameController;

namespace OnlineAutoPlay {

// Bounds of one search and one battle, in wall-clock seconds of a paced run.
inline constexpr float kSearchLimitSeconds = 90;
inline constexpr float kBattleLimitSeconds = 900;

struct Options {
    int startCoins = 0;  // raise the profile's coins to this at boot if lower
    // Stop when standard input closes or on SIGTERM (off for a game run inside a test).
    bool watchForStop = true;
    // Where the lines go; standard output when empty.
    std::function<void(const std::string&)> print;
};

// Asks for the online child mode; the boot then goes to the menu as usual.
void Request(const Options& options);
bool requested();
void Cancel();
// From the boot, once the profile is loaded: the coins, the stop watch and the player that
// survives every scene load.
void Begin(Engine& engine);

// The JSON line of one finished battle, from the controller's contestants and the room.
struct Seat {
    std::string room;
    std::string account;
    bool botFallback = false;
    int myScore = 0;
    int opponentScore = 0;
    std::string winner;  // "me", "opponent" or "draw"
    std::string opponentAccount;
    int coins = 0;
    std::string verdict = "none";
};
std::string SeatLine(const Seat& seat);
std::string ErrorLine(const std::string& account, const std::string& what);

}  // namespace OnlineAutoPlay
}  // namespace vantor
