// The fire solutions: the shot is decided along one straight ray the moment it is fired.
// Wind bends the aim vector once, before the ray is cast; the bullet only flies the result.
#include <spdlog/spdlog.h>

#include <cmath>

#include "match/GameController.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Physics.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "profile/PlayerDataManager.h"
#include "shooting/ShooterHud.h"
#include "shooting/ShootingBullet.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingPlayerController.h"
#include "targets/ShootingTarget.h"

namespace vantor {

namespace {

// The computer misses a low-ranked player more often.
float BaseMissChance(int rank) {
    // FindBottle compares these shares with a draw from 0 to 1.1, so the real odds are a little
    // lower: 0.6 gives about 55% misses, 0.2 about 18%.
    if (rank <= 3) return 0.6f;
    if (rank <= 5) return 0.5f;
    if (rank <= 8) return 0.4f;
    if (rank <= 12) return 0.3f;
    return 0.2f;
}

bool IsBattle(ShootingGameMode mode) { return mode == ShootingGameMode::Battle || mode == ShootingGameMode::OnlineBattle; }

// Null means scenery. Both solutions skip such hits, so scenery in front of a target does not stop
// the shot.
ShootingTarget* TargetOf(const RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject()->GetComponent<ShootingTarget>() : nullptr;
}

}  // namespace

// Picks the bottle that GetFireData2 will aim at and decides whether to miss it. The list is
// rebuilt on each call because bottles break during a match.
void ShootingPlayerController::FindBottle() {
    std::vector<GameObject*> found = engine().world().FindGameObjectsWithTag("bottle");
    bottles.clear();
    for (GameObject* go : found) bottles.emplace_back(go);
    Handle<GameController> gc = GameController::instance();
    if (bottles.empty()) {
        // With no bottle left, the count carries a marker value and temp keeps its old handle, so
        // a caller must test temp again afterwards.
        if (gc && gc->gamingData()) gc->gamingData()->setFireCount = GameController::kNoBottleLeft;
        return;
    }
    Random& random = engine().random();
    // The index stays in bounds only while the integer Range leaves out its upper end.
    temp = bottles[static_cast<std::size_t>(random.Range(0, static_cast<int>(bottles.size())))];
    const float chance = BaseMissChance(PlayerDataManager::inter().Rank());
    const float draw = random.Range(0.0f, 1.1f);
    // Deliberate misses belong to the two battle modes; in other modes the draw has no effect.
    if (draw < chance && gc && IsBattle(gc->gameMode())) {
        missshot = true;
        spdlog::debug("Miss Short");
    }
    bottlePos = temp->transform()->position();
    t = temp->transform();
}

// Solves a shot along the camera's view. Without a camera the result is a default FireData with no
// target and no end point.
FireData ShootingPlayerController::GetFireData() {
    FireData data;
    Camera* cam = mainCamera();
    if (!cam) return data;
    const Vector3 origin = cam->transform()->position();
    data.firePosition = origin;

    Vector3 v = kAimVectorLength * cam->transform()->forward();
    Handle<GameController> gc = GameController::instance();
    if (gc && gc->gameWind() && !m_useClearWind) {
        const ShootingWind& wind = *gc->gameWind();
        const ShootingBullet* bullet = gunController() && gunController()->bullet
                                           ? gunController()->bullet->GetComponent<ShootingBullet>()
                                           : nullptr;
        // A resistance of 30 leaves 0.7 of the wind; with no bullet the wind acts in full.
        const float k = 1 - (bullet ? bullet->windResistance.value : 0) / 100;
        // The bend is added to a vector 70 long, so a sideways push of 1.4 moves the ray 1.4 units
        // at that depth and 0.7 at half of it.
        v += wind.direction * wind.intensity * k;
    }

    const std::vector<RaycastHit> hits = Physics::RaycastAll(engine().world(), origin, v);
    for (const RaycastHit& hit : hits) {
        ShootingTarget* target = TargetOf(hit);
        if (!target) continue;
        spdlog::debug("{} --> {}", target->name(), target->isPuncture ? "True" : "False");
        data.targets.emplace_back(target);
        // Targets and positions grow together, so equal indexes belong to one strike. On a miss
        // there is one position and no target.
        data.targetPositions.push_back(hit.point);
        // The score booster doubles the first target struck only.
        data.ring += (m_useScoreBouns ? 2 : 1) * target->GetRing(hit.point);
        // Clearing it inside the loop leaves later targets at face value: rings of 5 and 3 score 2
        // * 5 + 3 = 13. A shot that strikes no target keeps the booster.
        m_useScoreBouns = false;
        if (ShooterHud* hud = ShooterHud::current()) hud->ShowScoreButton();
        // A puncture target lets the bullet through to the next one. This stop relies on the hits
        // being ordered along the ray.
        if (!target->isPuncture) break;
    }
    if (!data.targets.empty()) return data;
    if (!hits.empty()) {
        Vector3 end = hits.front().point;
        // Scenery 80 units away is cut to a point 50 units out in the same direction; scenery at
        // 30 keeps its own point.
        if (glm::distance(end, origin) > kGroundCutOff) end = origin + glm::normalize(end - origin) * kGroundCutOff;
        data.targetPositions.push_back(end);
    } else {
        data.targetPositions.push_back(v);
    }
    return data;
}

FireData ShootingPlayerController::GetFireData2() {
    FireData data;
    Camera* cam = mainCamera();
    ShootingGun* gun = gunController();
    if (!cam) return data;
    // The bullet starts at the gun's fire position, but the ray below starts at the camera, so the
    // eye's line decides what is struck.
    data.firePosition = gun && gun->firePosition ? gun->firePosition->position() : cam->transform()->position();
    const Vector3 origin = cam->transform()->position();

    // The chosen bottle may have broken since: choose again, or fly a miss straight ahead.
    if (!temp || !temp->activeInHierarchy()) FindBottle();
    if (!temp || !temp->activeInHierarchy()) {
        data.targetPositions.push_back(kAimVectorLength * cam->transform()->forward());
        return data;
    }
    // This reaches exactly to the bottle, so an offset added to it shifts the ray by that same
    // amount at the bottle. Wind plays no part unless a miss was chosen.
    Vector3 v = temp->transform()->position() - origin;
    if (missshot) {
        const ShootingBullet* bullet = gun && gun->bullet ? gun->bullet->GetComponent<ShootingBullet>() : nullptr;
        const float k = 1 - (bullet ? bullet->windResistance.value : 0) / 100;
        Handle<GameController> gc = GameController::instance();
        Vector3 offset{0, 0, 0};
        if (gc && gc->gameWind()) {
            offset = gc->gameWind()->direction * gc->gameWind()->intensity;
        } else {
            Random& random = engine().random();
            float x = 0;
            while (x == 0) x = random.Range(-1.0f, 1.0f);
            // A y of zero or less sends the miss sideways and level or low, never above the
            // bottle. The nonzero x keeps normalize from getting a zero vector.
            const float y = random.Range(-1.0f, 0.0f);
            offset = glm::normalize(Vector3(x, y, 0)) * random.Range(0.3f, 0.8f);
        }
        // A random offset of 0.5 with a resistance of 50 moves the aim 0.25 units. The ray still
        // decides, so a chosen miss can strike a target.
        v += offset * k;
    }

    const std::vector<RaycastHit> hits = Physics::RaycastAll(engine().world(), origin, v);
    spdlog::debug("Hits Count: {}", hits.size());
    for (const RaycastHit& hit : hits) spdlog::debug("{}", hit.collider->gameObject()->name());
    for (const RaycastHit& hit : hits) {
        ShootingTarget* target = TargetOf(hit);
        if (!target) continue;
        spdlog::debug("Hit Target Found: {}", target->name());
        data.targets.emplace_back(target);
        data.targetPositions.push_back(hit.point);
        data.ring += target->GetRing(hit.point);
        if (!target->isPuncture) break;
    }
    if (data.targets.empty()) data.targetPositions.push_back(v);
    return data;
}

}  // namespace vantor
