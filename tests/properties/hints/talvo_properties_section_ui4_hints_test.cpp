// The Hints and edition sections find the program's own pages: a translation when there is one,
// else the English page, and nothing outside the pages folder.
#include "properties/hints/talvo_properties_section_ui4_hints.h"
#include "properties/hints/talvo_properties_section_ui4_marlo_info.h"

#include "foundation/preferences/preferences.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Hints = CZM_TalvoPropertiesSectionUI4Hints;

TEST(HintPages, TranslationsAreNamedByTheExactLanguageCode)
{
    struct Case {
        const char* code;
        const char* name;
    };
    const Case cases[]
        = {{"", "index.html"}, {"EN", "index.html"}, {"DE", "index_DE.html"}, {"en", "index_en.html"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Hints::LocalizedPageName("index", c.code), c.name) << "code " << c.code;
    }
}

TEST(HintPages, EveryPageShipsInEnglish)
{
    const std::filesystem::path folder = marlo::test::SourcePath("resources/hints");
    for (const char* page :
         {"index", "select_objects", "edit_shapes", "drawing", "add_text", "zoom_in", "zoom_out", "hand_tool",
          "transform_objects", "weld", "import", "trace_image", "edition"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / (std::string(page) + ".html"))) << page;
    }
}

class HintsSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCode = ThePreferences().languageCode;
        ASSERT_TRUE(std::filesystem::create_directory(pages));
        for (const char* name :
             {"index.html", "weld.html", "import_FR.html", "import.html", "edition.html"}) {
            ASSERT_TRUE(marlo::test::WriteFileBytes(pages / name, std::string("<p>") + name + "</p>"));
        }
    }
    void TearDown() override { ThePreferences().languageCode = savedCode; }
    /// A Hints section over the test pages in the language, shown once.
    Hints& MakeHints(const char* code)
    {
        ThePreferences().languageCode = CZM_String(code);
        auto owned = std::make_unique<Hints>(panel);
        Hints* hints = owned.get();
        hints->SetPagesFolder(pages);
        panel.InstallSection(std::move(owned));
        EXPECT_TRUE(panel.CreateSections(nullptr));
        EXPECT_TRUE(hints->OnShow());
        return *hints;
    }

    CZM_String savedCode;
    marlo::test::TempDir scratch;  // the pages folder, and a page beside it that must stay unread
    std::filesystem::path pages = scratch / "pages";
    CZM_FakeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel {workspace};
};

TEST_F(HintsSectionTest, AMissingTranslationFallsBackToEnglish)
{
    Hints& hints = MakeHints("FR");
    EXPECT_EQ(hints.GetPageView().GetShownFile(), "index.html");  // the first showing
    hints.ShowPage(Hints::kWeld, false);
    EXPECT_EQ(hints.GetPageView().GetShownFile(), "weld.html");
    hints.ShowPage(Hints::kImport, false);
    EXPECT_EQ(hints.GetPageView().GetShownFile(), "import_FR.html");
}

TEST_F(HintsSectionTest, MissingPagesAndOtherNumbersLeaveThePageShown)
{
    Hints& hints = MakeHints("");
    hints.ShowPage(Hints::kWeld, false);
    hints.ShowPage(Hints::kTraceImage, false);  // no such file here
    EXPECT_EQ(hints.GetPageView().GetShownFile(), "weld.html");
    EXPECT_EQ(hints.GetCurrentPage(), Hints::kTraceImage);
    hints.ShowPage(12, false);
    hints.ShowPage(-1, false);
    EXPECT_EQ(hints.GetCurrentPage(), Hints::kTraceImage);
    // Only names inside the folder: a page one level up is not reached.
    ASSERT_TRUE(marlo::test::WriteFileBytes(scratch / "outside.html", "<p>out</p>"));
    EXPECT_FALSE(hints.LoadPageFile("../outside.html"));
}

TEST_F(HintsSectionTest, HomeShowsTheFirstPageAgain)
{
    Hints& hints = MakeHints("");
    hints.ShowPage(Hints::kWeld, false);
    EXPECT_TRUE(hints.OnCommand(FourCharCode("bHom")));
    EXPECT_EQ(hints.GetPageView().GetShownFile(), "index.html");
    EXPECT_TRUE(hints.OnCommand(FourCharCode("bBak")));
    EXPECT_EQ(hints.GetPageView().GetShownFile(), "weld.html");
    // Hidden and shown again, the section keeps its page.
    EXPECT_TRUE(hints.OnHide());
    EXPECT_TRUE(hints.OnShow());
    EXPECT_EQ(hints.GetPageView().GetShownFile(), "weld.html");
}

// The section's three buttons, clicked after two pages were shown: back and forward walk the pages
// shown, home goes to the first page.
TEST_F(HintsSectionTest, BackForwardAndHomeButtonsWalkTheShownPages)
{
    Hints& hints = MakeHints("");
    hints.ShowPage(Hints::kWeld, false);
    hints.ShowPage(Hints::kImport, false);
    CZM_DialogDriver d(hints.GetPaneView());
    struct Step {
        const char* button;
        const char* shown;
    };
    const Step steps[] = {
        {"bBak", "weld.html"},   {"bBak", "index.html"}, {"bFor", "weld.html"},
        {"bFor", "import.html"}, {"bHom", "index.html"}, {"bBak", "import.html"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(d.Click(FourCharCodeFromText(step.button))) << step.button;
        EXPECT_EQ(hints.GetPageView().GetShownFile(), step.shown) << step.button;
    }
}

TEST_F(HintsSectionTest, TheEditionSectionShowsItsOwnPage)
{
    auto owned = std::make_unique<CZM_TalvoPropertiesSectionUI4MarloInfo>(panel);
    CZM_TalvoPropertiesSectionUI4MarloInfo* info = owned.get();
    info->SetPagesFolder(pages);
    panel.InstallSection(std::move(owned));
    ASSERT_TRUE(panel.CreateSections(nullptr));
    ASSERT_TRUE(info->OnShow());
    EXPECT_EQ(info->GetPageView().GetShownFile(), "edition.html");
    // Its home button comes back to that page, not to the hints' first page.
    ASSERT_TRUE(info->GetPageView().LoadFile("weld.html"));
    ASSERT_TRUE(CZM_DialogDriver(info->GetPaneView()).Click(FourCharCode("bHom")));
    EXPECT_EQ(info->GetPageView().GetShownFile(), "edition.html");
}

}  // namespace
