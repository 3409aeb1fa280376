#include "screens/UI_LevelLoseUI.h"

#include "framework/TweenOps.h"
#include "framework/Zarn_AudioManager.h"
#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "screens/UI_LevelCompleteUI.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

void UI_LevelLoseUI::Awake() {
    Zarn_ComponentSingletonObject<UI_LevelLoseUI>::Awake();
    // The complete screen owns what menu and restart mean; it is looked up at click time
    // because the two screens wake in either order.
    if (GUI_Button* b = mainButton.get())
        b->SetNewListener([](GameObject*) {
            if (auto complete = UI_LevelCompleteUI::instance()) complete->mainButton_OnClick();
        });
    if (GUI_Button* b = restartButton.get())
        b->SetNewListener([](GameObject*) {
            if (auto complete = UI_LevelCompleteUI::instance()) complete->restartButton_OnClick();
        });
    gameObject()->SetActive(false);
}

void UI_LevelLoseUI::Show() {
    gameObject()->SetActive(true);
    Zarn_AudioManager::inter()->Play(loseAudio);
    if (GameObject* over = gameOverUI.get()) over->SetActive(true);
    if (RectTransform* p = panel.get()) {
        p->transform()->localScale({1, 1, 1});
        TweenOps::PunchScale(p->transform(), {0.08f, 0.08f, 0}, 0.25f, 4);
    }
}

}  // namespace vantor
