#pragma once
// What the battle lobby asks of the online manager to start an online battle, and what the
// manager calls back on the lobby's matching screen while it finds an opponent. The online
// manager implements OnlineLobby and registers itself; with nothing registered there is no
// internet as far as the lobby can tell, and an online battle cannot start.
#include <memory>
#include <string>

#include "framework/ComponentLink.h"

namespace vantor {

class GameLevel;
class ShootingPlayer;

// The lobby's matching screen as the online manager drives it.
class MatchingScreen {
public:
    // Shows the opponent's name.
    virtual void SetOPlayerData(const ShootingPlayer& opponent) = 0;
    // Takes the stake and counts it into the prize; once per search, a second call does nothing.
    virtual void ShowAnim() = 0;
    // The coins the stake actually took (fewer than 500 when the purse held less); 0 before.
    virtual int takenStake() const = 0;
    // Gives the stake back, if taken and not given back yet.
    virtual void Refund() = 0;
    // "Loading Player...": the opponent is known and the match is about to load.
    virtual void Matched() = 0;
    // The match scene has begun to load: the cancel button is gone for good.
    virtual void LoadingStarted() = 0;
    virtual bool isMatched() const = 0;
    // The opponent left during set-up: the stake comes back and the screen closes.
    virtual void DisconnectHandler() = 0;

protected:
    ~MatchingScreen() = default;
};

class OnlineLobby : public ComponentLink<OnlineLobby> {
public:
    virtual ~OnlineLobby() = default;

    virtual bool internetReachable() const = 0;
    // Connected to the realtime service, and in a room there.
    virtual bool isConnected() const = 0;
    virtual bool inRoom() const = 0;
    // The screen to drive during the search; `owner` is the component it lives on (it may die
    // with its scene before the search ends).
    virtual void SetMatchUI(Component* owner, MatchingScreen* screen) = 0;
    // How long the realtime connection may sit in the background before it is dropped.
    virtual void SetBackgroundTimeout(float seconds) = 0;
    virtual void JoinRoomAndStartGame() = 0;
    virtual void ConnectRealtime() = 0;
    virtual void LeaveRoom() = 0;
    virtual void GuestLogin() = 0;
};

// What the online manager draws from the battle lobby: the scene names of a room and the
// levels of a bot battle. The lobby registers it; nothing registered: "Scene01", no level.
class BattleLobbyLink : public ComponentLink<BattleLobbyLink> {
public:
    virtual ~BattleLobbyLink() = default;
    virtual std::string LoadLevelname() = 0;
    virtual std::shared_ptr<GameLevel> DrawLevel() = 0;
};

}  // namespace vantor
