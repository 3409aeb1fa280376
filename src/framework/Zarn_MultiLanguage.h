#pragma once
// A text in several languages, plus the game-wide language choice: follow the device
// (the default), or the language the player picked in settings.
#include <string>
#include <string_view>
#include <vector>

#include "framework/Zarn_Language.h"
#include "platform/core/Application.h"
#include "platform/core/Event.h"

namespace vantor {

struct Zarn_MultiLanguage {
    std::vector<Zarn_Language> languages;

    static inline bool m_autoLanguage = true;
    static inline int m_showValue = 0;  // a SystemLanguage value
    // OnSystemLanguageChange(changeLanguage): the player picked a language.
    static inline Event<SystemLanguage> onSystemLanguageChange;

    static bool autoLanguage() { return m_autoLanguage; }
    static void autoLanguage(bool value) { m_autoLanguage = value; }
    static int showValue() { return m_showValue; }
    static void showValue(int value) { m_showValue = value; }

    // The entry for the language in force (device or picked).
    const Zarn_Language* GetLanguage() const;
    // The entry for `systemLanguage` (both Chinese codes count as one), else the first
    // entry, else nullptr.
    const Zarn_Language* GetLanguage(SystemLanguage systemLanguage) const;
    // The text in force, or "" when there are no entries.
    std::string ToString() const;

    // Stops following the device, switches to `lang` and tells every listening label.
    static void SetSystemLanguage(SystemLanguage lang);
    // The device language, English when no engine is running (tools, early start-up).
    static SystemLanguage deviceLanguage();
    static bool isChineseLanguage();
    // Equal, or the two Chinese codes in either order.
    static bool SameLanguages(SystemLanguage a, SystemLanguage b);
    static bool SameLanguages(std::string_view a, std::string_view b);

    // Test-only: back to following the device, with no listeners. Statics outlive a test's
    // engine, so every test that touches the language choice starts from here.
    static void ResetStatics();
};

}  // namespace vantor
