/*
 * Converts numbers to and from the console's text, and reals to 16-bit integers. The two
 * formatters build a sign position, the digits and one trailing blank. formatReal works on decimal
 * digits printed by snprintf and rounds them itself, so binary rounding of the float does not
 * interfere. parseNumber goes the other way in integer arithmetic alone, and storeInt16 wraps
 * where parseNumber reports an overflow.
 */
#include "console/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorskala {

std::string formatInt(std::int16_t value) {
    std::string out = value < 0 ? "-" : " ";
    // Widened before negating: -32768 has no positive counterpart in 16 bits, but as an int it
    // gives 32768.
    int wide = value;
    out += std::to_string(wide < 0 ? -wide : wide);
    out += ' ';
    return out;
}

std::string formatReal(float value) {
    // Negative zero is given the blank sign position, like plain zero.
    std::string out = std::signbit(value) && value != 0.0f ? "-" : " ";
    double v = std::fabs(static_cast<double>(value));
    if (v == 0.0 || !std::isfinite(v)) {
        out += v == 0.0 ? "0" : "Inf";
        return out + ' ';
    }
    // 17 significant digits of the exact value, then seven kept, half up on the eighth.
    char buf[40];
    // The buffer holds one digit, a point, 16 digits and the exponent, hence buf[0] and the 16
    // characters from buf + 2 below.
    std::snprintf(buf, sizeof buf, "%.16e", v);
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 16);
    int exp10 = std::atoi(std::strchr(buf, 'e') + 1);  // value = d.ddd x 10^exp10
    std::string kept = digits.substr(0, 7);
    if (digits[7] >= '5') {
        int i = 6;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
        // Every kept digit was a 9 and is now 0: 9999999 becomes 1000000 with the exponent one
        // higher, still seven digits.
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exp10;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
    int n = static_cast<int>(kept.size());
    int k = exp10 - (n - 1);  // power of ten of the last digit
    // Plain notation needs at most seven places before the point and a last digit within 10^-7.
    // 1000000 has n = 1, k = 6 and stays plain; 10000000 has n + k = 8 and prints as 1E+07.
    if (std::abs(k) <= 7 && n + k <= 7) {
        if (k >= 0) {
            out += kept;
            out.append(static_cast<std::size_t>(k), '0');
        } else {
            // 12.5 has n = 3, k = -1, so two digits precede the point. For .05, n = 1 and k = -2
            // give -1: one zero goes between the point and the 5.
            int intDigits = n + k;
            if (intDigits > 0) {
                out += kept.substr(0, static_cast<std::size_t>(intDigits));
                out += '.';
                out += kept.substr(static_cast<std::size_t>(intDigits));
            } else {
                out += '.';
                out.append(static_cast<std::size_t>(-intDigits), '0');
                out += kept;
            }
        }
    } else {
        out += kept[0];
        if (n > 1) {
            out += '.';
            out += kept.substr(1);
        }
        int e = exp10;
        out += 'E';
        out += e < 0 ? '-' : '+';
        char eb[16];
        std::snprintf(eb, sizeof eb, "%02d", std::abs(e));
        out += eb;
    }
    return out + ' ';
}

ParsedNumber parseNumber(std::string_view line) {
    ParsedNumber result;
    std::size_t b = 0, e = line.size();
    while (b < e && line[b] == ' ') ++b;
    while (e > b && line[e - 1] == ' ') --e;
    std::string_view s = line.substr(b, e - b);
    if (s.empty()) {
        result.status = ParsedNumber::Status::ok;
        return result;
    }
    bool negative = false;
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    long long whole = 0;
    bool huge = false;
    std::size_t digitsSeen = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digitsSeen) {
        // Stops growing at seven digits, so a long line cannot overflow whole; huge remembers the
        // digits dropped. Leading zeros leave whole at 0 and do not count towards this.
        if (whole < 1000000) whole = whole * 10 + (s[i] - '0');
        else huge = true;
    }
    // Compare the fraction with one half exactly: -1 below, 0 equal, 1 above.
    int half = -1;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t first = i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digitsSeen) {
            if (i == first) {
                half = s[i] > '5' ? 1 : s[i] == '5' ? 0 : -1;
            } else if (half == 0 && s[i] != '0') {
                half = 1;
            }
        }
    }
    // Trailing characters fail here, and so does a lone sign or point; "5." and ".5" both pass.
    if (i != s.size() || digitsSeen == 0) return result;  // invalid
    // 2.5 stays 2, 3.5 becomes 4, and 2.51 becomes 3 because its later digit lifts half to 1.
    if (half > 0 || (half == 0 && whole % 2 == 1)) ++whole;
    long long signedValue = negative ? -whole : whole;
    if (huge || signedValue < -32768 || signedValue > 32767) {
        result.status = ParsedNumber::Status::overflow;
        return result;
    }
    result.status = ParsedNumber::Status::ok;
    result.value = static_cast<std::int16_t>(signedValue);
    return result;
}

std::int16_t storeInt16(double value) {
    if (!std::isfinite(value)) return 0;
    double r = std::nearbyint(value);  // the default rounding mode sends halves to even
    // The remainder lies within 65536 of zero, so the cast to long is defined even for huge reals.
    // 40000 then wraps to -25536.
    r = std::fmod(r, 65536.0);
    auto wide = static_cast<long>(r);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(wide) & 0xFFFFu));
}

float floorReal(float value) { return std::floor(value); }

}  // namespace vorskala
