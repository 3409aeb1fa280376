#pragma once
// Where a localized label gets its translations: its own list, or a shared pool by key.
namespace vantor {

enum class Zarn_LanguageSettingType { Custom = 0, LanguagePool = 1 };

}  // namespace vantor
