/*
 * Builds the settings panel in one pass and wires it to its UI_Setting component.
 * BuildSettingsPanel makes the modal, switches its root off and adds UI_Setting; the helpers then
 * create each row and store the widgets in that component's fields, so it must exist before they
 * run. The statistics go to a separate UI_PlayerInfo on the same root. Rows are placed at fixed
 * offsets from the panel's edges rather than by a layout group, so resizing one row doesn't move
 * the others.
 */
#include "screens/SettingsPanelPrefab.h"

#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/AvatarManager.h"
#include "screens/UI_PlayerInfo.h"
#include "screens/UI_Setting.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

namespace {

// Offsets below are worked out by hand against this size: 468 is half the width, and the paired
// buttons sit at 468 - 216 = 252 and 468 + 216 = 684.
constexpr Vector2 kPanelSize{936, 1464};
constexpr float kAvatarButton = 144;
constexpr float kAvatarGap = 24;
constexpr int kAvatarsPerRow = 5;
constexpr Color kFieldFace{0.2f, 0.25f, 0.36f, 1};

// Name, the name being edited and the avatar it goes with.
void BuildProfileRow(Transform* panel, UI_Setting* setting) {
    RectTransform* frame = CentredBox("AvatarFrame", panel, {0, 1}, {216, 216}, {168, -276});
    SkinImage(frame->gameObject(), PanelSprite("UI/Panel/panel_dark"));
    RectTransform* avatar = Fill("Avatar", frame->transform(), 18);
    setting->_AvatarImage = PictureImage(avatar->gameObject(), "UI/Avatar/avatar_01");

    setting->_PlayerName = DisplayLabel("PlayerName", panel, {0, 1}, {576, 84}, {300, -168}, "", 60,
                                        Color::white(), TextAnchor::MiddleLeft);

    RectTransform* fieldBox = CentredBox("NameField", panel, {0, 1}, {576, 108}, {588, -318});
    SkinImage(fieldBox->gameObject(), PanelSprite("UI/Panel/panel"), kFieldFace)->pixelsPerUnitMultiplier(1.5f);
    // The field shares its object with the skinned box, so the whole box is the field's face, not
    // just the text line inside it.
    auto* field = fieldBox->gameObject()->AddComponent<InputField>();
    // Long enough for a nickname, short enough for the top bar and the matching screen.
    field->characterLimit(16);
    RectTransform* area = Fill("TextArea", fieldBox->transform(), 24);
    Text* text = AddText(Fill("Text", area->transform())->gameObject(), "", 48, Color::white(), TextAnchor::MiddleLeft);
    Text* hint = AddText(Fill("Placeholder", area->transform())->gameObject(), "Type a new name", 44,
                         {1, 1, 1, 0.55f}, TextAnchor::MiddleLeft);
    // Both labels fill the same padded area; the field needs to be told which one holds the typed
    // text and which one is the hint.
    field->textComponent(text);
    field->placeholder(hint);
    setting->_name = field;
}

// One button per avatar, named by its index, on a dark tray; the gold ring marks the choice.
void BuildAvatarGrid(Transform* panel, UI_Setting* setting) {
    // Without an avatar manager the grid still gets ten buttons. The count is read once here, so
    // avatars added to the manager later get no button.
    const std::size_t count = AvatarManager::inter() ? AvatarManager::inter()->AvatarList.size() : 10;
    // Rounds up so that a part-filled row gets its full height: 10 avatars give 14 / 5 = 2 rows,
    // 11 give 15 / 5 = 3.
    const int rows = static_cast<int>((count + kAvatarsPerRow - 1) / kAvatarsPerRow);
    // Five buttons, four gaps and a 24 margin on both sides: 720 + 96 + 48 = 864. Two rows give a
    // height of 2 * 168 + 24 = 360. The statistics below have a fixed offset, so a change in the
    // number of rows means checking that the two still fit.
    const float width = kAvatarsPerRow * kAvatarButton + (kAvatarsPerRow - 1) * kAvatarGap + 48;
    const float height = static_cast<float>(rows) * (kAvatarButton + kAvatarGap) + 24;
    RectTransform* tray = Box("AvatarGrid", panel, {0.5f, 1}, {width, height}, {0, -420});
    SkinImage(tray->gameObject(), PanelSprite("UI/Panel/panel_dark"));
    for (std::size_t i = 0; i < count; ++i) {
        const int col = static_cast<int>(i) % kAvatarsPerRow, row = static_cast<int>(i) / kAvatarsPerRow;
        // Centres are measured from the tray's top left corner with y pointing down as negative.
        // Avatar 7 is column 2, row 1, so its centre is {96 + 336, -(96 + 168)} = {432, -264}.
        const Vector2 centre{24 + kAvatarButton / 2 + static_cast<float>(col) * (kAvatarButton + kAvatarGap),
                             -(24 + kAvatarButton / 2 + static_cast<float>(row) * (kAvatarButton + kAvatarGap))};
        const std::string name = std::to_string(i);
        RectTransform* box = CentredBox(name.c_str(), tray->transform(), {0, 1}, {kAvatarButton, kAvatarButton}, centre);
        // The button has no other graphic of its own, so this picture has to take the raycasts for
        // taps to land. Each tile starts with the same picture, whatever its index.
        PictureImage(box->gameObject(), "UI/Avatar/avatar_01")->raycastTarget(true);
        auto* button = box->gameObject()->AddComponent<GUI_Button>();
        ClickFeel(button);
        // Appended in index order, so a button's position in this list equals the number in its
        // name.
        setting->AvatarList.emplace_back(button);
    }
    // 24 larger than a button, so the ring stands out 12 on each side once it is centred on one.
    RectTransform* marker = Box("Marker", tray->transform(), {0, 1}, {kAvatarButton + 24, kAvatarButton + 24}, {0, 0});
    Image* ring = SkinImage(marker->gameObject(), PanelSprite("UI/Panel/panel"), kGold);
    ring->pixelsPerUnitMultiplier(0.5f);
    // A hollow centre keeps the chosen avatar visible, and ignoring raycasts leaves the button
    // beneath the ring tappable.
    ring->fillCenter(false);
    ring->raycastTarget(false);
    marker->gameObject()->SetActive(false);  // until an avatar is picked
    setting->lastFlash = marker;
}

// Battles played, won and the win rate.
void BuildStatistics(Transform* panel, GameObject* root) {
    auto* info = root->AddComponent<UI_PlayerInfo>();
    struct Cell {
        const char* name;
        const char* caption;
        Handle<Text> UI_PlayerInfo::*slot;
    };
    // Pointers to members let one loop build the three cells and still store each value label in
    // its own UI_PlayerInfo field. A fourth cell needs the loop bound and the spacing changed too.
    const Cell cells[] = {{"Played", "Battles", &UI_PlayerInfo::totatplayed},
                          {"Won", "Won", &UI_PlayerInfo::totatwin},
                          {"WinRate", "Win rate", &UI_PlayerInfo::winrate}};
    for (int k = 0; k < 3; ++k) {
        // Centres fall at 180, 468 and 756; with cells 264 wide that leaves gaps of 24.
        const Vector2 centre{468 + static_cast<float>(k - 1) * 288, -888};
        RectTransform* cell = CentredBox(cells[k].name, panel, {0, 1}, {264, 168}, centre);
        SkinImage(cell->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
        RectTransform* caption = CentredBox("Caption", cell->transform(), {0.5f, 1}, {216, 48}, {0, -42});
        FitLabel("Text", caption->transform(), cells[k].caption, 34, 22);
        RectTransform* value = CentredBox("Value", cell->transform(), {0.5f, 0}, {216, 84}, {0, 60});
        info->*cells[k].slot = FitLabel("Text", value->transform(), "0", 64, 32);
    }
}

// A switch: a button with the channel's picture on its left and its state as the caption.
GUI_Button* BuildSwitch(const char* name, Transform* panel, Vector2 centre, Handle<Image>& picture) {
    GUI_Button* button = MenuButton(name, panel, {0, 1}, {408, 144}, centre, "Sound On", "UI/Button/button_blue",
                                    nullptr, true);
    // Both lookups go by the child names MenuButton gives its caption; if a name isn't found, the
    // caption keeps its default layout.
    if (Transform* area = button->transform()->Find("CaptionArea")) {
        // The icon below is 84 wide around x 78, so it ends at 120, where the caption area now
        // begins.
        area->gameObject()->GetComponent<RectTransform>()->offsetMin({120, 20});
        // "Sound Off" on one line.
        if (Transform* caption = area->Find("Caption"))
            if (auto* text = caption->gameObject()->GetComponent<Text>()) {
                // The best-fit maximum is lowered along with the font size, otherwise fitting
                // could enlarge the text past 48 again.
                text->fontSize(48);
                text->resizeTextMaxSize(48);
            }
    }
    RectTransform* icon = CentredBox("Icon", button->transform(), {0, 0.5f}, {84, 84}, {78, 4});
    // Written through the reference into the caller's UI_Setting field, so the component can swap
    // the sprite later. The music switch starts with this sound picture and caption as well.
    picture = PictureImage(icon->gameObject(), "UI/Settings/sound_on");
    return button;
}

}  // namespace

GameObject* BuildSettingsPanel(Transform* canvas) {
    Modal modal = BuildModal("SettingsPanel", canvas, kPanelSize, "Settings");
    // Fields are filled first; the panel wakes hidden and reads them when first opened.
    modal.root->SetActive(false);
    auto* setting = modal.root->AddComponent<UI_Setting>();
    Transform* panel = modal.panel;

    BuildProfileRow(panel, setting);
    BuildAvatarGrid(panel, setting);
    BuildStatistics(panel, modal.root);

    setting->_Soundbtn = BuildSwitch("SoundButton", panel, {252, -1068}, setting->soundImage);
    setting->_Musicbtn = BuildSwitch("MusicButton", panel, {684, -1068}, setting->musicImage);
    Resources& resources = Engine::current().resources();
    // Off comes first and on second in both lists; code that indexes them depends on that order.
    setting->sound = {resources.Load<Sprite>("UI/Settings/sound_off"), resources.Load<Sprite>("UI/Settings/sound_on")};
    setting->music = {resources.Load<Sprite>("UI/Settings/music_off"), resources.Load<Sprite>("UI/Settings/music_on")};

    // Fits the gap between the rows: it spans 252 to 312 from the bottom, above the buttons' top
    // at 216 and below the switches' lower edge at 1464 - 1068 - 72 = 324.
    RectTransform* noticeBox = CentredBox("Notice", panel, {0.5f, 0}, {840, 60}, {0, 282});
    setting->notice = BodyText("Text", noticeBox->transform(), "", 36);
    setting->notice->gameObject()->SetActive(false);

    // The raw pointer is captured because the component sits on the root of the same panel as the
    // button.
    GUI_Button* board = MenuButton("LeaderboardButton", panel, {0, 0}, {408, 144}, {252, 144}, "Leaders",
                                   "UI/Button/button_blue", [setting](GameObject*) { setting->Leaderboard(); }, true);
    // Same arrangement as in BuildSwitch, with a 96 wide icon around x 84 that ends at 132.
    if (Transform* area = board->transform()->Find("CaptionArea"))
        area->gameObject()->GetComponent<RectTransform>()->offsetMin({132, 20});
    RectTransform* boardIcon = CentredBox("Icon", board->transform(), {0, 0.5f}, {96, 96}, {84, 4});
    PictureImage(boardIcon->gameObject(), "UI/Settings/leaderboard");
    setting->_Savebtn = MenuButton("SaveButton", panel, {0, 0}, {408, 144}, {684, 144}, "Save",
                                   "UI/Button/button_green", nullptr, true);
    // Closing only hides the root; this handler neither saves nor resets what was edited.
    MenuButton("CloseButton", panel, {1, 1}, {120, 120}, {-12, -12}, "X", "UI/Button/button_red",
               [root = modal.root](GameObject*) { root->SetActive(false); });
    return modal.root;
}

}  // namespace vantor::mainmenu
