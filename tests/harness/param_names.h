// Names for the cases of parameterised tests, so a case is named the same in
// every build and can be run or tracked by its name: what the case's PrintTo
// says, with every run of characters a test name cannot hold turned into one
// underscore ("Ctrl+F3 (not a cursor report)" -> "Ctrl_F3_not_a_cursor_report").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorskala::test {

inline std::string testNameOf(std::string_view text) {
    std::string name;
    bool gap = false;
    for (char c : text) {
        const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!keep) {
            gap = !name.empty();
            continue;
        }
        if (gap) name += '_';
        gap = false;
        name += c;
    }
    return name.empty() ? "_" : name;
}

// A whole number in a name: "5", "minus5".
inline std::string numberName(long long n) { return n < 0 ? "minus" + std::to_string(-n) : std::to_string(n); }

// A typed line in a name, its blanks spelt out so that "pois", " pois" and
// "pois " stay apart: "blank_pois", "pois_blank"; the empty line is "empty".
inline std::string lineName(std::string_view typed) {
    if (typed.empty()) return "empty";
    std::string spelt;
    for (char c : typed) spelt += c == ' ' ? std::string(" blank ") : std::string(1, c);
    return testNameOf(spelt);
}

// Typed lines one after another: "e_o_v".
template <class Lines>
std::string linesName(const Lines& lines) {
    std::string name;
    for (const auto& line : lines) name += (name.empty() ? "" : "_") + lineName(line);
    return name.empty() ? "none" : name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P: the case's PrintTo, made a name.
struct PrintedName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return testNameOf(::testing::PrintToString(info.param));
    }
};

}  // namespace vorskala::test
