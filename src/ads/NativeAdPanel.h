#pragma once
// A native advert card inside the screen that hosts it: hidden until an advert has loaded,
// then filled with the creative's icon, headline, advertiser, call to action and body. It asks
// once, on its first frame; the reply only stores the advert, and the card is filled on the
// next frame. A reply that arrives after the host screen is gone is dropped.
// Thread: main thread only.
#include <optional>

#include "online/BackendApi.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class GameObject;
class Image;
class Text;
class Transform;

class NativeAdPanel final : public Component {
public:
    // Builds the card under `host`, its bottom edge `bottom` units above the host's, with
    // its panel component on the host.
    static NativeAdPanel* Build(Transform* host, float bottom);

    std::optional<AdvertCreative> adNative;
    bool nativeLoaded = false;
    Handle<GameObject> adNativePanel;
    Handle<Image> adIcon, adChoices;
    Handle<Text> adHeadline, adCallToAction, adAdvertiser, bodytext;

    void Awake() override;
    void Start() override;
    void Update() override;

    void RequestNativeAd();
    void HandleOnUnifiedNativeAdLoaded(const AdvertCreative& creative);

private:
    bool requested_ = false;
};

}  // namespace vantor
