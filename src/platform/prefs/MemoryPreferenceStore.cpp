/*
 * Keeps preferences in one ordered map from key to a variant of int, float or string. The typed
 * setters all go through Put and the typed getters through Find, so the type rules sit in those
 * two helpers. Nothing outlives the object.
 */
#include "platform/prefs/MemoryPreferenceStore.h"

#include <utility>

namespace vantor {

// Null means either a missing key or a value of another type, so getters fall back to their
// default in both cases. The pointer is good only until that key is next changed or removed.
template <typename T>
const T* MemoryPreferenceStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? std::get_if<T>(&it->second) : nullptr;
}

void MemoryPreferenceStore::Put(std::string_view key, Value value) {
    if (const auto it = values_.find(key); it != values_.end()) {
        // Assigning the whole variant also switches the type: after SetInt then SetFloat on one
        // key, GetInt returns its default.
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) {
    const int* value = Find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    const float* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* value = Find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) { Put(key, value); }

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) { Put(key, value); }

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DeleteAll() { values_.clear(); }

}  // namespace vantor
