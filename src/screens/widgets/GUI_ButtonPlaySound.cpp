/*
 * Subscribes the sound to onClick itself, beside the handler set with SetNewListener, so replacing
 * that handler keeps the sound.
 */
#include "screens/widgets/GUI_ButtonPlaySound.h"

#include "framework/Zarn_AudioManager.h"
#include "platform/core/GameObject.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

void GUI_ButtonPlaySound::Start() {
    if (!button) button = GetComponent<GUI_Button>();
    GUI_Button* b = button.get();
    if (!b || !audioClip) return;
    // The clip is captured now; assigning audioClip later does not change the sound.
    b->onClick.Subscribe(Handle<Object>(this), [clip = audioClip] {
        if (Zarn_AudioManager* audio = Zarn_AudioManager::inter()) audio->Play(clip, false, false);
    });
}

}  // namespace vantor
