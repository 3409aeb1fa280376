/*
 * Checks Base64 in both directions against fixed pairs, round-trips the 256 byte values and feeds
 * Decode malformed text. Decode gives an optional, so an empty optional means refusal, while the
 * empty text decodes to a present, empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "profile/Base64.h"

using namespace vantor;

TEST(Base64, RfcVectorsBothWays) {
    struct Case {
        const char* bytes;
        const char* text;
    };
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                          Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        EXPECT_EQ(Base64::Decode(c.text), c.bytes);
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    const std::string text = Base64::Encode(bytes);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(Base64::Decode(text), bytes);
}

TEST(Base64, MalformedTextIsRefused) {
    struct Case {
        const char* name;
        const char* text;
    };
    // "Zh==" fails on its spare bits: h is 33, binary 100001, and a single byte uses just the top
    // two bits of the second character, so the low four must be zero, as in g, which is 32.
    const Case cases[] = {
        {"plain number", "12345"},     {"missing padding", "Zg"},
        {"half the padding", "Zg="},   {"padding after a whole group", "Zm9v="},
        {"leftover bits set", "Zh=="}, {"data after the padding", "Zg==Zg=="},
        {"url alphabet", "-_-_"},      {"foreign character", "Zm9v!A=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Base64::Decode(c.text).has_value());
    }
}
