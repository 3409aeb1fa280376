/*
 * Connects the settings controls to the profile, the audio manager and the online links. Start
 * binds the buttons and gives them their avatar pictures, while OnEnable reloads the shown values
 * from the profile. Sound and music changes take effect and are stored at once, but a name or
 * avatar waits for Save. An avatar click only keeps the button's object name in imagename, which
 * Save turns into an index.
 */
#include "screens/UI_Setting.h"

#include <charconv>

#include "framework/Zarn_AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AvatarManager.h"
#include "screens/LeaderboardLink.h"
#include "screens/UI_MainTopUI.h"
#include "screens/UserDataLink.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {

// Text of nothing but whitespace gives an empty string. For " Ann " the first kept position is 1
// and the last is 3, so 3 characters are taken.
std::string Trimmed(const std::string& text) {
    constexpr const char* kSpace = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Without an avatar manager the count is 0, which makes AvatarIndex refuse every name.
std::size_t AvatarCount() {
    const AvatarManager* avatars = AvatarManager::inter();
    return avatars ? avatars->AvatarList.size() : 0;
}

}  // namespace

std::optional<int> UI_Setting::AvatarIndex(std::string_view buttonName, std::size_t avatarCount) {
    int index = -1;
    const char* end = buttonName.data() + buttonName.size();
    const auto [stop, error] = std::from_chars(buttonName.data(), end, index);
    // from_chars stops at the first character that does not fit, so the whole name must be
    // consumed: "3a" is refused, and so are "-1" and a number too large for int. Leading zeros
    // pass, "07" being 7.
    if (buttonName.empty() || error != std::errc() || stop != end || index < 0) return std::nullopt;
    // With 12 avatars "11" is accepted and "12" is not. The cast is sound because negative values
    // were refused above.
    if (static_cast<std::size_t>(index) >= avatarCount) return std::nullopt;
    return index;
}

std::map<std::string, std::string> UI_Setting::UserData(const PlayerDataManager& profile) {
    return {{"PlayerName", profile.ProfileName()},
            {"TotalEarnings", std::to_string(profile.gold())},
            {"TwoPlayerWins", std::to_string(profile.TotalbattleComplete())},
            {"GamesPlayed", std::to_string(profile.TotalbattlePlayed())},
            {"Rank", std::to_string(profile.Rank())},
            {"AvatarIndex", std::to_string(profile.ProfileId())}};
}

void UI_Setting::Start() {
    if (GUI_Button* b = _Savebtn.get()) b->SetNewListener([this](GameObject* go) { Save(go); });
    if (GUI_Button* b = _Soundbtn.get()) b->SetNewListener([this](GameObject* go) { SoundON_OFF(go); });
    if (GUI_Button* b = _Musicbtn.get()) b->SetNewListener([this](GameObject* go) { MusicON_OFF(go); });
    SetAudio();
    // Set without notifying, so that filling the field from code does not count as the player
    // typing.
    if (InputField* field = _name.get()) field->SetTextWithoutNotify(PlayerDataManager::inter().ProfileName());
    // More buttons than avatars would show faces that do not exist: those stay blank.
    const AvatarManager* avatars = AvatarManager::inter();
    for (std::size_t i = 0; i < AvatarList.size(); ++i) {
        GUI_Button* button = AvatarList[i].get();
        if (!button) continue;
        button->SetNewListener([this](GameObject* go) { Avatar_Click(go); });
        if (avatars && i < avatars->AvatarList.size())
            if (auto* image = button->GetComponent<Image>()) {
                image->sprite(avatars->AvatarList[i].icon);
                image->color(avatars->AvatarList[i].value);
            }
    }
    if (LeaderboardLink* board = LeaderboardLink::current()) board->FetchLeaderboard();
}

void UI_Setting::OnEnable() {
    // What a closed panel left unsaved is gone; the panel opens on the profile as it is.
    const PlayerDataManager& profile = PlayerDataManager::inter();
    if (InputField* field = _name.get()) field->SetTextWithoutNotify(profile.ProfileName());
    if (Text* name = _PlayerName.get()) name->text(profile.ProfileName());
    ShowAvatar(_AvatarImage.get(), profile.ProfileId());
    if (Text* t = notice.get()) t->gameObject()->SetActive(false);
    SetAudio();
}

// Leaves the picture as it was when there is no manager or no avatar for the index.
void UI_Setting::ShowAvatar(Image* image, int index) const {
    const AvatarManager* avatars = AvatarManager::inter();
    const AvatarData* avatar = avatars ? avatars->Avatar(index) : nullptr;
    if (!image || !avatar) return;
    image->sprite(avatar->icon);
    image->color(avatar->value);
}

void UI_Setting::SetAudio() {
    struct Switch {
        GUI_Button* button;
        Image* image;
        bool off;
        // Refers to the member array instead of copying its shared pointers; the table lives only
        // for this call, so the reference stays valid.
        const std::array<std::shared_ptr<Sprite>, 2>& looks;
        const char* offText;
        const char* onText;
    };
    const Switch switches[] = {
        {_Soundbtn.get(), soundImage.get(), Zarn_AudioManager::soundOff(), sound, "Sound Off", "Sound On"},
        {_Musicbtn.get(), musicImage.get(), Zarn_AudioManager::musiceOff(), music, "Music Off", "Music On"},
    };
    for (const Switch& s : switches) {
        if (s.button) s.button->SetText(s.off ? s.offText : s.onText);
        if (s.image)
            if (const auto& look = s.looks[s.off ? 0 : 1]) s.image->sprite(look);
    }
}

void UI_Setting::SoundON_OFF(GameObject*) {
    Zarn_AudioManager::soundOff(!Zarn_AudioManager::soundOff());
    // Kept at once: the manager itself writes the switches only when it goes away.
    Zarn_AudioManager::inter()->Save();
    // Both switches are redrawn from the manager's state, so the labels show what is really in
    // force.
    SetAudio();
}

void UI_Setting::MusicON_OFF(GameObject*) {
    Zarn_AudioManager::musiceOff(!Zarn_AudioManager::musiceOff());
    Zarn_AudioManager::inter()->Save();
    SetAudio();
}

void UI_Setting::Avatar_Click(GameObject* go) {
    if (!go) return;
    imagename = go->name();
    if (RectTransform* marker = lastFlash.get()) {
        // The single marker moves to whichever button was clicked last, so an earlier choice loses
        // its mark.
        marker->transform()->position(go->transform()->position());
        marker->transform()->SetSiblingIndex(kMarkerSiblingIndex);
        marker->gameObject()->SetActive(true);
    }
}

void UI_Setting::Save(GameObject*) {
    PlayerDataManager& profile = PlayerDataManager::inter();
    if (!imagename.empty())
        if (const std::optional<int> index = AvatarIndex(imagename, AvatarCount())) {
            profile.ProfileId(*index);
            ShowAvatar(_AvatarImage.get(), *index);
        }
    const std::string typed = _name ? _name->text() : std::string();
    if (!typed.empty()) {
        profile.ProfileName(Trimmed(typed));
        // Read back from the profile, so the label shows the name as stored, not as typed.
        if (Text* name = _PlayerName.get()) name->text(profile.ProfileName());
        if (UserDataLink* backend = UserDataLink::current(); backend && backend->isLoggedIn())
            backend->UpdateUserData(UserData(profile));
    }
    gameObject()->SetActive(false);
    // Refreshed last, once the name and avatar are in the profile.
    if (UI_MainTopUI* top = UI_MainTopUI::instance.get()) top->Refresh();
}

void UI_Setting::Leaderboard() {
    LeaderboardLink* board = LeaderboardLink::current();
    // A missing link and a failed attempt to show the board both end in the notice.
    if (board && board->ShowLeaderboard()) return;
    ShowNotice(kNoLeaderboardText);
}

void UI_Setting::ShowNotice(const std::string& text) {
    Text* t = notice.get();
    if (!t) return;
    t->text(text);
    t->gameObject()->SetActive(true);
    // The earlier timer has to stop first: a notice repeated 2 seconds after the first would
    // otherwise vanish half a second later instead of staying its full 2.5 seconds.
    if (noticeRoutine_) StopCoroutine(noticeRoutine_);
    noticeRoutine_ = StartCoroutine(HideNotice());
}

Routine UI_Setting::HideNotice() {
    co_await WaitForSeconds{kNoticeSeconds};
    // Cleared once the wait is over, so the next ShowNotice does not try to stop a routine that is
    // finishing.
    noticeRoutine_ = 0;
    if (Text* t = notice.get()) t->gameObject()->SetActive(false);
}

}  // namespace vantor
