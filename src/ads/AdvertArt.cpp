/*
 * Turns the picture name a creative carries into a sprite: the name's shape is checked before it
 * is looked up, and art chosen by the advert's kind stands in when the check or the lookup fails.
 */
#include "ads/AdvertArt.h"

#include <string_view>

#include "screens/widgets/UiKit.h"

namespace vantor::ads {

namespace {

constexpr std::string_view kPrefix = "house/";
constexpr std::size_t kMaxName = 48;

const char* FallbackArt(AdvertKind kind) {
    switch (kind) {
        case AdvertKind::Interstitial: return "house/range_night";
        case AdvertKind::Rewarded: return "house/coins_video";
        case AdvertKind::Native: return "house/arsenal_card";
    }
    return "house/range_night";
}

}  // namespace

bool IsHouseArtName(const std::string& image) {
    // The bare prefix is 6 characters and fails the first test, so the loop below has at least one
    // character to check; 48 is the longest length that passes.
    if (image.size() <= kPrefix.size() || image.size() > kMaxName || image.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    for (std::size_t i = kPrefix.size(); i < image.size(); ++i) {
        const char c = image[i];
        // A further slash or a dot is refused here, so "house/a/b" and "house/../x" both fail.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

std::shared_ptr<Sprite> CreativeSprite(const AdvertCreative& creative) {
    if (IsHouseArtName(creative.image))
        if (auto sprite = ui::PictureSprite(creative.image.c_str())) return sprite;
    return ui::PictureSprite(FallbackArt(creative.kind));
}

}  // namespace vantor::ads
