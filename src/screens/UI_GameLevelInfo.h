#pragma once
// The level-info panel: the level's number and the scores its three stars need; play hands
// the level to the match and loads its range. Thread: main thread only.
#include <array>
#include <memory>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Handle.h"

namespace vantor {

class GameLevel;
class GUI_Button;
class Text;

class UI_GameLevelInfo final : public Zarn_ComponentSingletonObject<UI_GameLevelInfo> {
public:
    static constexpr const char* kFallbackScene = "Scene01";

    Handle<Text> levelName;
    std::array<Handle<Text>, 3> starScoreText;
    Handle<GUI_Button> playButton;
    std::shared_ptr<GameLevel> nextlvl;

    void Start() override;
    void ShowInfo(std::shared_ptr<GameLevel> gamelvl);
    void PlayButton_OnClick(GameObject* go);
};

}  // namespace vantor
