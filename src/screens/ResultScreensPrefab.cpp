/*
 * Assembles the level-complete, level-lose and pause screens and the rating prompt under one root.
 * Each builder starts from ScreenShell, which gives an inactive root with a backdrop and a panel,
 * adds the screen's component and fills its handles; the three screens are then switched on, so
 * their components wake with everything in place, while the prompt stays asleep. Last of all the
 * shared root gets a ResultScreens component, which holds handles to the complete and lose screens
 * and passes the calls to show them on.
 */
#include "screens/ResultScreensPrefab.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "screens/UI_Game_BattleCompleteUI.h"
#include "screens/UI_LevelCompleteUI.h"
#include "screens/UI_LevelLoseUI.h"
#include "screens/UI_PauseUI.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/RatePanelLink.h"
#include "screens/UI_RateUs.h"
#include "screens/widgets/UiKit.h"

namespace vantor {

// Does nothing if the screen has been destroyed or its handle is not set yet; ShowLevelLose works
// the same way.
void ResultScreens::ShowLevelComplete() {
    if (UI_LevelCompleteUI* c = complete.get()) c->Show();
}

void ResultScreens::ShowLevelLose() {
    if (UI_LevelLoseUI* l = lose.get()) l->Show();
}

using namespace ui;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Color kDim{0.05f, 0.07f, 0.12f, 0.72f};
// Applies only to the canvas made here when the caller passes none; a canvas that is passed in
// keeps its own order.
constexpr int kResultsSortingOrder = 20;
// The result panels float higher over the match than the HUD's.
constexpr float kPanelDrop = 12;

// Every piece here is placed about its parent's centre.
RectTransform* Box(const char* name, Transform* parent, Vector2 size, Vector2 offset) {
    // Offsets run from centre to centre with y pointing up, so {0, 48} lifts a piece 48 units
    // whatever its size.
    return UiBox(name, parent, kCentre, size, offset);
}

Image* Picture(const char* name, Transform* parent, const std::shared_ptr<Sprite>& sprite, Vector2 size,
               Vector2 offset, Color tint = Color::white()) {
    return PictureImage(Box(name, parent, size, offset)->gameObject(), sprite, tint);
}

// White display type with a heavier ink rim, shrinking to fit its box.
Text* Title(const char* name, Transform* parent, std::string text, int size, Vector2 boxSize, Vector2 offset,
            Color color = Color::white()) {
    Text* label = DisplayLabel(name, parent, kCentre, boxSize, offset, std::move(text), size, color);
    // With best fit on, the given size is an upper limit: long text is set smaller instead of
    // spilling over.
    label->resizeTextForBestFit(true);
    // Relies on DisplayLabel having put an Outline on the label, as the result is used without a
    // check.
    label->GetComponent<Outline>()->effectDistance({4, 4});
    return label;
}

// Running text on the light panel.
Text* Caption(const char* name, Transform* parent, std::string text, int size, Vector2 boxSize, Vector2 offset,
              Color color = kInk) {
    Text* label = AddText(Box(name, parent, boxSize, offset)->gameObject(), std::move(text), size, color);
    label->resizeTextForBestFit(true);
    return label;
}

GUI_Button* GameButton(const char* name, Transform* parent, const char* skin, const std::string& caption,
                       Vector2 size, Vector2 offset) {
    GUI_Button* button = SkinButton(name, parent, kCentre, size, offset, skin);
    // The caption keeps 24 units clear of each edge, so a 264 x 144 button leaves it 216 x 96, and
    // it sits 6 units above the middle.
    Title("Text", button->transform(), caption, 60, {size.x - 48, size.y - 48}, {0, 6});
    return button;
}

// A dimmed full-screen backdrop that also keeps taps off the match behind it.
void Backdrop(Transform* parent) {
    RectTransform* dim = Fill("Backdrop", parent);
    // Unlike the ribbons and badges, this image is left open to hit tests, and that is how it
    // catches the taps.
    dim->gameObject()->AddComponent<Image>()->color(kDim);
}

// The coloured ribbon across the top edge of a panel.
void Ribbon(Transform* panel, const char* skin, const char* text, float panelHeight) {
    // Half the panel's height puts the ribbon's centre on the top edge, so 84 of its 168 units
    // stand above the panel.
    RectTransform* ribbon = Box("Ribbon", panel, {744, 168}, {0, panelHeight / 2});
    SkinImage(ribbon->gameObject(), ButtonSprite(skin))->raycastTarget(false);
    Title("Title", ribbon->transform(), text, 80, {696, 120}, {0, 6});
}

// Indices count from 0 and file numbers from 1, so 0 loads avatar_01 and 9 loads avatar_10. The
// longest path has 19 characters and fits the buffer.
std::shared_ptr<Sprite> AvatarIcon(int index) {
    char path[32];
    // The catalogue holds ten pictures; an index outside it shows the first.
    std::snprintf(path, sizeof path, "UI/Avatar/avatar_%02d", index >= 0 && index < 10 ? index + 1 : 1);
    return PictureSprite(path);
}

// Builds one player's card and returns handles to the parts that change. The first avatar, the
// blank name and the empty stars are only a starting state for the component to overwrite.
UI_Game_BattleCompleteUI::PlayerPanel PlayerCard(const char* name, Transform* parent, Vector2 offset) {
    UI_Game_BattleCompleteUI::PlayerPanel card;
    Image* face = Panel(name, parent, kCentre, {384, 480}, offset, "UI/Panel/panel_dark", kPanelDrop);
    card.root = Handle<RectTransform>(face->GetComponent<RectTransform>());
    Transform* t = face->transform();
    card.icon = Handle<Image>(Picture("Avatar", t, AvatarIcon(0), {192, 192}, {0, 96}));
    card.name = Handle<Text>(Title("Name", t, "", 48, {336, 72}, {-0.0f, -48}));
    auto star = PictureSprite("UI/star_empty");
    // Trophies sit at -108, 0 and 108; at 96 wide they leave 12 units between them.
    for (int i = 0; i < 3; ++i)
        card.trophies[static_cast<std::size_t>(i)] =
            Handle<Image>(Picture("Trophy", t, star, {96, 96}, {static_cast<float>(i - 1) * 108, -156}));
    return card;
}

// Serves both the battle and the two-player result, which differ only in the bonus line. Without
// it BonusText stays an empty handle, so code using it has to check first.
UI_Game_BattleCompleteUI* BattlePanel(const char* name, Transform* parent, bool withBonus) {
    RectTransform* root = Fill(name, parent);
    Transform* t = root->transform();
    GameObject* go = root->gameObject();
    // Built inactive so the component wakes with its fields filled.
    go->SetActive(false);
    auto* ui = go->AddComponent<UI_Game_BattleCompleteUI>();
    ui->titleText = Handle<Text>(Title("TitleText", t, "", 96, {792, 120}, {0, 384}, kGold));
    // Made before the cards so that it is drawn behind them. It shares the MPlayer card's centre
    // but is 48 larger each way, which leaves a 24-unit glowing rim.
    ui->flash = Handle<RectTransform>(
        Picture("Flash", t, PanelSprite("UI/Panel/panel"), {432, 528}, {-216, 48}, {1, 0.85f, 0.3f, 0.9f})
            ->GetComponent<RectTransform>());
    if (auto* flashImage = ui->flash->GetComponent<Image>()) {
        // Panel art stretched to this shape needs sliced drawing to keep its corners, and must not
        // be held to the sprite's own proportions.
        flashImage->type(Image::Type::Sliced);
        flashImage->preserveAspect(false);
    }
    ui->mPlayerUI = PlayerCard("MPlayer", t, {-216, 48});
    ui->oPlayerUI = PlayerCard("OPlayer", t, {216, 48});
    // Has the same size and place as the MPlayer card, so the badge at 252 straddles the card's
    // top edge at 240.
    RectTransform* win = Box("WinUI", t, {384, 480}, {-216, 48});
    ui->winUI = Handle<RectTransform>(win);
    RectTransform* badge = Box("Badge", win->transform(), {240, 72}, {0, 252});
    SkinImage(badge->gameObject(), ButtonSprite("UI/Button/button_green"))->raycastTarget(false);
    Title("Text", badge->transform(), "WINNER", 40, {216, 56}, {0, 4});
    ui->scoreText = Handle<Text>(Title("ScoreText", t, "0:0", 120, {336, 144}, {0, -288}));
    ui->DisconnectText =
        Handle<Text>(Caption("DisconnectText", t, "YOUR OPPONENT LEFT THE MATCH", 40, {792, 60}, {0, -192}, kRed));
    if (withBonus) {
        Picture("Coin", t, PictureSprite("UI/coin"), {96, 96}, {-120, -408});
        ui->BonusText = Handle<Text>(Title("BonusText", t, "", 72, {288, 96}, {72, -408}, kGold));
    }
    // The win sparkle: a burst of stars around the verdict.
    RectTransform* burst = Box("WinAnimation", t, {792, 168}, {0, 384});
    for (int i = 0; i < 6; ++i) {
        // Two rows of three, shifted against each other by 48: the upper one lies at -336, -24 and
        // 288, the lower one at -288, 24 and 336.
        const float x = static_cast<float>(i % 3 - 1) * 312 + (i < 3 ? -24.0f : 24.0f);
        Picture("Spark", burst->transform(), PictureSprite("UI/star"), {48, 48}, {x, i < 3 ? 84.0f : -84.0f},
                {1, 1, 1, 0.9f});
    }
    burst->gameObject()->SetActive(false);
    ui->win_animation = Handle<GameObject>(burst->gameObject());
    ui->trophyOn = PictureSprite("UI/star");
    ui->trophyOff = PictureSprite("UI/star_empty");
    // The function itself is handed over, so the component can fetch a picture once it knows a
    // player's avatar index.
    ui->avatarIcon = AvatarIcon;
    go->SetActive(true);
    return ui;
}

// A screen's frame: a hidden full-screen root over a dimmed backdrop, and its panel.
struct Shell {
    // Comes back inactive: the builder must switch it on after filling its component, or leave it
    // off on purpose as the rating prompt does.
    GameObject* root;
    Image* panel;
};

Shell ScreenShell(const char* name, Transform* canvas, Vector2 panelSize, Vector2 panelOffset) {
    RectTransform* root = Fill(name, canvas);
    root->gameObject()->SetActive(false);
    // The backdrop goes in before the panel, because later siblings are drawn on top.
    Backdrop(root->transform());
    return {root->gameObject(), Panel("Panel", root->transform(), kCentre, panelSize, panelOffset, "UI/Panel/panel", kPanelDrop)};
}

// One panel holds three alternative contents: the single-player result, the battle result and the
// two-player result. The component gets a handle to each root so it can pick one, while the
// buttons belong to the panel and are shared.
UI_LevelCompleteUI* BuildComplete(Transform* canvas) {
    constexpr float kPanelHeight = 1176;
    const Shell shell = ScreenShell("UI_LevelCompleteUI", canvas, {936, kPanelHeight}, {0, 48});
    GameObject* go = shell.root;
    Image* panel = shell.panel;
    Transform* p = panel->transform();

    auto* ui = go->AddComponent<UI_LevelCompleteUI>();
    ui->panel = Handle<RectTransform>(panel->GetComponent<RectTransform>());

    RectTransform* single = Fill("GameLevelUI", p);
    ui->gameLevelUI = Handle<GameObject>(single->gameObject());
    Transform* s = single->transform();
    Ribbon(s, "UI/Button/button_green", "LEVEL COMPLETE!", kPanelHeight);
    ui->starOn = PictureSprite("UI/star");
    ui->starOff = PictureSprite("UI/star_empty");
    // The middle star is larger and higher. It spans -120 to 120, and the side stars begin at 144
    // either way, so 24 units stay free between them.
    const Vector2 starPlace[3] = {{-240, 288}, {0, 336}, {240, 288}};
    const float starSize[3] = {192, 240, 192};
    for (std::size_t i = 0; i < 3; ++i)
        ui->stars[i] = Handle<Image>(Picture("Star", s, ui->starOff, {starSize[i], starSize[i]}, starPlace[i]));
    // No sprite and no size, so nothing shows; it is there to give starLevelImage a real image to
    // refer to.
    ui->starLevelImage = Handle<Image>(Picture("StarLevelImage", s, nullptr, {0, 0}, {0, 0}));
    Caption("ScoreCaption", s, "SCORE", 48, {480, 60}, {0, 144}, {0.43f, 0.47f, 0.53f, 1});
    ui->scoreText = Handle<Text>(Title("ScoreText", s, "0/0", 112, {744, 144}, {0, 48}, kGold));
    // The score text is one end of the coins' flight, and the coin icon in the pill below is the
    // other.
    ui->coinFlyFrom = ui->scoreText->GetComponent<RectTransform>() ? Handle<RectTransform>(ui->scoreText->GetComponent<RectTransform>()) : Handle<RectTransform>();
    Panel("CoinPill", s, kCentre, {480, 120}, {0, -144}, "UI/Panel/panel_dark", kPanelDrop);
    RectTransform* coinIcon = Picture("Coin", s, PictureSprite("UI/coin"), {96, 96}, {-168, -144})->GetComponent<RectTransform>();
    ui->coinFlyTo = Handle<RectTransform>(coinIcon);
    ui->coinSprite = PictureSprite("UI/coin");
    ui->TotalgoldText = Handle<Text>(Title("TotalgoldText", s, "0", 64, {312, 96}, {48, -144}));

    ui->battleResult = Handle<UI_Game_BattleCompleteUI>(BattlePanel("BattleUI", p, true));
    ui->battleUI = Handle<GameObject>(ui->battleResult->gameObject());
    ui->twoplayerResult = Handle<UI_Game_BattleCompleteUI>(BattlePanel("TwoPlayerUI", p, false));
    ui->twoplayerUI = Handle<GameObject>(ui->twoplayerResult->gameObject());
    // Both are switched off while the root is still inactive, so neither is on show when the root
    // goes live.
    ui->battleUI->SetActive(false);
    ui->twoplayerUI->SetActive(false);

    // For the 1176-unit panel this is -588 + 144 = -444. A 144-unit button centred there ends 72
    // above the panel's lower edge.
    const float row = -kPanelHeight / 2 + 144;
    ui->mainButton = Handle<GUI_Button>(GameButton("MainButton", p, "UI/Button/button_blue", "MENU", {264, 144}, {-288, row}));
    ui->restartButton =
        Handle<GUI_Button>(GameButton("RestartButton", p, "UI/Button/button_red", "RETRY", {264, 144}, {0, row}));
    ui->nextButton =
        Handle<GUI_Button>(GameButton("NextButton", p, "UI/Button/button_green", "NEXT", {264, 144}, {288, row}));
    // Lies across the other three buttons, so it starts hidden; whoever shows it has to hide them.
    ui->main_menu =
        Handle<GUI_Button>(GameButton("MainMenu", p, "UI/Button/button_blue", "MAIN MENU", {456, 144}, {0, row}));
    ui->main_menu->gameObject()->SetActive(false);

    // The clip is set before the root goes live, like the rest of the component's fields.
    ui->completeAudio.audioClip = Engine::current().resources().Load<AudioClip>("Sound/win");
    go->SetActive(true);
    return ui;
}

UI_LevelLoseUI* BuildLose(Transform* canvas) {
    constexpr float kPanelHeight = 840;
    const Shell shell = ScreenShell("UI_LevelLoseUI", canvas, {888, kPanelHeight}, {0, 48});
    GameObject* go = shell.root;
    Image* panel = shell.panel;
    Transform* p = panel->transform();
    auto* ui = go->AddComponent<UI_LevelLoseUI>();
    ui->panel = Handle<RectTransform>(panel->GetComponent<RectTransform>());
    RectTransform* over = Fill("GameOverUI", p);
    ui->gameOverUI = Handle<GameObject>(over->gameObject());
    Ribbon(over->transform(), "UI/Button/button_red", "LEVEL FAILED", kPanelHeight);
    const Vector2 starPlace[3] = {{-216, 168}, {0, 216}, {216, 168}};
    // These stars are plain decoration: a lost level earns none, so the component gets no handles
    // to them.
    for (const Vector2 at : starPlace) Picture("Star", over->transform(), PictureSprite("UI/star_empty"), {168, 168}, at);
    Title("GameOver", over->transform(), "GAME OVER", 104, {744, 132}, {0, 0}, kRed);
    Caption("Hint", over->transform(), "Aim for the centre ring and try again!", 44, {744, 72}, {0, -108});
    // The same rule as on the complete screen: -420 + 144 = -276, again 72 units clear of the
    // panel's lower edge.
    const float row = -kPanelHeight / 2 + 144;
    ui->mainButton = Handle<GUI_Button>(GameButton("MainButton", p, "UI/Button/button_blue", "MENU", {312, 144}, {-180, row}));
    ui->restartButton =
        Handle<GUI_Button>(GameButton("RestartButton", p, "UI/Button/button_green", "RETRY", {312, 144}, {180, row}));
    ui->loseAudio.audioClip = Engine::current().resources().Load<AudioClip>("Sound/lose");
    go->SetActive(true);
    return ui;
}

UI_PauseUI* BuildPause(Transform* canvas) {
    constexpr float kPanelHeight = 1008;
    const Shell shell = ScreenShell("UI_PauseUI", canvas, {792, kPanelHeight}, {0, 0});
    GameObject* go = shell.root;
    Image* panel = shell.panel;
    Transform* p = panel->transform();
    Ribbon(p, "UI/Button/button_blue", "PAUSED", kPanelHeight);
    auto* ui = go->AddComponent<UI_PauseUI>();
    ui->panel = Handle<RectTransform>(panel->GetComponent<RectTransform>());
    const auto off = ButtonSprite("UI/Button/button_grey");
    const auto on = ButtonSprite("UI/Button/button_green");
    // The order counts: the off skin comes first, the on skin second.
    ui->sound = {off, on};
    ui->music = {off, on};
    // Both toggles are built reading ON in green, whatever the saved setting is; the component has
    // to bring them into line with it.
    GUI_Button* soundBtn = GameButton("SoundButton", p, "UI/Button/button_green", "SOUND ON", {552, 144}, {0, 240});
    GUI_Button* musicBtn = GameButton("MusicButton", p, "UI/Button/button_green", "MUSIC ON", {552, 144}, {0, 72});
    ui->soundButton(soundBtn);
    ui->musicButton(musicBtn);
    // The face is the button's own background image, so swapping its sprite between the two skins
    // shows the setting.
    ui->soundFace = Handle<Image>(soundBtn->GetComponent<Image>());
    ui->musicFace = Handle<Image>(musicBtn->GetComponent<Image>());
    // The names differ from the captions: restartButton holds RESUME, and mainButton holds QUIT
    // MATCH.
    ui->restartButton =
        Handle<GUI_Button>(GameButton("ResumeButton", p, "UI/Button/button_green", "RESUME", {552, 144}, {0, -144}));
    ui->mainButton =
        Handle<GUI_Button>(GameButton("MainButton", p, "UI/Button/button_red", "QUIT MATCH", {552, 144}, {0, -312}));
    go->SetActive(true);
    return ui;
}

// The rating prompt the level-complete screen opens now and then; it waits inactive.
UI_RateUs* BuildRatePrompt(Transform* canvas) {
    constexpr float kPanelHeight = 840;
    const Shell shell = ScreenShell("UI_RateUs", canvas, {792, kPanelHeight}, {0, 0});
    GameObject* go = shell.root;
    Image* panel = shell.panel;
    Transform* p = panel->transform();
    Ribbon(p, "UI/Button/button_blue", "RATE US", kPanelHeight);
    Caption("Question", p, "Enjoying " + Engine::current().application().productName + "?\nTell us in the store!", 44,
            {696, 192}, {0, 168});
    auto* rate = go->AddComponent<UI_RateUs>();
    // It sleeps until it is wanted, so it answers for the prompt from here.
    RatePanelLink::Register(rate, rate);
    // The handlers capture a plain pointer to the component. It sits on the root above these
    // buttons, so it lasts as long as they do.
    GameButton("RateButton", p, "UI/Button/button_green", "RATE NOW", {552, 144}, {0, -24})
        ->SetNewListener([rate](GameObject*) { rate->Rateyes(); });
    GameButton("LaterButton", p, "UI/Button/button_blue", "LATER", {264, 144}, {-144, -216})
        ->SetNewListener([rate](GameObject*) { rate->Rateno(); });
    GameButton("NeverButton", p, "UI/Button/button_grey", "NEVER", {264, 144}, {144, -216})
        ->SetNewListener([rate](GameObject*) { rate->Ratenever(); });
    return rate;
}

}  // namespace

ResultScreensBuilt BuildResultScreens(Transform* canvas) {
    Transform* on = canvas ? canvas : CreateCanvas("ResultCanvas", kResultsSortingOrder);
    RectTransform* root = Fill("ResultScreens", on);
    ResultScreensBuilt built;
    built.root = root->gameObject();
    built.complete = BuildComplete(root->transform());
    built.lose = BuildLose(root->transform());
    built.pause = BuildPause(root->transform());
    // Comes after the other screens, so it is drawn over the level-complete screen that opens it.
    // The returned pointer is not needed, because the prompt is reached through RatePanelLink.
    BuildRatePrompt(root->transform());
    // Until the two handles are set on the next lines, its Show methods find no screen and simply
    // return.
    auto* link = built.root->AddComponent<ResultScreens>();
    link->complete = Handle<UI_LevelCompleteUI>(built.complete);
    link->lose = Handle<UI_LevelLoseUI>(built.lose);
    return built;
}

}  // namespace vantor
