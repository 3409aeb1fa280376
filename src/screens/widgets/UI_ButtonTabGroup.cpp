/*
 * Keeps one tab type current and makes the tab row and the screens follow it. A click reaches the
 * switch through the listener set at start, carrying the clicked tab's type. The switch hides the
 * old screen, stores the new type, lays the row out again and shows the new screen. The layout
 * reads the stored type, so the type has to change first.
 */
#include "screens/widgets/UI_ButtonTabGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "screens/widgets/MenuScreenLink.h"
#include "screens/widgets/TutorialPanelLink.h"

namespace vantor {

void UI_ButtonTabGroup::Start() {
    ResetButtons();
    for (auto& tab : buttons)
        if (tab) tab->SetNewListener([this](GameObject* go) { button_Onlick(go); });
    HideUI();
    SetUIActive(m_currentButtonID, true);
}

// With five tabs and a width of 1080, w is 180: the first tab is centred at -450, a current third
// tab at 90 + 360 - 450 = 0 and the fourth at 180 + 540 - 450 = 270. An empty slot still counts
// and leaves a gap.
void UI_ButtonTabGroup::ResetButtons() {
    if (auto* rect = GetComponent<RectTransform>()) groupWidth = rect->size().x;
    const float n = static_cast<float>(buttons.size());
    const float w = groupWidth / (n + 1);
    bool afterCurrent = false;
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        UI_ButtonTab* tab = buttons[index].get();
        if (!tab) continue;
        const float i = static_cast<float>(index);
        // The first match wins, so a second tab of the same type is laid out as an ordinary one.
        if (tab->uiType == m_currentButtonID && !afterCurrent) {
            tab->SetSize({2 * w, buttonHigh + kExtraHeight});
            tab->transform()->localPosition({w * 0.5f + w * i - n * w * 0.5f, kRaise, 0});
            tab->Highlight();
            afterCurrent = true;
        } else {
            // Tabs after the current one shift right by the extra width it takes.
            const float o = afterCurrent ? w : 0;
            tab->SetSize({w, buttonHigh});
            tab->transform()->localPosition({o + w * i - n * w * 0.5f, 0, 0});
            tab->ClearHighlight();
        }
        tab->id(static_cast<int>(index));
    }
}

void UI_ButtonTabGroup::button_Onlick(GameObject* go) {
    if (!go) return;
    if (UI_ButtonTab* tab = go->GetComponent<UI_ButtonTab>()) ShowUI(tab->uiType);
    if (TutorialPanelLink* tutorial = TutorialPanelLink::current()) tutorial->Hide();
}

void UI_ButtonTabGroup::ShowUI(UIType type) {
    if (type == m_currentButtonID) return;
    SetUIActive(m_currentButtonID, false);
    m_currentButtonID = type;
    ResetButtons();
    SetUIActive(type, true);
}

void UI_ButtonTabGroup::HideUI() {
    for (int i = 0; i < kUITypeCount; ++i) SetUIActive(static_cast<UIType>(i), false);
}

void UI_ButtonTabGroup::SetUIActive(UIType type, bool active) {
    MenuScreen* screen = MenuScreenLink::current(type);
    if (!screen) return;
    if (active)
        screen->Show();
    else
        screen->Hide();
}

}  // namespace vantor
