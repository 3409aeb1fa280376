/*
 * Writes one value of the match record, picked by infoType, into a label. Most kinds are written
 * directly by ShowInfo, while Score and BounsGold go through CountTo, which starts an animation
 * that StepCount advances from Update. The count state must survive repeated ShowInfo calls, since
 * these come every frame unless once is set.
 */
#include "screens/UI_ShowGameInfo.h"

#include <string>

#include "match/GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/Text.h"
#include "targets/GameLevel.h"

namespace vantor {

void UI_ShowGameInfo::OnEnable() { ShowInfo(); }
void UI_ShowGameInfo::Start() { ShowInfo(); }

void UI_ShowGameInfo::Update() {
    if (!once) ShowInfo();
    // Runs even when once is set, so a count begun on enabling still reaches its target.
    StepCount();
}

void UI_ShowGameInfo::ShowInfo() {
    auto gc = GameController::instance();
    const GamingData* data = gc ? gc->gamingData() : nullptr;
    if (!data || !text) return;
    const GameLevel* level = data->gameLevel.get();
    switch (infoType) {
        case InfoType::Bullet:
            text->text(std::to_string((level ? level->bulletLimit() : 0) - data->fireCount));
            break;
        case InfoType::Score: CountTo(data->gameScore); break;
        case InfoType::BestScore: text->text(std::to_string(level ? level->bestScore() : 0)); break;
        case InfoType::RoundLeft: text->text(std::to_string(data->roundLeft())); break;
        case InfoType::TimeLeft: text->text(std::to_string(data->gameTimeLeft())); break;
        case InfoType::TimeFloatLeft: text->text(NumberFormat::Fixed(data->gameTimeFloatLeft(), 2)); break;
        case InfoType::BounsGold:
            // In other modes the label keeps the text it had.
            if (IsSinglePlayer(gc->gameMode())) CountTo(data->bounsGold);
            break;
        case InfoType::FUllScore:
            text->text(std::to_string(data->gameScore) + "/" + std::to_string(level ? level->GetStarScore(3) : 0));
            break;
    }
}

void UI_ShowGameInfo::CountTo(int target) {
    // Asked again for the same number while counting (every frame): keep counting.
    if (target == countTarget_) return;
    // The initial value of -1 lets a first target of 0 start a count and show "+0". A changed
    // target starts again from 0, not from the number on display.
    countTarget_ = target;
    countStart_ = engine().time().time();
    counting_ = true;
    StepCount();
}

void UI_ShowGameInfo::StepCount() {
    if (!counting_ || !text) return;
    const float t = engine().time().time() - countStart_;
    // Testing duration first keeps a zero from reaching the division below. The final text uses
    // the exact target, free of rounding.
    if (duration <= 0 || t >= duration) {
        text->text("+" + std::to_string(countTarget_));
        counting_ = false;
        return;
    }
    // Truncates: a target of 250 with 0.5 of 1 second gone shows "+125".
    const int shown = static_cast<int>(static_cast<float>(countTarget_) * (t / duration));
    text->text("+" + std::to_string(shown));
}

}  // namespace vantor
