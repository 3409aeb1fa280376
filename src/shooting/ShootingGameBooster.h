#pragma once
// A consumable booster and its stored count, under the plain preference integer
// "BoosterCount" + the type's name (BoosterCountClearWind, BoosterCountMaxZoom,
// BoosterCountScoreBouns); a missing key reads 0. Thread: main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace vantor {

enum class BoosterType { ClearWind = 0, MaxZoom = 1, ScoreBouns = 2 };

// "ClearWind", "MaxZoom", "ScoreBouns".
std::string_view BoosterTypeName(BoosterType type);

class ShootingGameBooster : public Component {
public:
    BoosterType type = BoosterType::ClearWind;
    std::shared_ptr<Sprite> icon;
    int m_count = 0;

    int count() const { return m_count; }
    // "BoosterCount" + the type's name.
    static std::string PreferenceKey(BoosterType type);

    void Load();
    // Writes the count and makes it durable (boosters are bought with coins).
    void Save();
    // Adds `changeValue` (negative to use one), never below 0, and saves.
    void ChangeCount(int changeValue);
};

}  // namespace vantor
