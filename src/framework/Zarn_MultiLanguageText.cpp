/*
 * Picks an entry from the label's own list or from a shared pool and hands it on to be written.
 * Each language change repeats the whole lookup, so edits to the list, pool or key are picked up
 * then too. The subscription token ties enabling to disabling.
 */
#include "framework/Zarn_MultiLanguageText.h"

#include "framework/Zarn_MultiLanguageTools.h"
#include "platform/core/GameObject.h"

namespace vantor {

void Zarn_MultiLanguageText::Show() {
    uiText = GetComponent<Text>();
    Text* label = uiText.get();
    if (!label) return;
    const Zarn_Language* entry = nullptr;
    switch (settingType) {
        case Zarn_LanguageSettingType::Custom:
            entry = multiLanguage.GetLanguage();
            break;
        case Zarn_LanguageSettingType::LanguagePool: {
            const Zarn_MultiLanguagePool* pool = m_languagePool.get();
            if (!pool) return;
            const Zarn_MultiLanguage* record = pool->GetLanguage(m_languageKey);
            // An unknown key falls back to the position; if that is out of range as well, the
            // label keeps its text.
            if (!record) record = pool->GetLanguage(m_languageID);
            if (!record) return;
            entry = record->GetLanguage();
            break;
        }
    }
    Zarn_MultiLanguageTools::SetLanguage(label, entry);
}

void Zarn_MultiLanguageText::OnEnable() {
    // Bound to this label, so a label destroyed without OnDisable can never be called.
    languageChange_ = Zarn_MultiLanguage::onSystemLanguageChange.Subscribe(Handle<Object>(this),
                                                                           [this](SystemLanguage) { Show(); });
}

void Zarn_MultiLanguageText::OnDisable() {
    Zarn_MultiLanguage::onSystemLanguageChange.Unsubscribe(languageChange_);
    languageChange_ = 0;
}

}  // namespace vantor
