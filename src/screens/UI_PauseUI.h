#pragma once
// The pause screen: freezes the game clock shortly after it opens, offers the sound and
// music switches, resume, and leaving the match for the menu.
//
// The freeze waits 0.1 s of game time so the screen's own pop-in and the tap's click get a
// frame to start; hiding the screen before then cancels it, so the game never freezes with
// no pause screen to resume from. Thread: main thread only.
#include <array>
#include <memory>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "screens/PauseScreenLink.h"

namespace vantor {

class GUI_Button;
class Image;
class RectTransform;

class UI_PauseUI final : public Zarn_ComponentSingletonObject<UI_PauseUI>, public PauseScreenLink {
public:
    static constexpr float kFreezeDelay = 0.1f;
    static constexpr const char* kFreezeCall = "FreezeClock";

    static inline Handle<UI_PauseUI> Instance;

    Handle<GUI_Button> mainButton;
    Handle<GUI_Button> restartButton;
    // The face images of the two switches, swapped by SetAudio.
    Handle<Image> soundFace;
    Handle<Image> musicFace;
    // Index 0 while the channel is off, 1 while it is on.
    std::array<std::shared_ptr<Sprite>, 2> sound{};
    std::array<std::shared_ptr<Sprite>, 2> music{};
    // The panel that pops in when the screen opens.
    Handle<RectTransform> panel;
    bool pause = false;

    // Wires the buttons, shows the switches as they are and hides the screen.
    void Awake() override;
    void OnDestroy() override;

    void Show() override;
    void Hide() override;
    bool isShowing() const override;

    void mainButton_OnClick();
    void restartButton_OnClick();
    void SoundON_OFF();
    void MusicON_OFF();
    void SetAudio();

    GUI_Button* soundButton() const;
    GUI_Button* musicButton() const;
    void soundButton(GUI_Button* b);
    void musicButton(GUI_Button* b);

private:
    Handle<GUI_Button> _Soundbtn;
    Handle<GUI_Button> _Musicbtn;
};

}  // namespace vantor
