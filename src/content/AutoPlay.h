#pragma once
// The computer in the player's seat: `vantor --autoplay GROUP:LEVEL` boots, plays that
// single-player level with the computer's self-aimed shots through the real controller,
// shooter, bullet and targets, pays and saves as a player's game would, prints one JSON line
// with the outcome on standard output and quits. For demos, soak tests and bots.
// Thread: main thread only.
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class Camera;
class Engine;
class GameObject;
class World;

namespace AutoPlay {

// Computer: the computer's self-aimed shots. Player: a finger on the middle of the screen
// that presses, holds the scope up for a moment and releases, as a player does (demos,
// screenshots of the aim and the bullet chase).
enum class Style { Computer, Player };

// Chooses the level ("0:0" = first level of the first chapter) from the loaded game data;
// the reason when there is no such level. "online" asks for online battles instead, one
// after another (OnlineAutoPlay), with the profile's coins raised to `startCoins` if lower.
std::optional<std::string> Request(std::string_view levelName, Style style = Style::Computer, int startCoins = 0);
bool requested();
// Forgets a request (tests).
void Cancel();
// From the boot, once the profile is loaded: the level goes into the match and its scene loads.
void Begin(Engine& engine);
// From a match scene's builder: the player that aims, fires and reports.
void AddPlayer();

// The ring target nearest the middle of `view` among those in sight and still standing (not
// landed in the grass); nullptr when none is. Both computer seats aim at it without bottles.
GameObject* NearestTargetInView(const Camera& view, World& world);

}  // namespace AutoPlay
}  // namespace vantor
