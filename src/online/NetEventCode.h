#pragma once
// The game's one-byte realtime event codes. The values are part of the wire format.
#include <cstdint>

namespace vantor {

enum class NetEventCode : std::uint8_t {
    BeginPrivateGame = 171,
    NextPlayerTurn = 172,
    StartWithBots = 173,
    StartGame = 174,
    SendChatMessage = 175,
    SendChatEmojiMessage = 176,
    AddFriend = 177,
    FinishedGame = 178,
    ReadyToPlay = 179,
    UpdateWind = 180,
    BulletFire = 181,
    PlayerStatus = 182,
    RoundScore = 183,
    Iquite = 184,
};

}  // namespace vantor
