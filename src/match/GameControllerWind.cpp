// The wind of every shot: drawn locally offline, read from the room's shared list online.
#include <cmath>

#include <spdlog/spdlog.h>

#include "match/GameController.h"
#include "match/ShootingWindList.h"
#include "online/OnlineMatch.h"
#include "platform/core/Engine.h"
#include "shooting/MatchShooter.h"
#include "targets/GameLevel.h"

namespace vantor {

// NextRound calls this after moving setFireCount, so an online battle reads the entry of the
// coming shot. A level without wind returns early and leaves _gameWind as it was.
void GameController::UpdateWind() {
    if (!gameLevel || !gameLevel->haveWind()) return;
    if (const MatchShooter* s = shooter(); s && s->useClearWind()) {
        // Clearing raises no onWindUpdate, so a listener learns of the still air only by reading
        // gameWind().
        _gameWind.reset();
        return;
    }
    float lx = 0, ly = 0;
    Vector3 direction{0, 0, 0};
    float intensity = 0;
    if (gameMode() == ShootingGameMode::OnlineBattle) {
        const OnlineMatch* online = OnlineMatch::current();
        const auto list = ShootingWindList::Parse(online ? online->windText() : std::string());
        // The index is checked below because setFireCount can leave the range of a round: the
        // shooter sets 10 when no bottle is left.
        const int shot = m_gamingData ? m_gamingData->setFireCount : 0;
        if (!list || shot < 0 || shot >= ShootingWindList::kEntries) {
            // Both devices must bend the shot alike; without a readable list there is no wind.
            spdlog::error("GameController: the room's wind list cannot be read; this shot has no wind");
            _gameWind.reset();
            return;
        }
        const ShootingWind& entry = list->entries[static_cast<std::size_t>(shot)];
        lx = entry.direction.x;
        ly = entry.direction.y;
        direction = entry.direction;
        intensity = entry.intensity;
    } else {
        Random& random = engine().random();
        // Redraws values near zero, so lx has a clear sign for TurnLeaves: 0.1 is drawn again, 0.5
        // is kept.
        do {
            lx = random.Range(-1.0f, 1.0f);
        } while (lx > -0.2f && lx < 0.2f);
        ly = random.Range(-1.0f, 0.0f);
        const float a = random.Range(-1.0f, 1.0f);
        const float b = random.Range(-1.0f, 1.0f);
        direction = {a, b, 0};
        intensity = random.Range(gameLevel->minWindIntensity(), gameLevel->maxWindIntensity());
    }
    MakeWind(direction, intensity);
    TurnLeaves(lx, ly);
}

// Takes the wind from the caller instead of drawing it or reading the room's list, and leaves the
// leaves' rotation alone.
void GameController::OnlineUpdateWind(Vector3 dir, float intensity) {
    if (!gameLevel || !gameLevel->haveWind()) return;
    if (const MatchShooter* s = shooter(); s && s->useClearWind()) {
        _gameWind.reset();
        return;
    }
    MakeWind(dir, intensity);
}

void GameController::MakeWind(Vector3 direction, float intensity) {
    const float length = glm::length(direction);
    // Two draws of exactly zero are possible in principle; a still wind then blows sideways.
    const Vector3 unit = length > 0 ? direction / length : Vector3{1, 0, 0};
    // Stored before the event, so a handler that reads gameWind() gets the new wind. The direction
    // has length 1 and strength lies in intensity alone: (3, 4, 0) becomes (0.6, 0.8, 0).
    _gameWind = ShootingWind{unit, intensity};
    onWindUpdate.Raise(unit, intensity);
}

void GameController::TurnLeaves(float lx, float ly) {
    GameObject* leaves = Leaf_partical.get();
    if (!leaves) return;
    float x = 0;
    // ly picks the band and the sign of lx the side: ly -0.45 with lx 0.5 gives -237.1. At 0 and
    // above, or -1 and below, the leaves keep their last rotation.
    if (ly > -0.3f && ly < 0)
        x = lx > 0 ? -215.9f : -365.1f;
    else if (ly > -0.6f && ly <= -0.3f)
        x = lx > 0 ? -237.1f : -374.3f;
    else if (ly > -1 && ly <= -0.6f)
        x = lx > 0 ? -250.0f : -354.1f;
    else
        return;
    leaves->transform()->rotation(EulerToQuaternion({x, -90, 90}));
}

}  // namespace vantor
