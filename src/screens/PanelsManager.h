#pragma once
// The main menu's panel manager: the back key (closing the topmost closable panel, else a
// scene panel tagged "panel", else toggling the exit confirmation; a second press within
// 0.3 s is ignored), the rate prompt's countdown over menu starts, the first-run tutorial,
// and the links out (store page, rewarded video, quit). Thread: main thread only.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class GameObject;

class PanelsManager final : public Component {
public:
    static constexpr float kBackDebounce = 0.3f;
    static constexpr int kTutorialPanel = 7;
    static constexpr int kRatePanel = 6;
    static constexpr int kCoinsBeforeShopTutorial = 10000;
    // Panels that keep the back key to themselves while open, and those it closes, in order.
    static constexpr std::array<int, 4> kBlockingPanels{0, 1, 2, 7};
    static constexpr std::array<int, 5> kClosablePanels{8, 3, 4, 5, 6};

    std::vector<Handle<GameObject>> panels;  // at least 9
    Handle<GameObject> Exitpanel;
    Handle<GameObject> Updatepanel;
    std::shared_ptr<AudioClip> backsound;
    bool canCall = true;
    static inline Handle<PanelsManager> instance;

    void Start() override;
    void Update() override;

    void ExitNo();
    void ExitYes();
    void UpdateVesrion();
    void Watchvideo();
    Routine DisplayRate();
    Routine escape();

private:
    bool IsActive(int panel) const;
};

}  // namespace vantor
