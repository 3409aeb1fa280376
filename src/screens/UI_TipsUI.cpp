/*
 * Shows a tip and keeps one coroutine pending that brings the resting text back. The overload with
 * a text writes it first and then takes the plain Show path, which restarts the wait.
 */
#include "screens/UI_TipsUI.h"

#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace vantor {

void UI_TipsUI::Awake() {
    SetInstance(this);
    if (!tween) tween = GetComponent<Zarn_TweenRuntime>();
    if (!text) text = gameObject()->GetComponentInChildren<Text>(true);
    gameObject()->SetActive(false);
}

void UI_TipsUI::Show() {
    Zarn_ComponentSingletonObject::Show();
    if (Zarn_TweenRuntime* t = tween.get()) {
        t->enabled(true);
        t->Play();
    }
    if (reset_) StopCoroutine(reset_);
    reset_ = StartCoroutine(ResetText());
}

void UI_TipsUI::Show(const std::string& textStr) {
    if (Text* t = text.get()) t->text(textStr);
    Show();
}

Routine UI_TipsUI::ResetText() {
    co_await WaitForSeconds{kResetSeconds};
    if (Text* t = text.get()) t->text(kRestingText);
    // Clears the id, so the next Show does not try to stop a coroutine that has run to its end.
    reset_ = 0;
}

}  // namespace vantor
