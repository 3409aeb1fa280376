#pragma once
// One translation of a label: the language, its text and the font size it reads best at.
#include <string>
#include <utility>

#include "platform/core/Application.h"

namespace vantor {

struct Zarn_Language {
    SystemLanguage systemLanguage = SystemLanguage::English;
    std::string languageText;
    int fontSize = 60;  // 0 or less keeps the label's own size

    Zarn_Language() = default;
    Zarn_Language(SystemLanguage language, std::string text, int size)
        : systemLanguage(language), languageText(std::move(text)), fontSize(size) {}
};

}  // namespace vantor
