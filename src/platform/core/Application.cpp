/*
 * Supplies the build's version text and works out the player's language from the process
 * environment. Detection takes the first locale variable that holds text, then matches its start
 * against a table of language codes.
 */
#include "platform/core/Application.h"

#include <cstdlib>
#include <string_view>

namespace vantor {

const char* ApplicationVersion() { return VANTOR_VERSION_TEXT; }

SystemLanguage DetectSystemLanguage() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string_view locale;
    // The order sets precedence: LC_ALL beats LC_MESSAGES, which beats LANG. A variable set to an
    // empty string counts as unset, so the search moves on to the next one.
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;
    struct Entry {
        std::string_view prefix;
        SystemLanguage language;
    };
    // Longer prefixes first so "zh_TW" wins over "zh".
    static constexpr Entry table[] = {
        {"zh_TW", SystemLanguage::ChineseTraditional}, {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::ChineseSimplified},     {"en", SystemLanguage::English},
        {"de", SystemLanguage::German},                {"fr", SystemLanguage::French},
        {"es", SystemLanguage::Spanish},               {"it", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese},              {"ko", SystemLanguage::Korean},
        {"ru", SystemLanguage::Russian},               {"pt", SystemLanguage::Portuguese},
        {"nl", SystemLanguage::Dutch},                 {"pl", SystemLanguage::Polish},
        {"tr", SystemLanguage::Turkish},               {"ar", SystemLanguage::Arabic},
        {"sv", SystemLanguage::Swedish},               {"uk", SystemLanguage::Ukrainian},
        {"vi", SystemLanguage::Vietnamese},            {"th", SystemLanguage::Thai},
        {"id", SystemLanguage::Indonesian},            {"cs", SystemLanguage::Czech},
    };
    // Only the start is compared, so region and encoding suffixes don't matter: "de_AT.UTF-8" cut
    // to two characters is "de", giving German. A locale shorter than the prefix just compares
    // unequal. The first match wins, so a new regional entry must stand before its plain language
    // code.
    for (const Entry& e : table)
        if (locale.substr(0, e.prefix.size()) == e.prefix) return e.language;
    return SystemLanguage::Unknown;
}

}  // namespace vantor
