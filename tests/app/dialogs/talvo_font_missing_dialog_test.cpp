/*
 * Checks which font the missing font dialog offers in place of a name it cannot find, and what its
 * buttons answer. The fixture loads three known font files, so the expected choice can be worked
 * out from their order; the tests outside it use the fonts installed on the computer, or none. The
 * dialog is modal, so its list is read in a handler given to WhenModalOpens before Run.
 */
#include "app/dialogs/talvo_font_missing_dialog.h"
#include "foundation/preferences/preferences.h"
#include "objects/text/system_font_face.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr std::uint32_t kList = FourCharCode("mFnt");
constexpr std::uint32_t kReplace = FourCharCode("bRep");

/// Opens the dialog for the missing name; answers the chosen item's text and the result.
std::pair<std::string, std::int32_t> RunDialog(CZM_TalvoFontMissingDialog& dialog, std::uint32_t button)
{
    std::string chosen;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        chosen = qobject_cast<QComboBox*>(d.Find(kList))->currentText().toStdString();
        d.Click(button);
    });
    // The pair takes `chosen` by reference and copies it only after Run has returned, by which
    // time the handler has filled it in. A copy taken before Run would be empty.
    return {chosen, dialog.Run()};
}

class MissingFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path folder = "/usr/share/fonts/truetype/liberation2";
        const std::vector<std::filesystem::path> files {folder / "LiberationMono-Regular.ttf",
                                                        folder / "LiberationSans-Regular.ttf",
                                                        folder / "LiberationSerif-Regular.ttf"};
        for (const auto& file : files) {
            // Skipping in SetUp also skips the test's body, so a computer without these fonts
            // reports no failure.
            if (!std::filesystem::exists(file)) {
                GTEST_SKIP() << "the Liberation fonts are not installed";
            }
        }
        ASSERT_TRUE(fonts.LoadFontFiles(files, FontLoad::Replace));
        // The expected choices rest on this alphabetical order, so it is made sure of before a
        // test starts.
        ASSERT_EQ(Names(),
                  (std::vector<std::string> {"Liberation Mono Regular", "Liberation Sans Regular",
                                             "Liberation Serif Regular"}));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& font : fonts.GetFontList(FontListKind::All)) {
            names.emplace_back(std::string_view(font->GetName()));
        }
        return names;
    }

    CZM_FakeWorkspace window;
    CZM_TalvoFontManager fonts;
};

// The choice is the first listed name that sorts after the missing one: "Liberation Narrow" falls
// between Mono and Sans and gives Sans. A name equal to a listed one gives the next, so Sans gives
// Serif. Past the end it starts over: "Zapf Chancery" gives Mono.
TEST_F(MissingFontTest, TheFontThatSortsAfterTheMissingNameIsChosenAndReplaceAnswersIt)
{
    struct Case {
        const char* missing;
        const char* chosen;
    };
    for (const Case c : {Case {"Liberation Narrow", "Liberation Sans Regular"},
                         Case {"Zapf Chancery", "Liberation Mono Regular"},
                         Case {"Liberation Sans Regular", "Liberation Serif Regular"},
                         Case {"Arial", "Liberation Mono Regular"}}) {
        CZM_TalvoFontMissingDialog dialog(window, fonts, c.missing);
        const auto [chosen, result] = RunDialog(dialog, kReplace);
        EXPECT_EQ(chosen, c.chosen) << c.missing;
        EXPECT_EQ(result, DialogResult::Ok);
        EXPECT_EQ(std::string_view(dialog.GetReplacementName()), c.chosen);
    }
}

// After Cancel the replacement name is empty, which tells the caller that no font was picked.
TEST_F(MissingFontTest, CancelKeepsTheMissingFont)
{
    CZM_TalvoFontMissingDialog dialog(window, fonts, "Helvetica Neue");
    EXPECT_EQ(RunDialog(dialog, CommonCommand::Cancel).second, DialogResult::Cancel);
    EXPECT_TRUE(std::string_view(dialog.GetReplacementName()).empty());
}

TEST_F(MissingFontTest, ListItemsShowTheirOwnFaceOnlyWithPreviewsOn)
{
    for (const bool previews : {true, false}) {
        ThePreferences().fontPreviewsInMenus = previews;
        CZM_TalvoFontMissingDialog dialog(window, fonts, "Arial");
        // Starts as the wrong answer for either setting, so a handler that never runs fails the
        // test.
        bool hasFace = !previews;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            hasFace = qobject_cast<QComboBox*>(d.Find(kList))->itemData(1, Qt::FontRole).isValid();
            d.Click(CommonCommand::Cancel);
        });
        dialog.Run();
        EXPECT_EQ(hasFace, previews);
    }
    // The preferences are shared by the whole process; the loop ends with previews off, which
    // later tests would otherwise inherit.
    ThePreferences().fontPreviewsInMenus = true;
}

// With system fonts loaded the choice follows fontconfig's match, not the alphabet: the chosen
// font's family must equal what MatchFamily gives for the missing name.
TEST(MissingFontInstalled, TheFontFontconfigDrawsTheNameWithIsChosenAndHasTheLettersOfAText)
{
    CZM_FakeWorkspace window;
    CZM_TalvoFontManager fonts;
    ASSERT_TRUE(fonts.LoadSystemFonts(FontLoad::Replace));
    fonts.SortAndRemoveDuplicates();
    // Names that sort before, among and after every installed font: none may land on the first
    // listed face (a face of maths symbols on some systems) for want of a better rule.
    for (const char* missing : {"AAA Marlo Missing", "Marlo Missing Sans", "zzz marlo missing"}) {
        const std::string family = CZM_SystemFontFace::MatchFamily(missing);
        ASSERT_FALSE(family.empty()) << missing;
        CZM_TalvoFontMissingDialog dialog(window, fonts, missing);
        const auto [chosen, result] = RunDialog(dialog, kReplace);
        EXPECT_EQ(result, DialogResult::Ok);
        const CZM_TalvoFont* font = fonts.FindByName(chosen, FontListKind::All);
        ASSERT_NE(font, nullptr) << chosen;
        ASSERT_NE(font->GetSystemFace(), nullptr) << chosen;
        EXPECT_EQ(font->GetSystemFace()->GetFamily(), family) << missing;
        // A face made of symbols would lack these letters. The cast keeps the character code from
        // being negative.
        for (const char c : std::string_view("The quick brown fox"))
            EXPECT_TRUE(font->GetSystemFace()->HasCharacter(static_cast<unsigned char>(c))) << chosen << c;
    }
}

// With an empty list there is nothing to answer, so Replace must leave the window up. The click on
// Cancel is what then lets Run return.
TEST(MissingFontEmpty, ReplaceWithNothingListedKeepsTheDialogOpen)
{
    CZM_FakeWorkspace window;
    CZM_TalvoFontManager none;
    CZM_TalvoFontMissingDialog dialog(window, none, "Arial");
    int stillOpen = 0;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Click(kReplace);
        stillOpen = d.Window()->isVisible() ? 1 : 0;
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Cancel);
    EXPECT_EQ(stillOpen, 1);
}

}  // namespace
