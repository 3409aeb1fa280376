// The PreferenceStore contract, run against every implementation. The "reopened" variant
// closes and reopens the SQLite file between writing and reading, so every case here also
// checks that values survive a restart.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/prefs/PrefsTestSupport.h"

namespace vantor {
namespace {

using namespace std::string_literals;
using Value = std::variant<int, float, std::string>;

// Memory and Sqlite are read back through the same object that wrote the values; SqliteReopened
// reads through a new one.
enum class Backend { Memory, Sqlite, SqliteReopened };

// The result becomes part of the test name, where gtest accepts only letters, digits and
// underscores.
std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    switch (info.param) {
        case Backend::Memory:
            return "Memory";
        case Backend::Sqlite:
            return "Sqlite";
        case Backend::SqliteReopened:
            return "SqliteReopened";
    }
    // Reached only by a value outside the enumerators; each listed backend returns from the
    // switch.
    return "Unknown";
}

// Defaults no case ever stores, so a getter that ignores the stored value shows up.
constexpr int kIntDefault = -424242;
constexpr float kFloatDefault = -4.25e7f;
const std::string kStringDefault = "<default>";

// Runs every test once per backend. Tests see the store only through the PreferenceStore
// interface, so whatever they assert must hold for all implementations.
class PreferenceStoreContract : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Memory) {
            store_ = std::make_unique<MemoryPreferenceStore>();
        } else {
            store_ = SqlitePreferenceStore::Open(dir_ / "prefs.sqlite");
        }
    }

    void TearDown() override {
        // The cast yields null for the memory store, which skips the checks. For SQLite they make
        // sure the values came from the intended file: a fallback to memory or a replaced file
        // could otherwise go unnoticed.
        if (auto* sqlite = dynamic_cast<SqlitePreferenceStore*>(store_.get())) {
            EXPECT_TRUE(sqlite->IsPersistent());
            EXPECT_TRUE(sqlite->SetAsideFiles().empty());
        }
    }

    // Call between writes and reads.
    PreferenceStore& Reopened() {
        // For the other two backends this just returns the current store. With SqliteReopened,
        // references obtained earlier from Store() or Reopened() dangle afterwards, so callers
        // must use the returned one.
        if (GetParam() == Backend::SqliteReopened) {
            // Closes the old store first. Assignment alone would open the second store while the
            // first still held the file.
            store_.reset();
            store_ = SqlitePreferenceStore::Open(dir_ / "prefs.sqlite");
        }
        return *store_;
    }

    PreferenceStore& Store() { return *store_; }

    void Set(std::string_view key, const Value& value) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The setter is picked by the exact type held in the variant, so an int can never
                // slip into SetFloat by conversion.
                if constexpr (std::is_same_v<T, int>)
                    store_->SetInt(key, v);
                else if constexpr (std::is_same_v<T, float>)
                    store_->SetFloat(key, v);
                else
                    store_->SetString(key, v);
            },
            value);
    }

    // Reads `key` through all three getters and checks that exactly the getter of `expected`'s
    // type returns it while the other two return their defaults.
    void ExpectOnly(std::string_view key, const Value& expected) {
        // All three getters run whatever type is expected, each with a default that no case
        // stores, so a value leaking across types is caught.
        const int asInt = store_->GetInt(key, kIntDefault);
        const float asFloat = store_->GetFloat(key, kFloatDefault);
        const std::string asString = store_->GetString(key, kStringDefault);
        if (const int* i = std::get_if<int>(&expected)) {
            EXPECT_EQ(asInt, *i);
        } else {
            EXPECT_EQ(asInt, kIntDefault);
        }
        if (const float* f = std::get_if<float>(&expected)) {
            // NaN is unequal even to itself, so it needs its own check, and any NaN is accepted
            // here whatever its bits.
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(asFloat)) << asFloat;
            } else {
                // Bitwise, so -0.0 and the last bit of precision count.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(asFloat), std::bit_cast<std::uint32_t>(*f))
                    << asFloat << " vs " << *f;
            }
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(asFloat), std::bit_cast<std::uint32_t>(kFloatDefault));
        }
        if (const std::string* s = std::get_if<std::string>(&expected)) {
            EXPECT_EQ(asString, *s);
        } else {
            EXPECT_EQ(asString, kStringDefault);
        }
        // A key counts as present whatever its type, even though two of the three getters have
        // just returned their defaults.
        EXPECT_TRUE(store_->HasKey(key));
    }

private:
    // Declared before the store because members are destroyed in reverse order: the store closes
    // its file before the folder object goes away.
    test::TempDir dir_;
    std::unique_ptr<PreferenceStore> store_;
};

struct ValueCase {
    const char* name;
    Value value;
};

// Aims at the edges of each type. A float 2.0 and the string "42" both look like ints but must
// keep their own type. The s suffix keeps the full length of "a\0b", where a plain literal would
// be cut at the NUL.
const std::vector<ValueCase> kValues = {
    {"int zero", 0},
    {"int one", 1},
    {"int negative", -17},
    {"int min", std::numeric_limits<int>::min()},
    {"int max", std::numeric_limits<int>::max()},
    {"float zero", 0.0f},
    {"float negative zero", -0.0f},
    {"float tenth", 0.1f},
    {"float third", 1.0f / 3.0f},
    {"float integral", 2.0f},
    {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
    {"float smallest normal", std::numeric_limits<float>::min()},
    {"float max", std::numeric_limits<float>::max()},
    {"float lowest", std::numeric_limits<float>::lowest()},
    {"float above one", std::nextafter(1.0f, 2.0f)},
    {"float infinity", std::numeric_limits<float>::infinity()},
    {"float negative infinity", -std::numeric_limits<float>::infinity()},
    {"float nan", std::numeric_limits<float>::quiet_NaN()},
    {"string empty", ""s},
    {"string ascii", "level-3"s},
    {"string unicode", "h\xC3\xA9ros \xE2\x9C\x93 \xF0\x9F\x8E\xAE"s},
    {"string sql", "'); DROP TABLE prefs; --"s},
    {"string embedded nul", "a\0b"s},
    {"string digits", "42"s},
    {"string long", std::string(100000, 'x')},
};

TEST_P(PreferenceStoreContract, MissingKeyReturnsDefaults) {
    PreferenceStore& store = Store();
    // The one-argument forms fall back to 0, 0.0f and the empty string.
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.0f);
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_EQ(store.GetInt("absent", 7), 7);
    EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("absent"));
}

TEST_P(PreferenceStoreContract, ValuesRoundTripAndOtherTypesReadAsDefault) {
    // Everything is written before anything is read, so a value that overwrote or disturbed
    // another key's value would show up.
    for (size_t i = 0; i < kValues.size(); ++i) Set("key" + std::to_string(i), kValues[i].value);
    Reopened();
    for (size_t i = 0; i < kValues.size(); ++i) {
        SCOPED_TRACE(kValues[i].name);
        ExpectOnly("key" + std::to_string(i), kValues[i].value);
    }
}

TEST_P(PreferenceStoreContract, SettingAnotherTypeReplacesValueAndType) {
    // Every (old type, new type) pair, the same type included, each under its own key.
    const Value before[] = {5, 0.75f, "five"s};
    const Value after[] = {9, -3.5f, "nine"s};
    // The number is different for each of the nine pairs: from 2 to 1 gives 2 * 3 + 1 = 7, so the
    // key is "k7".
    const auto key = [](size_t from, size_t to) {
        // append(), not "k" + ...: GCC 12 at -O3 reports a bogus -Wrestrict for the latter.
        return std::string("k").append(std::to_string(from * 3 + to));
    };
    for (size_t from = 0; from < 3; ++from) {
        for (size_t to = 0; to < 3; ++to) {
            Set(key(from, to), before[from]);
            // The second write must replace the first completely. ExpectOnly later checks that the
            // old type's getter is back to its default.
            Set(key(from, to), after[to]);
        }
    }
    Reopened();
    for (size_t from = 0; from < 3; ++from) {
        for (size_t to = 0; to < 3; ++to) {
            SCOPED_TRACE("from type " + std::to_string(from) + " to type " + std::to_string(to));
            ExpectOnly(key(from, to), after[to]);
        }
    }
}

// Quotes, "?" and "?1" would break or bind if a key were pasted into SQL text, and "%" and "*"
// would match other keys if treated as patterns.
TEST_P(PreferenceStoreContract, UnusualKeysAreDistinct) {
    // "a" next to "a\0b" and "A" catches keys cut at a NUL or compared without case.
    const std::vector<std::string> keys = {
        ""s,
        "a"s,
        "A"s,
        "a\0b"s,
        "a "s,
        "'"s,
        "\""s,
        "''"s,
        "?"s,
        "?1"s,
        "%"s,
        "*"s,
        "\\"s,
        "key'); DELETE FROM prefs; --"s,
        "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87"s,
        "\xF0\x9F\x8E\xAE"s,
        "\xFF\xFE not utf-8"s,
        std::string(5000, 'k'),
    };
    // Each key gets its index plus 100, so a mix-up between two keys reads as the wrong number,
    // not merely as present.
    for (size_t i = 0; i < keys.size(); ++i) Store().SetInt(keys[i], static_cast<int>(i) + 100);
    PreferenceStore& store = Reopened();
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_TRUE(store.HasKey(keys[i]));
        EXPECT_EQ(store.GetInt(keys[i], kIntDefault), static_cast<int>(i) + 100);
    }
    // Deleting "a" must leave its near neighbours alone: "a\0b" at index 3 still holds 103, and
    // "A" at index 2 still holds 102.
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a\0b"s, kIntDefault), 103);
    EXPECT_EQ(store.GetInt("A", kIntDefault), 102);
}

TEST_P(PreferenceStoreContract, DeleteKeyAndDeleteAll) {
    Store().SetInt("coins", 120);
    Store().SetFloat("volume", 0.5f);
    Store().SetString("name", "ada");
    Store().DeleteKey("volume");
    // Deleting a key that was never set must do no harm to the others.
    Store().DeleteKey("never-set");
    PreferenceStore& store = Reopened();
    EXPECT_FALSE(store.HasKey("volume"));
    EXPECT_EQ(store.GetFloat("volume", kFloatDefault), kFloatDefault);
    EXPECT_EQ(store.GetInt("coins", kIntDefault), 120);
    EXPECT_EQ(store.GetString("name", kStringDefault), "ada");

    store.DeleteAll();
    // Writing straight after the clear shows that the store is still usable and that the clear
    // does not swallow later writes.
    store.SetInt("after-clear", 1);
    // From here on use this reference: with SqliteReopened, the one named store now points at a
    // destroyed object.
    PreferenceStore& cleared = Reopened();
    EXPECT_FALSE(cleared.HasKey("coins"));
    EXPECT_FALSE(cleared.HasKey("name"));
    EXPECT_EQ(cleared.GetInt("after-clear", kIntDefault), 1);
}

// The generator adds one run per backend, so a new implementation needs an enumerator, a name, a
// branch in SetUp and an entry here.
INSTANTIATE_TEST_SUITE_P(AllStores, PreferenceStoreContract,
                         testing::Values(Backend::Memory, Backend::Sqlite, Backend::SqliteReopened),
                         BackendName);

}  // namespace
}  // namespace vantor
