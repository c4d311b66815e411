/*
 * Checks how a reply to the update query is parsed and compared with the running version, first
 * from strings, then over a loopback connection, and how the request address is built.
 */
#include "app/startup/update_check.h"

#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct ReplyCase {
    const char* reply;
    bool read;
    bool newer;
};

TEST(UpdateCheckTest, OnlyANewerMinorOfTheSameMajorIsOffered)
{
    // The minor counts as a whole number: "4.9" is minor 9, below 57, though as a decimal 4.9
    // would exceed 4.57. "5.0" and "3.99" are read but not offered, as their major differs from 4.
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

TEST(UpdateCheckTest, AServerThatSendsMoreThanAVersionIsNotBelieved)
{
    // Loopback traffic never goes through a proxy that the environment may name.
    ASSERT_EQ(setenv("no_proxy", "127.0.0.1", 1), 0);
    // Both bodies start with the same valid line, "4.58"; the second adds 8 MiB of digits, so the
    // refusal comes from what follows the version.
    for (const std::size_t padding : {std::size_t {0}, std::size_t {8} << 20}) {
        const std::string body = "4.58\n" + std::string(padding, '9');
        marlo::test::LoopbackServer server(marlo::test::HttpReply("200 OK", body, body.size()));
        CZM_UpdateCheck check;
        EXPECT_EQ(check.Query(server.Base(), CZM_UpdateCheck::kProductCode, 4, 57), padding == 0) << padding;
        EXPECT_EQ(check.IsNewer(), padding == 0) << padding;
    }
}

TEST(UpdateCheckTest, AsksForTheProductCodePlusItsOffset)
{
    // The base already ends in a slash, and the path must not add a second.
    EXPECT_EQ(
        CZM_UpdateCheck::RequestUrl("https://updates.example.org/", CZM_UpdateCheck::kProductCode).str(),
        "https://updates.example.org/swupdate/swvers.php?pcd=7118");
}

}  // namespace
