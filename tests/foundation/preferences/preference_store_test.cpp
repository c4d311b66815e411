/*
 * Drives the preference store through its whole cycle: open a domain, set or remove values in
 * memory, and close to write them to one file. Each test makes its private home first, since the
 * domain file's path is derived from the environment. Several tests use an inner block to end one
 * store's life, then open a second store or read the file directly to see what was really written.
 * Failed calls return false, leave output arguments alone and, on the writing side, record an
 * error code.
 */
#include "foundation/preferences/preference_store.h"

#include "preference_test_home.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <sys/stat.h>

using marlo::test::PreferenceTestHome;
using marlo::test::ReadFileBytes;
using marlo::test::WriteFileBytes;

namespace {

constexpr std::string_view kDomain = "test.marlo.Store";

}  // namespace

TEST(PreferenceStoreTest, ValuesKeepTheirTypesThroughTheFile)
{
    PreferenceTestHome home;
    // A zero byte, a line break, '@' and bytes that are not valid UTF-8 would be lost or altered
    // if data were written as plain text.
    const std::vector<std::uint8_t> bytes = {0, 1, 0xFF, '@', '\n', 0x80};
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open(kDomain));
        EXPECT_TRUE(store.SetBool("flag", true));
        EXPECT_TRUE(store.SetLong("count", -42));
        // The value is above the signed 32-bit maximum, so it is stored as a negative number; the
        // bit pattern is what has to survive, which is why it is compared as unsigned below.
        EXPECT_TRUE(store.SetInt("colour", static_cast<std::int32_t>(0xFF808080U)));
        EXPECT_TRUE(store.SetDouble("step", 0.1));
        // Quotes, commas, semicolons, '=' and '@' can all carry meaning in a settings file, so the
        // text has to be escaped on writing and restored on reading.
        EXPECT_TRUE(store.SetString("name", "Müller, \"Vinyl\" @home; a=b"));
        EXPECT_TRUE(store.SetData("blob", bytes));
        EXPECT_TRUE(store.IsDirty());
        EXPECT_TRUE(store.Close());
        EXPECT_FALSE(store.IsOpen());
    }
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open(kDomain));
    bool flag = false;
    std::int32_t count = 0;
    std::int32_t colour = 0;
    double step = 0;
    CZM_String name;
    EXPECT_TRUE(store.GetBool("flag", flag));
    EXPECT_TRUE(store.GetLong("count", count));
    EXPECT_TRUE(store.GetInt32("colour", colour));
    EXPECT_TRUE(store.GetDouble("step", step));
    EXPECT_TRUE(store.GetString("name", name));
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, -42);
    EXPECT_EQ(static_cast<std::uint32_t>(colour), 0xFF808080U);
    // Exact equality is meant: 0.1 has to be written with enough digits to give back the same
    // double.
    EXPECT_EQ(step, 0.1);
    EXPECT_EQ(name.str(), "Müller, \"Vinyl\" @home; a=b");
    EXPECT_EQ(store.GetData("blob"), bytes);
    // Data is not text and text is not data.
    EXPECT_FALSE(store.GetString("blob", name));
    EXPECT_FALSE(store.GetData("name"));
}

TEST(PreferenceStoreTest, NumbersIgnoreTheLocale)
{
    PreferenceTestHome home;
    // The string that setlocale returns may be overwritten by the next call, so it is copied
    // before the locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // German number formatting uses a comma, so a writer that followed the locale would store 2,5
    // and the search below would fail.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    {
        // The block ends, and the store writes, while the German locale is still in force;
        // restoring the locale earlier would leave nothing to test.
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open(kDomain));
        EXPECT_TRUE(store.SetDouble("step", 2.5));
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(ReadFileBytes(CZM_PreferenceStore::DomainFile(kDomain)).find("step=2.5"), std::string::npos);
}

TEST(PreferenceStoreTest, GettersReadOnlyExactConversions)
{
    PreferenceTestHome home;
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open(kDomain));
    ASSERT_TRUE(store.SetDouble("half", 2.5));
    ASSERT_TRUE(store.SetDouble("whole", 3.0));
    ASSERT_TRUE(store.SetString("word", "12abc"));
    // This is 2 to the power of 32, one step past what even an unsigned 32-bit number holds, so it
    // is refused and not wrapped to 0.
    ASSERT_TRUE(store.SetString("huge", "4294967296"));
    ASSERT_TRUE(store.SetString("yes", "yes"));

    struct Case {
        const char* key;
        bool readsAsLong;
        std::int32_t expected;
    };
    for (const Case& c : {Case {"half", false, 7}, Case {"whole", true, 3}, Case {"word", false, 7},
                          Case {"huge", false, 7}, Case {"missing", false, 7}}) {
        // The starting 7 shows that a refused read leaves the caller's value alone. 3.0 converts
        // exactly to 3; 2.5 would have to be rounded and is refused.
        std::int32_t value = 7;
        EXPECT_EQ(store.GetLong(c.key, value), c.readsAsLong) << c.key;
        EXPECT_EQ(value, c.expected) << c.key;
    }
    bool flag = true;
    // "yes" is no accepted Boolean text, and the flag keeps its starting value of true.
    EXPECT_FALSE(store.GetBool("yes", flag));
    EXPECT_FALSE(store.GetBool("missing", flag));
    EXPECT_TRUE(flag);
    double real = 9;
    EXPECT_FALSE(store.GetDouble("word", real));
    EXPECT_EQ(real, 9);
    EXPECT_FALSE(store.GetData("missing"));
}

TEST(PreferenceStoreTest, GetStdStringCutsAtAWholeCharacter)
{
    PreferenceTestHome home;
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open(kDomain));
    ASSERT_TRUE(store.SetString("name", "abcé"));  // é is two bytes, at offsets 3 and 4
    // Four bytes are free beside the terminator. They would take "abc" and the first half of é, so
    // the cut moves back to offset 3.
    std::array<char, 5> small {};
    EXPECT_TRUE(store.GetStdString("name", small));
    EXPECT_STREQ(small.data(), "abc");
    // Five text bytes and the terminator fill this buffer exactly.
    std::array<char, 6> fits {};
    EXPECT_TRUE(store.GetStdString("name", fits));
    EXPECT_STREQ(fits.data(), "abcé");
    // An empty span has no room even for the terminator, so the call fails although the key
    // exists.
    EXPECT_FALSE(store.GetStdString("name", std::span<char>()));
    EXPECT_FALSE(store.GetStdString("missing", fits));
}

TEST(PreferenceStoreTest, CloseWritesOnlyWhatChanged)
{
    PreferenceTestHome home;
    const auto file = CZM_PreferenceStore::DomainFile(kDomain);
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open(kDomain));
        // False from Close can mean that there was nothing to write, so it does not prove an error
        // by itself. The store also stays open in this case.
        EXPECT_FALSE(store.Close());  // nothing set: nothing to write
        EXPECT_TRUE(store.IsOpen());
        EXPECT_FALSE(std::filesystem::exists(file));
        ASSERT_TRUE(store.SetString("a", "1"));
        ASSERT_TRUE(store.SetString("b", "2"));
        EXPECT_FALSE(std::filesystem::exists(file));  // nothing reaches disk before Close
        EXPECT_TRUE(store.Close());
    }
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open(kDomain));
        EXPECT_TRUE(store.HasValue("a"));
        // Removing a value counts as a change; without that, the destructor would have nothing to
        // write and "a" would come back.
        EXPECT_TRUE(store.RemoveValue("a"));
        EXPECT_FALSE(store.HasValue("a"));
    }  // the destructor closes and writes
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open(kDomain));
    EXPECT_FALSE(store.HasValue("a"));
    EXPECT_TRUE(store.HasValue("b"));
    struct stat info { };
    ASSERT_EQ(stat(file.parent_path().c_str(), &info), 0);
    // The store makes its folder accessible to the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST(PreferenceStoreTest, FailuresAreReportedAndRemembered)
{
    PreferenceTestHome home;
    CZM_PreferenceStore store;
    EXPECT_FALSE(store.Open(kDomain, static_cast<PreferenceScope>(0)));
    EXPECT_FALSE(store.IsOpen());
    ASSERT_TRUE(store.Open(kDomain));

    // 0xC3 starts a two-byte UTF-8 character, but '(' cannot be its second byte, so the text is
    // invalid.
    const std::string badUtf8 = "\xC3(";
    EXPECT_FALSE(store.SetString(badUtf8, "x"));
    EXPECT_EQ(store.GetLastError(), PreferenceError::SetStringKey);
    EXPECT_FALSE(store.SetString("key", badUtf8));
    EXPECT_EQ(store.GetLastError(), PreferenceError::SetStringValue);
    // An empty key is refused in the same way as a malformed one.
    EXPECT_FALSE(store.SetDouble("", 1.0));
    EXPECT_EQ(store.GetLastError(), PreferenceError::SetDoubleKey);
    EXPECT_FALSE(store.SetLong(badUtf8, 1));
    EXPECT_EQ(store.GetLastError(), PreferenceError::SetLongKey);
    EXPECT_FALSE(store.SetBool(badUtf8, true));
    EXPECT_EQ(store.GetLastError(), PreferenceError::SetBoolKey);
    EXPECT_FALSE(store.SetData(badUtf8, {}));
    EXPECT_EQ(store.GetLastError(), PreferenceError::SetDataKey);
    EXPECT_FALSE(store.RemoveValue(badUtf8));
    EXPECT_EQ(store.GetLastError(), PreferenceError::RemoveKey);
    // None of the refused calls above may mark the store as changed, or closing it would write a
    // file for nothing.
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.SetBool("ok", true));
    EXPECT_EQ(store.GetLastError(), PreferenceError::RemoveKey);  // a success never resets it
}

TEST(PreferenceStoreTest, AFailedWriteLeavesTheOldFile)
{
    PreferenceTestHome home;
    const auto file = CZM_PreferenceStore::DomainFile(kDomain);
    const auto folder = file.parent_path();
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open(kDomain));
        ASSERT_TRUE(store.SetString("a", "old"));
        ASSERT_TRUE(store.Close());
    }
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open(kDomain));
    ASSERT_TRUE(store.SetString("a", "new"));
    // The folder turns into a plain file under the store's feet: nothing can be written there.
    std::filesystem::rename(folder, home / "moved");
    ASSERT_TRUE(WriteFileBytes(folder, "not a folder"));
    // Here false does stand for a failure, unlike a Close without changes; the error code tells
    // the two apart.
    EXPECT_FALSE(store.Close());
    EXPECT_EQ(store.GetLastError(), PreferenceError::WriteThrough);
    // The plain file has to go first, or the real folder could not be moved back to its old name.
    std::filesystem::remove(folder);
    std::filesystem::rename(home / "moved", folder);
    // The values stay in memory for the process; the file keeps the last good write.
    EXPECT_NE(ReadFileBytes(file).find("a=old"), std::string::npos);
}

TEST(PreferenceStoreTest, ADamagedDomainOpensAndIsKeptBeforeItIsRewritten)
{
    PreferenceTestHome home;
    const auto file = CZM_PreferenceStore::DomainFile(kDomain);
    std::filesystem::create_directories(file.parent_path());
    // The last line has no '=' and cannot be read as a key with a value; the good line before it
    // must still be used.
    const std::string damaged = "[General]\nkept=yes\nbroken line\n";
    ASSERT_TRUE(WriteFileBytes(file, damaged));
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open(kDomain));
        CZM_String kept;
        EXPECT_TRUE(store.GetString("kept", kept));
        EXPECT_EQ(kept.str(), "yes");
        // A change is needed here, because a Close without one would not rewrite the file.
        ASSERT_TRUE(store.SetString("added", "1"));
        EXPECT_TRUE(store.Close());
    }
    // The copy holds the damaged bytes exactly, including the line that the rewritten file can no
    // longer carry.
    EXPECT_EQ(ReadFileBytes(file.native() + ".damaged"), damaged);
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open(kDomain));
    EXPECT_TRUE(store.HasValue("kept"));
    EXPECT_TRUE(store.HasValue("added"));
}
