/*
 * Translates advert kinds to and from their text names and hands out a random creative of a
 * requested kind. The creatives are a fixed list built by the constructor and not changed here
 * afterwards, so Pick only reads it.
 */
#include "backend/AdCatalogue.h"

#include "backend/Crypto.h"

namespace vantor::backend {

// The match is exact and case-sensitive: "rewarded" is accepted, while "Rewarded" or an empty text
// gives nullopt.
std::optional<AdKind> ParseAdKind(std::string_view text) {
    if (text == "interstitial") return AdKind::Interstitial;
    if (text == "rewarded") return AdKind::Rewarded;
    if (text == "native") return AdKind::Native;
    return std::nullopt;
}

std::string_view AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::Native: return "native";
    }
    // Reached only by a value outside the three enumerators; it keeps every path returning a name.
    return "native";
}

AdCatalogue::AdCatalogue()
    : creatives_{
          {"house-range-night", AdKind::Interstitial, "Night Range is open", "Shoot glowing boards under the stars.",
           "Play now", "Vantor", "house/range_night", 0, 3},
          {"house-battle-friends", AdKind::Interstitial, "Duel a friend", "Two players, one device, best score wins.",
           "Start a duel", "Vantor", "house/battle_friends", 0, 3},
          {"house-coins-video", AdKind::Rewarded, "500 coins for a short show", "Watch to the end to collect.",
           "Collect", "Vantor", "house/coins_video", 10, 0},
          {"house-wind-video", AdKind::Rewarded, "Read the wind", "A ten-second lesson from the range master.",
           "Collect", "Vantor", "house/wind_video", 10, 0},
          {"house-arsenal-card", AdKind::Native, "New scopes in the arsenal", "Sharper zoom, steadier aim.",
           "Open arsenal", "Vantor", "house/arsenal_card", 0, 0},
          {"house-wheel-card", AdKind::Native, "Spin the fortune wheel", "A free spin waits every day.", "Spin",
           "Vantor", "house/wheel_card", 0, 0},
      } {}

// The reference points into creatives_, so it must not outlive the catalogue.
const Creative& AdCatalogue::Pick(AdKind kind) const {
    std::vector<const Creative*> matching;
    for (const Creative& creative : creatives_)
        if (creative.kind == kind) matching.push_back(&creative);
    // The modulo needs at least one match. With two creatives of each kind the index is 0 or 1.
    return *matching[RandomU64() % matching.size()];
}

}  // namespace vantor::backend
