#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <locale>
#include <string>

#include "platform/core/NumberFormat.h"

using namespace vantor;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(NumberFormat, GeneralIsTheShortestTextOfSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {10, "10"},
        {0.75f, "0.75"},
        {100, "100"},
        {0, "0"},
        {-2.5f, "-2.5"},
        {0.1f + 0.2f, "0.3"},            // 0.300000012: the eighth digit is noise
        {1.0f / 3, "0.3333333"},
        {2.0f / 3, "0.6666667"},          // rounds up in the seventh digit
        {1234567.8f, "1234568"},          // stored as 1234567.75
        {123456.7f, "123456.7"},
        {9999999, "9999999"},             // the largest exponent still written out
        {1e7f, "1E+07"},
        {12345678, "1.234568E+07"},
        {-12345678, "-1.234568E+07"},
        {0.0001f, "0.0001"},              // stored as 9.99999975e-05: rounding carries it up to 1e-4
        {0.00012345f, "0.00012345"},
        {1e-5f, "1E-05"},                 // exponent -5: scientific
        {-1.5e-5f, "-1.5E-05"},
        {3.4028235e38f, "3.402823E+38"},  // the largest float
        {1.4e-45f, "1.401298E-45"},       // the smallest denormal
        // Signs on zero and non-numbers.
        {-0.0f, "0"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormat::General(c.value), c.text) << "value " << c.value;
}

TEST(NumberFormat, FixedRoundsTheSevenDigitValueHalfAwayFromZeroAndPads) {
    struct Case {
        float value;
        int decimals;
        int minIntegerDigits;
        const char* text;
    };
    const Case cases[] = {
        // "0.00"
        {2.345f, 2, 1, "2.35"},       // stored as 2.34500003
        {1.005f, 2, 1, "1.01"},       // stored as 1.00499999: 7 digits give 1.005000 first
        {0.005f, 2, 1, "0.01"},       // stored as 0.00499999989, likewise
        {0.0049999f, 2, 1, "0.00"},
        {0.125f, 2, 1, "0.13"},       // an exact half goes away from zero, not to even
        {-0.125f, 2, 1, "-0.13"},
        {0.75f, 2, 1, "0.75"},
        {3, 2, 1, "3.00"},
        {0, 2, 1, "0.00"},
        {9.999f, 2, 1, "10.00"},      // the carry adds a digit in front
        {12345.678f, 2, 1, "12345.68"},
        {1234567.8f, 2, 1, "1234568.00"},        // stored as 1234567.75, shown to 7 digits
        {123456789.0f, 2, 1, "123456800.00"},
        // "00"
        {19.6f, 0, 2, "20"},
        {7.2f, 0, 2, "07"},
        {200.0f / 3, 0, 2, "67"},     // a 2-of-3 win rate
        {5, 0, 2, "05"},
        {100, 0, 2, "100"},
        {0.5f, 0, 2, "01"},
        {2.5f, 0, 2, "03"},
        {-5, 0, 2, "-05"},
        {0, 0, 2, "00"},
        // Other widths.
        {0.05f, 1, 1, "0.1"},
        {7.25f, 3, 3, "007.250"},
        // A negative that rounds to zero loses its sign; so does negative zero.
        {-0.4f, 0, 2, "00"},
        {-0.001f, 2, 1, "0.00"},
        {-0.0f, 2, 1, "0.00"},
        {-1e-40f, 2, 1, "0.00"},
        {kNaN, 2, 1, "NaN"},
        {kInf, 0, 2, "Infinity"},
        {-kInf, 2, 1, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals, c.minIntegerDigits), c.text)
            << "value " << c.value << ", " << c.decimals << " decimals, " << c.minIntegerDigits << " integer digits";
}

// Screens print with whatever locale the player's device has; a comma there must not leak
// into a stored or sent number.
TEST(NumberFormat, WritesADotUnderACommaLocale) {
    struct LocaleGuard {
        std::string saved = std::setlocale(LC_ALL, nullptr);
        std::locale savedGlobal;
        ~LocaleGuard() {
            std::setlocale(LC_ALL, saved.c_str());
            std::locale::global(savedGlobal);
        }
    } guard;

    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "es_ES.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            commaLocale = name;
            break;
        }
    }
    if (!commaLocale) GTEST_SKIP() << "no locale with a comma decimal separator is installed";
    std::locale::global(std::locale(commaLocale));

    EXPECT_EQ(NumberFormat::General(0.75f), "0.75");
    EXPECT_EQ(NumberFormat::General(1.5e-5f), "1.5E-05");
    EXPECT_EQ(NumberFormat::Fixed(2.345f, 2), "2.35");
}
