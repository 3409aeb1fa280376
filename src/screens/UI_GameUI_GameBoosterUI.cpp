/*
 * Runs one booster button against a stored ShootingGameBooster and a flag on the shooter. Start()
 * loads the stock before the first SetGrayShader(), since the look and haveBooster both depend on
 * the count. UseBooster() then sets the flag, takes one off the stock and redraws; the flag itself
 * is what stops a second spend.
 */
#include "screens/UI_GameUI_GameBoosterUI.h"

#include <spdlog/spdlog.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Materials.h"
#include "shooting/ShootingGameBooster.h"
#include "shooting/ShootingPlayerController.h"

namespace vantor {

void UI_GameUI_GameBoosterUI::Start() {
    if (!guiMaterials) guiMaterials = gameObject()->GetComponent<GUI_Materials>();
    if (booster) booster->Load();
    SetGrayShader();
    if (booster && icon && booster->icon) icon->sprite(booster->icon);
}

void UI_GameUI_GameBoosterUI::Update() {
    if (countUI && countUI->activeInHierarchy() && countText && booster)
        countText->text(std::to_string(booster->count()));
}

// The pointer leads straight into the live shooter, so callers fetch it anew each time and don't
// keep it. A type outside the three cases gives null as well.
bool* UI_GameUI_GameBoosterUI::ShooterFlag() const {
    auto shooter = ShootingPlayerController::instance();
    if (!shooter || !booster) return nullptr;
    switch (booster->type) {
        case BoosterType::ClearWind: return &shooter->m_useClearWind;
        case BoosterType::MaxZoom: return &shooter->m_useMaxZoom;
        case BoosterType::ScoreBouns: return &shooter->m_useScoreBouns;
    }
    return nullptr;
}

// True doesn't prove that one was spent: with the flag already set, or without a shooter, the
// stock stays as it is. When the last one is spent, SetGrayShader() clears haveBooster, so this
// call still returns true and the next one false.
bool UI_GameUI_GameBoosterUI::UseBooster() {
    if (!haveBooster) return false;
    if (bool* flag = ShooterFlag(); flag && !*flag) {
        *flag = true;
        booster->ChangeCount(-1);
        SetGrayShader();
    }
    if (booster) {
        switch (booster->type) {
            case BoosterType::ClearWind: spdlog::info("clear wind"); break;
            case BoosterType::MaxZoom: spdlog::info("zoom"); break;
            case BoosterType::ScoreBouns: spdlog::info("score"); break;
        }
    }
    return true;
}

void UI_GameUI_GameBoosterUI::SetGrayShader() {
    // The button's face and its first child's picture (the booster icon) share the look.
    Image* face = gameObject()->GetComponent<Image>();
    Image* child = nullptr;
    if (gameObject()->transform()->childCount() > 0)
        child = gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    auto look = [&](bool grey) {
        std::shared_ptr<Material> material;
        if (guiMaterials) material = grey ? guiMaterials->GetGrayShader() : guiMaterials->GetDefaultShader();
        for (Image* image : {face, child}) {
            if (!image) continue;
            image->material(material);
            image->grey(grey);
        }
    };
    const bool empty = !booster || booster->count() < 1;
    if (empty) haveBooster = false;
    look(empty);
    // Comes after the stock look so that it wins: with 3 left and the flag set, the button ends up
    // grey.
    if (const bool* flag = ShooterFlag(); flag && *flag) look(true);
}

void UI_GameUI_GameBoosterUI::SetNewListener(GUI_Button::OnGUI_ButtonEventClick handler) {
    if (button) button->SetNewListener(std::move(handler));
}

}  // namespace vantor
