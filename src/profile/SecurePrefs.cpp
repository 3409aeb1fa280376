/*
 * Turns settings into enciphered text in the engine's preference store and back again. All typed
 * setters become text and end in SetString, which enciphers and stores; typed reads fetch the
 * stored text, pass it to TryDecrypt and parse the result. The static key is shared by both
 * directions, and Init() has to build it first: until then it is empty, and its length is what
 * Encipher and TryDecrypt test. Failures travel as empty optionals through the Try* reads, and the
 * plain reads turn them into Error at the last step.
 */
#include "profile/SecurePrefs.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>

#include "platform/core/Engine.h"
#include "platform/core/NumberFormat.h"
#include "profile/Base64.h"
#include "profile/DesEcb.h"

namespace vantor {

namespace {

PreferenceStore& Store() { return Engine::current().prefs(); }

// Gives 3 + 3 + 2 = 8 characters, the length Encipher and TryDecrypt insist on;
// SecurePrefsKeys.cpp asserts the three sizes.
std::string BootstrapKey() {
    return std::string(SecurePrefs::PRIVATE_KEY_PREFIX) + std::string(SecurePrefs::PRIVATE_KEY_RAND) +
           std::string(SecurePrefs::PRIVATE_KEY_SUFFIX);
}

// Well-formed UTF-8 only (no overlong forms, surrogates or code points past U+10FFFF). Text
// deciphered under the wrong key now and then passes the padding check; it almost never
// passes this.
bool IsUtf8(std::string_view text) {
    // Each pass takes one whole character. For E2 82 AC the lead leaves 2, the next byte makes
    // 0x82 and the last 0x20AC, which is above the three-byte minimum 0x800, so i moves on by 3.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t min = 0;
        char32_t cp = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, min = 0x10000, cp = lead & 0x07;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, min = 0x800, cp = lead & 0x0F;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, min = 0x80, cp = lead & 0x1F;
        } else if (lead >= 0x80) {
            // Catches the leads no branch above took: stray continuation bytes 80 to BF, C0 and
            // C1, which could only start overlong forms, and F5 upwards.
            return false;
        }
        // A character cut off at the end of the text is refused here, before the inner loop could
        // read past it.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Some bad forms have valid lead and continuation bytes and show only in the finished
        // value: E0 80 80 gives 0, below 0x800; ED A0 80 gives the surrogate 0xD800; F4 90 80 80
        // gives 0x110000.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// The whole text as a number of type T, nothing before or after it.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character it cannot use, so "12a" would yield 12;
    // comparing stop with end refuses it. A number too large for T comes back as an error and is
    // refused too.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool IsThreeDigits(std::string_view text) {
    // Compares characters instead of parsing, so "-12", which is also three characters long and a
    // valid integer, is refused.
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <typename T>
T OrThrow(std::optional<T> value, std::string_view what, std::string_view key) {
    // The message names the key but not the stored text.
    if (!value)
        throw SecurePrefs::Error("SecurePrefs: " + std::string(what) + " '" + std::string(key) + "' cannot be read");
    return *std::move(value);
}

}  // namespace

void SecurePrefs::Init() {
    // The digits entry is itself enciphered, under the bootstrap key, so that key has to be in
    // force before the entry is read or written below.
    privateKey = BootstrapKey();
    std::optional<std::string> digits;
    if (Store().HasKey(RAND_KEY)) {
        digits = TryGetString(RAND_KEY);
        if (!digits || !IsThreeDigits(*digits)) {
            spdlog::error(
                "SecurePrefs: the installation's key entry cannot be read; a new key is made, and values "
                "stored under the old one cannot be read any more");
            digits.reset();
        }
    }
    if (!digits) {
        // The upper bound is exclusive: the draw is 100 to 999, so it always has the three digits
        // the 8-character key needs.
        const int r = Engine::current().random().Range(100, 1000);
        // Must come before the final key is set: the next start reads this entry under the
        // bootstrap key. It works while isInit is still false because Encipher looks at the key's
        // length, not at the flag.
        SetInt(RAND_KEY, r);
        digits = std::to_string(r);
    }
    privateKey = std::string(PRIVATE_KEY_PREFIX) + *digits + std::string(PRIVATE_KEY_SUFFIX);
    isInit = true;
}

bool SecurePrefs::isInitialized() { return isInit; }

std::optional<std::string> SecurePrefs::Encipher(std::string_view plainText) {
    if (privateKey.size() != 8) return std::nullopt;
    return Base64::Encode(DesEcb::Encrypt(DesEcb::KeyFromText(privateKey), plainText));
}

bool SecurePrefs::SetString(std::string_view key, std::string_view val) {
    const std::optional<std::string> stored = Encipher(val);
    if (!stored) {
        spdlog::error("SecurePrefs: '{}' was not stored: Init() has not run, so there is no key", key);
        return false;
    }
    Store().SetString(key, *stored);
    return true;
}

bool SecurePrefs::SetInt(std::string_view key, int val) { return SetString(key, std::to_string(val)); }

bool SecurePrefs::SetFloat(std::string_view key, float val) { return SetString(key, NumberFormat::General(val)); }

bool SecurePrefs::SetBool(std::string_view key, bool val) { return SetInt(key, val ? 1 : 0); }

std::optional<std::string> SecurePrefs::TryGetString(std::string_view key, std::string_view defaultValue) {
    // The default is passed to the store as well, so a missing entry comes back equal to it and
    // the next line returns it without trying to decipher plain text.
    const std::string stored = Store().GetString(key, defaultValue);
    if (stored.empty() || stored == defaultValue) return std::string(defaultValue);
    return TryDecrypt(stored);
}

std::optional<int> SecurePrefs::TryGetInt(std::string_view key, int defaultValue) {
    // No default is passed here: a missing entry reads as empty text, which keeps it apart from
    // one that is present but unreadable.
    const std::string stored = Store().GetString(key);
    if (stored.empty()) return defaultValue;
    const std::optional<std::string> text = TryDecrypt(stored);
    if (!text) return std::nullopt;
    return ParseWhole<int>(*text);
}

std::optional<float> SecurePrefs::TryGetFloat(std::string_view key, float defaultValue) {
    const std::string stored = Store().GetString(key);
    if (stored.empty()) return defaultValue;
    const std::optional<std::string> text = TryDecrypt(stored);
    if (!text) return std::nullopt;
    return ParseWhole<float>(*text);
}

std::string SecurePrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return OrThrow(TryGetString(key, defaultValue), "the text stored under", key);
}

int SecurePrefs::GetInt(std::string_view key, int defaultValue) {
    return OrThrow(TryGetInt(key, defaultValue), "the integer stored under", key);
}

float SecurePrefs::GetFloat(std::string_view key, float defaultValue) {
    return OrThrow(TryGetFloat(key, defaultValue), "the number stored under", key);
}

bool SecurePrefs::GetBool(std::string_view key) { return GetInt(key) == 1; }

bool SecurePrefs::HasKey(std::string_view key) { return Store().HasKey(key); }

void SecurePrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }

void SecurePrefs::DeleteAll() { Store().DeleteAll(); }

void SecurePrefs::Save() { Store().Save(); }

std::string SecurePrefs::Encrypt(std::string_view plainText) {
    std::optional<std::string> stored = Encipher(plainText);
    if (!stored) throw Error("SecurePrefs: nothing can be enciphered before Init()");
    return *std::move(stored);
}

std::optional<std::string> SecurePrefs::TryDecrypt(std::string_view encryptedString) {
    if (privateKey.size() != 8) return std::nullopt;
    const std::optional<std::string> cipher = Base64::Decode(encryptedString);
    if (!cipher) return std::nullopt;
    std::optional<std::string> text = DesEcb::Decrypt(DesEcb::KeyFromText(privateKey), *cipher);
    // Padding alone can come out right by chance under another key, so the text must also be UTF-8
    // before it counts as read.
    if (!text || !IsUtf8(*text)) return std::nullopt;
    return text;
}

std::string SecurePrefs::Decrypt(std::string_view encryptedString) {
    std::optional<std::string> text = TryDecrypt(encryptedString);
    if (!text) throw Error("SecurePrefs: the text is not a value stored under this installation's key");
    return *std::move(text);
}

bool SecurePrefs::securePrefs(std::span<const KeyRow> keynames, bool deleteOldKeys) {
    if (!isInit) {
        spdlog::error("SecurePrefs: plain entries were not moved: Init() has not run, so there is no key");
        return false;
    }
    PreferenceStore& store = Store();
    // Each row reads into a local, then deletes, then writes. The order matters when both keys are
    // the same, as in {"a", "a", "int"}: deleting last would remove the value just written. A
    // missing old entry still writes its default.
    for (const auto& [oldKey, newKey, type] : keynames) {
        if (type == "int") {
            const int value = store.GetInt(oldKey, 0);
            if (deleteOldKeys) store.DeleteKey(oldKey);
            SetInt(newKey, value);
        } else if (type == "float") {
            const float value = store.GetFloat(oldKey, 0.0f);
            if (deleteOldKeys) store.DeleteKey(oldKey);
            SetFloat(newKey, value);
        } else {
            const std::string value = store.GetString(oldKey, "");
            if (deleteOldKeys) store.DeleteKey(oldKey);
            SetString(newKey, value);
        }
    }
    store.Save();
    return true;
}

}  // namespace vantor
