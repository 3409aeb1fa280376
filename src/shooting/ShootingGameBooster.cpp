/*
 * Keeps a booster's count in step with its stored preference. Load reads the count into m_count,
 * and ChangeCount alters it and saves at once. Call Load first: otherwise a change starts from 0
 * and overwrites the stored count.
 */
#include "shooting/ShootingGameBooster.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
    // Stored counts can be edited: add in 64 bits and keep the result a count an int holds.
    const std::int64_t sum = static_cast<std::int64_t>(m_count) + changeValue;
    // With 2 left, a change of -3 gives -1 and is stored as 0; adding 1 at the int maximum stays
    // there.
    m_count = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
    Save();
}

}  // namespace vantor
