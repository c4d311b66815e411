/*
 * Seals and opens short texts with a key kept in a file, and checks that file's permissions, size
 * and replacement. Sealing creates or repairs the key file when needed; opening only reads it and
 * gives no value when the key or the sealed bytes do not fit.
 */
#include "foundation/preferences/preference_secrets.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Keeps only the permission bits. A failed stat gives 0, which cannot pass for 0600 or 0700.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

}  // namespace

TEST(PreferenceSecretsTest, SealsUnderAPrivateKeyMadeOnFirstUse)
{
    TempDir dir;
    const auto keyFile = dir / "private/secrets.key";
    const CZM_PreferenceSecrets secrets(keyFile);
    EXPECT_FALSE(secrets.OpenText(std::vector<std::uint8_t>(60, 0)));  // no key yet: nothing opens

    const auto sealed = secrets.SealText("pässwörd");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(ModeOf(keyFile), 0600U);
    EXPECT_EQ(ModeOf(keyFile.parent_path()), 0700U);
    EXPECT_EQ(ReadFileBytes(keyFile).size(), CZM_PreferenceSecrets::kKeyBytes);
    EXPECT_EQ(std::string(sealed->begin(), sealed->end()).find("pässwörd"), std::string::npos);
    EXPECT_EQ(secrets.OpenText(*sealed), "pässwörd");
    // Sealing again takes the same key, with a fresh vector.
    const auto again = secrets.SealText("pässwörd");
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *sealed);
    EXPECT_EQ(secrets.OpenText(*again), "pässwörd");
    // The key file is the only entry in its folder, so writing it left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keyFile.parent_path()), {}), 1);

    auto flipped = *sealed;
    // One changed bit must make opening fail as a whole, not return altered text.
    flipped[20] ^= 0x10;
    EXPECT_FALSE(secrets.OpenText(flipped));
    const CZM_PreferenceSecrets otherUser(dir / "other/secrets.key");
    // Sealing once gives the second user a key of its own, so the failure below comes from a
    // different key and not from an absent one.
    ASSERT_TRUE(otherUser.SealText("x"));
    EXPECT_FALSE(otherUser.OpenText(*sealed));
}

TEST(PreferenceSecretsTest, AWideOpenKeyIsNarrowedAndADamagedOneReplaced)
{
    TempDir dir;
    const auto keyFile = dir / "secrets.key";
    // 32 bytes is a full-length key, so sealing keeps its content and only tightens the mode from
    // 0644 to 0600.
    ASSERT_TRUE(WriteFileBytes(keyFile, std::string(32, 'k')));
    ::chmod(keyFile.c_str(), 0644);
    const CZM_PreferenceSecrets secrets(keyFile);
    const auto sealed = secrets.SealText("token");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(ModeOf(keyFile), 0600U);
    EXPECT_EQ(ReadFileBytes(keyFile), std::string(32, 'k'));

    // Five bytes cannot be a key. Opening fails and leaves the file as it is; the next sealing
    // writes a new full-length key.
    ASSERT_TRUE(WriteFileBytes(keyFile, "short"));
    EXPECT_FALSE(secrets.OpenText(*sealed));
    const auto resealed = secrets.SealText("token");
    ASSERT_TRUE(resealed);
    EXPECT_EQ(ReadFileBytes(keyFile).size(), CZM_PreferenceSecrets::kKeyBytes);
    EXPECT_EQ(secrets.OpenText(*resealed), "token");
}
