/*
 * Builds a native advert card and fills it from one backend reply. Build lays out the card and
 * puts the component on the host; Start sends the request, and the reply only stores the creative
 * and raises nativeLoaded. The next Update lowers that flag, writes the widgets and shows the
 * card. Widgets are reached through handles that are tested before use, so a missing one is
 * skipped.
 */
#include "ads/NativeAdPanel.h"

#include <spdlog/spdlog.h>

#include "ads/AdsController.h"
#include "ads/AdvertArt.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/widgets/UiKit.h"

namespace vantor {

using namespace ui;

NativeAdPanel* NativeAdPanel::Build(Transform* host, float bottom) {
    GameObject* hostObject = host->gameObject();
    // The host may be built inactive; the card must not wake before its fields are set.
    Image* face = Panel("NativeAd", host, {0.5f, 0}, {936, 288}, {0, bottom}, "UI/Panel/panel", 8);
    Transform* card = face->transform();
    // The component sits on the host and not on the card, so hiding the card does not switch off
    // the object whose Update has to show it again.
    auto* panel = hostObject->AddComponent<NativeAdPanel>();
    panel->adNativePanel = face->gameObject();

    RectTransform* icon = CentredBox("Icon", card, {0, 0.5f}, {216, 216}, {144, 0});
    panel->adIcon = PictureImage(icon->gameObject(), "house/arsenal_card");
    RectTransform* choices = CentredBox("AdChoices", card, {1, 1}, {56, 56}, {-44, -44});
    panel->adChoices = PictureImage(choices->gameObject(), "house/ad_badge");
    RectTransform* headline = CentredBox("Headline", card, {0, 1}, {600, 72}, {564, -60});
    panel->adHeadline = FitLabel("Text", headline->transform(), "", 46, 28, TextAnchor::MiddleLeft);
    RectTransform* body = CentredBox("Body", card, {0, 1}, {600, 60}, {564, -126});
    panel->bodytext = BodyText("Text", body->transform(), "", 34);
    panel->bodytext->alignment(TextAnchor::MiddleLeft);
    RectTransform* who = CentredBox("Advertiser", card, {0, 0}, {276, 60}, {414, 66});
    panel->adAdvertiser = BodyText("Text", who->transform(), "", 32);
    panel->adAdvertiser->alignment(TextAnchor::MiddleLeft);
    RectTransform* action = CentredBox("CallToAction", card, {1, 0}, {300, 96}, {-186, 72});
    SkinImage(action->gameObject(), ButtonSprite("UI/Button/button_green"))->raycastTarget(false);
    panel->adCallToAction = FitLabel("Text", Fill("Caption", action->transform(), 16)->transform(), "", 40, 24);
    // Awake can hide the card only if adNativePanel is already set when it runs. On an active host
    // this call hides the card whatever the order; an inactive host leaves it to Awake.
    if (hostObject->activeInHierarchy()) face->gameObject()->SetActive(false);
    return panel;
}

void NativeAdPanel::Awake() {
    if (GameObject* p = adNativePanel.get()) p->SetActive(false);
}

void NativeAdPanel::Start() { RequestNativeAd(); }

void NativeAdPanel::RequestNativeAd() {
    // The flag is raised only once a service has been found, so a call that finds none may be
    // repeated. After that it stays up, and a failed load is not asked for again by this panel.
    if (requested_) return;
    BackendApi* api = BackendApi::current();
    if (!AdsController::instance || !api) {
        spdlog::info("adverts: no advertising service for the native panel");
        return;
    }
    requested_ = true;
    // The callback holds a handle instead of `this`, because the reply may come after the panel
    // has been destroyed.
    Handle<NativeAdPanel> self(this);
    api->GetAdvert(AdvertKind::Native, [self](const BackendStatus& status, const AdvertCreative& creative) {
        NativeAdPanel* panel = self.get();
        if (!panel) return;  // the host screen went with its scene
        if (!status.ok()) {
            spdlog::info("adverts: the native advert failed to load: {}", status.message);
            return;
        }
        panel->HandleOnUnifiedNativeAdLoaded(creative);
    });
}

void NativeAdPanel::HandleOnUnifiedNativeAdLoaded(const AdvertCreative& creative) {
    spdlog::info("Native Ads Loaded");
    adNative = creative;
    nativeLoaded = true;
}

void NativeAdPanel::Update() {
    if (!nativeLoaded || !adNative) return;
    // Lowering the flag first means each stored advert is written to the widgets once, not on
    // every frame.
    nativeLoaded = false;
    const AdvertCreative& ad = *adNative;
    if (Image* i = adIcon.get()) i->sprite(ads::CreativeSprite(ad));
    if (Text* t = adHeadline.get()) t->text(ad.headline);
    if (Text* t = adAdvertiser.get()) t->text("Ad \xC2\xB7 " + (ad.advertiser.empty() ? std::string("Vantor") : ad.advertiser));
    if (Text* t = adCallToAction.get()) t->text(ad.callToAction);
    if (Text* t = bodytext.get()) t->text(ad.body);
    if (GameObject* p = adNativePanel.get()) p->SetActive(true);
}

}  // namespace vantor
