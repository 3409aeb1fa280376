#pragma once
// Floats as text, the way the game's screens and stored texts print them on every device:
// always a dot for the decimal point, whatever the process locale says.
//
// Both forms first round the float to 7 significant digits, as the engine's language does
// for a single-precision value, and only then apply the format. So 1.005f (stored as
// 1.00499999...) is "1.005000" first and prints "1.01" with two decimals, and 1234567.8f
// prints "1234568" or "1234568.00". Every rounding step goes half away from zero.
//
// A value that prints as zero prints without a sign: -0.0f, and -0.001f with two decimals,
// give "0" and "0.00", never "-0". NaN prints "NaN", the infinities "Infinity" and
// "-Infinity", in every form.
//
// Thread: any; no state.
#include <string>

namespace vantor {

class NumberFormat {
public:
    // The "general" form: the shortest text of the 7-digit rounding, trailing zeros dropped
    // (10 -> "10", 0.75 -> "0.75"). Scientific once the decimal exponent is below -4 or at
    // least 7, with a signed exponent of at least two digits: 1e-5f -> "1E-05",
    // 0.0001f -> "0.0001", 1e7f -> "1E+07", 12345678.f -> "1.234568E+07".
    static std::string General(float value);

    // Exactly `decimals` digits after the point (none and no point for 0), and at least
    // `minIntegerDigits` before it, zero padded: the pattern "0.00" is Fixed(v, 2) and "00"
    // is Fixed(v, 0, 2) (7.2f -> "07", 19.6f -> "20", 123.f -> "123").
    // Preconditions: decimals >= 0, minIntegerDigits >= 1; smaller values count as those.
    static std::string Fixed(float value, int decimals, int minIntegerDigits = 1);

    // Doubles and integers would be squeezed through a float and lose digits without a
    // word; integers print with std::to_string instead.
    static std::string General(double) = delete;
    static std::string General(int) = delete;
    static std::string Fixed(double, int, int = 1) = delete;
    static std::string Fixed(int, int, int = 1) = delete;
};

}  // namespace vantor
