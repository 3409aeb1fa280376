#include "shooting/ShootingGameBooster.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace vantor {

std::string_view BoosterTypeName(BoosterType type) {
    switch (type) {
        case BoosterType::ClearWind:
            return "ClearWind";
        case BoosterType::MaxZoom:
            return "MaxZoom";
        case BoosterType::ScoreBouns:
            return "ScoreBouns";
    }
    return "ClearWind";
}

std::string ShootingGameBooster::PreferenceKey(BoosterType type) { return "BoosterCount" + std::string(BoosterTypeName(type)); }

void ShootingGameBooster::Load() { m_count = engine().prefs().GetInt(PreferenceKey(type), 0); }

void ShootingGameBooster::Save() {
    PreferenceStore& prefs = engine().prefs();
    prefs.SetInt(PreferenceKey(type), m_count);
    prefs.Save();
}

void ShootingGameBooster::ChangeCount(int changeValue) {
    m_count = std::max(0, m_count + changeValue);
    Save();
}

}  // namespace vantor
