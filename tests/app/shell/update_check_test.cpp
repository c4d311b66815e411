#include "app/startup/update_check.h"

#include <gtest/gtest.h>

namespace {

struct ReplyCase {
    const char* reply;
    bool read;
    bool newer;
};

TEST(UpdateCheckTest, OnlyANewerMinorOfTheSameMajorIsOffered)
{
    const ReplyCase cases[] = {
        {"4.58", true, true}, {"4.58\n", true, true}, {"5.0", true, false}, {"4.57", true, false},
        {"4.9", true, false}, {"4", false, false},    {"", false, false},   {"x.58", false, false},
        {"4.", false, false}, {"3.99", true, false},
    };
    for (const ReplyCase& c : cases) {
        CZM_UpdateCheck check;
        // Query sets the current version; without a server it returns at once.
        EXPECT_FALSE(check.Query("", CZM_UpdateCheck::kProductCode, 4, 57));
        EXPECT_EQ(check.ReadReply(c.reply), c.read) << c.reply;
        EXPECT_EQ(check.IsNewer(), c.newer) << c.reply;
    }
}

TEST(UpdateCheckTest, AsksForTheProductCodePlusItsOffset)
{
    EXPECT_EQ(
        CZM_UpdateCheck::RequestUrl("https://updates.example.org/", CZM_UpdateCheck::kProductCode).str(),
        "https://updates.example.org/swupdate/swvers.php?pcd=7118");
}

}  // namespace
