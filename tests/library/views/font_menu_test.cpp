// The Font menu: one item per font in list order, filled again after the fonts change, and a
// chosen item putting its font on the selected text as one undo step.
#include "library/views/font_menu.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/test_fonts.h"
#include "ui/menus/menu.h"
#include "workspace/font_lists.h"
#include "workspace/testing/fake_workspace.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The item at index i carries the command kFirst + i, so the first font answers to 7000, the
// second to 7001 and the third to 7002.
constexpr std::uint32_t kFirst = 7000;

// The font files are made once and shared by the suite, while the workspace and the menu are new
// for each test. Each test builds its font menu as a local, so it goes away before the QMenu it
// fills.
class FontMenu : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fontDir_ = std::make_unique<marlo::test::TempDir>();
        // "Marlo B&W" is made before "Marlo Alpha" on purpose: the menu has to show them sorted by
        // name, not in the order of the files.
        for (const char* family : {"Marlo B&W", "Marlo Alpha", "Marlo Gamma"}) {
            fontFiles_.push_back(
                marlo::test::MakeTestFont(fontDir_->path(), std::string(family) + ".ttf", family));
        }
    }
    static void TearDownTestSuite()
    {
        fontFiles_.clear();
        fontDir_.reset();
    }
    void SetUp() override
    {
        CZM_TalvoTextObjectHooks::Install();
        GetFontFaceCache().Clear();
        // The first two files are loaded and "Marlo Gamma" is held back, so that a test can load
        // all three later and so change the list under an open menu.
        workspace_.GetFontLists().LoadFrom(std::span(fontFiles_).first(2));
    }

    std::vector<std::pair<std::string, std::uint32_t>> Items() const
    {
        std::vector<std::pair<std::string, std::uint32_t>> items;
        for (const QAction* action : menu_.actions())
            items.emplace_back(action->text().toStdString(), MenuItemCommand(action));
        return items;
    }

    static inline std::unique_ptr<marlo::test::TempDir> fontDir_;
    static inline std::vector<fs::path> fontFiles_;
    CZM_FakeWorkspace workspace_;
    QMenu menu_;
};

TEST_F(FontMenu, ListsEveryFontWhenItOpensAndFillsAgainAfterTheFontsChanged)
{
    CZM_TalvoFontMenu fonts(workspace_, &menu_, kFirst);
    // Until it first opens, one placeholder keeps the submenu offered.
    EXPECT_EQ(menu_.actions().size(), 1);
    emit menu_.aboutToShow();
    using List = std::vector<std::pair<std::string, std::uint32_t>>;
    // "&" stays a letter of the name, not a keyboard hint.
    EXPECT_EQ(Items(), (List {{"Marlo Alpha Regular", kFirst}, {"Marlo B&&W Regular", kFirst + 1}}));
    EXPECT_EQ(fonts.IndexOfText("Marlo B&&W Regular"), 1);
    EXPECT_FALSE(fonts.IsStale());

    const std::string before = workspace_.GetCurrentTextFormat().GetName().str();
    workspace_.GetFontLists().LoadFrom(fontFiles_);
    EXPECT_TRUE(fonts.IsStale());
    // A stale menu applies nothing: its indices no longer name the fonts it shows.
    fonts.Choose(0);
    EXPECT_EQ(workspace_.GetCurrentTextFormat().GetName().str(), before);
    emit menu_.aboutToShow();
    EXPECT_EQ(fonts.GetCount(), 3);
    // "Marlo Gamma" sorts after the other two, so it takes index 2 and the command 7002.
    EXPECT_EQ(Items().back(), (std::pair<std::string, std::uint32_t> {"Marlo Gamma Regular", kFirst + 2}));
}

TEST_F(FontMenu, AChosenFontGoesOnTheSelectedTextAsOneStepAndOnNewText)
{
    CZM_TalvoFontMenu fonts(workspace_, &menu_, kFirst);
    emit menu_.aboutToShow();
    CZM_TalvoSelection& selection = workspace_.GetCurrentPage()->GetSelection();
    (void)workspace_.GetCurrentTextFormat().SetFont(
        *workspace_.GetFontLists().Manager().GetFontAt(0, FontListKind::All));
    // The current format was just set to font 0, so the text starts in "Marlo Alpha Regular" and
    // Choose(1) below has a real change to make.
    ASSERT_TRUE(workspace_.SetSelectedText(u"Hi"));
    selection.ClearTextEditFlags();
    const CZM_TalvoObject* text = selection.GetSingleText();
    ASSERT_NE(text, nullptr);
    // The count is taken after the text exists, so the step that made the text is not mistaken for
    // the step of the font change.
    const int steps = workspace_.undoStepsAdded;

    fonts.Choose(1);
    // The font's own name has a single "&"; the doubled one belongs to the menu text alone.
    EXPECT_EQ(static_cast<const CZM_TalvoObjectGlyph*>(text->GetChild(0))->GetFont().GetName().str(),
              "Marlo B&W Regular");
    EXPECT_EQ(workspace_.undoStepsAdded, steps + 1);
    EXPECT_EQ(workspace_.GetCurrentTextFormat().GetName().str(), "Marlo B&W Regular");
    // Two fonts are loaded, so the valid indices are 0 and 1. Index 2 must be ignored without
    // adding an undo step.
    fonts.Choose(2);  // past the end
    EXPECT_EQ(workspace_.undoStepsAdded, steps + 1);
}

}  // namespace
