#pragma once
// A shared table of translations by key, so the same word is translated once for every
// label that shows it.
#include <string>
#include <string_view>
#include <vector>

#include "framework/Zarn_MultiLanguage.h"
#include "platform/core/Component.h"

namespace vantor {

class Zarn_MultiLanguagePool : public Component {
public:
    class LanguageData {
    public:
        std::string m_key;
        Zarn_MultiLanguage m_language;

        const std::string& key() const { return m_key; }
        void key(std::string value) { m_key = std::move(value); }
        const Zarn_MultiLanguage& language() const { return m_language; }
        Zarn_MultiLanguage& language() { return m_language; }
    };

    std::vector<LanguageData> m_languageDatas;

    std::vector<std::string> keys() const;
    // nullptr when `index` is not a valid position.
    const Zarn_MultiLanguage* GetLanguage(int index) const;
    // The first record with exactly this key, or nullptr.
    const Zarn_MultiLanguage* GetLanguage(std::string_view key) const;
    // -1 when no record has this key.
    int GetKeyID(std::string_view key) const;
    // "" when `index` is not a valid position.
    std::string GetKey(int index) const;

private:
    bool ValidIndex(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_languageDatas.size(); }
};

}  // namespace vantor
