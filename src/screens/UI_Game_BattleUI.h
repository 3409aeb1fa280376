#pragma once
// The battle bar: both contestants with their names, avatars, scores, shot marks and round
// trophies, whose turn it is and the round banner. Offline battles mark every shot from the
// controller's score event; online ones from the round record (BattleShotMarks).
// Thread: main thread only.
#include <memory>
#include <vector>

#include "match/BattleShotMarks.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Image;
class ShootingPlayer;
class Text;
class UI_Game_BattlePlayerUI;

class UI_Game_BattleUI final : public Component, public BattleShotMarks {
public:
    static inline Handle<UI_Game_BattleUI> instance;

    Handle<UI_Game_BattlePlayerUI> mPlayerUI, aiPlayerUI;
    Handle<Image> currentPlayerFlash1, currentPlayerFlash2;
    Handle<Text> setText, setTime, roundText, FixroundText;
    // The avatar pictures by profile avatar id; the local player's icon is picked from them.
    std::vector<std::shared_ptr<Sprite>> avatars;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnRoundUpdate(int round);
    void OnscoreUpdateUI(int score);
    void OnPlayerChanger(const std::shared_ptr<ShootingPlayer>& player);

    // BattleShotMarks
    void SetMplayerData(int index, bool hit) override;
    void SetOplayerData(int index, bool hit) override;

private:
    void SetRoundText(const std::string& text);
};

}  // namespace vantor
