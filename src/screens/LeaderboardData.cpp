/*
 * Fills one row's texts and face colour, skipping widgets that are not set.
 */
#include "screens/LeaderboardData.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "screens/widgets/UiPalette.h"

namespace vantor {

void LeaderboardData::Set(const std::string& positionText, const std::string& nameText, const std::string& rankText,
                          bool mine) {
    if (Text* t = position.get()) t->text(positionText);
    if (Text* t = name.get()) t->text(ShortName(nameText));
    if (Text* t = rank.get()) t->text(rankText);
    if (Image* i = face.get()) i->color(mine ? ui::kGold : Color::white());
}

std::string LeaderboardData::ShortName(const std::string& text) {
    if (utf8::Length(text) <= kMaxNameLength) return text;
    // Length counts characters but substr needs bytes, so ByteOffset converts and no character is
    // split. A 20-character name becomes its first 15 plus the ellipsis, 16 in all.
    return text.substr(0, utf8::ByteOffset(text, kMaxNameLength - 1)) + "\xE2\x80\xA6";
}

}  // namespace vantor
