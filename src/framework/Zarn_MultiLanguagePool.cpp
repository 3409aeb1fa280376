/*
 * Finds shared translations by position or by scanning the records for a key. A miss gives null,
 * -1 or an empty string, depending on the lookup. Returned pointers refer into the record vector,
 * so adding or removing records can invalidate them.
 */
#include "framework/Zarn_MultiLanguagePool.h"

namespace vantor {

std::vector<std::string> Zarn_MultiLanguagePool::keys() const {
    std::vector<std::string> out;
    out.reserve(m_languageDatas.size());
    for (const LanguageData& data : m_languageDatas) out.push_back(data.m_key);
    return out;
}

const Zarn_MultiLanguage* Zarn_MultiLanguagePool::GetLanguage(int index) const {
    return ValidIndex(index) ? &m_languageDatas[static_cast<std::size_t>(index)].m_language : nullptr;
}

const Zarn_MultiLanguage* Zarn_MultiLanguagePool::GetLanguage(std::string_view key) const {
    const int id = GetKeyID(key);
    return id < 0 ? nullptr : &m_languageDatas[static_cast<std::size_t>(id)].m_language;
}

// With duplicate keys the lowest index wins, so the key lookups never reach the later records.
int Zarn_MultiLanguagePool::GetKeyID(std::string_view key) const {
    for (std::size_t i = 0; i < m_languageDatas.size(); ++i)
        if (m_languageDatas[i].m_key == key) return static_cast<int>(i);
    return -1;
}

std::string Zarn_MultiLanguagePool::GetKey(int index) const {
    return ValidIndex(index) ? m_languageDatas[static_cast<std::size_t>(index)].m_key : std::string();
}

}  // namespace vantor
