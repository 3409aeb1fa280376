#pragma once
// Writes a translation onto a label.
namespace vantor {

class Text;
struct Zarn_Language;

class Zarn_MultiLanguageTools {
public:
    // Sets the text, and the font size when the entry has one (> 0). Either missing: nothing.
    static void SetLanguage(Text* uiText, const Zarn_Language* language);
};

}  // namespace vantor
