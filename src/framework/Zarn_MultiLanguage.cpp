/*
 * Resolves the language choice to one entry of a text's list. The choice is static and shared by
 * all texts: a flag selects between the running engine's device language and a stored value.
 * Picking a language updates both fields before raising the event, so listeners that look up their
 * text again already see the new choice.
 */
#include "framework/Zarn_MultiLanguage.h"

#include "platform/core/Engine.h"

namespace vantor {

const Zarn_Language* Zarn_MultiLanguage::GetLanguage() const {
    return GetLanguage(m_autoLanguage ? deviceLanguage() : static_cast<SystemLanguage>(m_showValue));
}

// The first match in list order wins, so with both Chinese codes listed the earlier one serves
// either request. The pointer aims into languages, so changing that list can leave it dangling.
const Zarn_Language* Zarn_MultiLanguage::GetLanguage(SystemLanguage systemLanguage) const {
    for (const Zarn_Language& entry : languages)
        if (SameLanguages(entry.systemLanguage, systemLanguage)) return &entry;
    // Translators fill the first entry first; it is the best guess for anything missing.
    return languages.empty() ? nullptr : &languages.front();
}

std::string Zarn_MultiLanguage::ToString() const {
    const Zarn_Language* entry = GetLanguage();
    return entry ? entry->languageText : std::string();
}

void Zarn_MultiLanguage::SetSystemLanguage(SystemLanguage lang) {
    m_autoLanguage = false;
    m_showValue = static_cast<int>(lang);
    onSystemLanguageChange.Raise(lang);
}

SystemLanguage Zarn_MultiLanguage::deviceLanguage() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->application().systemLanguage : SystemLanguage::English;
}

bool Zarn_MultiLanguage::isChineseLanguage() {
    const SystemLanguage lang = deviceLanguage();
    return lang == SystemLanguage::Chinese || lang == SystemLanguage::ChineseSimplified;
}

bool Zarn_MultiLanguage::SameLanguages(SystemLanguage a, SystemLanguage b) {
    // Folds the two codes into one class: Chinese against ChineseSimplified is equal, Chinese
    // against English is not.
    auto chinese = [](SystemLanguage l) { return l == SystemLanguage::Chinese || l == SystemLanguage::ChineseSimplified; };
    return a == b || (chinese(a) && chinese(b));
}

bool Zarn_MultiLanguage::SameLanguages(std::string_view a, std::string_view b) {
    auto chinese = [](std::string_view l) { return l == "Chinese" || l == "ChineseSimplified"; };
    return a == b || (chinese(a) && chinese(b));
}

void Zarn_MultiLanguage::ResetStatics() {
    m_autoLanguage = true;
    m_showValue = 0;
    onSystemLanguageChange.Clear();
}

}  // namespace vantor
