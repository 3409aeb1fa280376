#pragma once
// Makes the label on its object show the translation for the language in force: on its
// first frame, when edited, and whenever the player picks another language while it is
// enabled.
#include <string>

#include "framework/Zarn_LanguageSettingType.h"
#include "framework/Zarn_MultiLanguage.h"
#include "framework/Zarn_MultiLanguagePool.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace vantor {

class Zarn_MultiLanguageText : public Component {
public:
    Zarn_LanguageSettingType settingType = Zarn_LanguageSettingType::Custom;
    Zarn_MultiLanguage multiLanguage;         // used when settingType is Custom
    Handle<Text> uiText;                      // looked up again on every Show
    Handle<Zarn_MultiLanguagePool> m_languagePool;  // used when settingType is LanguagePool
    std::string m_languageKey;                // looked up first
    int m_languageID = 0;                     // the fallback when the key is not in the pool

    // Writes the current translation onto the label; leaves it alone when there is none.
    void Show();
    // The scene editor calls this after a field changed.
    void OnValidate() { Show(); }

    void Start() override { Show(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    SubscriptionToken languageChange_ = 0;
};

}  // namespace vantor
