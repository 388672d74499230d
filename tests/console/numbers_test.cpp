/*
 * Numbers are checked on their way to text, from typed text, into 16-bit storage and out of the
 * random generator. Table rows fix the exact text and rounding, including the limits of the 16-bit
 * range. The generator tests follow its seed step by step, since each value drawn depends on the
 * seed left by the one before.
 */
#include <gtest/gtest.h>

#include "console/numbers.h"
#include "console/random.h"

namespace vorskala {
namespace {

// A non-negative number gets a space where the minus sign would be, and every number ends in a
// space, so 5 takes three characters.
TEST(NumberFormat, Integers) {
    struct Case {
        std::int16_t value;
        const char* text;
    } cases[] = {{5, " 5 "}, {0, " 0 "}, {-3, "-3 "}, {555, " 555 "}, {-32768, "-32768 "}, {32767, " 32767 "}};
    for (const Case& c : cases) EXPECT_EQ(formatInt(c.value), c.text) << c.value;
}

// At most seven significant digits are printed, with no zero before the point. 1234567 fits and
// stays plain, while 1e7 would need eight digits and switches to an exponent; .00001234 would need
// eight decimal places and does the same.
TEST(NumberFormat, Reals) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {35.0f, " 35 "},          {0.0f, " 0 "},
        {0.5f, " .5 "},           {12.5f, " 12.5 "},
        {-2.25f, "-2.25 "},       {0.0001234f, " .0001234 "},
        {0.00001234f, " 1.234E-05 "}, {100.0f, " 100 "},
        {1234567.0f, " 1234567 "}, {1e7f, " 1E+07 "},
        {12345678.0f, " 1.234568E+07 "}, {0.1f, " .1 "},
        {1.0f / 3.0f, " .3333333 "}, {2.0f / 3.0f, " .6666667 "},
        // Exactly 9.9999995068...e-17: seven nines and an eighth digit of 5
        // round up to a new digit.
        {9.9999996e-17f, " 1E-16 "},
        {1234568.5f, " 1234569 "},  // an exact half rounds up, not to even
        {-1e-10f, "-1E-10 "},     {3e20f, " 3E+20 "},
    };
    for (const Case& c : cases) EXPECT_EQ(formatReal(c.value), c.text) << c.value;
}

TEST(NumberConversion, TypedLinesToIntegers) {
    using S = ParsedNumber::Status;
    struct Case {
        const char* line;
        S status;
        std::int16_t value;
    } cases[] = {
        {"12", S::ok, 12},        {"  -7  ", S::ok, -7},   {"+3", S::ok, 3},
        {"", S::ok, 0},           {"   ", S::ok, 0},       {"12.5", S::ok, 12},
        {"13.5", S::ok, 14},      {"-2.5", S::ok, -2},     {"2.51", S::ok, 3},
        {"2.5000001", S::ok, 3},  {".5", S::ok, 0},        {"1.", S::ok, 1},
        {"32767", S::ok, 32767},  {"-32768", S::ok, -32768}, {"32767.4", S::ok, 32767},
        {"40000", S::overflow, 0}, {"32767.5", S::overflow, 0}, {"-32769", S::overflow, 0},
        {"99999999999999999999", S::overflow, 0},
        {"abc", S::invalid, 0},   {"1,2", S::invalid, 0},  {"1 2", S::invalid, 0},
        {"-", S::invalid, 0},     {".", S::invalid, 0},    {"5x", S::invalid, 0},
        {"1e3", S::invalid, 0},
    };
    for (const Case& c : cases) {
        ParsedNumber n = parseNumber(c.line);
        EXPECT_EQ(n.status, c.status) << '"' << c.line << '"';
        // The value is compared only for good lines; the 0 in the other rows is just a filler.
        if (c.status == S::ok) {
            EXPECT_EQ(n.value, c.value) << '"' << c.line << '"';
        }
    }
}

// Unlike typed input, storing does not report overflow but wraps by 65536: -32769 + 65536 = 32767.
TEST(NumberConversion, StoringRealsRoundsHalfToEvenAndWraps) {
    struct Case {
        double value;
        std::int16_t stored;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2},
                 {7.0, 7}, {32768.0, -32768}, {-32769.0, 32767}, {65536.0 + 5, 5}};
    for (const Case& c : cases) EXPECT_EQ(storeInt16(c.value), c.stored) << c.value;
    // floorReal goes down rather than towards zero, which shows only for negative values: -0.5
    // becomes -1.
    EXPECT_EQ(floorReal(2.7f), 2.0f);
    EXPECT_EQ(floorReal(-0.5f), -1.0f);
}

TEST(RandomNumbers, SequenceFromTheInitialSeed) {
    // seed <- (seed * 0xFD43FD + 0xC39EC3) mod 2^24, from 327680, worked out by hand.
    const std::uint32_t seeds[] = {11837123, 8949370, 9722709, 4858052, 5065847};
    Random r;
    EXPECT_EQ(r.seed(), 327680u);
    for (std::uint32_t s : seeds) {
        // Exact comparison works because a 24-bit seed fits a float without loss and dividing by
        // 2^24 changes only the exponent. The seed moves first, and the value comes from the new
        // seed.
        EXPECT_EQ(r.unit(), static_cast<float>(s) / 16777216.0f);
        EXPECT_EQ(r.seed(), s);
    }
}

// Six times the largest unit value is about 5.9999996, which a float can still hold below 6, so a
// roll never reaches the range itself.
TEST(RandomNumbers, RollsStayBelowTheirRange) {
    Random r;
    r.setSeed(0);
    for (int i = 0; i < 100000; ++i) {
        float roll = floorReal(r.unit() * 6.0f);
        ASSERT_GE(roll, 0.0f);
        ASSERT_LE(roll, 5.0f);
    }
    // The largest unit value still rolls below N.
    EXPECT_EQ(floorReal((16777215.0f / 16777216.0f) * 6.0f), 5.0f);
}

TEST(RandomNumbers, ReseedTakesTheHighWordsOfTheTimeOfDay) {
    // 13:05:07.25 is 47107.25 s; as a double its bits are 0x40E7006800000000:
    // w3 = 0x40E7, w2 = 0x0068, so bits 8-23 become 0x408F; bits 0-7 of 327680 are 0.
    Random r;
    // The two words are combined by exclusive or: 0x40E7 ^ 0x0068 = 0x408F.
    r.reseed({13, 5, 7, 25});
    EXPECT_EQ(r.seed(), 0x408F00u);
    Random a, b;
    // The two seeds differ above the low byte and share 0x45, so both become 0x408F45 after the
    // same time.
    a.setSeed(0x12345);
    b.setSeed(0x99945);
    a.reseed({13, 5, 7, 25});
    b.reseed({13, 5, 7, 25});  // the same hundredth gives the same sequence
    EXPECT_EQ(a.seed() & 0xFF, 0x45u);  // the low byte stays
    EXPECT_EQ(a.seed(), b.seed());
    EXPECT_EQ(a.unit(), b.unit());
}

}  // namespace
}  // namespace vorskala
