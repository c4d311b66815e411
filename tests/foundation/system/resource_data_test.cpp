/*
 * Writes small files into a temporary directory and loads them by name into one CZM_ResourceData.
 * The same object goes through every step, so each load meets what the one before left in it.
 */
#include "foundation/system/resource_data.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CZM_ResourceData& data)
{
    return std::string(data.GetData().begin(), data.GetData().end());
}

TEST(ResourceDataTest, LoadsWholeFilesAndKeepsTheOldOnFailure)
{
    marlo::test::TempDir resources;
    // The explicit length keeps the zero byte, 5 + 1 + 6 = 12; without it the string would end
    // after "<svg>".
    ASSERT_TRUE(marlo::test::WriteFileBytes(resources / "blade.svg", std::string("<svg>\0</svg>", 12)));
    ASSERT_TRUE(marlo::test::WriteFileBytes(resources / "mat.svg", "<mat/>"));

    CZM_ResourceData data;
    EXPECT_TRUE(data.GetData().empty());
    ASSERT_TRUE(LoadResourceFileData(resources.path(), "blade.svg", data));
    EXPECT_EQ(Text(data), std::string("<svg>\0</svg>", 12));
    EXPECT_EQ(data.GetSize(), 12U);

    EXPECT_FALSE(LoadResourceFileData(resources.path(), "missing.svg", data));
    EXPECT_EQ(data.GetSize(), 12U);

    ASSERT_TRUE(LoadResourceFileData(resources.path(), "mat.svg", data));
    EXPECT_EQ(Text(data), "<mat/>");
    EXPECT_TRUE(data.Release());
    EXPECT_EQ(data.GetSize(), 0U);
}

}  // namespace
