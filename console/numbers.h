// Number texts of the console: the printed formats of integers and reals, the
// conversion of a typed line to an integer, and the rounding rules of stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorskala {

// " 5 ", "-3 ": a sign position, the digits, one trailing blank.
std::string formatInt(std::int16_t value);

// Seven significant digits (half up on the eighth), plain or E notation, with
// the sign position and the trailing blank: " .5 ", " 1.234E-05 ".
std::string formatReal(float value);

struct ParsedNumber {
    enum class Status { ok, invalid, overflow };
    Status status = Status::invalid;
    std::int16_t value = 0;
};

// The conversion of readNumber: blanks around ignored, an empty line is 0, an
// optional sign, digits and a fraction rounded half to even; anything else is
// invalid; a result outside the 16-bit range is an overflow.
ParsedNumber parseNumber(std::string_view line);

// Storing a real in a 16-bit field: nearest whole number, a half to the even
// neighbour, then wrapped into 16 bits.
std::int16_t storeInt16(double value);

// floor() of a real, kept as a real.
float floorReal(float value);

}  // namespace vorskala
