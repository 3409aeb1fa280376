#include "screens/UI_MainTopUI.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AvatarManager.h"
#include "screens/RankUpLink.h"
#include "screens/UI_RateUs.h"
#include "screens/UI_TipsUI.h"

namespace vantor {

void UI_MainTopUI::Start() {
    instance = this;
    if (Text* name = AvatarName.get()) name->text(PlayerDataManager::inter().ProfileName());
    Refresh();
}

void UI_MainTopUI::ShowTip(const std::string& text) {
    if (Handle<UI_TipsUI> tips = UI_TipsUI::instance()) tips->Show(text);
}

void UI_MainTopUI::Refresh() {
    PlayerDataManager& profile = PlayerDataManager::inter();
    // The rank rule first, so the bar behind the rank-up panel already shows the new rank.
    if (profile.exp() >= PlayerDataManager::RankUpThreshold(profile.Rank())) profile.ResetXp();
    // The settings panel changes the avatar as well as the name.
    if (const AvatarManager* avatars = AvatarManager::inter())
        if (const AvatarData* avatar = avatars->Avatar(profile.ProfileId()); avatar && Avatarimg) {
            Avatarimg->sprite(avatar->icon);
            Avatarimg->color(avatar->value);
        }
    if (Text* name = AvatarName.get(); name && name->text() != profile.ProfileName()) name->text(profile.ProfileName());
    if (Text* gold = goldText.get()) gold->text(std::to_string(profile.gold()));
    if (Text* rank = RankText.get()) rank->text("RANK <color=orange>" + std::to_string(profile.Rank()) + "</color>");
    if (Text* exp = expText.get()) exp->text(std::to_string(profile.exp() / 10) + " %");
    if (Slider* bar = Fillimage.get()) bar->value(static_cast<float>(profile.exp()) / 1000.0f);
    // The panel opens for this refresh's rank-up and for any reward still waiting from an
    // earlier one (the game was closed before the claim).
    if (profile.rankUpRewards() > 0) {
        if (GameObject* panel = rankupUI.get()) panel->SetActive(true);
        if (RankUpLink* rankUp = RankUpLink::current()) rankUp->ShowRankUp();
    }
}

void UI_MainTopUI::Rate() { engine().application().OpenURL(StorePageUrl()); }

std::string UI_MainTopUI::ShareText() {
    const Application& app = Engine::current().application();
    return "Download This Awesome " + app.productName + " From Here: " + StorePageUrl();
}

void UI_MainTopUI::Share() {
    engine().application().ShareText(ShareText());
    if (Handle<UI_TipsUI> tips = UI_TipsUI::instance()) tips->Show("Link copied to the clipboard");
}

}  // namespace vantor
