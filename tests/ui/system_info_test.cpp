/*
 * Checks what the system reports about the screen, the mounted volumes and the reachability of a
 * host, using relations that hold on different machines instead of fixed values.
 */
#include "support/temp_dir.h"
#include "ui/system/system_info.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, ScreenAndVolumesAreReported)
{
    int width = 0;
    int height = 0;
    EXPECT_TRUE(GetMainScreenSize(width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(GetMainScreenDepth(), 0);

    std::vector<int> indexes;
    ListVolumes(indexes);
    ASSERT_EQ(int(indexes.size()), CountVolumes());
    ASSERT_FALSE(indexes.empty());
    EXPECT_EQ(indexes.front(), 1);
    CZM_VolumeInfo volume;
    ASSERT_TRUE(volume.Select(indexes.back()));
    double total = 0;
    double free = 0;
    ASSERT_TRUE(volume.GetSizes(&total, &free));
    EXPECT_GE(total, free);
    EXPECT_TRUE(volume.GetSizes(nullptr, &free));
    // Volume indexes start at 1, so the count itself is still valid and one more is the first to
    // be refused.
    EXPECT_FALSE(volume.Select(CountVolumes() + 1));
    CZM_VolumeInfo none;
    EXPECT_FALSE(none.GetSizes(&total, nullptr));
    EXPECT_EQ(none.GetName(), "");
}

TEST(SystemInfo, PingAnswersFromThisMachineAndRefusesWhatIsNoHost)
{
    if (!marlo::test::HasProgram("ping")) {
        GTEST_SKIP() << "no ping program";
    }
    EXPECT_TRUE(PingReachability("127.0.0.1"));
    EXPECT_FALSE(PingReachability("-c 1 127.0.0.1")) << "a host name is never read as options";
    // The ending .invalid is reserved and does not resolve, so the answer does not depend on the
    // network.
    EXPECT_FALSE(PingReachability("no-such-host.invalid"));
}

}  // namespace
