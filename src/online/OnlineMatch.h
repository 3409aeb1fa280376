#pragma once
// What a match asks of the online manager during an online battle: the room, the turn
// manager and the game's events. The online manager implements it and registers itself;
// with nothing registered the match plays as if it were in no room, and every send is
// dropped, as the realtime service does outside a room.
#include <optional>
#include <string>
#include <string_view>

#include "framework/ComponentLink.h"
#include "online/NetEventCode.h"
#include "platform/core/Event.h"

namespace vantor {

class OnlineMatch : public ComponentLink<OnlineMatch> {
public:
    virtual ~OnlineMatch() = default;

    virtual bool inRoom() const = 0;
    // The room's name while in one (the same on both devices of a battle).
    virtual std::string roomName() const { return {}; }
    virtual bool isMasterClient() const = 0;
    // The turn manager's turn number: 0 until the first turn begins.
    virtual int turn() const = 0;
    // The room's wind list as received ("wind").
    virtual std::string windText() const = 0;
    // The master client begins the next turn (the first once both sides are ready).
    virtual void BeginTurn() {}
    // A turn-manager move; `finished` marks the sender's last move of the turn.
    virtual void SendMove(std::string_view move, bool finished) = 0;
    virtual void SetRoomProperty(std::string_view key, std::string_view value) = 0;
    virtual std::string RoomProperty(std::string_view key) const = 0;
    // A game event to the other players of the room, sent reliably.
    virtual void RaiseEvent(NetEventCode code, std::string_view content) = 0;

    // The turn manager's view of the current turn, which the shooter's press gate reads.
    // The defaults describe a turn nobody has played yet with time to spare.
    virtual bool isFinishedByMe() const { return false; }
    virtual bool isCompletedByAll() const { return false; }
    virtual float remainingSecondsInTurn() const { return 1; }
    // The current turn ended because its time ran out rather than by a shot.
    virtual bool turnTimedOut() const { return false; }

    // The opponent sent the quit event before leaving (`iquit`).
    virtual bool opponentQuit() const { return false; }
    // The battle was cut short by a lost opponent or connection (`Isplayerdisconnect`); the
    // battle result screen reads and clears it.
    virtual void SetPlayerDisconnect() {}

    // The room server's verdict on a battle cut short: the final round scores of this device's
    // contestant and of the opponent. nullopt while the server has given none (or cannot).
    struct Verdict {
        int mineScore = 0;
        int opponentScore = 0;
    };
    virtual std::optional<Verdict> serverVerdict() const { return std::nullopt; }
    // The room gives verdicts on battles cut short (our room server does); the match then
    // waits a moment past its grace period for one before deciding by itself.
    virtual bool givesVerdicts() const { return false; }

    // Every game event received from another player of the room: code, content as text (an
    // integer payload arrives as its decimal text), sender's actor number.
    Event<NetEventCode, std::string, int> onGameEvent;
};

}  // namespace vantor
