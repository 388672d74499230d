// The one UTF-8 step behind every decoder of the game, and the string
// conversions built on it, over the shared table of malformed input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/cp437.h"
#include "harness/malformed_utf8.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

// What the step reads, fed byte by byte as the key decoder feeds it: a byte
// that broke a character off is fed again.
std::u32string readByStep(std::string_view bytes) {
    Utf8Decoder d;
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        switch (d.step(static_cast<std::uint8_t>(bytes[i]))) {
            case Utf8Decoder::Step::more: ++i; break;
            case Utf8Decoder::Step::character: out += d.codePoint(); ++i; break;
            case Utf8Decoder::Step::malformed: out += U'\uFFFD'; ++i; break;
            case Utf8Decoder::Step::brokenOff: out += U'\uFFFD'; break;
        }
    }
    if (d.pending()) out += U'\uFFFD';
    return out;
}

std::string codes(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) out += std::to_string(static_cast<unsigned>(c)) + ' ';
    return out;
}

class MalformedUtf8Input : public ::testing::TestWithParam<MalformedUtf8> {};

TEST_P(MalformedUtf8Input, ReadsAsTheTableSaysAndNoStringTakesIt) {
    const MalformedUtf8& m = GetParam();
    EXPECT_EQ(codes(readByStep(m.bytes)), codes(m.reading));
    EXPECT_FALSE(utf8ToCp437(m.bytes));
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedUtf8Input, ::testing::ValuesIn(kMalformedUtf8), PrintedName{});

// The compile-time literals convert through the same function: none of the
// table would compile as a game text.
static_assert(std::ranges::none_of(kMalformedUtf8, [](const MalformedUtf8& m) {
    return convertToCp437(m.bytes, [](char) {}) == Cp437Conversion::ok;
}));

TEST(Utf8Step, ReadsEveryLengthOfCharacterAndTellsMalformedFromUncoded) {
    EXPECT_EQ(codes(readByStep("a\xc3\xb6\xe2\x96\x88\xf0\x9f\x98\x80")), codes(U"a\u00F6\u2588\U0001F600"));
    EXPECT_EQ(codes(readByStep("\xf4\x8f\xbf\xbf")), codes(U"\U0010FFFF"));  // the last code point
    EXPECT_EQ(utf8ToCp437("dös█"), std::string("d\x94s\xDB"));
    auto conversion = [](std::string_view utf8) { return convertToCp437(utf8, [](char) {}); };
    EXPECT_EQ(conversion("€"), Cp437Conversion::uncoded);
    EXPECT_EQ(conversion("\xe2\x82"), Cp437Conversion::malformed);
    EXPECT_EQ(conversion("\n"), Cp437Conversion::uncoded);  // no control code comes from text
}

}  // namespace
}  // namespace vorskala::test
