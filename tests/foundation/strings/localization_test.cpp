/*
 * Checks how a string id turns into text through two shared bundles: the language bundle is asked
 * first, and the default English one answers for what it lacks. SetUp only writes small tables for
 * both into a temporary folder; a test opens the bundles it needs before it looks up an id. The
 * open bundles outlive a single object, so the fixture closes them before and after every test.
 * Two tests work differently: one feeds lines straight to a CZM_LocalizationBundle, and the last
 * one reads the shipped English tables.
 */
#include "foundation/strings/cf_string.h"
#include "foundation/strings/localization.h"
#include "foundation/strings/string.h"
#include "string_ids/startup.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using marlo::test::TempDir;

// The ids cover the ways in which the two tables of SetUp can hold a text: in both, in one, as
// bare digits in the language, or in neither.
constexpr StringId kBoth {1001};
constexpr StringId kEnglishOnly {1002};
constexpr StringId kDigitsInLanguage {1003};
constexpr StringId kNowhere {1234};
constexpr StringId kLanguageOnly {1005};

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what code before this test may have left open, since a bundle still open would
        // answer the lookups.
        CloseLanguageBundle();
        CloseDefaultLocalization();
        WriteTable(resources_ / "strings" / "English", "general.strings",
                   "# English texts\n"
                   "1001 Both \"Open\"\n"
                   "1002 EnglishOnly \"Save As\xe2\x80\xa6\"\n"
                   "1003 DigitsInLanguage \"Cancel\"\n");
        // The literal is split after \x96 because a hex escape takes in every hex digit that
        // follows, and the f of "ffnen" is one.
        WriteTable(language_, "general.strings",
                   "1001 Both \"\xc3\x96"
                   "ffnen\"\n"
                   "1003 DigitsInLanguage \"1003\"\n"
                   "1005 LanguageOnly \"Nur hier\"\n");
    }
    void TearDown() override
    {
        CloseLanguageBundle();
        CloseDefaultLocalization();
    }

    static void WriteTable(const std::filesystem::path& folder, const char* name, const std::string& text)
    {
        std::filesystem::create_directories(folder);
        // A failed ASSERT returns from this helper alone and marks the test as failed; when SetUp
        // is the caller, googletest then skips the test body.
        ASSERT_TRUE(marlo::test::WriteFileBytes(folder / name, text));
    }

    // Has to stay first: members are initialized in the order of their declaration, and both paths
    // below are built from it.
    TempDir temp_;
    std::filesystem::path resources_ = temp_ / "resources";
    std::filesystem::path language_ = temp_ / "Deutsch";
};

TEST_F(LocalizationTest, LanguageBundleComesFirstAndFallsBackToEnglish)
{
    ASSERT_TRUE(OpenDefaultLocalization(resources_));
    ASSERT_TRUE(OpenLanguageBundle(language_));

    struct Case {
        StringId id;
        const char* text;  // what CZM_String holds
        bool platformFound;  // what CZM_CFString reports
    };
    // For 1003 the language table holds just the digits "1003", which counts as not translated, so
    // the English "Cancel" is used.
    for (const Case& c :
         {Case {kBoth,
                "\xc3\x96"
                "ffnen",
                true},
          Case {kEnglishOnly, "Save As\xe2\x80\xa6", true}, Case {kDigitsInLanguage, "Cancel", true},
          Case {kNowhere, "1234", false}, Case {kLanguageOnly, "Nur hier", true}}) {
        CZM_String text;
        // This succeeds even for 1234, which is in neither table: the id's digits become the text.
        // CZM_CFString stays null for the same id, hence the separate platformFound.
        EXPECT_TRUE(text.LoadLocalized(c.id)) << IdNumber(c.id);
        EXPECT_EQ(CZM_String(c.id).str(), text.str());
        EXPECT_EQ(text.str(), c.text) << IdNumber(c.id);
        CZM_CFString platform(c.id, TextEncoding::Utf8);
        EXPECT_EQ(!platform.IsNull(), c.platformFound) << IdNumber(c.id);
        if (c.platformFound) {
            EXPECT_EQ(platform.ToStdString(), c.text);
        }
    }
}

TEST_F(LocalizationTest, TableLinesFollowOneStrictForm)
{
    CZM_LocalizationBundle bundle;
    // AddTable returns how many lines it took, here the first and the last. Blanks and a carriage
    // return around a line do no harm, and the final line needs no newline. Passed over are a
    // comment, a lower-case name, unquoted text, a bare quote inside the text, a negative id, an
    // id glued to its name and a repeated id.
    const std::size_t taken
        = bundle.AddTable("  7 Seven \"tab\\there\\nline \\\"quoted\\\" back\\\\slash\"  \r\n"
                          "# 8 Comment \"no\"\n"
                          "9 nine \"lower-case name\"\n"
                          "10 Ten unquoted\n"
                          "11 Eleven \"stray \" quote\"\n"
                          "-12 Twelve \"negative\"\n"
                          "13Thirteen \"glued\"\n"
                          "7 SevenAgain \"second\"\n"
                          "14 Fourteen \"\xe6\x97\xa5\xe6\x9c\xac\"");
    EXPECT_EQ(taken, 2U);
    ASSERT_NE(bundle.FindText(StringId {7}), nullptr);
    // The first text for id 7 stays in force against the later "second", with its escapes for tab,
    // newline, quote and backslash resolved.
    EXPECT_EQ(*bundle.FindText(StringId {7}), "tab\there\nline \"quoted\" back\\slash");
    EXPECT_EQ(*bundle.FindText(StringId {14}), "\xe6\x97\xa5\xe6\x9c\xac");
    for (int refused : {8, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(bundle.FindText(StringId {refused}), nullptr) << refused;
    }
}

TEST_F(LocalizationTest, WithoutDefaultLocalizationOnlyTheLanguageAnswers)
{
    CZM_String text("kept");
    // With no default bundle open a failed lookup does not fall back to digits; it returns false
    // and leaves the string's earlier content alone.
    EXPECT_FALSE(text.LoadLocalized(kBoth));
    EXPECT_EQ(text.str(), "kept");
    EXPECT_TRUE(CZM_String(kBoth).IsEmpty());
    EXPECT_TRUE(CZM_CFString(kNowhere, TextEncoding::Utf8).IsNull());

    ASSERT_TRUE(OpenLanguageBundle(language_));
    EXPECT_TRUE(text.LoadLocalized(kLanguageOnly));
    EXPECT_EQ(text.str(), "Nur hier");
    // The language's "1003" for this id is no answer, and there is no English table to turn to.
    EXPECT_FALSE(text.LoadLocalized(kDigitsInLanguage));
}

TEST_F(LocalizationTest, AMissingDefaultFolderKeepsThePreviousDefault)
{
    EXPECT_FALSE(OpenDefaultLocalization(temp_ / "missing"));
    EXPECT_EQ(GetDefaultBundle(), nullptr);
    ASSERT_TRUE(OpenDefaultLocalization(resources_));
    // A failed open must not close the bundle already in force, as the lookup of "Open" below
    // shows.
    EXPECT_FALSE(OpenDefaultLocalization(temp_ / "missing"));
    EXPECT_EQ(CZM_String(kBoth).str(), "Open");
    EXPECT_TRUE(CloseDefaultLocalization());
    EXPECT_EQ(GetDefaultBundle(), nullptr);
}

TEST_F(LocalizationTest, LanguageBundlesReplaceEachOther)
{
    EXPECT_TRUE(CloseLanguageBundle());  // none open
    ASSERT_TRUE(OpenDefaultLocalization(resources_));
    ASSERT_TRUE(OpenLanguageBundle(language_));
    EXPECT_FALSE(GetLanguageRecord()->interface);

    EXPECT_FALSE(OpenLanguageBundle(temp_ / "Missing"));
    EXPECT_EQ(CZM_String(kBoth).str(),
              "\xc3\x96"
              "ffnen");  // the first stays in force

    const std::filesystem::path french = temp_ / "Francais";
    WriteTable(french, "general.strings", "1001 Both \"Ouvrir\"\n");
    // Created before the bundle is opened, because the record's interface is filled from a windows
    // subfolder; the Deutsch folder has none, so its interface was unset.
    std::filesystem::create_directories(french / "windows");
    ASSERT_TRUE(OpenLanguageBundle(french));
    EXPECT_EQ(GetLanguageRecord()->interface, french / "windows");
    EXPECT_EQ(CZM_String(kBoth).str(), "Ouvrir");
    EXPECT_EQ(CZM_String(kLanguageOnly).str(), "1005");  // nothing of the first is left

    // Closing the language uncovers the default bundle, which stayed open throughout, so kBoth
    // reads "Open" again.
    EXPECT_TRUE(CloseLanguageBundle());
    EXPECT_EQ(GetLanguageRecord(), nullptr);
    EXPECT_EQ(CZM_String(kBoth).str(), "Open");
}

TEST_F(LocalizationTest, ShippedTablesReadWholeAtRunTime)
{
    // The build reads the tables with its own checker; every line it accepted must load here too.
    const std::filesystem::path english = marlo::test::SourcePath("resources/strings/English");
    std::size_t lines = 0;
    for (const auto& table : std::filesystem::directory_iterator(english)) {
        std::ifstream in(table.path());
        for (std::string line; std::getline(in, line);) {
            const auto first = line.find_first_not_of(" \t\r");
            // Counts lines that are neither blank nor comments. The && is evaluated before the ?:
            // and keeps line[first] from being read when nothing was found.
            lines += first != std::string::npos && line[first] != '#' ? 1 : 0;
        }
    }
    // An existing bundle is enough to go on, as the next line dereferences it; whether the tables
    // loaded whole is decided by the count.
    ASSERT_TRUE(OpenDefaultLocalization(marlo::test::SourcePath("resources"))
                || GetDefaultBundle() != nullptr);
    // A line that was passed over or an id used twice would make the bundle's count smaller than
    // the number of lines.
    EXPECT_EQ(GetDefaultBundle()->GetTextCount(), lines);
    // An id without a text would read as its own digits.
    EXPECT_NE(CZM_String(strings::SystemTooOld).str(), "10019");
}

}  // namespace
