/*
 * Compares the system queries with what uname and /proc/meminfo report on the same machine, and
 * asks for the screen work area with and without a Qt application object. Values that have no
 * outside source here are only checked for a plausible range.
 */
#include "foundation/system/system_info.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A failed run is recorded but does not stop the test, because an EXPECT goes on; the caller then
// compares with whatever was captured.
std::string ProgramOutput(const std::vector<std::string>& argv)
{
    std::string output;
    EXPECT_EQ(marlo::test::RunProgram(argv, &output), 0);
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

TEST(SystemInfoTest, AgreesWithTheSystemsOwnTools)
{
    const std::string release = ProgramOutput({"uname", "-r"});
    const auto version = GetSystemVersionString();
    ASSERT_TRUE(version);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "6.8.0" fits a release of "6.8.0-45-generic".
    EXPECT_EQ(release.rfind(*version, 0), 0U) << release << " vs " << *version;
    // Major and minor are checked against the string, while its last part is taken from the string
    // itself: "6" + "." + "8" + ".0". A version of only two parts would fail here.
    EXPECT_EQ(*version,
              std::to_string(GetSystemVersionMajor()) + "." + std::to_string(GetSystemVersionMinor())
                  + version->substr(version->rfind('.')));
    EXPECT_EQ(GetProcessorType(), ProgramOutput({"uname", "-m"}));

    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    std::uint64_t kilobytes = 0;
    meminfo >> label >> kilobytes;
    ASSERT_EQ(label, "MemTotal:");
    EXPECT_EQ(GetPhysicalMemorySize(), kilobytes * 1024);  // also above 4 GiB, where 32 bits overflow

    EXPECT_GE(GetProcessorCount(), 1U);
    EXPECT_GE(GetProcessorSpeedGHz(), 0.0);
    const auto user = GetUserName();
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->empty());
}

void ExpectUsableArea()
{
    const auto area = GetScreenWorkArea();
    ASSERT_TRUE(area);
    EXPECT_GT(area->right, area->left);
    EXPECT_GT(area->bottom, area->top);
}

TEST(SystemInfoTest, ScreenWorkAreaNeedsTheApplicationObject)
{
    if (QCoreApplication::instance() != nullptr) {
        ExpectUsableArea();  // another test of this program made the application object
        return;
    }
    EXPECT_FALSE(GetScreenWorkArea());
    // The final 0 leaves a platform already chosen in the environment as it is.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt keeps using argc and argv while the application object lives, so they are declared
    // outside its block.
    int argc = 1;
    char name[] = "foundation_tests";
    char* argv[] = {name, nullptr};
    {
        QGuiApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");  // Qt takes the user's locale; numbers never follow it
        ExpectUsableArea();
    }
    EXPECT_FALSE(GetScreenWorkArea());
}

}  // namespace
