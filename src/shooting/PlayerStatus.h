#pragma once
// The shooter's shot cycle. Stored and compared as integers.
namespace vantor {

enum class PlayerStatus {
    Load = 0,
    Wait = 1,
    ToAim = 2,
    Aim = 3,
    Fire = 4,
    BulletFly = 5,
    ShowHitPos = 6,
    LoadBullet = 7,
};

// The states in which the player is in control (a time-mode level may end only in these).
inline bool IsPlayerControlStatus(PlayerStatus s) {
    return s == PlayerStatus::Wait || s == PlayerStatus::ToAim || s == PlayerStatus::Aim;
}

}  // namespace vantor
