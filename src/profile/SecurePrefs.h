#pragma once
// The obfuscated preference store: the player's profile lives here so it cannot be read or
// edited in plain on the device. Keys stay plain (so HasKey, DeleteKey and DeleteAll work
// as usual); each value is written as text, enciphered with single DES (ECB, PKCS#7) under
// this installation's key and stored as Base64 with the engine's string setter.
//
// The key in force is PRIVATE_KEY_PREFIX + three digits drawn once per installation +
// PRIVATE_KEY_SUFFIX. The digits are stored under RAND_KEY, enciphered under the bootstrap
// key PRIVATE_KEY_PREFIX + PRIVATE_KEY_RAND + PRIVATE_KEY_SUFFIX. The four settings come
// from the build and never change between releases (see src/CMakeLists.txt).
//
// Failures: a missing or empty entry is not one (the default comes back). An entry that is
// not Base64, does not decipher to whole, correctly padded UTF-8 text, or does not parse as
// the number asked for is. The Try* reads return it as an empty optional, and that is what
// the profile uses, so bad stored data never stops the game. The plain reads (GetString,
// GetInt, GetFloat, GetBool, Decrypt) throw SecurePrefs::Error instead, for code that
// catches it. Before Init() there is no key: setters store nothing and return false, and a
// stored entry cannot be read.
//
// Nothing is cached: every read goes to the engine's store. Works on the running engine's
// store (Engine::current().prefs()). Thread: main thread only.
#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor {

class SecurePrefs {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static const std::string_view PRIVATE_KEY_PREFIX;
    static const std::string_view PRIVATE_KEY_RAND;
    static const std::string_view PRIVATE_KEY_SUFFIX;
    static const std::string_view RAND_KEY;

    // Builds the key in force. On a fresh installation it draws the random number from the
    // engine's generator, 100 to 999, and stores it; afterwards it reads it back, so every
    // start builds the same key. A random-number entry that cannot be read is logged and
    // replaced by a new draw, as on a fresh installation: values stored under the old key stay
    // unreadable, but the store works again instead of failing every read and write.
    static void Init();
    static bool isInitialized();

    // False when nothing was stored because Init() has not run (logged).
    static bool SetString(std::string_view key, std::string_view val);
    static bool SetInt(std::string_view key, int val);
    // General decimal text, the same on every device (see NumberFormat::General).
    static bool SetFloat(std::string_view key, float val);
    // As the integer 1 or 0.
    static bool SetBool(std::string_view key, bool val);

    // The stored value, `defaultValue` when the entry is missing or empty, or an empty
    // optional when the entry cannot be read. TryGetString returns `defaultValue` unchanged,
    // without deciphering, when the stored text equals it.
    static std::optional<std::string> TryGetString(std::string_view key, std::string_view defaultValue = "");
    static std::optional<int> TryGetInt(std::string_view key, int defaultValue = 0);
    static std::optional<float> TryGetFloat(std::string_view key, float defaultValue = 0.0f);

    // As the Try* forms, throwing Error when the entry cannot be read.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // True exactly when the stored integer is 1.
    static bool GetBool(std::string_view key);

    // Straight to the engine's store.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Flushes the store to disk.
    static void Save();

    // The stored form of a text and back. Encrypt throws Error before Init(); TryDecrypt is
    // empty for anything that is not a stored form under the key in force, Decrypt throws.
    static std::string Encrypt(std::string_view plainText);
    static std::optional<std::string> TryDecrypt(std::string_view encryptedString);
    static std::string Decrypt(std::string_view encryptedString);

    // Moves plain entries into obfuscated ones. Each row is {old key, new key, type}: "int"
    // and "float" read the plain number (default 0), anything else the plain string (default
    // empty). With deleteOldKeys the old entry is deleted before the new one is written. The
    // store is flushed after the last row. Before Init() nothing is touched (the values would
    // be deleted with nowhere to go) and it returns false.
    using KeyRow = std::array<std::string_view, 3>;
    static bool securePrefs(std::span<const KeyRow> keynames, bool deleteOldKeys);

private:
    static std::optional<std::string> Encipher(std::string_view plainText);

    static inline std::string privateKey;
    static inline bool isInit = false;
};

}  // namespace vantor
