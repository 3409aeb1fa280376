#pragma once
// The main menu's tab bar: lays its tabs out across its width with the current one twice as
// wide and raised, and switches the menu's screens (reached through MenuScreenLink, so a
// screen that is not there is skipped) when another tab is clicked.
//
// Layout: with n tabs, w = groupWidth / (n + 1). The current tab is 2w wide and
// buttonHigh + 20 high, 10 units up; the others w by buttonHigh; together they fill the
// width. Positions are local positions about the bar's centre, so the bar and its tabs keep
// a centred pivot. Call ResetButtons() after changing `buttons`. Thread: main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/widgets/UIType.h"
#include "screens/widgets/UI_ButtonTab.h"

namespace vantor {

class GameObject;

class UI_ButtonTabGroup : public Component {
public:
    static constexpr float kRaise = 10;
    static constexpr float kExtraHeight = 20;

    float buttonHigh = 100;
    std::vector<Handle<UI_ButtonTab>> buttons;
    float groupWidth = 1080;

    UIType currentButtonID() const { return m_currentButtonID; }

    void Start() override;

    void ResetButtons();
    void button_Onlick(GameObject* go);
    // Switches to the screen of `type`; nothing when it is already current.
    void ShowUI(UIType type);
    // Hides every registered screen.
    void HideUI();
    void SetUIActive(UIType type, bool active);

private:
    UIType m_currentButtonID = UIType::GameLevel;
};

}  // namespace vantor
