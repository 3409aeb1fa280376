#pragma once
// What the result and pause screens ask of the online manager once a battle is over or
// abandoned. Nothing registered: there is no room to leave and no opponent to lose.
#include "framework/ComponentLink.h"

namespace vantor {

class OnlineRoomLink : public ComponentLink<OnlineRoomLink> {
public:
    virtual ~OnlineRoomLink() = default;
    // True once the opponent of the last battle dropped out, until cleared.
    virtual bool Isplayerdisconnect() const = 0;
    virtual void ClearPlayerDisconnect() = 0;
    virtual void LeaveRoom() = 0;
};

}  // namespace vantor
