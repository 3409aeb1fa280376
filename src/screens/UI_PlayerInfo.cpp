/*
 * Fills up to three labels from the profile each time the component is enabled, skipping a label
 * that is not set; the percentage is worked out from the two counts.
 */
#include "screens/UI_PlayerInfo.h"

#include <cmath>

#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"

namespace vantor {

std::string UI_PlayerInfo::WinRateText(int won, int played) {
    if (played <= 0) return "0%";
    const float rate = static_cast<float>(won) / static_cast<float>(played) * 100.0f;
    std::string digits = std::to_string(std::lround(rate));
    // Pads a single digit: 0 won of 1 gives "00%", unlike the "0%" returned above when nothing was
    // played.
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return digits + "%";
}

void UI_PlayerInfo::OnEnable() {
    const PlayerDataManager& profile = PlayerDataManager::inter();
    const int played = profile.TotalbattlePlayed();
    const int won = profile.TotalbattleComplete();
    if (Text* t = totatplayed.get()) t->text(std::to_string(played));
    if (Text* t = totatwin.get()) t->text(std::to_string(won));
    if (Text* t = winrate.get()) t->text(WinRateText(won, played));
}

}  // namespace vantor
