#pragma once
// House adverts: our own creatives, chosen at random per request. The game draws the art
// named by `image`; the server only picks and receipts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::backend {

enum class AdKind { Interstitial, Rewarded, Native };
std::optional<AdKind> ParseAdKind(std::string_view text);
std::string_view AdKindName(AdKind kind);

struct Creative {
    std::string id;
    AdKind kind;
    std::string headline;
    std::string body;
    std::string callToAction;
    std::string advertiser;
    std::string image;      // the game's art name
    int durationSeconds;    // rewarded: how long the creative plays
    int closeAfterSeconds;  // interstitial: when the close button appears
};

class AdCatalogue {
public:
    AdCatalogue();
    // A random creative of the kind; the catalogue holds at least one of each.
    const Creative& Pick(AdKind kind) const;

private:
    std::vector<Creative> creatives_;
};

}  // namespace vantor::backend
