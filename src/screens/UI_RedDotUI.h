#pragma once
// The scope overlay inside the shooter's object: a dark vignette and the reticle, sized to
// the scope's lens, with the radial gauge of the aim time left. Shown only while the person
// holding the device aims; the computer's and the remote player's aim show none.
// Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "shooting/PlayerStatus.h"

namespace vantor {

class GameObject;
class Image;
class RectTransform;
class ShootingPlayerController;

class UI_RedDotUI : public Component {
public:
    // The reticle is this many canvas units square at a lens size of 1.
    static constexpr float kReticleSide = 512;
    // The gauge turns from green to red when less than this share of the aim time is left.
    static constexpr float kGaugeWarning = 0.3f;
    static constexpr Color kGaugeFull{0.2f, 0.64f, 0.24f, 1};
    static constexpr Color kGaugeLow{0.83f, 0.21f, 0.09f, 1};

    Handle<GameObject> ui;
    Handle<Image> slider;
    Handle<RectTransform> redDot;
    Handle<ShootingPlayerController> playerController;

    void Start() override;
    void Update() override;

    void OnPlayerStatusChange(PlayerStatus status);

private:
    // The aim in progress belongs to someone holding this device.
    static bool LocalAim();
};

}  // namespace vantor
