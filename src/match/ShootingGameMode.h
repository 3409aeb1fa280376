#pragma once
// The kind of match a level plays. Stored and compared as integers.
namespace vantor {

enum class ShootingGameMode {
    Bullet = 0,        // single-player, limited bullets
    TimeGame = 1,      // single-player, limited time
    Battle = 2,        // one-on-one on this device: two local players or against the computer
    OnlineBattle = 3,  // one-on-one against a remote player through the realtime service
};

inline bool IsSinglePlayer(ShootingGameMode mode) {
    return mode == ShootingGameMode::Bullet || mode == ShootingGameMode::TimeGame;
}

}  // namespace vantor
