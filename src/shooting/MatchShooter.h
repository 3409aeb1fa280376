#pragma once
// What the match asks of the shooter of its scene. The shooter component implements it and
// registers itself when it wakes; the game controller, the target arrangement and the
// targets reach it through MatchShooter::current() (empty when the scene has none).
#include <string_view>

#include "framework/ComponentLink.h"
#include "match/FireData.h"
#include "platform/core/Event.h"
#include "shooting/PlayerStatus.h"

namespace vantor {

class Camera;

class MatchShooter : public ComponentLink<MatchShooter> {
public:
    virtual ~MatchShooter() = default;

    // Raised after a bullet has been launched.
    Event<const FireData&> onFire;
    // Raised at the end of ResetPlayer.
    Event<> onResetPlayer;
    // Raised at the end of every status change.
    Event<PlayerStatus> onPlayerStatusChange;

    virtual PlayerStatus status() const = 0;
    bool isPlayerControlStatus() const { return IsPlayerControlStatus(status()); }
    // The clear-wind booster was used in this match.
    virtual bool useClearWind() const = 0;

    // Back to the waiting pose: rifle down, cameras home, time scale 1.
    virtual void ResetPlayer() = 0;
    // Starts a self-aimed shot (the computer, or the remote player's aim online).
    virtual void AIAim() = 0;
    // "FIRE" or "LOADBULLET"; anything else is ignored.
    virtual void SetOnlineStatus(std::string_view status) = 0;
    // The turn changed: the local contestant has not fired in it yet.
    virtual void ClearFired() = 0;

    // The shooter's three cameras (the range, the rifle, the scope's picture) and whether
    // the current shot is aimed by the shooter itself. The scope reads them on its first
    // frame; a shooter without them reads as none and as the player's own shot.
    virtual Camera* mainCamera() const { return nullptr; }
    virtual Camera* gunCamera() const { return nullptr; }
    virtual Camera* redDotCamera() const { return nullptr; }
    virtual bool isAIControl() const { return false; }
};

}  // namespace vantor
