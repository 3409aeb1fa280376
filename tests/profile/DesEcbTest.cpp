/*
 * Checks DES in ECB mode in three layers: the bare block functions against known answers, the
 * padding alone, and Encrypt and Decrypt, which join the two. Binary data is written as hex and
 * passed through FromHex and ToHex, so a failure prints readable text. The block functions and
 * Unpad report bad input through an empty optional, whereas Pad and Encrypt accept lengths that
 * are not whole blocks and return a plain string.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProfileTestSupport.h"
#include "profile/DesEcb.h"

using namespace vantor;
using vantor::test::FromHex;
using vantor::test::ToHex;

namespace {

// Sixteen hex digits become the eight raw key bytes, so keys that are not printable text still go
// through KeyFromText.
DesEcb::Key HexKey(std::string_view hex) { return DesEcb::KeyFromText(FromHex(hex)); }

struct BlockCase {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// Published single-DES known answers, and the ECB example of FIPS 81 ("Now is the time for
// all "), whose three blocks are enciphered independently.
const BlockCase kBlockCases[] = {
    {"worked example", "133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"zero ciphertext", "0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"variable plaintext, first round", "0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"ecb example, three blocks", "0123456789ABCDEF", "4E6F77206973207468652074696D6520666F7220616C6C20",
     "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"},
    {"equal blocks give equal blocks", "133457799BBCDFF1", "0123456789ABCDEF0123456789ABCDEF",
     "85E813540F0AB40585E813540F0AB405"},
};

}  // namespace

TEST(DesEcb, KnownAnswersEncipherAndDecipher) {
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(c.name);
        const auto cipher = DesEcb::EncryptBlocks(HexKey(c.key), FromHex(c.plain));
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(ToHex(*cipher), c.cipher);
        const auto plain = DesEcb::DecryptBlocks(HexKey(c.key), FromHex(c.cipher));
        ASSERT_TRUE(plain.has_value());
        EXPECT_EQ(ToHex(*plain), c.plain);
    }
}

TEST(DesEcb, BlockCipherRefusesPartialBlocks) {
    // Sizes on both sides of one block and just under two, since a partial block must be refused
    // rather than cut or filled.
    for (std::size_t size : {1u, 7u, 9u, 15u}) {
        SCOPED_TRACE(size);
        const std::string bytes(size, 'a');
        EXPECT_FALSE(DesEcb::EncryptBlocks(HexKey("133457799BBCDFF1"), bytes).has_value());
        EXPECT_FALSE(DesEcb::DecryptBlocks(HexKey("133457799BBCDFF1"), bytes).has_value());
    }
}

TEST(DesEcb, PaddingFillsToWholeBlocksAndComesOffAgain) {
    struct Case {
        std::size_t size;
        std::size_t paddedSize;
        unsigned char padByte;
    };
    // A whole number of blocks still gains a full block: 8 bytes grow to 16 with eight bytes of
    // value 8. Without it Unpad could not tell padding from text that ends in such bytes.
    for (const Case& c :
         {Case{0, 8, 8}, Case{1, 8, 7}, Case{7, 8, 1}, Case{8, 16, 8}, Case{9, 16, 7}, Case{16, 24, 8}}) {
        SCOPED_TRACE(c.size);
        std::string text;
        for (std::size_t i = 0; i < c.size; ++i) text += static_cast<char>('a' + i);
        const std::string padded = DesEcb::Pad(text);
        ASSERT_EQ(padded.size(), c.paddedSize);
        EXPECT_EQ(padded.substr(0, c.size), text);
        EXPECT_EQ(padded.substr(c.size), std::string(c.paddedSize - c.size, static_cast<char>(c.padByte)));
        EXPECT_EQ(DesEcb::Unpad(padded), text);
    }
}

TEST(DesEcb, BadPaddingIsRefused) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last byte says how many pad bytes to check. In the row ending 020303 it asks for three
    // bytes of 3, and the first of them is 2.
    const Case cases[] = {
        {"nothing", ""},
        {"not whole blocks", FromHex("61626364656601")},
        {"pad byte zero", FromHex("6162636465666700")},
        {"pad byte past a block", FromHex("6162636465666709")},
        {"pad bytes disagree", FromHex("6162636465020303")},
        {"full pad block with one byte off", FromHex("61626364656667680808080808070808")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DesEcb::Unpad(c.bytes).has_value());
    }
}

// Padded enciphering under an ASCII key of the kind the game uses, checked against
// `openssl enc -des-ecb -K 5674337138...` output.
TEST(DesEcb, PaddedTextsMatchAnIndependentTool) {
    struct Case {
        const char* plain;
        const char* cipher;
    };
    const DesEcb::Key key = DesEcb::KeyFromText("Vt3q8Kx5");
    // ECB and the full pad block make the second block of "exactly8" equal the whole result for
    // the empty text.
    for (const Case& c : {Case{"", "7780F2E8F0E524AC"}, Case{"1000", "DDE3B2F86FC5C422"},
                          Case{"exactly8", "9BB08FD7D6D5417F7780F2E8F0E524AC"},
                          Case{"ninebytes", "5FDEAFB210FECFAF72440143A366423F"}}) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(ToHex(DesEcb::Encrypt(key, c.plain)), c.cipher);
        EXPECT_EQ(DesEcb::Decrypt(key, FromHex(c.cipher)), c.plain);
    }
}

TEST(DesEcb, DecipheringUnderAnotherKeyIsNotTakenForTheText) {
    const std::string cipher = DesEcb::Encrypt(DesEcb::KeyFromText("Vt3q8Kx5"), "1000");
    // A wrong key usually leaves bad padding, but the bytes can unpad by chance, so the test
    // demands only that the result differs from the text.
    const auto other = DesEcb::Decrypt(DesEcb::KeyFromText("Vt3123x5"), cipher);
    EXPECT_NE(other, std::optional<std::string>("1000"));
}
