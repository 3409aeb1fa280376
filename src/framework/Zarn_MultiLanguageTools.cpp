/*
 * Applies a translation entry to a label, accepting null because a lookup in an empty list yields
 * no entry.
 */
#include "framework/Zarn_MultiLanguageTools.h"

#include "framework/Zarn_Language.h"
#include "platform/ui/Text.h"

namespace vantor {

void Zarn_MultiLanguageTools::SetLanguage(Text* uiText, const Zarn_Language* language) {
    if (!uiText || !language) return;
    uiText->text(language->languageText);
    if (language->fontSize > 0) uiText->fontSize(language->fontSize);
}

}  // namespace vantor
