/*
 * Puts the two house adverts on screen and reports back how they ended. Each Open makes a canvas
 * that outlives scene loads, attaches the component, takes the back key, copies what it needs from
 * the creative and then calls Build. Update adds unscaled frame time to elapsed_ and drives the
 * countdown from it. An advert ends through Close or Finish, which raise a flag, ask for the
 * object's destruction and then call the owner; OnDestroy gives the back key back.
 */
#include "ads/UI_AdvertOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdvertArt.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/widgets/UiKit.h"

namespace vantor {

using namespace ui;

namespace {

constexpr Color kBackdrop{0.06f, 0.08f, 0.15f, 0.97f};
constexpr Color kVideoBackdrop{0.05f, 0.06f, 0.12f, 1};
constexpr Color kTrack{0.2f, 0.24f, 0.34f, 1};
constexpr float kPi = 3.14159265f;

// A full-window backdrop that swallows every tap meant for the screens below.
void Backdrop(Transform* canvas, Color color) {
    RectTransform* fill = Fill("Backdrop", canvas);
    auto* image = fill->gameObject()->AddComponent<Image>();
    image->color(color);
    image->raycastTarget(true);
}

// The "Ad" marker and who the advert is from, as every card carries.
void AdMarker(Transform* parent, Vector2 anchor, Vector2 centre, const std::string& advertiser, bool light) {
    RectTransform* badge = CentredBox("AdBadge", parent, anchor, {64, 64}, centre);
    PictureImage(badge->gameObject(), "house/ad_badge");
    // With both boxes placed by their centres, the badge reaches 32 units right of `centre` and
    // this 360-wide box starts 40 units right of it (220 - 180), which leaves a gap of 8.
    RectTransform* who = CentredBox("Advertiser", parent, anchor, {360, 56}, {centre.x + 220, centre.y});
    const std::string text = "Ad \xC2\xB7 " + (advertiser.empty() ? std::string("Vantor") : advertiser);
    if (light)
        FitLabel("Text", who->transform(), text, 36, 24, TextAnchor::MiddleLeft);
    else
        BodyText("Text", who->transform(), text, 36)->alignment(TextAnchor::MiddleLeft);
}

// Rounds up, so 0.2 s left still reads "1", and clamps below at 0. The small subtraction absorbs
// float error: 3.00005 reads "3" and not "4".
std::string Seconds(float s) { return std::to_string(std::max(0, static_cast<int>(std::ceil(s - 1e-4f)))); }

}  // namespace

// ---- Interstitial

UI_InterstitialAd* UI_InterstitialAd::Open(const AdvertCreative& creative, std::function<void()> onClosed) {
    Transform* canvas = CreateCanvas("InterstitialAd", kSortingOrder);
    Engine::current().world().DontDestroyOnLoad(canvas->gameObject());
    auto* ad = canvas->gameObject()->AddComponent<UI_InterstitialAd>();
    ad->onClosed_ = std::move(onClosed);
    Engine::current().input().HoldBackKey(ad);
    // Must come before Build, which prints closeAfter_ as the first countdown text. Zero or a
    // negative value keeps the default of 3 seconds.
    if (creative.closeAfterSeconds > 0) ad->closeAfter_ = creative.closeAfterSeconds;
    ad->Build(creative);
    return ad;
}

void UI_InterstitialAd::Build(const AdvertCreative& creative) {
    Transform* canvas = transform();
    Backdrop(canvas, kBackdrop);
    Image* cardImage = Panel("Card", canvas, {0.5f, 0.5f}, {936, 1560}, {0, 0}, "UI/Panel/panel", 12);
    Transform* card = cardImage->transform();
    AppearTween(cardImage->gameObject());

    AdMarker(card, {0, 1}, {84, -72}, creative.advertiser, false);
    // The offsets run down from the card's top edge: the picture covers 132 to 972, the headline
    // 990 to 1098 and the body 1098 to 1194. A taller picture needs the two below it moved.
    RectTransform* picture = CentredBox("Picture", card, {0.5f, 1}, {840, 840}, {0, -552});
    PictureImage(picture->gameObject(), ads::CreativeSprite(creative));
    RectTransform* headline = CentredBox("Headline", card, {0.5f, 1}, {840, 108}, {0, -1044});
    FitLabel("Text", headline->transform(), creative.headline, 64, 36);
    RectTransform* body = CentredBox("Body", card, {0.5f, 1}, {840, 96}, {0, -1146});
    BodyText("Text", body->transform(), creative.body, 42);
    // The call to action is the card's promise, not a second way out.
    RectTransform* action = CentredBox("CallToAction", card, {0.5f, 0}, {600, 144}, {0, 180});
    SkinImage(action->gameObject(), ButtonSprite("UI/Button/button_green"))->raycastTarget(false);
    RectTransform* actionText = Fill("Caption", action->transform(), 24);
    FitLabel("Text", actionText->transform(), creative.callToAction.empty() ? "Play" : creative.callToAction, 56, 32);

    RectTransform* wait = CentredBox("Countdown", card, {1, 1}, {108, 108}, {-72, -72});
    SkinImage(wait->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    countdown = FitLabel("Text", Fill("Label", wait->transform(), 12)->transform(), Seconds(closeAfter_), 52, 28);
    GUI_Button* close = MenuButton("CloseButton", card, {1, 1}, {120, 120}, {-12, -12}, "X", "UI/Button/button_red",
                                   [this](GameObject*) { Close(); });
    closeButton = close->gameObject();
    // Hidden until Update finds the wait over. Close tests closable_ as well, so the rule does not
    // rest on the button being hidden.
    close->gameObject()->SetActive(false);
}

void UI_InterstitialAd::Update() {
    // Read before the early return below, because once closable_ is set the rest of Update no
    // longer runs and the back key must still work. A press during the countdown reaches Close and
    // is ignored there.
    if (engine().input().backKeyDownFor(this)) Close();
    if (closable_ || closed_) return;
    elapsed_ += engine().time().unscaledDeltaTime();
    if (Text* t = countdown.get()) t->text(Seconds(closeAfter_ - elapsed_));
    // The tolerance is the one Seconds uses, so the button appears on the frame whose countdown
    // reads "0": at 2.99995 of 3 seconds both count the wait as over.
    if (elapsed_ + 1e-4f < closeAfter_) return;
    closable_ = true;
    if (GameObject* button = closeButton.get()) button->SetActive(true);
    if (Text* t = countdown.get()) t->transform()->parent()->gameObject()->SetActive(false);
}

// Releasing here and not in Close also covers an advert whose object is destroyed some other way.
void UI_InterstitialAd::OnDestroy() { engine().input().ReleaseBackKey(this); }

void UI_InterstitialAd::Close() {
    if (!closable_ || closed_) return;
    // Raised before the callback runs, so a second press or a call back into Close from the owner
    // does nothing.
    closed_ = true;
    // onClosed_ is still read after this call, so the code depends on Destroy leaving the
    // component in memory until Close has returned.
    engine().world().Destroy(gameObject());
    if (onClosed_) onClosed_();
}

// ---- Rewarded video

UI_RewardedVideoAd* UI_RewardedVideoAd::Open(const AdvertCreative& creative,
                                             std::function<void(const std::string&)> onRewarded,
                                             std::function<void()> onClosed) {
    Transform* canvas = CreateCanvas("RewardedVideoAd", kSortingOrder);
    Engine::current().world().DontDestroyOnLoad(canvas->gameObject());
    auto* ad = canvas->gameObject()->AddComponent<UI_RewardedVideoAd>();
    ad->viewId_ = creative.viewId;
    // Set before Build, which prints the first countdown from it. Values of zero or less keep the
    // default of 10, so the division by duration_ in Update has a positive divisor.
    if (creative.durationSeconds > 0) ad->duration_ = creative.durationSeconds;
    ad->onRewarded_ = std::move(onRewarded);
    ad->onClosed_ = std::move(onClosed);
    Engine::current().input().HoldBackKey(ad);
    ad->Build(creative);
    return ad;
}

void UI_RewardedVideoAd::OnDestroy() { engine().input().ReleaseBackKey(this); }

void UI_RewardedVideoAd::Build(const AdvertCreative& creative) {
    Transform* canvas = transform();
    Backdrop(canvas, kVideoBackdrop);

    RectTransform* headline = CentredBox("Headline", canvas, {0.5f, 0.5f}, {936, 120}, {0, 660});
    FitLabel("Text", headline->transform(), creative.headline, 68, 36);
    picture = CentredBox("Picture", canvas, {0.5f, 0.5f}, {864, 864}, {0, 120});
    PictureImage(picture->gameObject(), ads::CreativeSprite(creative));
    RectTransform* body = CentredBox("Body", canvas, {0.5f, 0.5f}, {936, 96}, {0, -390});
    FitLabel("Text", body->transform(), creative.body, 44, 28);

    RectTransform* reward = CentredBox("Reward", canvas, {0.5f, 0.5f}, {600, 108}, {0, -516});
    RectTransform* coin = CentredBox("Coin", reward->transform(), {0, 0.5f}, {96, 96}, {60, 0});
    PictureImage(coin->gameObject(), "UI/coin");
    RectTransform* amount = CentredBox("Amount", reward->transform(), {0, 0.5f}, {468, 96}, {360, 0});
    // The amount is fixed text and has to be kept equal to AdsController::kRewardCoins by hand.
    FitLabel("Text", amount->transform(), "500 at the end", 56, 32, TextAnchor::MiddleLeft);

    RectTransform* track = UiBox("Progress", canvas, {0.5f, 0}, {936, 36}, {0, 216});
    track->gameObject()->AddComponent<Image>()->color(kTrack);
    RectTransform* fill = Fill("Fill", track->transform(), 6);
    Image* bar = fill->gameObject()->AddComponent<Image>();
    bar->color(ui::kGold);
    bar->type(Image::Type::Filled);
    bar->fillMethod(Image::FillMethod::Horizontal);
    bar->fillOrigin(Image::Left);
    // Starts empty; Update raises it from 0 to 1 as the video plays.
    bar->fillAmount(0);
    progress = bar;

    AdMarker(canvas, {0, 0}, {84, 120}, creative.advertiser, true);
    RectTransform* clock = CentredBox("Countdown", canvas, {1, 1}, {144, 144}, {-108, -156});
    SkinImage(clock->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    countdown = FitLabel("Text", Fill("Label", clock->transform(), 16)->transform(), Seconds(duration_), 64, 32);
    MenuButton("SkipButton", canvas, {0, 1}, {264, 120}, {168, -156}, "Skip", "UI/Button/button_grey",
               [this](GameObject*) { Skip(); }, true);
}

float UI_RewardedVideoAd::remaining() const { return std::max(0.0f, duration_ - elapsed_); }

void UI_RewardedVideoAd::Update() {
    if (done_) return;
    elapsed_ += engine().time().unscaledDeltaTime();
    if (Text* t = countdown.get()) t->text(Seconds(remaining()));
    // At 4 of 10 seconds the bar stands at 0.4. The cap matters on the last frame, when elapsed_
    // can run past duration_.
    if (Image* bar = progress.get()) bar->fillAmount(std::min(1.0f, elapsed_ / duration_));
    if (RectTransform* p = picture.get()) {
        // The creative breathes and sways while it plays.
        const float s = 1 + 0.04f * std::sin(elapsed_ * 2 * kPi / 1.6f);
        p->transform()->localScale({s, s, 1});
        p->transform()->localEulerAngles({0, 0, 2.5f * std::sin(elapsed_ * 2 * kPi / 3.2f)});
    }
    // The only call that passes true: the reward is reported when the clock runs out and in no
    // other case.
    if (elapsed_ + 1e-4f >= duration_) Finish(true);
}

void UI_RewardedVideoAd::Skip() { Finish(false); }

void UI_RewardedVideoAd::Finish(bool rewarded) {
    if (done_) return;
    // Whichever of the video's end and the skip comes first decides the outcome; the later call
    // returns above, so the owner hears of one ending only.
    done_ = true;
    engine().world().Destroy(gameObject());
    // The reward is reported before the close, so the owner knows of the owed view by the time it
    // handles the closing. A skip goes straight to the close.
    if (rewarded && onRewarded_) onRewarded_(viewId_);
    if (onClosed_) onClosed_();
}

}  // namespace vantor
