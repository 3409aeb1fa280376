#pragma once
// Builds the result and pause screens of a match scene, all hidden: level complete (with its
// single-player, battle and two-player panels), level lose and pause. The HUD reaches them
// through ResultScreenLink and PauseScreenLink, which the built screens register.
// Thread: main thread only; call while building the scene.
#include "platform/core/Handle.h"
#include "screens/ResultScreenLink.h"

namespace vantor {

class GameObject;
class Transform;
class UI_LevelCompleteUI;
class UI_LevelLoseUI;
class UI_PauseUI;

// Hands the HUD's two result calls to the screens built beside it.
class ResultScreens final : public Component, public ResultScreenLink {
public:
    Handle<UI_LevelCompleteUI> complete;
    Handle<UI_LevelLoseUI> lose;

    void Awake() override { ResultScreenLink::Register(this, this); }
    void OnDestroy() override { ResultScreenLink::Unregister(this); }
    void ShowLevelComplete() override;
    void ShowLevelLose() override;
};

struct ResultScreensBuilt {
    GameObject* root = nullptr;
    UI_LevelCompleteUI* complete = nullptr;
    UI_LevelLoseUI* lose = nullptr;
    UI_PauseUI* pause = nullptr;
};

// On `canvas` when given (the HUD's), else on a canvas of their own drawn above the HUD.
ResultScreensBuilt BuildResultScreens(Transform* canvas = nullptr);

}  // namespace vantor
