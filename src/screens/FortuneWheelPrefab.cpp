/*
 * Builds the wheel window and the menu's reward button that opens it. FortuneWheelWindowPrefab
 * returns a recipe which, when run, lays out the panel, the disc with its prize labels, the lamps
 * and the buttons, then adds the FortuneWheelManager and hands it those parts. BuildDailyReward
 * puts that recipe and the free turn interval into a UI_DailyReward. Both add their component to
 * an inactive object, fill in its fields and activate it last. Button callbacks hold a handle to
 * the object and look the component up on each click.
 */
#include "screens/FortuneWheelPrefab.h"

#include "platform/core/Animator.h"

#include <string>

#include "platform/core/Core.h"
#include "platform/core/Renderers.h"
#include "platform/core/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiParticles.h"
#include "screens/MenuLayout.h"
#include "screens/FortuneWheelManager.h"
#include "screens/UI_DailyReward.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_MiLightList.h"
#include "screens/widgets/GUI_Milight.h"
#include "screens/widgets/UiKit.h"
#include "screens/widgets/Zarn_WheelLayoutGroup.h"

namespace vantor::mainmenu {

using namespace ui;

namespace {

constexpr Vector2 kPanelSize{984, 1488};
// The panel's middle lies 744 below its top edge, so the wheel sits 72 above the middle and leaves
// more room below for the spin button and the note.
constexpr float kWheelCentre = -672;  // from the panel's top edge
constexpr float kFrameDiameter = 840;
// A 48 wide bulb centred at 391 reaches out to 415, just inside the rim's radius of 420.
constexpr float kLampRadius = 391;
constexpr float kPrizeRadius = 228;
constexpr Vector2 kPrizeSize{144, 132};
constexpr Color kCoinPill{0.2f, 0.25f, 0.36f, 1};

// The prize labels ride on the disc: child i sits 30 * i degrees clockwise from the top,
// over the sector that rests there (see FortuneWheelPrizes::DrawnAt).
void BuildPrizeLabels(Transform* disc, const FortuneWheelPrizes& prizes) {
    // The ring is a child of the disc, so the labels turn with it and need no code of their own
    // during a spin.
    RectTransform* ring = Fill(kWheelPrizes, disc);
    auto* layout = ring->gameObject()->AddComponent<Zarn_WheelLayoutGroup>();
    layout->radius(kPrizeRadius);
    const auto coin = PictureSprite("UI/coin");
    for (int i = 0; i < FortuneWheelPrizes::kSectorCount; ++i) {
        // Gives 360 for child 0, 330 for child 1 and 30 for child 11. Child 1 starts 30 degrees
        // clockwise from the top; a spin resting at -330 turns it 330 further, which brings it
        // under the pointer.
        const int angle = 360 - FortuneWheelPrizes::kSectorDegrees * i;
        // An angle that no sector carries keeps 0 and is still labelled, so the ring keeps its
        // full number of children and the other labels their places.
        int coins = 0;
        for (const FortuneWheelPrizes::Sector& s : prizes.sectors())
            if (s.angle == angle) coins = s.coins;
        RectTransform* label = UiBox(("Prize" + std::to_string(angle)).c_str(), ring->transform(), {0.5f, 0.5f}, kPrizeSize);
        RectTransform* number = Box("Coins", label->transform(), {0.5f, 1}, {kPrizeSize.x, 60}, {0, 0});
        FitLabel("Text", number->transform(), std::to_string(coins), 52, 30);
        RectTransform* icon = Box("Coin", label->transform(), {0.5f, 0}, {60, 60}, {0, 8});
        PictureImage(icon->gameObject(), coin);
    }
}

// The lamps hang on the panel and not on the disc, so they stay still while the wheel turns.
void BuildLamps(Transform* parent) {
    RectTransform* ring = Box("Lights", parent, {0.5f, 1}, {kFrameDiameter, kFrameDiameter}, {0, kWheelCentre});
    // The rim, the disc and this ring are all given the same anchored position, which keeps them
    // concentric; move them together through kWheelCentre.
    ring->anchoredPosition({0, kWheelCentre});
    auto* layout = ring->gameObject()->AddComponent<Zarn_WheelLayoutGroup>();
    layout->radius(kLampRadius);
    layout->startAngle(7.5f);  // between the disc's sector lines at rest
    const auto lit = PictureSprite("UI/wheel_lamp_on");
    const auto dark = PictureSprite("UI/wheel_lamp_off");
    for (int i = 0; i < kWheelLamps; ++i) {
        RectTransform* box = UiBox("Lamp", ring->transform(), {0.5f, 0.5f}, {48, 48});
        auto* image = box->gameObject()->AddComponent<Image>();
        // Lamps are decoration and must not take pointer hits.
        image->raycastTarget(false);
        auto* lamp = box->gameObject()->AddComponent<GUI_Milight>();
        // Both sprites are in place before Close puts the lamp in its starting state.
        lamp->openSprite = lit;
        lamp->closeSprite = dark;
        lamp->Close();
    }
    auto* marquee = ring->gameObject()->AddComponent<GUI_MiLightList>();
    marquee->randomType = true;
    marquee->speed = 0.2f;
    marquee->openCount = 6;
}

ParticleSystem* BuildCoinBurst(Transform* parent) {
    RectTransform* source = Box("CoinBurst", parent, {0.5f, 0.5f}, {10, 10}, {0, 0});
    auto* ps = source->gameObject()->AddComponent<ParticleSystem>();
    ps->texture = Engine::current().resources().Load<Texture>("UI/coin");
    ps->startColor = Color::white();
    ps->startSize = 72;
    ps->startSizeVariation = 0.25f;
    // With this speed and the gravity below, a coin thrown straight up peaks after about half a
    // second, some 190 units up, and is below its starting point when its 1.2 seconds end.
    ps->startSpeed = 760;
    ps->shapeAngle = 180;
    ps->gravity = {0, -1500, 0};
    ps->startLifetime = 1.2f;
    // No emission rate and no loop: coins appear only when UpdateCoinsAmount calls Emit after the
    // total has risen.
    ps->emissionRate = 0;
    ps->loop = false;
    ps->playOnAwake = true;
    ps->startRotationSpeed = 180;
    source->gameObject()->AddComponent<UiParticles>();
    return ps;
}

}  // namespace

// The lambda keeps its own copy of the prizes, because it runs later, when the caller's object may
// be gone. Each run builds a separate window and returns its root, already active.
Prefab FortuneWheelWindowPrefab(const FortuneWheelPrizes& prizes) {
    return Prefab{"Fortune Wheel Window", [prizes](Transform* parent) {
        Modal modal = BuildModal("Fortune Wheel Window", parent, kPanelSize, "Lucky Wheel");
        GameObject* root = modal.root;
        // The menu's back key hides a scene panel; the window then closes itself.
        root->tag("panel");
        Transform* panel = modal.panel;

        // The coins, counting up as a prize comes in.
        RectTransform* pill = Box("Coins", panel, {0.5f, 1}, {408, 96}, {0, -96});
        SkinImage(pill->gameObject(), PanelSprite("UI/Panel/panel"), kCoinPill)->pixelsPerUnitMultiplier(1.5f);
        RectTransform* coin = CentredBox("CoinIcon", pill->transform(), {0, 0.5f}, {96, 96}, {48, 0});
        PictureImage(coin->gameObject(), "UI/coin");
        // Spans 108 to 372 across the 408 wide pill, clear of the icon, which takes 0 to 96.
        RectTransform* goldBox = CentredBox("Gold", pill->transform(), {0, 0.5f}, {264, 72}, {240, 0});
        // Left empty here; the manager's Awake writes the current gold into it.
        Text* gold = FitLabel("Text", goldBox->transform(), "", 52, 28);

        // Rim with its bulbs, the turning disc with its prizes, the pointer over both.
        RectTransform* frame = Box("Frame", panel, {0.5f, 1}, {kFrameDiameter, kFrameDiameter}, {0, 0});
        frame->anchoredPosition({0, kWheelCentre});
        PictureImage(frame->gameObject(), "UI/wheel_frame");
        // Created after the frame and before the pointer, since later siblings draw on top.
        RectTransform* disc = Box(kWheelDisc, panel, {0.5f, 1}, {kWheelDiameter, kWheelDiameter}, {0, 0});
        disc->anchoredPosition({0, kWheelCentre});
        PictureImage(disc->gameObject(), "UI/wheel");
        BuildPrizeLabels(disc->transform(), prizes);
        BuildLamps(panel);
        RectTransform* pointer = Box("Pointer", panel, {0.5f, 1}, {120, 120}, {0, 0});
        // The centre is 30 above the disc's top edge, so the 120 high pointer reaches 30 down over
        // the disc.
        pointer->anchoredPosition({0, kWheelCentre + kWheelDiameter * 0.5f + 30});
        PictureImage(pointer->gameObject(), "UI/wheel_pointer");

        // The spin and the note under it.
        // Bound by the window's object: the manager is added once every part exists.
        const Handle<GameObject> window = root;
        // Looked up on each click, since the manager does not exist yet when the buttons are made.
        // It gives null when the window is gone, and the click then does nothing.
        const auto manager = [window] { return window ? window->GetComponent<FortuneWheelManager>() : nullptr; };
        GUI_Button* turn = MenuButton("TurnButton", panel, {0.5f, 0}, {432, 144}, {0, 216}, "SPIN", "UI/Button/button_green",
                                      [manager](GameObject*) {
                                          // The result can be ignored: a refused spin changes
                                          // nothing.
                                          if (FortuneWheelManager* m = manager()) m->TurnWheel();
                                      },
                                      true);
        RectTransform* note = Box("RemainingTime", panel, {0.5f, 0}, {888, 120}, {0, 24});
        Text* remaining = BodyText("Text", note->transform(), "", 44);
        GUI_Button* close = MenuButton("CloseButton", panel, {1, 1}, {120, 120}, {-12, 12}, "X", "UI/Button/button_red",
                                       [manager](GameObject*) {
                                           if (FortuneWheelManager* m = manager()) m->Back();
                                       },
                                       true);
        ParticleSystem* coins = BuildCoinBurst(pill->transform());

        // The window wakes once its parts are bound.
        root->SetActive(false);
        // The root must already be inactive here. Awake would otherwise run with unset handles,
        // and the manager's OnDisable destroys the window, so switching the root off after this
        // line would end it.
        auto* wheel = root->AddComponent<FortuneWheelManager>();
        // The same prizes that labelled the disc, so the number under the pointer is the amount
        // paid.
        wheel->prizes = prizes;
        wheel->Circle = disc->gameObject();
        wheel->TurnButton = turn;
        wheel->closeButton = close;
        wheel->CurrentCoinsText = gold;
        wheel->RemainingTimeText = remaining;
        wheel->coin_system = coins;
        wheel->window = root;
        Resources& resources = Engine::current().resources();
        // The manager tests each clip before playing it, so a clip that is null only leaves that
        // sound out.
        wheel->audioClip = resources.Load<AudioClip>("Sound/click");
        wheel->tickClip = resources.Load<AudioClip>("Sound/wheel_tick");
        wheel->prizeClip = resources.Load<AudioClip>("Sound/coin");
        // Awake now finds its texts, button and disc bound, and sets the first total and the state
        // of the spin button.
        root->SetActive(true);
        return root;
    }};
}

// Builds the button, the countdown pill and the notification mark under one area, then binds them
// to a UI_DailyReward on that area. The prizes serve twice: they fill the wheel window and set the
// length of the countdown.
UI_DailyReward* BuildDailyReward(Transform* screen, Transform* windowRoot, const FortuneWheelPrizes& prizes) {
    RectTransform* area = CentredBox("DailyReward", screen, {0, 0}, {kCornerButtonWidth, kCornerButtonHeight},
                                    {kCornerButtonCentreX, kCornerButtonCentreY});
    // The callback goes through this handle because the button is made before the UI_DailyReward
    // is added to the area.
    const Handle<GameObject> host = area->gameObject();
    GUI_Button* button = MenuButton("RewardButton", area->transform(), {0.5f, 1}, {168, 168}, {0, -84}, "",
                                    "UI/Button/button_blue",
                                    [host](GameObject*) {
                                        if (UI_DailyReward* r = host ? host->GetComponent<UI_DailyReward>() : nullptr)
                                            r->ShowDailyReward();
                                    },
                                    true);
    // The wheel picture stands in for the button's empty caption, and it is also the object that
    // pulses.
    RectTransform* icon = Fill("Icon", button->transform(), 18);
    PictureImage(icon->gameObject(), "UI/wheel");

    RectTransform* pill = Box("RewardTime", area->transform(), {0.5f, 0}, {240, 60}, {0, 0});
    SkinImage(pill->gameObject(), PanelSprite("UI/Panel/panel_dark"))->pixelsPerUnitMultiplier(2);
    RectTransform* textBox = Fill("Text", pill->transform(), 6);
    Text* time = FitLabel("Label", textBox->transform(), "", 36, 22);

    RectTransform* marker = Box("Notification", area->transform(), {1, 1}, {60, 60}, {-12, 0});
    SkinImage(marker->gameObject(), PanelSprite("UI/Panel/panel"), kRed)->pixelsPerUnitMultiplier(1.4f);
    OutlinedLabel("Mark", marker->transform(), "!", 44);
    // The mark starts hidden; it is handed over below as Notification.
    marker->gameObject()->SetActive(false);

    // The designer values go in before the reward wakes and reads its stored time.
    area->gameObject()->SetActive(false);
    auto* daily = area->gameObject()->AddComponent<UI_DailyReward>();
    // Only the recipe is stored here; no window is built at this point.
    daily->DailyRewardPrefeb = FortuneWheelWindowPrefab(prizes);
    daily->Notification = marker->gameObject();
    daily->RewardTime = time;
    daily->root = windowRoot;
    daily->buttton = button;
    // Must come before the next line, which fetches the Animator from this same icon object.
    AddRewardPulse(icon->gameObject(), UI_DailyReward::kPlayParameter);
    daily->reward_button = icon->gameObject()->GetComponent<Animator>();
    daily->TimerMaxHours = prizes.freeTurnHours();
    daily->TimerMaxMinutes = prizes.freeTurnMinutes();
    daily->TimerMaxSeconds = prizes.freeTurnSeconds();
    area->gameObject()->SetActive(true);
    return daily;
}

}  // namespace vantor::mainmenu
