/*
 * Builds the battle tab's lobby and the panels that open over it, and stores their parts in a
 * UI_BattleUI. BuildBattleLobby comes first: it makes the stage card, the three mode buttons and
 * the stage ladder, and returns the lobby. BuildBattleOverlays then takes that lobby, links the
 * match screen and the notice panel to it, and builds a login panel that stands on its own. Lobby
 * and panels are left switched off.
 */
#include "screens/BattleLobbyPrefab.h"

#include <string>

#include "framework/Zarn_RotateObject.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/MenuLayout.h"
#include "screens/UI_BattleUI.h"
#include "screens/UI_Battle_MatchPlayerUI.h"
#include "screens/UI_LoginPlayer.h"
#include "screens/UI_NointernetFound.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiKit.h"
#include "targets/BattleStageManager.h"
#include "targets/GameLevel.h"

namespace vantor::mainmenu {

using namespace ui;

namespace {

constexpr Vector2 kStarSize{96, 96};
constexpr const char* kBattleScenes[] = {"Scene01", "Scene02", "Scene03"};

// Makes both the first star and the prefab's copies, so they look the same.
GameObject* MakeStar(Transform* parent) {
    RectTransform* box = UiBox("Star", parent, {0.5f, 0.5f}, kStarSize);
    PictureImage(box->gameObject(), "UI/star");
    return box->gameObject();
}

// A wide menu button with a picture on its left and the caption beside it.
GUI_Button* ModeButton(const char* name, Transform* parent, float top, const char* caption, const char* skin,
                       const char* icon, Color iconTint = Color::white()) {
    // The extra 84 is half the button's height and turns `top`, the upper edge, into a centre: 816
    // gives -900. Callers step `top` by 192, which leaves 24 between buttons.
    GUI_Button* button = MenuButton(name, parent, {0.5f, 1}, {744, 168}, {0, -top - 84}, caption, skin, nullptr, true);
    // The icon covers x 36 to 156 (centre 96, width 120), so the caption starts at 168 to clear
    // it. A button without a CaptionArea child keeps its layout.
    if (Transform* area = button->transform()->Find("CaptionArea"))
        area->gameObject()->GetComponent<RectTransform>()->offsetMin({168, 20});
    RectTransform* picture = CentredBox("Icon", button->transform(), {0, 0.5f}, {120, 120}, {96, 4});
    PictureImage(picture->gameObject(), icon)->color(iconTint);
    return button;
}

void BuildStageCard(Transform* area, UI_BattleUI* lobby) {
    RectTransform* card = Box("StageCard", area, {0.5f, 1}, {888, 720}, {0, -48});
    SkinImage(card->gameObject(), PanelSprite("UI/Panel/panel"));
    AppearTween(card->gameObject());
    lobby->stageNameText = RibbonTitle(card->transform(), 744, "", 60);
    // The frame ends at 144 + 384 = 528, and the star row begins 24 below it at 552.
    RectTransform* frame = Box("StageFrame", card->transform(), {0.5f, 1}, {384, 384}, {0, -144});
    SkinImage(frame->gameObject(), PanelSprite("UI/Panel/panel_dark"));
    RectTransform* icon = Fill("StageIcon", frame->transform(), 24);
    lobby->stageImage = PictureImage(icon->gameObject(), "UI/Stage/stage_01");

    RectTransform* row = Box("StarRow", card->transform(), {0.5f, 1}, {792, 120}, {0, -552});
    RectTransform* starRoot = Fill("Stars", row->transform());
    auto* layout = starRoot->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->spacing(12);
    layout->childAlignment(TextAnchor::MiddleCenter);
    // With size control and expansion off, the group places the stars but leaves them at
    // kStarSize. Seven take 7 * 96 + 6 * 12 = 744 of the row's 792; eight would need 852.
    layout->childControlWidth(false);
    layout->childControlHeight(false);
    layout->childForceExpandWidth(false);
    layout->childForceExpandHeight(false);
    lobby->starRoot = starRoot->transform();
    // One star is there from the start; starCopy makes further ones under the parent it is given.
    lobby->star = MakeStar(starRoot->transform());
    lobby->starCopy = Prefab{"Star", [](Transform* parent) { return MakeStar(parent); }};
    // A child of the row and not of the star group, so the layout does not move it. It spans 64 to
    // 256 right of the middle, 16 clear of a single centred star, whose edge is at 48.
    RectTransform* count = CentredBox("StarCount", row->transform(), {0.5f, 0.5f}, {192, 96}, {160, 0});
    lobby->starCountText = FitLabel("Text", count->transform(), "X1", 64, 32, TextAnchor::MiddleLeft);
    lobby->starCountText->gameObject()->SetActive(false);
}

}  // namespace

UI_BattleUI* BuildBattleLobby(Transform* canvas, GameLevelManager* levels,
                              const std::vector<std::shared_ptr<GameLevel>>& battleLevels,
                              const std::vector<BattleStage>& stages) {
    RectTransform* area = ScreenArea("BattleLobby", canvas);
    GameObject* root = area->gameObject();
    // Awake registers it with the tab bar at once; its fields are read on its first frame.
    auto* lobby = root->AddComponent<UI_BattleUI>();
    lobby->levelManager = levels;
    lobby->levels.assign(std::begin(kBattleScenes), std::end(kBattleScenes));
    lobby->gameLevel.assign(battleLevels.begin(), battleLevels.end());

    auto* ladder = root->AddComponent<BattleStageManager>();
    // The ladder holds its own copy, so the pictures loaded below go into that copy and the
    // caller's `stages` stay unchanged.
    ladder->m_battleStages = stages;
    Resources& resources = Engine::current().resources();
    for (BattleStage& tier : ladder->m_battleStages)
        for (BattleStage::Stage& stage : tier.m_stages) stage.icon(resources.Load<Sprite>(stage.iconName()));
    lobby->battleStageManager = ladder;
    lobby->BgaudioClip = resources.Load<AudioClip>("Musice/battle");

    BuildStageCard(area->transform(), lobby);
    lobby->battleButton = ModeButton("ComputerButton", area->transform(), 816, "VS COMPUTER", "UI/Button/button_green",
                                     "UI/Tab/battle");
    lobby->offlinebattleButton = ModeButton("TwoPlayerButton", area->transform(), 1008, "2 PLAYERS",
                                            "UI/Button/button_blue", "UI/Avatar/avatar_02", {0.56f, 0.82f, 1, 1});
    lobby->onlinebattleButton = ModeButton("OnlineButton", area->transform(), 1200, "ONLINE", "UI/Button/button_red",
                                           "UI/coin");
    // Switched off last, because Awake needs an active object when the component is added. No
    // frame passes within this function, so the fields are set before the lobby's first one.
    root->SetActive(false);
    return lobby;
}

namespace {

// Carries one column's handles from BuildSide to BuildMatchScreen, which copies them into the
// player's or the opponent's fields.
struct Side {
    Handle<Image> icon;
    Handle<Text> name;
    Handle<Text> stake;
    Handle<GameObject> burst;
};

// One contestant's column: picture, name and the coins it puts in.
Side BuildSide(Transform* panel, const char* name, float x) {
    Side side;
    // `x` is the column's centre: at -228 and 228 the 288 wide frames leave 168 between them, the
    // width of the VS label.
    RectTransform* frame = CentredBox(name, panel, {0.5f, 1}, {288, 288}, {x, -336});
    SkinImage(frame->gameObject(), PanelSprite("UI/Panel/panel_dark"));
    RectTransform* pic = Fill("Avatar", frame->transform(), 24);
    side.icon = PictureImage(pic->gameObject(), "UI/Avatar/avatar_01");
    // Name and stake hang below the frame, measured from its bottom edge: the name covers -24 to
    // -96 and the stake -114 to -198.
    RectTransform* nameBox = CentredBox("Name", frame->transform(), {0.5f, 0}, {336, 72}, {0, -60});
    side.name = FitLabel("Text", nameBox->transform(), "", 48, 26);
    RectTransform* stake = CentredBox("Stake", frame->transform(), {0.5f, 0}, {240, 84}, {0, -156});
    SkinImage(stake->gameObject(), PanelSprite("UI/Panel/panel"), {0.2f, 0.25f, 0.36f, 1})->pixelsPerUnitMultiplier(1.5f);
    RectTransform* coin = CentredBox("CoinIcon", stake->transform(), {0, 0.5f}, {72, 72}, {48, 0});
    PictureImage(coin->gameObject(), "UI/coin");
    // The amount sits right in the pill, the group the computer battle hides.
    side.stake = DisplayLabel("Amount", stake->transform(), {1, 0.5f}, {144, 60}, {-24, 0}, "500", 44, Color::white(),
                              TextAnchor::MiddleRight);
    // A child of the stake pill, so hiding the pill hides the burst too.
    RectTransform* burst = CentredBox("Burst", stake->transform(), {0.5f, 0.5f}, {168, 168}, {0, 0});
    PictureImage(burst->gameObject(), "UI/coin");
    burst->gameObject()->AddComponent<Zarn_RotateObject>()->rotateSpeed = {0, 0, 360};
    burst->gameObject()->SetActive(false);
    side.burst = burst->gameObject();
    return side;
}

void BuildMatchScreen(Transform* canvas, UI_BattleUI* lobby) {
    Modal modal = BuildModal("MatchPlayer", canvas, {936, 1176}, "Battle");
    // Switched off before the component is added, so UI_Battle_MatchPlayerUI does not wake until
    // the screen is first opened, when its fields are set.
    modal.root->SetActive(false);
    auto* screen = modal.root->AddComponent<UI_Battle_MatchPlayerUI>();
    Transform* panel = modal.panel;

    Side me = BuildSide(panel, "Player", -228);
    Side other = BuildSide(panel, "Opponent", 228);
    screen->mPlayerIcon = me.icon;
    screen->mPlayerName = me.name;
    screen->_fromcointxt = me.stake;
    screen->_fromparticle = me.burst;
    screen->oPlayerIcon = other.icon;
    screen->oPlayerName = other.name;
    screen->_tocointxt = other.stake;
    screen->_toparticle = other.burst;
    DisplayLabel("Versus", panel, {0.5f, 1}, {168, 120}, {0, -276}, "VS", 96, kGold);

    // The searching animation: a turning sight over the opponent while nobody is known.
    RectTransform* searching = CentredBox("Searching", other.icon->transform(), {0.5f, 0.5f}, {168, 168}, {0, 0});
    PictureImage(searching->gameObject(), "UI/Tab/battle")->color({1, 1, 1, 0.85f});
    // Turns the other way from the coin bursts, at a third of their speed. As a child of the
    // opponent's picture it moves and hides with it.
    searching->gameObject()->AddComponent<Zarn_RotateObject>()->rotateSpeed = {0, 0, -120};
    screen->matchingUI = searching->gameObject();

    RectTransform* prize = CentredBox("Prize", panel, {0.5f, 1}, {408, 120}, {0, -780});
    SkinImage(prize->gameObject(), PanelSprite("UI/Panel/panel_dark"));
    RectTransform* prizeCoin = CentredBox("CoinIcon", prize->transform(), {0, 0.5f}, {96, 96}, {72, 0});
    PictureImage(prizeCoin->gameObject(), "UI/coin");
    RectTransform* prizeText = CentredBox("Amount", prize->transform(), {1, 0.5f}, {240, 84}, {-144, 0});
    // The starting texts agree with each other: two stakes of 500 make a prize of 1000.
    screen->_rewardtxt = FitLabel("Text", prizeText->transform(), "1000", 60, 30, TextAnchor::MiddleRight);

    RectTransform* time = CentredBox("MatchTime", panel, {0.5f, 1}, {408, 72}, {0, -888});
    screen->matchTimeText = FitLabel("Text", time->transform(), "00:00", 52, 28);
    RectTransform* line = CentredBox("Status", panel, {0.5f, 1}, {792, 72}, {0, -960});
    screen->_matchingtxt = BodyText("Text", line->transform(), UI_Battle_MatchPlayerUI::kSearchingText, 44);

    // No click action is passed; the screen receives the button as cancelbtn.
    screen->cancelbtn = MenuButton("CancelButton", panel, {0.5f, 0}, {408, 132}, {0, 48}, "Cancel",
                                   "UI/Button/button_red", nullptr);
    screen->_coindrop = Engine::current().resources().Load<AudioClip>("Sound/coin");
    lobby->matchUI = screen;
}

void BuildErrorPanel(Transform* canvas, UI_BattleUI* lobby) {
    Modal modal = BuildModal("NoInternetPanel", canvas, {840, 600}, "Notice");
    modal.root->SetActive(false);
    // As with the match screen, the root is already off here, so the component wakes when the
    // notice is first shown.
    auto* error = modal.root->AddComponent<UI_NointernetFound>();
    RectTransform* text = Box("Message", modal.panel, {0.5f, 1}, {696, 168}, {0, -192});
    error->errormsg = BodyText("Text", text->transform(), "", 52);
    // The action captures the root by value, since `modal` is gone by the time the button is
    // pressed.
    MenuButton("OkButton", modal.panel, {0.5f, 0}, {360, 144}, {0, 72}, "OK", "UI/Button/button_green",
               [root = modal.root](GameObject*) { root->SetActive(false); });
    lobby->NoErrorUI = error;
}

// Opened by the online manager when it needs an account; only the guest login works yet.
void BuildLoginPanel(Transform* canvas) {
    Modal modal = BuildModal("LoginPanel", canvas, {840, 840}, "Log in");
    // Unlike the two panels above, this component is added before the root is switched off, and
    // its three button fields are still unset at that moment. Code that runs on adding must not
    // count on them.
    auto* login = modal.root->AddComponent<UI_LoginPlayer>();
    login->_fbbtn = MenuButton("FacebookButton", modal.panel, {0.5f, 1}, {600, 144}, {0, -168}, "Facebook",
                               "UI/Button/button_blue", nullptr);
    login->_gmailbtn = MenuButton("GoogleButton", modal.panel, {0.5f, 1}, {600, 144}, {0, -336}, "Google",
                                  "UI/Button/button_red", nullptr);
    login->_guestbtn = MenuButton("GuestButton", modal.panel, {0.5f, 1}, {600, 144}, {0, -504}, "Play as guest",
                                  "UI/Button/button_green", nullptr);
    MenuButton("CloseButton", modal.panel, {0.5f, 0}, {360, 120}, {0, 72}, "Later", "UI/Button/button_grey",
               [root = modal.root](GameObject*) { root->SetActive(false); });
    modal.root->SetActive(false);
}

}  // namespace

void BuildBattleOverlays(Transform* canvas, UI_BattleUI* lobby) {
    // Without a lobby nothing is built, and that includes the login panel, which does not use it.
    if (!lobby) return;
    BuildMatchScreen(canvas, lobby);
    BuildErrorPanel(canvas, lobby);
    BuildLoginPanel(canvas);
}

}  // namespace vantor::mainmenu
