#pragma once
// The picture of a house creative. The server names it (`image`, e.g. "house/range_night");
// only names of that shape are looked up, so a reply can never point the game at some other
// file, and a missing or unknown picture falls back to the kind's own.
#include <memory>
#include <string>

#include "online/BackendApi.h"

namespace vantor {

class Sprite;

namespace ads {

bool IsHouseArtName(const std::string& image);
std::shared_ptr<Sprite> CreativeSprite(const AdvertCreative& creative);

}  // namespace ads
}  // namespace vantor
