#pragma once
// Everything a bullet can score on: a round target whose rings award their values, or any
// other shape (a bottle) with a fixed score that may break when hit. The fire solution asks
// GetRing what a hit point is worth; the bullet calls BulletHit when it arrives.
#include <memory>
#include <vector>

#include "framework/Zarn_AudioSetting.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "targets/RoundTargetRenderer.h"

namespace vantor {

enum class ShootingTargetType { Ring = 0, Mesh = 1 };

class ShootingTarget : public Component {
public:
    struct RingData {
        Color color = Color::white();
        Color fontColor = Color::black();
        int ring = 1;
        bool showRing = true;
    };
    // Ring values the number atlas can show.
    static constexpr int kMinRingValue = 1;
    static constexpr int kMaxRingValue = 32;

    Event<> m_onHit;
    ShootingTargetType targetType = ShootingTargetType::Mesh;
    std::vector<RingData> ringDatas;
    float targetRadius = 1;
    int score = 0;
    bool isHitDestroy = false;
    bool isPuncture = false;
    Zarn_AudioSetting destroyAudio;  // no clip: silent
    Zarn_AudioSetting hitAudio;
    Prefab bulletHoles;
    Prefab m_hitEffect;
    Handle<RoundTargetRenderer> m_roundTargetRenderer;
    float roundValue = 1;
    int sampling = 36;
    float fontSize = 1;
    std::shared_ptr<Material> roundMaterial;

    int ringCount() const { return static_cast<int>(ringDatas.size()); }
    const RingData* GetRingData(int index) const;
    // Points a hit at world point `position` scores.
    int GetRing(Vector3 position) const;
    // `isupdate`: a local bullet (true) or the replay of a remote hit (false).
    void BulletHit(Vector3 hitPosition, bool isupdate);

    RoundTargetRenderer* roundTargetRenderer() const { return m_roundTargetRenderer.get(); }
    void AddRoundTargetRenderer();
    void RemoveTargetRenderer();
};

}  // namespace vantor
