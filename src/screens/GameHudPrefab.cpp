/*
 * Builds the match HUD's object tree in code and wires each part into the component that drives
 * it. Build makes the canvas and one UI_GameUI, then passes that component through the Build…
 * helpers, each of which creates its panel under the same root and stores the objects in the
 * component's fields. UI_GameUI therefore has to exist before any helper runs. Siblings made later
 * draw over earlier ones, so the order of the calls is also the stacking order. The scope overlay
 * has its own canvas inside the shooter and can be built separately.
 */
#include "screens/GameHudPrefab.h"

#include <array>
#include <string>

#include "framework/Zarn_TweenRuntime.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/UI_GameUI.h"
#include "screens/UI_GameUI_GameBoosterUI.h"
#include "screens/UI_Game_BattlePlayerUI.h"
#include "screens/UI_Game_BattleUI.h"
#include "screens/UI_GameMessage.h"
#include "screens/UI_GamingUIManager.h"
#include "screens/UI_RedDotUI.h"
#include "screens/UI_ShowGameInfo.h"
#include "screens/UI_WaitForOpponent.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_Materials.h"
#include "screens/widgets/UiKit.h"
#include "shooting/ShootingGameBooster.h"
#include "shooting/ShootingPlayerController.h"

namespace vantor {

using namespace ui;

namespace {

// The HUD draws over the range; the scope overlay sits under it so the buttons stay on top.
constexpr int kHudSortingOrder = 10;
constexpr int kScopeSortingOrder = 5;

// Starting tints for the battle marks and the back of the score bar. The tint multiplies the
// sprite, so an empty bullet mark is the normal picture at 35% opacity.
constexpr Color kMarkEmpty{1, 1, 1, 0.35f};
constexpr Color kTrophyDim{0.3f, 0.32f, 0.38f, 0.8f};
constexpr Color kBarBack{0.11f, 0.13f, 0.2f, 0.85f};

std::shared_ptr<AudioClip> LoadClip(const char* path) { return Engine::current().resources().Load<AudioClip>(path); }

// HUD pieces never take pointer hits: taps go through to the range.
Image* Picture(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
               std::shared_ptr<Sprite> sprite, Color tint = Color::white()) {
    // A null sprite leaves a plain rectangle in the tint, which is how the pause button gets its
    // bars.
    Image* image = SkinImage(UiBox(name, parent, anchor, size, offset)->gameObject(), std::move(sprite), tint);
    image->raycastTarget(false);
    return image;
}

// For panels that only show something. The emoji panel has buttons on it and is made with Panel
// directly, without this switch-off.
Image* HudPanel(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset, bool dark) {
    Image* panel = Panel(name, parent, anchor, size, offset, dark ? "UI/Panel/panel_dark" : "UI/Panel/panel", 6);
    panel->raycastTarget(false);
    return panel;
}

// The pause button: two white bars on a blue face.
GUI_Button* PauseButton(Transform* parent) {
    // Starts 48 units down and is 120 high, so it ends at 168, one grid step of 24 above the
    // battle bar's top at 192.
    GUI_Button* button = SkinButton("PauseButton", parent, {0, 1}, {120, 120}, {kGrid, -2 * kGrid}, "UI/Button/button_blue");
    // Each bar is 18 wide and centred 16 from the middle, which leaves a gap of 14 between them.
    for (float x : {-16.0f, 16.0f}) Picture("Bar", button->transform(), {0.5f, 0.55f}, {18, 52}, {x, 0}, nullptr);
    return button;
}

// Puts the booster, its UI and the materials helper on the button's own object and returns the UI
// component, from which Build takes the button. `y` is the distance from the bottom edge of the
// screen.
UI_GameUI_GameBoosterUI* BoosterButton(const char* name, Transform* parent, float y, BoosterType type,
                                       const char* iconPath) {
    GUI_Button* button = SkinButton(name, parent, {1, 0}, {168, 168}, {-kGrid, y}, "UI/Button/button_green");
    GameObject* go = button->gameObject();
    // Made without a sprite: the picture goes to booster->icon, and the UI component is given both
    // the booster and this image.
    Image* icon = Picture("Icon", go->transform(), {0.5f, 0.55f}, {120, 120}, {0, 0}, nullptr);
    auto* booster = go->AddComponent<ShootingGameBooster>();
    booster->type = type;
    booster->icon = SlicedSprite(iconPath);
    // The badge hangs 12 units out of the button's top right corner. countUI is the whole badge,
    // so hiding it takes the number along.
    Image* badge = Picture("Count", go->transform(), {1, 1}, {72, 72}, {12, 12}, PanelSprite("UI/Panel/panel_dark"),
                           Color{0.95f, 0.33f, 0.29f, 1});
    Text* count = DisplayLabel("Text", badge->transform(), {0.5f, 0.5f}, {72, 72}, {0, 0}, "0", 40);
    auto* ui = go->AddComponent<UI_GameUI_GameBoosterUI>();
    ui->button = button;
    ui->booster = booster;
    ui->countUI = badge->gameObject();
    ui->countText = count;
    ui->icon = icon;
    ui->guiMaterials = go->AddComponent<GUI_Materials>();
    return ui;
}

// The component sits on the panel while the text it is given is a child, so one panel object
// carries both the readout and its driver.
UI_ShowGameInfo* Info(GameObject* go, UI_ShowGameInfo::InfoType type, Text* text) {
    auto* info = go->AddComponent<UI_ShowGameInfo>();
    info->infoType = type;
    info->text = text;
    return info;
}

// The score panel: "score/3-star score", the bar and the three star markers above it.
void BuildScorePanel(Transform* root, UI_GameUI* hud) {
    // Takes the strip from 48 to 264 units below the top. The battle bar covers 192 to 456, so the
    // two overlap if both are shown, and so do the bar and the wind panel at 288 to 384.
    Image* panel = HudPanel("GameLevelUI", root, {0.5f, 1}, {576, 216}, {0, -2 * kGrid}, true);
    Transform* p = panel->transform();
    hud->gameLevelUI = panel->gameObject();
    // The star markers stand 40 above the bar's centre; the score sits clear of them.
    hud->scoreText = DisplayLabel("ScoreText", p, {0.5f, 0}, {528, 72}, {0, 5 * kGrid + 12}, "0/0", 52);
    Image* back = Picture("ScoreSlider", p, {0.5f, 0}, {480, 36}, {0, kGrid}, PanelSprite("UI/Panel/panel"),
                          kBarBack);
    // Anchored to all four edges of the bar with a size delta of -8, the area is inset 4 units on
    // each side: 472 x 28 inside the 480 x 36 back.
    RectTransform* area = UiBox("FillArea", back->transform(), {0.5f, 0.5f}, {0, 0});
    area->anchorMin({0, 0});
    area->anchorMax({1, 1});
    area->sizeDelta({-8, -8});
    // Starts with no size of its own; it is handed to the slider below as its fillRect.
    RectTransform* fill = UiBox("Fill", area->transform(), {0, 0}, {0, 0});
    auto* fillImage = fill->gameObject()->AddComponent<Image>();
    fillImage->sprite(PanelSprite("UI/Panel/panel"));
    fillImage->type(Image::Type::Sliced);
    fillImage->color(kGold);
    fillImage->raycastTarget(false);
    auto* slider = back->gameObject()->AddComponent<Slider>();
    // The bar only displays the score, so the player must not be able to drag it.
    slider->interactable(false);
    slider->fillRect(fill);
    slider->value(0);
    hud->scoreSlider = slider;
    // All three are made at the bar's centre under the same name, so hud->stars is what tells them
    // apart. It holds what AddPop returns, not the images.
    for (int i = 0; i < 3; ++i) {
        Image* star = Picture("Star", back->transform(), {0.5f, 0.5f}, {64, 64}, {0, 0}, SlicedSprite("UI/star"));
        hud->stars.emplace_back(AddPop(star->gameObject(), 0.6f));
    }
}

// Both counters take the same rectangle and are left active here, so whoever holds bulletUI and
// timeRaceUI must show one at a time.
void BuildCounters(Transform* root, UI_GameUI* hud) {
    // Bullets left, top right.
    Image* bullets = HudPanel("BulletUI", root, {1, 1}, {216, 120}, {-kGrid, -2 * kGrid}, true);
    Picture("Icon", bullets->transform(), {0, 0.5f}, {96, 96}, {12, 0}, SlicedSprite("UI/Bullet/bullet_01"));
    Info(bullets->gameObject(), UI_ShowGameInfo::InfoType::Bullet,
         DisplayLabel("Count", bullets->transform(), {1, 0.5f}, {96, 96}, {-12, 0}, "0", 56));
    hud->bulletUI = bullets->gameObject();
    // Time left, in the same place for time levels.
    Image* time = HudPanel("TimeRaceUI", root, {1, 1}, {216, 120}, {-kGrid, -2 * kGrid}, true);
    DisplayLabel("Caption", time->transform(), {0.5f, 1}, {192, 36}, {0, -10}, "TIME", 28, kGold);
    Info(time->gameObject(), UI_ShowGameInfo::InfoType::TimeFloatLeft,
         DisplayLabel("Count", time->transform(), {0.5f, 0}, {192, 72}, {0, 8}, "0.00", 52));
    hud->timeRaceUI = time->gameObject();
}

// Fills windUI, windText and arrowIcon. The arrow is kept as a Transform, not as an Image, so it
// can be turned without touching the text beside it.
void BuildWind(Transform* root, UI_GameUI* hud) {
    // Under the score panel (which reaches 11 grid steps down), a step apart.
    Image* wind = HudPanel("WindUI", root, {0.5f, 1}, {336, 96}, {0, -12 * kGrid}, true);
    Image* arrow = Picture("Arrow", wind->transform(), {0, 0.5f}, {72, 72}, {kGrid, 0}, SlicedSprite("UI/wind_arrow"),
                           Color{0.56f, 0.84f, 1, 1});
    hud->arrowIcon = arrow->transform();
    hud->windText = DisplayLabel("WindText", wind->transform(), {1, 0.5f}, {216, 72}, {-kGrid, 0}, "Wind:0.00", 40);
    AddPop(wind->gameObject(), 0.7f);
    hud->windUI = wind->gameObject();
}

// One contestant's half of the battle bar; `left` mirrors the layout.
UI_Game_BattlePlayerUI* BattleSide(Transform* bar, bool left) {
    // Multiplying x offsets by dir mirrors them: the name stands 144 right of the left edge for
    // the player and 144 left of the right edge for the opponent. The halves are 456 wide and 24
    // in from the bar's ends, which leaves 72 between them.
    const float dir = left ? 1.0f : -1.0f;
    const Vector2 anchor{left ? 0.0f : 1.0f, 0.5f};
    RectTransform* side = UiBox(left ? "MPlayer" : "OPlayer", bar, anchor, {456, 216}, {dir * kGrid, 0});
    auto* ui = side->gameObject()->AddComponent<UI_Game_BattlePlayerUI>();
    Transform* t = side->transform();
    ui->playerIcon = Picture("Icon", t, {left ? 0.0f : 1.0f, 1}, {120, 120}, {0, -12}, SlicedSprite(left ? "UI/Avatar/avatar_01" : "UI/Avatar/avatar_05"));
    const TextAnchor nameAlign = left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
    ui->playerNameText = DisplayLabel("Name", t, {left ? 0.0f : 1.0f, 1}, {312, 52}, {dir * 144, -12}, "", 34, Color::white(), nameAlign);
    // Wrapping keeps a long name inside its 312 units, which end exactly at the half's inner edge
    // (144 + 312 = 456), so it cannot run into the other contestant's side.
    ui->playerNameText->horizontalOverflow(HorizontalWrapMode::Wrap);
    ui->scoreText = DisplayLabel("Score", t, {left ? 0.0f : 1.0f, 1}, {168, 72}, {dir * 144, -64}, "0", 60, kGold, nameAlign);
    for (int i = 0; i < 3; ++i) {
        // Placed from the inner edge, hence the opposite anchor and -dir. On the left half i = 0,
        // 1, 2 gives -108, -60 and -12, so the last trophy is the innermost on both sides and 4
        // units separate the 44 wide stars.
        Image* trophy = Picture("Trophy", t, {left ? 1.0f : 0.0f, 1}, {44, 44}, {-dir * (12 + 48 * (2 - i)), -78},
                                SlicedSprite("UI/star"), kTrophyDim);
        ui->trophys.emplace_back(trophy);
    }
    // Five marks start at the outer edge, 84 apart. The last begins at 336 and ends at 416, inside
    // the 456 of the half; a sixth would not fit.
    for (int i = 0; i < 5; ++i) {
        Image* mark = Picture("Bullet", t, {left ? 0.0f : 1.0f, 0}, {80, 80}, {dir * (i * 84.0f), 0},
                              SlicedSprite("UI/Bullet/bullet_01"), kMarkEmpty);
        ui->bullets.emplace_back(mark);
    }
    return ui;
}

// Splits its parts between two owners: the contestants, flashes, avatars and round texts go to
// UI_Game_BattleUI on the bar, while the turn clock's text and the bar object itself go to
// UI_GameUI.
void BuildBattleBar(Transform* root, UI_GameUI* hud) {
    // Below the pause button, so neither covers the other.
    Image* bar = HudPanel("BattleUI", root, {0.5f, 1}, {1032, 264}, {0, -8 * kGrid}, true);
    Transform* t = bar->transform();
    auto* battle = bar->gameObject()->AddComponent<UI_Game_BattleUI>();
    battle->mPlayerUI = BattleSide(t, true);
    battle->aiPlayerUI = BattleSide(t, false);
    // File numbers start at 1 and the list at 0, so avatars[0] is avatar_01 and avatars[9] is
    // avatar_10. %02d supplies the leading zero of the file names.
    for (int i = 1; i <= 10; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "UI/Avatar/avatar_%02d", i);
        battle->avatars.push_back(SlicedSprite(path));
    }
    // Whose turn: a green glow under the active side.
    Image* flash1 = Picture("Flash1", t, {0, 0}, {480, 12}, {kGrid, -6}, PanelSprite("UI/Panel/panel"), kGreen);
    // Flash1 belongs to the left half (mPlayerUI) and Flash2 to the right one (aiPlayerUI). Each
    // is 12 high and set 6 below the bar, so it straddles the bottom edge.
    Image* flash2 = Picture("Flash2", t, {1, 0}, {480, 12}, {-kGrid, -6}, PanelSprite("UI/Panel/panel"), kGreen);
    battle->currentPlayerFlash1 = flash1;
    battle->currentPlayerFlash2 = flash2;
    battle->FixroundText = DisplayLabel("FixRound", t, {0.5f, 1}, {240, 48}, {0, -12}, "", 28, kGold);
    RectTransform* clock = UiBox("TurnClock", t, {0.5f, 0.5f}, {120, 96}, {0, -12});
    hud->_remaintime = DisplayLabel("Seconds", clock->transform(), {0.5f, 0.5f}, {120, 96}, {0, 0}, "20", 64);
    // The banner that announces each turn hangs below the bar and goes with it.
    Text* round = DisplayLabel("RoundText", t, {0.5f, 0}, {960, 120}, {0, -9 * kGrid}, "", 84, Color::white());
    AddPop(round->gameObject(), 0.5f, 0.3f);
    battle->roundText = round;
    hud->battleUI = bar->gameObject();
}

// The pop is added to the box, not to the label, so scoreHUDUI is the object to show and
// hitScoreText only takes the words.
void BuildHitPopup(Transform* root, UI_GameUI* hud) {
    RectTransform* pop = UiBox("ScoreHUDUI", root, {0.5f, 0.5f}, {720, 216}, {0, 12 * kGrid});
    hud->hitScoreText = DisplayLabel("HitScore", pop->transform(), {0.5f, 0.5f}, {720, 216}, {0, 0}, "", 160, kGold);
    AddPop(pop->gameObject(), 0.3f, 0.3f);
    hud->scoreHUDUI = pop->gameObject();
}

// The notice of a lost opponent or connection over a dimmed range, which swallows touches
// while up; its home button shows once the wait has gone on for a while.
void BuildWaitPanel(Transform* root, UI_GameUI* hud) {
    // BuildModal returns two objects: contents go on modal.panel, while the driver component and
    // the on/off switch belong to modal.root, so the dimmer disappears together with the panel.
    const Modal modal = BuildModal("WaitforopponentUI", root, {864, 648}, "PLEASE WAIT");
    Transform* panel = modal.panel;
    Picture("Face", panel, {0.5f, 1}, {144, 144}, {0, -5 * kGrid}, SlicedSprite("UI/Emoji/emoji_07"));
    RectTransform* textBox = UiBox("TextBox", panel, {0.5f, 1}, {768, 96}, {0, -12 * kGrid});
    Text* text = FitLabel("Text", textBox->transform(), "Waiting for opponent...", 64, 36);
    text->color(kRed);
    RectTransform* noteBox = UiBox("NoteBox", panel, {0.5f, 1}, {720, 72}, {0, -16 * kGrid - 12});
    BodyText("Note", noteBox->transform(), "The battle is decided in a moment.", 40);
    auto* wait = modal.root->AddComponent<UI_WaitForOpponent>();
    wait->_txt = text;
    wait->_home = MenuButton("HomeButton", panel, {0.5f, 0}, {360, 132}, {0, 4 * kGrid}, "HOME", "UI/Button/button_green",
                             nullptr, true);
    // Hidden only after the component has its text and button. hud->WaitforopponentUI keeps the
    // object, through which it can be shown later.
    modal.root->SetActive(false);
    hud->WaitforopponentUI = modal.root;
}

// The emoji button (bottom left), the panel of faces it opens above itself, and the bubble in
// which the opponent's face appears under the opponent's side of the battle bar.
void BuildEmojiPanel(Transform* root, UI_GameUI* hud) {
    // The holder is stretched over the whole HUD so that its children can be anchored to the
    // screen's corners: the button and faces bottom left, the bubble top right.
    GameObject* holder = Child("GameMessage", root);
    auto* box = holder->AddComponent<RectTransform>();
    box->Stretch();
    auto* message = holder->AddComponent<UI_GameMessage>();

    // Covers 144 to 312 units above the bottom; the panel of faces starts at 336, one grid step
    // higher.
    GUI_Button* button = MenuButton("EmojiButton", box->transform(), {0, 0}, {168, 168}, {kGrid, 6 * kGrid}, "",
                                    "UI/Button/button_blue", nullptr);
    Picture("Icon", button->transform(), {0.5f, 0.55f}, {120, 120}, {0, 0}, SlicedSprite("UI/Emoji/emoji_01"));
    hud->emojiButton = button;
    message->_emojibutton = button;

    constexpr int kColumns = 4, kFaces = 8;
    constexpr float kFace = 144, kGap = kGrid;
    // One more gap than there are columns or rows, so the margins equal the spacing: 4 * 144 + 5 *
    // 24 = 696 wide and 2 * 144 + 3 * 24 = 360 high. The height assumes two rows, so changing
    // kFaces or kColumns means changing it too.
    const float width = kColumns * kFace + (kColumns + 1) * kGap;
    const float height = 2 * kFace + 3 * kGap;
    Image* panel = Panel("EmojiPanel", box->transform(), {0, 0}, {width, height}, {kGrid, 14 * kGrid}, "UI/Panel/panel", 6);
    AppearTween(panel->gameObject());
    for (int i = 0; i < kFaces; ++i) {
        const int col = i % kColumns, row = i / kColumns;
        char path[32];
        std::snprintf(path, sizeof path, "UI/Emoji/emoji_%02d", i + 1);
        // Measured from the panel's top left corner, so y runs negative. Face i = 5 is column 1,
        // row 1 and lands at (192, -192).
        const Vector2 at{kGap + col * (kFace + kGap), -(kGap + row * (kFace + kGap))};
        GUI_Button* face = MenuButton("Emoji", panel->transform(), {0, 1}, {kFace, kFace}, at, "", "UI/Button/button_grey",
                                      nullptr);
        Picture("Face", face->transform(), {0.5f, 0.5f}, {120, 120}, {0, 4}, SlicedSprite(path));
        // The order matters: entry i shows emoji_0(i + 1), so a position in the list identifies
        // the picture.
        message->_emojilist.emplace_back(face);
    }
    message->_emojipanel = panel->gameObject();

    // Under the opponent's half of the bar, which reaches 19 grid steps down.
    Image* bubble = Panel("OpponentEmoji", box->transform(), {1, 1}, {168, 168}, {-2 * kGrid, -20 * kGrid},
                          "UI/Panel/panel", 6);
    // The bubble lies over the range, so touches on it have to pass through; the tail below is
    // switched off for the same reason.
    bubble->raycastTarget(false);
    // A corner of a turned square pokes out of the top edge, pointing up at the name.
    RectTransform* tailBox = CentredBox("Tail", bubble->transform(), {0.5f, 1}, {44, 44}, {0, 0});
    // Standing on its corner, the 44 unit square is about 62 across. Its centre lies on the
    // bubble's edge, so about 31 of that shows above it.
    tailBox->transform()->localEulerAngles({0, 0, 45});
    SkinImage(tailBox->gameObject(), nullptr)->raycastTarget(false);
    // Made after the tail so that it draws over it: the tail's lower half reaches about 31 into
    // the bubble, while the icon begins 16 below the edge.
    Image* icon = Picture("Icon", bubble->transform(), {0.5f, 0.5f}, {136, 136}, {0, 0}, SlicedSprite("UI/Emoji/emoji_01"));
    AddPop(bubble->gameObject(), 0.4f);
    message->_opponentemojiobject = bubble->gameObject();
    message->_opponentemojiicon = icon;
}

}  // namespace

GameObject* GameHud::BuildScopeOverlay(ShootingPlayerController* shooter) {
    if (!shooter) return nullptr;
    // The argument true includes inactive children, so an overlay that is currently hidden is
    // found as well and no second one is built.
    if (auto* existing = shooter->gameObject()->GetComponentInChildren<UI_RedDotUI>(true)) return existing->gameObject();
    GameObject* holder = Child("RedDotUI", shooter->transform());
    auto* overlay = holder->AddComponent<UI_RedDotUI>();
    overlay->playerController = shooter;

    GameObject* canvasGo = Child("RedDotCanvas", holder->transform());
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>()->sortingOrder(kScopeSortingOrder);
    // The visuals get an object of their own below the one with UI_RedDotUI, so switching `ui` off
    // does not deactivate the component that has to switch it on again.
    RectTransform* ui = UiBox("UI", canvasGo->transform(), {0.5f, 0.5f}, {0, 0});
    ui->Stretch();
    overlay->ui = ui->gameObject();

    // The crosshair, dark surround and gauge are all children of this square, so they follow it
    // when it moves or is scaled.
    Image* reticle = Picture("RedDot", ui->transform(), {0.5f, 0.5f}, {UI_RedDotUI::kReticleSide, UI_RedDotUI::kReticleSide},
                             {0, 0}, SlicedSprite("UI/scope_vignette"));
    overlay->redDot = reticle->GetComponent<RectTransform>();
    Picture("Reticle", reticle->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0}, SlicedSprite("UI/crosshair"))
        ->GetComponent<RectTransform>()
        ->Stretch();
    // Black beyond the lens square, reaching past any window; each piece overlaps the
    // surround's edge by a few units so no seam shows.
    constexpr float kFar = 4000, kOverlap = 4;
    struct Piece { Vector2 anchorMin, anchorMax, pivot, size; };
    // Left, right, top and bottom. The side pieces are 8000 high and so fill the corners too; the
    // top and bottom ones stretch between the square's edges, which is why their width is 0.
    const Piece pieces[] = {
        {{0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {kFar, 2 * kFar}},
        {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {kFar, 2 * kFar}},
        {{0, 1}, {1, 1}, {0.5f, 0}, {0, kFar}},
        {{0, 0}, {1, 0}, {0.5f, 1}, {0, kFar}},
    };
    for (const Piece& piece : pieces) {
        RectTransform* rt = UiBox("Dark", reticle->transform(), {0, 0}, {0, 0});
        rt->anchorMin(piece.anchorMin);
        rt->anchorMax(piece.anchorMax);
        rt->pivot(piece.pivot);
        rt->sizeDelta(piece.size);
        // Only the left and right pieces have a width of their own, so a positive x size tells the
        // two kinds apart.
        const bool side = piece.size.x > 0;
        // Moves each piece towards the centre by kOverlap. The left one has pivot.x = 1, giving (1
        // - 0.5) * 2 * 4 = +4, to the right; the top one has pivot.y = 0, giving -4, downwards.
        rt->anchoredPosition({side ? (piece.pivot.x - 0.5f) * 2 * kOverlap : 0,
                              side ? 0 : (piece.pivot.y - 0.5f) * 2 * kOverlap});
        auto* dark = rt->gameObject()->AddComponent<Image>();
        dark->color({0, 0, 0, 1});
        dark->raycastTarget(false);
    }
    // The aim-time gauge rings the lens just inside its rim.
    Image* gauge = Picture("Gauge", reticle->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0}, SlicedSprite("UI/gauge_ring"),
                           UI_RedDotUI::kGaugeFull);
    gauge->GetComponent<RectTransform>()->Stretch();
    // Has to follow Stretch, which fits the ring to the square; -36 then draws it in by 18 on
    // every side.
    gauge->GetComponent<RectTransform>()->sizeDelta({-36, -36});
    gauge->type(Image::Type::Filled);
    gauge->fillMethod(Image::FillMethod::Radial360);
    gauge->fillOrigin(Image::Top360);
    // Filling runs counter-clockwise from the top, so when the amount falls from 1 the gap opens
    // at the top and grows clockwise: at 0.75 the upper right quarter is empty.
    gauge->fillClockwise(false);
    gauge->fillAmount(1);
    overlay->slider = gauge;
    return holder;
}

// The canvas is created without a parent, and the caller gets the finished tree. The shooter part
// at the end is optional, so a HUD built before the shooter is still complete in itself.
GameObject* GameHud::Build() {
    GameObject* canvasGo = GameObject::Create("GameHud");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>()->sortingOrder(kHudSortingOrder);
    Transform* canvas = canvasGo->transform();

    // Every component below reads its fields on its first frame, so they are filled in
    // after the components are added.
    RectTransform* hudRoot = UiBox("GameUI", canvas, {0.5f, 0.5f}, {0, 0});
    hudRoot->Stretch();
    GameObject* hudGo = hudRoot->gameObject();
    auto* hud = hudGo->AddComponent<UI_GameUI>();
    Transform* root = hudRoot->transform();

    // These helpers are independent of one another apart from stacking: each writes its own fields
    // of `hud`.
    BuildScorePanel(root, hud);
    BuildCounters(root, hud);
    BuildWind(root, hud);
    BuildBattleBar(root, hud);
    BuildHitPopup(root, hud);
    BuildEmojiPanel(root, hud);
    hud->pauseButton = PauseButton(root);
    // A button is 168 high, so a step of 192 leaves 24 between neighbours. The three start at 360,
    // 552 and 744 units above the bottom, along the right edge.
    constexpr float kBoosterStep = 192;
    hud->scoreBounsButton =
        BoosterButton("ScoreBounsButton", root, 15 * kGrid, BoosterType::ScoreBouns, "UI/Booster/double_score")->button;
    hud->maxZoomButton =
        BoosterButton("MaxZoomButton", root, 15 * kGrid + kBoosterStep, BoosterType::MaxZoom, "UI/Booster/max_zoom")->button;
    hud->clearWindButton = BoosterButton("ClearWindButton", root, 15 * kGrid + 2 * kBoosterStep, BoosterType::ClearWind,
                                         "UI/Booster/clear_wind")
                               ->button;
    hud->_miss = LoadClip("Sound/bullet_fly");
    hud->_wow = LoadClip("Sound/target_hit");
    hud->_awesome = LoadClip("Sound/star_pop");

    // Last: the notice covers everything else of the HUD.
    BuildWaitPanel(root, hud);

    // A sibling of GameUI, not a child, so hiding GameUI leaves the manager active. It is added
    // once the HUD's fields are filled.
    GameObject* managerGo = Child("UI_GamingUIManager", canvas);
    managerGo->AddComponent<UI_GamingUIManager>();

    // With no shooter placed yet this does nothing, and BuildScopeOverlay has to be called when
    // one arrives. Calling it again for the same shooter does no harm, as it returns the overlay
    // already there.
    if (auto shooter = ShootingPlayerController::instance()) BuildScopeOverlay(shooter.get());
    return canvasGo;
}

}  // namespace vantor
