#include "home_test_support.h"

namespace vorskala::test {
namespace {

struct Walk {
    const char* hubCommand;
    int row;
    const char* text;
    const char* back;  // the answer that returns to the yard
};

class HomeDistrictWalk : public HomeTest, public ::testing::WithParamInterface<Walk> {};

// Every place of the district is reached from the yard and left for it again.
TEST_P(HomeDistrictWalk, FromTheYardAndBack) {
    const Walk& w = GetParam();
    state().idCards = 1;
    startAtYard();
    s.enter(w.hubCommand);
    EXPECT_EQ(s.rowTrimmed(w.row), w.text) << s.screenDump();
    EXPECT_TRUE(s.waitingForInput());
    s.enter(w.back);
    EXPECT_TRUE(atYard()) << s.screenDump();
    EXPECT_EQ(state().lives, 5);
    EXPECT_EQ(state().money, 50);
}

INSTANTIATE_TEST_SUITE_P(Places, HomeDistrictWalk,
                         ::testing::Values(Walk{"bar", 1, "Näytät henkkareita Ovi mikolle ja pääset sisään mitä teet ?",
                                                "pois"},
                                           Walk{"bio", 1, "Astut ja näet elokuva valikon", "pois"},
                                           Walk{"vavev", 8, "Näet Arskan juuri vetämässä leukoja mitä teet ?", "pois"},
                                           Walk{"ma", 1, "näet masan tiskin takana", "pois"},
                                           Walk{"mummo", 1, "Menet naapurin mummon luo ja näet", "pois"},
                                           Walk{"pankki", 1, "menet pankkiautomaatin luo mitä teet?", "pois"}),
                         [](const auto& testCase) { return std::string(testCase.param.hubCommand); });

}  // namespace
}  // namespace vorskala::test
