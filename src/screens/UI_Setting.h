#pragma once
// The settings panel of the main menu: the display name, the avatar, the sound and music
// switches and the way to the leaderboard. Save writes the profile (which saves at once),
// uploads the player's summary when logged in, closes the panel and refreshes the top bar;
// the back key closes it without saving (the panel manager does that).
//
// Avatar buttons are named by their index in the avatar list ("0", "1", ...). A click only
// marks the choice; Save applies it. A button whose name is no index of the list is marked
// but never applied. Thread: main thread only.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class GameObject;
class GUI_Button;
class Image;
class InputField;
class PlayerDataManager;
class RectTransform;
class Text;

class UI_Setting final : public Component {
public:
    // Shown when the leaderboard cannot be opened.
    static constexpr const char* kNoLeaderboardText = "The leaderboard needs an online connection";
    static constexpr float kNoticeSeconds = 2.5f;
    // The marker is drawn above the first nine avatar buttons.
    static constexpr int kMarkerSiblingIndex = 9;

    Handle<InputField> _name;
    Handle<GUI_Button> _Savebtn;
    Handle<RectTransform> lastFlash;
    std::vector<Handle<GUI_Button>> AvatarList;
    Handle<Image> _AvatarImage;
    Handle<Text> _PlayerName;
    std::string imagename;
    Handle<GUI_Button> _Soundbtn, _Musicbtn;
    // Entry 0: the channel is off; entry 1: on.
    std::array<std::shared_ptr<Sprite>, 2> sound{}, music{};
    // The pictures on the two switches, which take the looks above.
    Handle<Image> soundImage, musicImage;
    // Where the panel says what it could not do.
    Handle<Text> notice;

    void Start() override;
    void OnEnable() override;

    void Save(GameObject* go);
    void SoundON_OFF(GameObject* go);
    void MusicON_OFF(GameObject* go);
    void Avatar_Click(GameObject* go);
    void Leaderboard();
    void SetAudio();

    // The avatar an avatar button's object name stands for, when it is a decimal index below
    // `avatarCount`.
    static std::optional<int> AvatarIndex(std::string_view buttonName, std::size_t avatarCount);
    // The summary uploaded on save: name, coins, battles won and played, rank, avatar.
    static std::map<std::string, std::string> UserData(const PlayerDataManager& profile);

private:
    void ShowAvatar(Image* image, int index) const;
    void ShowNotice(const std::string& text);
    Routine HideNotice();
    RoutineId noticeRoutine_ = 0;
};

}  // namespace vantor
