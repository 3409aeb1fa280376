#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vantor {

namespace {

// The language rounds a single-precision value to this many digits before formatting it.
constexpr int kFloatDigits = 7;

// A non-negative decimal: 0.digits x 10^scale, no leading or trailing zeros in `digits`.
// Zero has no digits.
struct Decimal {
    std::string digits;
    int scale = 0;
};

void DropTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Every digit of |value|. A float's exact decimal expansion has at most 112 significant
// digits, so asking for more than that leaves nothing rounded; to_chars never reads the
// locale.
Decimal ExactDigits(float value) {
    Decimal d;
    if (value == 0) return d;
    char text[160];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 120);
    const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t e = written.find('e');
    for (char c : written.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    d.scale = std::atoi(std::string(written.substr(e + 1)).c_str()) + 1;
    DropTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one.
void KeepDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d = {};
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');  // 999.5 -> 1000: one more digit in front
            ++d.scale;
        }
    }
    DropTrailingZeros(d);
}

// The digit at `position` (0 = the first of d.digits); '0' outside them.
char DigitAt(const Decimal& d, int position) {
    return position >= 0 && position < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(position)]
                                                                          : '0';
}

const char* NonFiniteText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return nullptr;
}

}  // namespace

std::string NumberFormat::General(float value) {
    if (const char* text = NonFiniteText(value)) return text;
    Decimal d = ExactDigits(value);
    KeepDigits(d, kFloatDigits);
    if (d.digits.empty()) return "0";

    std::string out = std::signbit(value) ? "-" : "";
    const int exponent = d.scale - 1;
    if (exponent < -4 || exponent >= kFloatDigits) {
        out += d.digits[0];
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    const int length = static_cast<int>(d.digits.size());
    if (d.scale <= 0) return out + "0." + std::string(static_cast<std::size_t>(-d.scale), '0') + d.digits;
    if (d.scale >= length) return out + d.digits + std::string(static_cast<std::size_t>(d.scale - length), '0');
    return out + d.digits.substr(0, static_cast<std::size_t>(d.scale)) + "." +
           d.digits.substr(static_cast<std::size_t>(d.scale));
}

std::string NumberFormat::Fixed(float value, int decimals, int minIntegerDigits) {
    if (const char* text = NonFiniteText(value)) return text;
    decimals = std::max(decimals, 0);
    minIntegerDigits = std::max(minIntegerDigits, 1);
    Decimal d = ExactDigits(value);
    KeepDigits(d, kFloatDigits);
    KeepDigits(d, d.scale + decimals);  // the second rounding, at the last decimal shown

    std::string whole;
    for (int i = 0; i < d.scale; ++i) whole += DigitAt(d, i);
    if (static_cast<int>(whole.size()) < minIntegerDigits)
        whole.insert(0, static_cast<std::size_t>(minIntegerDigits) - whole.size(), '0');

    std::string out = std::signbit(value) && !d.digits.empty() ? "-" : "";
    out += whole;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += DigitAt(d, d.scale + i);
    }
    return out;
}

}  // namespace vantor
