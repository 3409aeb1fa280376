/*
 * Checks the enciphered preference layer from both ends: values go in through SecurePrefs and are
 * inspected as raw entries in a recording store, or raw entries are planted in the store and read
 * back through SecurePrefs. Each fixture case starts an engine with a fixed seed, so the random
 * number that Init draws, and with it the key, can be predicted. Expected ciphertext is rebuilt
 * from Base64 and DesEcb, and where the openssl program is installed it serves as a second opinion
 * on the same bytes. The store pointer belongs to the current engine, so a case that starts
 * another engine must go through the fixture's pointer again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ProfileTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "profile/Base64.h"
#include "profile/DesEcb.h"
#include "profile/SecurePrefs.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace vantor;
using vantor::test::RecordingStore;

namespace {

// Fixed so that the number drawn at Init, and therefore the key and every ciphertext, is the same
// on each run.
constexpr std::uint32_t kSeed = 11;

// A fresh engine on a recording store per case, with the store initialised as the boot does.
class SecurePrefsTest : public ::testing::Test {
protected:
    void SetUp() override { StartEngine(); }

    // Replaces the engine and its store, then runs Init on the new pair. `beforeInit` sees the
    // store while it is still empty and before Init looks for the random number, which is the
    // moment to plant damaged or plain entries.
    void StartEngine(const std::function<void(RecordingStore&)>& beforeInit = nullptr) {
        engine.reset();
        auto recording = std::make_unique<RecordingStore>();
        // The raw pointer has to be taken before ownership moves into the options; from then on
        // the engine owns the store, and the pointer is good until the next StartEngine.
        store = recording.get();
        if (beforeInit) beforeInit(*store);
        Engine::Options options;
        options.seed = kSeed;
        options.prefs = std::move(recording);
        engine = std::make_unique<Engine>(std::move(options));
        SecurePrefs::Init();
    }

    // Repeats the draw on a separate generator with the same seed. It matches the stored number
    // only as long as Init makes the first draw from the engine's generator.
    static std::string FirstDraw(std::uint32_t seed) { return std::to_string(Random(seed).Range(100, 1000)); }

    // Builds an entry in the form of the stored random number but with a text of the test's
    // choosing, so that it deciphers properly and has to be judged by its content.
    static std::string UnderBootstrapKey(std::string_view text) {
        return Base64::Encode(DesEcb::Encrypt(DesEcb::KeyFromText(test::BootstrapKeyText()), text));
    }

    std::unique_ptr<Engine> engine;
    RecordingStore* store = nullptr;
};

}  // namespace

// The values are spelled out a second time on purpose: comparing against literals is what makes an
// edit of a setting show up. Prefix, middle and suffix have 3 + 3 + 2 = 8 characters, the length
// of a DES key, and the three-digit random number later takes the place of the middle part.
TEST(SecurePrefsSettings, KeySettingsNeverChange) {
    struct Case {
        const char* name;
        std::string_view actual;
        std::string_view pinned;
    };
    const Case cases[] = {
        {"VANTOR_PRIVATE_KEY_PREFIX", SecurePrefs::PRIVATE_KEY_PREFIX, "Vt3"},
        {"VANTOR_PRIVATE_KEY_RAND", SecurePrefs::PRIVATE_KEY_RAND, "q8K"},
        {"VANTOR_PRIVATE_KEY_SUFFIX", SecurePrefs::PRIVATE_KEY_SUFFIX, "x5"},
        {"VANTOR_RAND_KEY", SecurePrefs::RAND_KEY, "VtRndKey"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.pinned) << c.name << " differs from every earlier release: players' stored profiles "
                                      << "would become unreadable. Put the setting back.";
}

TEST_F(SecurePrefsTest, FreshInstallationStoresItsRandomNumberUnderTheBootstrapKey) {
    ASSERT_TRUE(store->HasKey(SecurePrefs::RAND_KEY));
    EXPECT_TRUE(SecurePrefs::isInitialized());
    EXPECT_EQ(test::StoredRandomNumber(*store), FirstDraw(kSeed)) << "the number comes from the engine's generator";
    // Three digits are padded to one block of 8 bytes, and Base64 turns 8 bytes into 12
    // characters.
    EXPECT_EQ(store->GetString(SecurePrefs::RAND_KEY).size(), 12u);
}

TEST_F(SecurePrefsTest, ValuesAreEncipheredUnderPrefixNumberSuffix) {
    const std::optional<std::string> key = test::ExpectedKeyText(*store);
    ASSERT_TRUE(key.has_value());
    const std::string expected = Base64::Encode(DesEcb::Encrypt(DesEcb::KeyFromText(*key), "hello"));
    EXPECT_EQ(SecurePrefs::Encrypt("hello"), expected);
    ASSERT_TRUE(SecurePrefs::SetString("greeting", "hello"));
    EXPECT_EQ(store->GetString("greeting"), expected) << "the caller's key is used unchanged, the value enciphered";
}

// A second Init finds the stored number and reuses it. If it drew again, everything written before
// would be lost to the new key.
TEST_F(SecurePrefsTest, InitAgainBuildsTheSameKey) {
    ASSERT_TRUE(SecurePrefs::SetInt("PlayerGold", 4321));
    const std::string storedNumber = store->GetString(SecurePrefs::RAND_KEY);
    SecurePrefs::Init();
    EXPECT_EQ(store->GetString(SecurePrefs::RAND_KEY), storedNumber);
    EXPECT_EQ(SecurePrefs::GetInt("PlayerGold"), 4321);
}

// The number is the only varying part of the key, so deleting its entry gives up all values
// enciphered so far. Init then takes the next draw of the same generator, which differs from the
// first.
TEST_F(SecurePrefsTest, RemovingTheRandomNumberMakesANewKeyAtTheNextInit) {
    ASSERT_TRUE(SecurePrefs::SetInt("PlayerGold", 77));
    // Read before the deletion, because the expected key is worked out from the stored entry.
    const std::optional<std::string> before = test::ExpectedKeyText(*store);
    SecurePrefs::DeleteKey(SecurePrefs::RAND_KEY);
    SecurePrefs::Init();
    ASSERT_TRUE(store->HasKey(SecurePrefs::RAND_KEY));
    const std::optional<std::string> after = test::ExpectedKeyText(*store);
    ASSERT_TRUE(before && after);
    // Guards the case itself: with equal draws the old value would still read, and the checks
    // below would fail for no fault of SecurePrefs.
    ASSERT_NE(*before, *after) << "this seed draws the same number twice; the case needs another seed";
    EXPECT_EQ(SecurePrefs::TryGetInt("PlayerGold"), std::nullopt) << "values of the old key no longer read";
    ASSERT_TRUE(SecurePrefs::SetInt("PlayerGold", 78));
    EXPECT_EQ(SecurePrefs::GetInt("PlayerGold"), 78);
}

// Covers each stage at which the stored number can be refused: the Base64 form, an entry without
// text, a deciphered text that is not a three-digit number, and an entry of another type. In each,
// Init reports one error and carries on with a fresh number instead of failing.
TEST_F(SecurePrefsTest, UnreadableRandomNumberIsReplacedByANewOne) {
    struct Case {
        const char* name;
        std::function<void(RecordingStore&)> damage;
    };
    const std::string key(SecurePrefs::RAND_KEY);
    const Case cases[] = {
        {"not Base64", [&](RecordingStore& s) { s.SetString(key, "garbage!"); }},
        {"empty", [&](RecordingStore& s) { s.SetString(key, ""); }},
        {"two digits", [&](RecordingStore& s) { s.SetString(key, UnderBootstrapKey("12")); }},
        {"letters", [&](RecordingStore& s) { s.SetString(key, UnderBootstrapKey("abc")); }},
        {"stored as an integer", [&](RecordingStore& s) { s.SetInt(key, 123); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before StartEngine, since the error is logged during Init. A new capture
        // per case keeps the count at one.
        test::LogCapture log;
        StartEngine(c.damage);
        EXPECT_EQ(log.Count(spdlog::level::err, "key entry cannot be read"), 1u);
        // Each StartEngine seeds a new generator, so the replacement is again the first draw.
        EXPECT_EQ(test::StoredRandomNumber(*store), FirstDraw(kSeed));
        ASSERT_TRUE(SecurePrefs::SetInt("PlayerGold", 5));
        EXPECT_EQ(SecurePrefs::TryGetInt("PlayerGold"), 5);
    }
}

// The texts cover the empty string, several bytes per character, a length of exactly one block,
// which needs a further block for padding, and a text of several blocks.
TEST_F(SecurePrefsTest, TextsRoundTrip) {
    for (const std::string text :
         {"", "UserName", "Zoë Łódź 狙击手 🎯", "exactly8", "a name long enough to take several blocks"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(SecurePrefs::SetString("ProfileName", text));
        // The empty text is left out because find returns 0 for it in whatever string it searches.
        if (!text.empty()) EXPECT_EQ(store->GetString("ProfileName").find(text), std::string::npos);
        EXPECT_EQ(SecurePrefs::GetString("ProfileName"), text);
        // An entry holding the empty text still counts as stored, so the fallback must not replace
        // it.
        EXPECT_EQ(SecurePrefs::GetString("ProfileName", "fallback"), text);
    }
}

// Padding adds at least one byte, so n bytes take n / 8 + 1 blocks. Seven bytes fill one block (8
// bytes, 12 characters), eight already need two (16 bytes, 24 characters), and sixteen need three
// (24 bytes, 32 characters).
TEST_F(SecurePrefsTest, StoredFormTakesWholeBlocksAsBase64) {
    struct Case {
        std::size_t textBytes;
        std::size_t storedChars;
    };
    for (const Case& c : {Case{0, 12}, Case{7, 12}, Case{8, 24}, Case{15, 24}, Case{16, 32}}) {
        SCOPED_TRACE(c.textBytes);
        EXPECT_EQ(SecurePrefs::Encrypt(std::string(c.textBytes, '7')).size(), c.storedChars);
    }
}

TEST_F(SecurePrefsTest, IntegersAreStoredAsDecimalText) {
    struct Case {
        int value;
        const char* text;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus sign is applied.
    for (const Case& c : {Case{0, "0"}, Case{1000, "1000"}, Case{-1, "-1"}, Case{2147483647, "2147483647"},
                          Case{-2147483647 - 1, "-2147483648"}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(SecurePrefs::SetInt("n", c.value));
        // Deciphers the raw entry, so the text form is checked apart from GetInt's parsing.
        EXPECT_EQ(SecurePrefs::Decrypt(store->GetString("n")), c.text);
        EXPECT_EQ(SecurePrefs::GetInt("n", 5), c.value) << "a stored value, zero included, is not the default";
    }
}

// Pins the text form: plain decimals without trailing zeros, and for very small or large values an
// upper-case E with a signed exponent of at least two digits, as in 1E-05. The comparison on
// reading back is exact, so the text must carry enough digits, seven for 123456.7.
TEST_F(SecurePrefsTest, FloatsAreStoredAsGeneralText) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c : {Case{0.0f, "0"}, Case{0.75f, "0.75"}, Case{-2.5f, "-2.5"}, Case{1e-5f, "1E-05"},
                          Case{1e7f, "1E+07"}, Case{123456.7f, "123456.7"}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(SecurePrefs::SetFloat("f", c.value));
        EXPECT_EQ(SecurePrefs::Decrypt(store->GetString("f")), c.text);
        EXPECT_EQ(SecurePrefs::GetFloat("f", 9.0f), c.value);
    }
}

TEST_F(SecurePrefsTest, BoolsAreTheIntegersOneAndZero) {
    ASSERT_TRUE(SecurePrefs::SetBool("b", true));
    EXPECT_EQ(SecurePrefs::Decrypt(store->GetString("b")), "1");
    EXPECT_TRUE(SecurePrefs::GetBool("b"));
    ASSERT_TRUE(SecurePrefs::SetBool("b", false));
    EXPECT_EQ(SecurePrefs::Decrypt(store->GetString("b")), "0");
    EXPECT_FALSE(SecurePrefs::GetBool("b"));
    // Written as an integer because SetBool can produce only 1 and 0.
    ASSERT_TRUE(SecurePrefs::SetInt("b", 2));
    EXPECT_FALSE(SecurePrefs::GetBool("b")) << "only 1 is true";
    EXPECT_FALSE(SecurePrefs::GetBool("never written"));
}

// An entry that is absent, empty or of another type counts as not there and gives the default
// without an error. The plain integer 42 is therefore neither returned nor reported, unlike
// unreadable text, which throws.
TEST_F(SecurePrefsTest, MissingEmptyOrOtherTypeEntriesGiveTheDefault) {
    struct Case {
        const char* name;
        std::function<void(RecordingStore&)> setUp;
    };
    const Case cases[] = {
        {"missing", [](RecordingStore&) {}},
        {"empty text", [](RecordingStore& s) { s.SetString("k", ""); }},
        {"plain integer entry", [](RecordingStore& s) { s.SetInt("k", 42); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so the entry left by the previous case has to go first.
        store->DeleteKey("k");
        c.setUp(*store);
        EXPECT_EQ(SecurePrefs::GetInt("k", 5), 5);
        EXPECT_EQ(SecurePrefs::GetInt("k"), 0);
        EXPECT_EQ(SecurePrefs::GetFloat("k", 2.5f), 2.5f);
        EXPECT_EQ(SecurePrefs::GetString("k", "d"), "d");
        EXPECT_EQ(SecurePrefs::GetString("k"), "");
    }
}

// GetString compares the raw stored text with the default before it deciphers anything. The result
// for a damaged entry thus depends on the default passed: an equal one comes back as it is,
// another one leads to the error.
TEST_F(SecurePrefsTest, StoredTextEqualToTheDefaultComesBackWithoutDeciphering) {
    store->SetString("k", "not a stored form!");
    EXPECT_EQ(SecurePrefs::GetString("k", "not a stored form!"), "not a stored form!");
    EXPECT_THROW(SecurePrefs::GetString("k", "another default"), SecurePrefs::Error)
        << "with another default the same entry is deciphered, and fails";
}

TEST_F(SecurePrefsTest, PlainEntriesOfOtherPartsFailCleanly) {
    // What the rest of the game writes in plain, read through the obfuscated store by mistake.
    for (const std::string raw : {"12345", "1234", "UserName", "3", "AAAAAAAAAAA="}) {
        SCOPED_TRACE(raw);
        store->SetString("k", raw);
        // The Try functions report the failure as an empty result; their plain counterparts below
        // throw for the same entry.
        EXPECT_EQ(SecurePrefs::TryGetInt("k"), std::nullopt);
        EXPECT_EQ(SecurePrefs::TryGetFloat("k"), std::nullopt);
        EXPECT_EQ(SecurePrefs::TryGetString("k"), std::nullopt);
        EXPECT_EQ(SecurePrefs::TryDecrypt(raw), std::nullopt);
        EXPECT_THROW(SecurePrefs::GetInt("k"), SecurePrefs::Error);
        EXPECT_THROW(SecurePrefs::GetFloat("k"), SecurePrefs::Error);
        EXPECT_THROW(SecurePrefs::GetString("k"), SecurePrefs::Error);
        EXPECT_THROW(SecurePrefs::GetBool("k"), SecurePrefs::Error);
        EXPECT_THROW(SecurePrefs::Decrypt(raw), SecurePrefs::Error);
    }
}

// Here deciphering succeeds and only the parsing fails. The whole text has to be a number:
// trailing letters and a leading space are refused, and 2147483648, one above the largest int, is
// refused as an integer rather than wrapped, though it still reads as a float.
TEST_F(SecurePrefsTest, TextThatIsNotTheNumberAskedForFailsCleanly) {
    struct Case {
        const char* text;
        bool isFloat;  // parses as a float, not as an integer
    };
    for (const Case& c : {Case{"", false}, Case{"abc", false}, Case{"12abc", false}, Case{"1.5", true},
                          Case{"2147483648", true}, Case{" 7", false}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(SecurePrefs::SetString("k", c.text));
        EXPECT_EQ(SecurePrefs::TryGetInt("k", 5), std::nullopt);
        EXPECT_THROW(SecurePrefs::GetInt("k", 5), SecurePrefs::Error);
        EXPECT_EQ(SecurePrefs::TryGetFloat("k", 5.0f).has_value(), c.isFloat);
        EXPECT_EQ(SecurePrefs::GetString("k", "d"), c.text) << "the text itself still reads";
    }
}

TEST_F(SecurePrefsTest, DecipheredBytesThatAreNotUtf8FailCleanly) {
    // Correctly padded under the key in force, as text deciphered under a wrong key sometimes is.
    const std::optional<std::string> key = test::ExpectedKeyText(*store);
    // The bytes are enciphered directly with this key, so Base64, block length and padding are all
    // in order and the UTF-8 check alone is left to refuse them.
    ASSERT_TRUE(key.has_value());
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Some of the sequences worked out: C0 AF is a two-byte spelling of 2F, the slash; ED A0 80
    // would be D800, the first surrogate; E2 82 lacks its third byte; F4 90 80 80 would be 110000,
    // one above the last code point 10FFFF.
    const Case cases[] = {
        {"stray continuation byte", "\x80"}, {"byte never used", "ab\xff"},
        {"overlong slash", "\xc0\xaf"},      {"surrogate half", "\xed\xa0\x80"},
        {"cut short", "\xe2\x82"},           {"past the last code point", "\xf4\x90\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = Base64::Encode(DesEcb::Encrypt(DesEcb::KeyFromText(*key), c.bytes));
        store->SetString("k", stored);
        EXPECT_EQ(SecurePrefs::TryGetString("k"), std::nullopt);
        EXPECT_EQ(SecurePrefs::TryDecrypt(stored), std::nullopt);
    }
}

TEST_F(SecurePrefsTest, KeyOperationsAndFlushReachTheStore) {
    ASSERT_TRUE(SecurePrefs::SetInt("a", 1));
    ASSERT_TRUE(SecurePrefs::SetInt("b", 2));
    EXPECT_TRUE(SecurePrefs::HasKey("a"));
    SecurePrefs::DeleteKey("a");
    EXPECT_FALSE(SecurePrefs::HasKey("a"));
    EXPECT_FALSE(store->HasKey("a"));
    // Compared as a difference, so flushes made earlier, for instance during Init, do not matter.
    const int saves = store->saves;
    SecurePrefs::Save();
    EXPECT_EQ(store->saves, saves + 1);
    SecurePrefs::DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    // DeleteAll spares nothing, not even the random number, so the next Init makes a new key.
    EXPECT_FALSE(store->HasKey(SecurePrefs::RAND_KEY));
}

TEST_F(SecurePrefsTest, PlainEntriesMoveIntoObfuscatedOnes) {
    for (const bool deleteOldKeys : {true, false}) {
        SCOPED_TRACE(deleteOldKeys);
        // Each pass needs a fresh engine, because the first one deletes the plain entries that the
        // second one reads.
        StartEngine([](RecordingStore& s) {
            s.SetInt("oldInt", 42);
            s.SetFloat("oldFloat", 2.5f);
            s.SetString("oldText", "Zoë");
            s.SetInt("sameKey", 9);
        });
        const SecurePrefs::KeyRow rows[] = {{"oldInt", "newInt", "int"},
                                            {"oldFloat", "newFloat", "float"},
                                            {"oldText", "newText", "string"},
                                            {"missing", "newMissing", "int"},
                                            {"sameKey", "sameKey", "int"}};
        // Taken after StartEngine, since the count belongs to the new store. The whole table is
        // expected to cost one flush, not one per row.
        const int saves = store->saves;
        ASSERT_TRUE(SecurePrefs::securePrefs(rows, deleteOldKeys));
        EXPECT_EQ(store->saves, saves + 1);
        EXPECT_EQ(SecurePrefs::GetInt("newInt"), 42);
        EXPECT_EQ(SecurePrefs::GetFloat("newFloat"), 2.5f);
        EXPECT_EQ(SecurePrefs::GetString("newText"), "Zoë");
        // A row whose old key is missing still writes its new entry, with the value 0; the default
        // of 5 would show if nothing had been written.
        EXPECT_EQ(SecurePrefs::GetInt("newMissing", 5), 0);
        // With deletion on, the old entry must go before the new one is written. The other order
        // would erase the value just stored.
        EXPECT_EQ(SecurePrefs::GetInt("sameKey"), 9) << "an entry moved onto its own key ends up obfuscated";
        for (const char* old : {"oldInt", "oldFloat", "oldText"}) EXPECT_EQ(store->HasKey(old), !deleteOldKeys) << old;
    }
}

// Compares both directions with openssl. ECB uses neither salt nor initial vector, so the same key
// and text give the same bytes and the stored texts can be compared exactly.
TEST_F(SecurePrefsTest, OpensslEncipheredValuesDecipher) {
    const std::optional<std::filesystem::path> openssl = test::FindOpenssl();
    if (!openssl)
        GTEST_SKIP() << "the openssl program is not installed; it is the independent DES tool compared against";
    const std::optional<std::string> key = test::ExpectedKeyText(*store);
    ASSERT_TRUE(key.has_value());
    test::TempDir folder;
    const std::filesystem::path plainFile = folder / "plain";
    for (const std::string text :
         {"", "1000", "UserName", "Zoë Łódź 狙击手 🎯", "a name long enough to take several blocks"}) {
        SCOPED_TRACE(text);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the command reads it.
        std::ofstream(plainFile, std::ios::binary | std::ios::trunc) << text;
        // The key goes in as hex digits through -K, so openssl derives nothing from it, and -A
        // keeps the Base64 on one line. DES sits in the legacy provider, and once a provider is
        // named the default one has to be named too.
        const test::CommandResult run =
            test::RunCommand(openssl->string() + " enc -des-ecb -K " + test::ToHex(*key) +
                             " -nosalt -base64 -A -provider legacy -provider default -in " + plainFile.string());
        ASSERT_EQ(run.status, 0) << run.output;
        std::string stored = run.output;
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
        EXPECT_EQ(SecurePrefs::Decrypt(stored), text);
        EXPECT_EQ(SecurePrefs::Encrypt(text), stored);
    }
}

// Reads the entry without the project's own Base64 and DES, so a mistake shared by SecurePrefs and
// the test helpers would show here. The output is the bare digits, with the padding already
// removed by openssl.
TEST_F(SecurePrefsTest, OpensslReadsTheRandomNumberUnderTheBootstrapKey) {
    const std::optional<std::filesystem::path> openssl = test::FindOpenssl();
    if (!openssl)
        GTEST_SKIP() << "the openssl program is not installed; it is the independent DES tool compared against";
    test::TempDir folder;
    const std::filesystem::path storedFile = folder / "stored";
    std::ofstream(storedFile, std::ios::binary | std::ios::trunc) << store->GetString(SecurePrefs::RAND_KEY) << "\n";
    const test::CommandResult run =
        test::RunCommand(openssl->string() + " enc -d -des-ecb -K " + test::ToHex(test::BootstrapKeyText()) +
                         " -nosalt -base64 -A -provider legacy -provider default -in " + storedFile.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, FirstDraw(kSeed));
}
