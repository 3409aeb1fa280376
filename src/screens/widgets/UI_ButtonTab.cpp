/*
 * Shows a tab as current or not by tinting its face and scaling and tinting its icon. FindParts
 * runs in Awake and again before each change of look, size or listener, so parts added later are
 * still picked up. A pop runs while popElapsed_ is 0 or more: Highlight starts it, Update advances
 * it, and ClearHighlight or its end sets it to -1.
 */
#include "screens/widgets/UI_ButtonTab.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

void UI_ButtonTab::Awake() { FindParts(); }

// Only empty handles are looked up, so parts assigned beforehand are kept.
void UI_ButtonTab::FindParts() {
    GameObject* go = gameObject();
    if (!background) background = go->GetComponent<Image>();
    if (!button) button = go->GetComponent<GUI_Button>();
    if (!nameUI) nameUI = go->transform()->Find("Name");
    if (!iconUI) iconUI = go->transform()->Find("Icon");
    if (!iconImage && iconUI) {
        iconImage = iconUI->gameObject()->GetComponent<Image>();
        if (!iconImage)
            if (Transform* inner = iconUI->Find("IconImage")) iconImage = inner->gameObject()->GetComponent<Image>();
    }
}

void UI_ButtonTab::SetIconLook(float scale, Color color) {
    if (iconUI) {
        iconUI->localPosition(kIconPosition);
        iconUI->localScale({scale, scale, scale});
    }
    if (iconImage) iconImage->color(color);
}

void UI_ButtonTab::Highlight() {
    FindParts();
    if (background) background->color(highlightColor);
    if (nameUI) nameUI->gameObject()->SetActive(true);
    // Only a tab that just became current pops; highlighting it again lets a running pop
    // finish rather than jumping to its end.
    const bool popping = popElapsed_ >= 0;
    // SetIconLook writes the full highlight scale, so the present scale is saved to be put back if
    // a pop is running.
    const Vector3 scaleNow = iconUI ? iconUI->localScale() : Vector3{1, 1, 1};
    SetIconLook(kHighlightIconScale, Color::white());
    if (!highlighted_ && highlightPopTime > 0 && iconUI) {
        popElapsed_ = 0;
        iconUI->localScale({kStandardIconScale, kStandardIconScale, kStandardIconScale});
    } else if (popping && iconUI) {
        iconUI->localScale(scaleNow);
    }
    highlighted_ = true;
}

void UI_ButtonTab::ClearHighlight() {
    FindParts();
    if (background) background->color(standardColor);
    if (nameUI) nameUI->gameObject()->SetActive(true);
    // Without this, Update would go on scaling the icon of a tab that is no longer current.
    popElapsed_ = -1;
    SetIconLook(kStandardIconScale, kStandardIconColor);
    highlighted_ = false;
}

void UI_ButtonTab::Update() {
    if (popElapsed_ < 0 || !iconUI) return;
    popElapsed_ += engine().time().unscaledDeltaTime();
    // Highlight starts a pop only when highlightPopTime is above 0, which this division relies on.
    const float t = std::min(1.0f, popElapsed_ / highlightPopTime);
    // Ease-out with a slight overshoot, so the icon lands with a little bounce.
    const float c = 1.7f, u = t - 1;
    // At t = 0 this gives 1 - 2.7 + 1.7 = 0, at t = 0.5 it gives 1 - 0.3375 + 0.425 = 1.0875, past
    // the goal, and at t = 1 exactly 1.
    const float eased = 1 + (c + 1) * u * u * u + c * u * u;
    const float s = kStandardIconScale + (kHighlightIconScale - kStandardIconScale) * eased;
    iconUI->localScale({s, s, s});
    if (t >= 1) popElapsed_ = -1;
}

void UI_ButtonTab::SetSize(Vector2 size) {
    FindParts();
    if (!background) return;
    if (auto* rect = background->gameObject()->GetComponent<RectTransform>()) rect->sizeDelta(size);
}

void UI_ButtonTab::SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent) {
    FindParts();
    if (button) button->SetNewListener(std::move(clickEvent));
}

}  // namespace vantor
