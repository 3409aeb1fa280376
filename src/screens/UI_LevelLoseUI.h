#pragma once
// The lose screen of a single-player level: game over, with menu and restart (which do what
// the level-complete screen's buttons do). Build it inactive, fill the fields, activate it:
// waking up wires the buttons and hides it. Thread: main thread only.
#include "framework/Zarn_AudioSetting.h"
#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Handle.h"

namespace vantor {

class GUI_Button;
class RectTransform;

class UI_LevelLoseUI final : public Zarn_ComponentSingletonObject<UI_LevelLoseUI> {
public:
    Handle<GameObject> watchVideoUI;
    Handle<GameObject> gameOverUI;
    Handle<GUI_Button> mainButton;
    Handle<GUI_Button> restartButton;
    Handle<GUI_Button> watchVideoButton;
    Zarn_AudioSetting loseAudio;
    bool watchVideo = false;
    Handle<RectTransform> panel;

    void Awake() override;
    void Show() override;
};

}  // namespace vantor
