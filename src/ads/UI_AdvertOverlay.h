#pragma once
// The house adverts on screen: a full-screen interstitial card whose close button appears
// after a few seconds, and a rewarded "video" that plays its creative with a countdown and a
// skip that forfeits the reward. Each is its own top-level canvas that survives scene loads,
// so an advert opened just before a scene change stays up over the next scene. Their clocks
// run on unscaled time: an advert from the pause menu counts down while the game is frozen.
//
// While it is up, an advert holds the back key, as a phone's advert window does: the screens
// under it never see it. The interstitial takes it as its close (once the close button shows);
// the video ignores it, so a stray press cannot forfeit the reward.
//
// The overlay calls back its owner (the advert controller) through plain callbacks; the
// owner binds them to its own liveness. An overlay destroys itself when it closes.
// Thread: main thread only.
#include <functional>
#include <string>

#include "online/BackendApi.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;

class UI_InterstitialAd final : public Component {
public:
    // The close button's wait when the creative names none.
    static constexpr float kDefaultCloseAfter = 3;
    static constexpr int kSortingOrder = 900;  // over every screen, under the storage warning

    static UI_InterstitialAd* Open(const AdvertCreative& creative, std::function<void()> onClosed);

    Handle<GameObject> closeButton;
    Handle<Text> countdown;

    void Update() override;
    void OnDestroy() override;
    bool closable() const { return closable_; }
    // The player's close; ignored until the close button is showing.
    void Close();

private:
    void Build(const AdvertCreative& creative);
    float closeAfter_ = kDefaultCloseAfter;
    float elapsed_ = 0;
    bool closable_ = false, closed_ = false;
    std::function<void()> onClosed_;
};

class UI_RewardedVideoAd final : public Component {
public:
    static constexpr float kDefaultDuration = 10;
    static constexpr int kSortingOrder = 901;

    static UI_RewardedVideoAd* Open(const AdvertCreative& creative, std::function<void(const std::string&)> onRewarded,
                                    std::function<void()> onClosed);

    Handle<Text> countdown;
    Handle<Image> progress;
    Handle<RectTransform> picture;

    void Update() override;
    void OnDestroy() override;
    float remaining() const;
    // Ends the show early: closed without the reward.
    void Skip();

private:
    void Build(const AdvertCreative& creative);
    void Finish(bool rewarded);
    std::string viewId_;
    float duration_ = kDefaultDuration;
    float elapsed_ = 0;
    bool done_ = false;
    std::function<void(const std::string&)> onRewarded_;
    std::function<void()> onClosed_;
};

}  // namespace vantor
