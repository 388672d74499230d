#include <gtest/gtest.h>

#include "harness/session.h"

namespace vorskala::test {
namespace {

TEST(YardSmoke, StartsAtNamePrompt) {
    Session s;
    s.start();
    EXPECT_EQ(s.rowTrimmed(1), "Anna nimesi:");
    s.enter("Matti");
    EXPECT_EQ(s.rowTrimmed(20), "     █████ sinulla on  5  elämää██") << s.screenDump();
}

}  // namespace
}  // namespace vorskala::test
