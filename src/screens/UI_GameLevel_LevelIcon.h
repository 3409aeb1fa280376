#pragma once
// One level on the level-select grid: its number and stars when it is open, a lock and the
// grey look when not. Thread: main thread only.
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

class GameLevel;
class Image;
class Text;

class UI_GameLevel_LevelIcon final : public Component {
public:
    Handle<Text> levelText;
    Handle<Image> starLevel;
    std::vector<std::shared_ptr<Sprite>> starLevelSprite;  // entry k shows k + 1 stars
    Handle<GameObject> unlockUI, lockUI;
    std::shared_ptr<GameLevel> m_Level;
    Handle<GUI_Button> button;

    const std::shared_ptr<GameLevel>& getLevel() const { return m_Level; }

    void Awake() override;
    void SetLevel(std::shared_ptr<GameLevel> level);
    void SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent);
};

}  // namespace vantor
