#include "targets/ShootingTarget.h"

#include <cmath>

#include "framework/Zarn_AudioManager.h"
#include "match/GameController.h"
#include "online/OnlineMatch.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace vantor {

namespace {

// A hole sits just in front of the face and the labels, towards the shooter.
constexpr Vector3 kHoleOffset{0, 0, -0.002f};
// How long a hit effect lives, on the game clock.
constexpr float kHitEffectSeconds = 1.3f;

}  // namespace

const ShootingTarget::RingData* ShootingTarget::GetRingData(int index) const {
    if (index < 0 || index >= ringCount()) return nullptr;
    return &ringDatas[static_cast<std::size_t>(index)];
}

int ShootingTarget::GetRing(Vector3 position) const {
    switch (targetType) {
        case ShootingTargetType::Mesh:
            return score;
        case ShootingTargetType::Ring: {
            if (ringCount() == 0) return 0;
            // World distance against the radius as set, so a scaled target scores as if unscaled.
            const float d = glm::distance(position, transform()->position());
            const float w = targetRadius / static_cast<float>(ringCount());
            const float ring = std::floor(d / w);
            if (!(ring >= 0) || ring >= static_cast<float>(ringCount())) return 0;
            return ringDatas[static_cast<std::size_t>(ring)].ring;
        }
    }
    return 0;
}

void ShootingTarget::BulletHit(Vector3 hitPosition, bool isupdate) {
    if (bulletHoles) {
        if (GameObject* hole = Instantiate(bulletHoles, transform())) {
            Transform* t = hole->transform();
            t->position(hitPosition + kHoleOffset);
            t->rotation(Quaternion{1, 0, 0, 0});
            t->localScale({1, 1, 1});
        }
    }
    if (isHitDestroy) {
        gameObject()->SetActive(false);
        // A replayed remote hit is already in the other contestant's record.
        if (isupdate)
            if (Handle<GameController> controller = GameController::instance()) controller->OnAddRoundData(name(), false);
        if (OnlineMatch* online = OnlineMatch::current()) online->RaiseEvent(NetEventCode::BulletFire, name());
        Zarn_AudioManager::inter()->Play(destroyAudio);
    } else {
        Zarn_AudioManager::inter()->Play(hitAudio);
    }
    if (m_hitEffect) {
        if (GameObject* effect = Instantiate(m_hitEffect)) {
            effect->transform()->position(hitPosition);
            effect->world().Destroy(effect, kHitEffectSeconds);
        }
    }
    m_onHit.Raise();
}

void ShootingTarget::AddRoundTargetRenderer() {
    if (m_roundTargetRenderer) return;
    Transform* self = transform();
    for (std::size_t i = 0; i < self->childCount(); ++i)
        if (auto* found = self->GetChild(i)->gameObject()->GetComponentInChildren<RoundTargetRenderer>(true)) {
            m_roundTargetRenderer = found;
            return;
        }
    GameObject* child = gameObject()->world().CreateGameObject("RoundTargetRenderer", self);
    child->transform()->localPosition({0, 0, 0});
    child->transform()->localRotation(Quaternion{1, 0, 0, 0});
    child->transform()->localScale({1, 1, 1});
    auto* renderer = child->AddComponent<RoundTargetRenderer>();
    m_roundTargetRenderer = renderer;
    renderer->RestMesh(this);
}

void ShootingTarget::RemoveTargetRenderer() {
    RoundTargetRenderer* renderer = m_roundTargetRenderer.get();
    if (!renderer) return;
    GameObject* object = renderer->gameObject();
    // Out of the tree and out of sight now; the engine frees it at the end of the frame.
    object->SetActive(false);
    object->transform()->SetParent(nullptr, false);
    object->world().Destroy(object);
    m_roundTargetRenderer = nullptr;
}

}  // namespace vantor
