/*
 * Recolours one contestant's trophies and shot marks by index; both setters share a bounds-checked
 * lookup, so a negative or too large index, or an unset image, changes nothing.
 */
#include "screens/UI_Game_BattlePlayerUI.h"

#include "platform/ui/Image.h"

namespace vantor {

namespace {
Image* At(const std::vector<Handle<Image>>& row, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= row.size()) return nullptr;
    return row[static_cast<std::size_t>(index)].get();
}
}  // namespace

void UI_Game_BattlePlayerUI::SetRoundWin(int round) {
    if (Image* trophy = At(trophys, round)) trophy->color(kTrophyWon);
}

void UI_Game_BattlePlayerUI::SetBulletWin(int round, bool iswin) {
    if (Image* mark = At(bullets, round)) mark->color(iswin ? kHit : kMiss);
}

}  // namespace vantor
