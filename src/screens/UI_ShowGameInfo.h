#pragma once
// A small label showing one value of the match record (bullets left, score, time left …),
// refreshed every frame unless `once` is set; scores and bonus coins count up from 0.
// Does nothing without a game controller. Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Text;

class UI_ShowGameInfo : public Component {
public:
    enum class InfoType { Bullet = 0, Score = 1, BestScore = 2, RoundLeft = 3, TimeLeft = 4, TimeFloatLeft = 5,
                          BounsGold = 6, FUllScore = 7 };

    InfoType infoType = InfoType::Bullet;
    Handle<Text> text;
    bool once = false;
    float duration = 1;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void ShowInfo();
    // Shows "+" and a number rising linearly from 0 to `target` over `duration`.
    void CountTo(int target);

private:
    void StepCount();

    bool counting_ = false;
    int countTarget_ = -1;
    float countStart_ = 0;
};

}  // namespace vantor
