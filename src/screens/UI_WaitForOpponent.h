#pragma once
// The wait-for-opponent panel of an online match: the notice of a lost opponent or
// connection, and a home button that appears once the player has waited 10 s, leaving the
// room for the main menu. The game controller shows it and writes its text through the HUD.
// Thread: main thread only.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class GameObject;
class GUI_Button;
class Text;

class UI_WaitForOpponent final : public Component {
public:
    static constexpr float kHomeAfterSeconds = 10;
    static constexpr int kMenuBuildIndex = 1;

    Handle<GUI_Button> _home;
    Handle<Text> _txt;
    // The game clock when the panel was last shown.
    float _starttimer = 0;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void updatetext(const std::string& text);
    void GotoHome(GameObject* go);
};

}  // namespace vantor
