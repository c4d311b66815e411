/*
 * Checks that the project information dialog stores edited notes in the document only on OK, and
 * that its panes count colours, stones and fonts for one page or for all pages. A test fills the
 * document first, then gives Run a script that executes while the dialog is open and has to close
 * it. The usage panes share the same control codes, so their tests use two drivers: one bound to
 * the view of the pane for its chooser and count, and one for the whole window to press Cancel.
 */
#include "properties/dialogs/talvo_project_info_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/project_info.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "objects/operations/object_utils_rhinestone_counter.h"
#include "objects/text/test_fonts.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kTitle = FourCharCode("eTit");
constexpr std::uint32_t kAuthor = FourCharCode("eAut");
constexpr std::uint32_t kCount = FourCharCode("sCnt");
// Entry 0 of this chooser stands for all pages and the following entries for single pages, so
// entry 1 is the page at index 0.
constexpr std::uint32_t kPageList = FourCharCode("mPag");
// Colours are packed with red in the lowest byte, so this value appears in a list as "FF 00 00".
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

class ProjectInfoDialogTest : public ::testing::Test {
protected:
    CZM_FakeWorkspace workspace;
    CZM_TalvoDocument& document = *workspace.GetDocument();

    std::int32_t Run(const std::function<void(CZM_DialogDriver&, CZM_TalvoProjectInfoDialog&)>& script)
    {
        CZM_TalvoProjectInfoDialog dialog(workspace, document);
        // Queued before DoModal, which blocks until the script has closed the window. The dialog
        // is local to this call, so a script must not keep panes or lists beyond it.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.DoModal(CZM_TalvoProjectInfoDialog::kWindowName, nullptr,
                              CZM_TalvoProjectInfoDialog::kDialogNumber);
    }

    /// Adds a filled circle to the first layer of the page, with stones of `stoneSize` mm when given.
    static CZM_TalvoObject& AddSquare(CZM_TalvoPage& page, std::uint32_t colour, double stoneSize = 0.0)
    {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddEllipseInRect({0, 0, 192, 192});
        shape->SetFillColor(colour);
        shape->SetFillType(CZM_FillType::Color);
        // The default size of zero means a plain shape without stones.
        if (stoneSize > 0.0) {
            CZM_TalvoRhinestoneSettings settings;
            settings.size = stoneSize;
            EXPECT_TRUE(shape->SetRhinestone(&settings, true));
        }
        // Taken before the pointer is moved away. The move hands over ownership but leaves the
        // object at its address, so the reference remains good while the page keeps the shape.
        CZM_TalvoObject& added = *shape;
        CZM_TalvoObject& root = page.GetRoot();
        // A page may have no layer yet, and the shape needs one to go into. Later calls for the
        // same page reuse the first layer.
        if (!root.HasChildren())
            root.AddChild(std::make_unique<CZM_TalvoObjectGroup>());
        root.Children().front()->AddChild(std::move(shape));
        return added;
    }

    // Reads one cell as text. A failed lookup and a cell without text both give an empty string,
    // so an empty result does not tell which of the two happened.
    static std::string Cell(CZM_ControlListView& list, int row, int column)
    {
        ZM_LVITEM item;
        // The mask says which part of the item is wanted; row and column tell the list where to
        // look.
        item.mask = ZM_LVITEM::kText;
        item.row = row;
        item.column = column;
        return list.GetItem(item) && item.text ? std::string(item.text) : std::string();
    }
};

TEST_F(ProjectInfoDialogTest, OkStoresEditedNotesAndMarksTheDocumentChanged)
{
    document.GetProjectInfo().title = CZM_String("Old");
    // Two-byte characters across the 511-byte limit: the cut falls before the character.
    std::string longName(510, 'a');
    longName += "\xC3\xA9\xC3\xA9";
    std::string shownTitle;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d, CZM_TalvoProjectInfoDialog& dialog) {
                  // The dialog opens on the notes tab, so the fields can be typed into without
                  // switching first.
                  EXPECT_EQ(dialog.GetTabs().GetSelectedTab(), 0);
                  shownTitle = d.Text(kTitle);
                  d.Type(kTitle, "Garden sign");
                  d.Type(kAuthor, longName);
                  d.Click(CommonCommand::Ok);
              }),
              DialogResult::Ok);
    EXPECT_EQ(shownTitle, "Old");
    const CZM_TalvoProjectInfo& info = document.GetProjectInfo();
    EXPECT_EQ(std::string_view(info.title), "Garden sign");
    EXPECT_EQ(std::string_view(info.author), std::string(510, 'a'));
    // Two fields were edited but the document is reported as changed once, not once per field.
    EXPECT_EQ(workspace.modifiedNotices, 1);
}

// Each field of the notes tab, typed and confirmed, lands in its own entry of the project's
// information and in no other.
TEST_F(ProjectInfoDialogTest, EachNotesFieldStoresItsOwnEntry)
{
    struct Case {
        const char* field;
        // A pointer to member lets one loop both fill and check the entries, and comparing two of
        // these pointers tells whether they name the same entry.
        CZM_String CZM_TalvoProjectInfo::*entry;
    };
    const Case cases[] = {
        {"eTit", &CZM_TalvoProjectInfo::title}, {"eAut", &CZM_TalvoProjectInfo::author},
        {"eEml", &CZM_TalvoProjectInfo::email}, {"eWeb", &CZM_TalvoProjectInfo::website},
        {"eNot", &CZM_TalvoProjectInfo::notes},
    };
    for (const Case& c : cases) {
        CZM_TalvoProjectInfo& info = document.GetProjectInfo();
        // Before each run the entries are filled with the codes of their own fields, so a text
        // that lands in the wrong place can be recognised, and earlier rounds leave nothing
        // behind.
        for (const Case& other : cases) {
            info.*other.entry = CZM_String(other.field);
        }
        std::string shown;
        EXPECT_EQ(Run([&](CZM_DialogDriver& d, CZM_TalvoProjectInfoDialog&) {
                      shown = d.Text(FourCharCodeFromText(c.field));
                      EXPECT_TRUE(d.Type(FourCharCodeFromText(c.field), "Cut on 12 x 12 mat"));
                      d.Click(CommonCommand::Ok);
                  }),
                  DialogResult::Ok);
        // The field must have shown the stored text of its own entry, which checks the way from
        // document to dialog; the loop below checks the way back.
        EXPECT_EQ(shown, c.field);
        for (const Case& other : cases) {
            // In the round for "eEml", for example, the email must hold the typed text while the
            // title must still be "eTit".
            EXPECT_EQ(std::string_view(info.*other.entry),
                      other.entry == c.entry ? "Cut on 12 x 12 mat" : other.field)
                << c.field << " changed " << other.field;
        }
    }
}

TEST_F(ProjectInfoDialogTest, CancelAndUneditedOkLeaveTheDocumentAlone)
{
    document.GetProjectInfo().title = CZM_String("Kept");
    EXPECT_EQ(Run([&](CZM_DialogDriver& d, CZM_TalvoProjectInfoDialog&) {
                  d.Type(kTitle, "Thrown away");
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    EXPECT_EQ(std::string_view(document.GetProjectInfo().title), "Kept");
    // The second half confirms without typing, so OK alone must not count as a change.
    EXPECT_EQ(Run([&](CZM_DialogDriver& d, CZM_TalvoProjectInfoDialog&) { d.Click(CommonCommand::Ok); }),
              DialogResult::Ok);
    EXPECT_EQ(std::string_view(document.GetProjectInfo().title), "Kept");
    // The counter is not reset between the two runs, so zero covers the cancelled edit as well as
    // the unedited OK.
    EXPECT_EQ(workspace.modifiedNotices, 0);
}

TEST_F(ProjectInfoDialogTest, ColoursAreCountedPerPageOnceAndOverAllPages)
{
    CZM_TalvoPage& first = *document.GetPageAt(0);
    AddSquare(first, kGreen);
    AddSquare(first, kRed);
    AddSquare(first, kRed);
    auto created = document.CreatePage();
    // The reference is taken before the page is handed to the document, because the owning pointer
    // is empty after the move.
    CZM_TalvoPage& second = *created;
    ASSERT_TRUE(document.AppendPage(std::move(created)));
    AddSquare(second, 0x123456);
    // The panes start with the current page, so it is set explicitly before the dialog opens.
    document.SetCurrentPageIndex(0);

    EXPECT_EQ(Run([&](CZM_DialogDriver& window, CZM_TalvoProjectInfoDialog& dialog) {
                  CZM_TalvoProjectInfoPane_Colors& colours = dialog.GetColorsPane();
                  // Every usage pane has a chooser and a count: drive the colours pane's own.
                  CZM_DialogDriver d(colours.GetPaneView());
                  CZM_ControlListView& list = colours.GetList();
                  // The current page first, its colours in packed order: red 0x0000FF, green 0x00FF00.
                  EXPECT_EQ(d.Text(kCount), "2");
                  ASSERT_EQ(list.GetRowCount(), 2);
                  EXPECT_EQ(Cell(list, 0, 0), "FF 00 00");
                  EXPECT_EQ(Cell(list, 0, 1), "2");
                  EXPECT_EQ(Cell(list, 1, 0), "00 FF 00");
                  EXPECT_EQ(Cell(list, 1, 1), "1");
                  // Opening the dialog counts the current page only; the other page waits until it
                  // is asked for.
                  EXPECT_EQ(colours.PagesCounted(), 1);
                  // All pages: the two colours of the first page and the one of the second make 3,
                  // and the second page is now counted too.
                  d.Choose(kPageList, 0);
                  EXPECT_EQ(d.Text(kCount), "3");
                  EXPECT_EQ(list.GetRowCount(), 3);
                  EXPECT_EQ(colours.PagesCounted(), 2);
                  // Moving between pages already counted must reuse their results, so the number
                  // of counted pages stays at 2.
                  d.Choose(kPageList, 1);
                  d.Choose(kPageList, 2);
                  d.Choose(kPageList, 0);
                  EXPECT_EQ(colours.PagesCounted(), 2);
                  d.Choose(kPageList, 1);
                  EXPECT_EQ(d.Text(kCount), "2");
                  // Cancel belongs to the window and not to the pane, so it goes through the outer
                  // driver.
                  window.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
}

TEST_F(ProjectInfoDialogTest, StonesAddUpOverPagesAndEachSizeHasItsRow)
{
    CZM_TalvoPage& first = *document.GetPageAt(0);
    // The expected numbers come from the stone counter itself and are not written down, so the
    // test does not depend on how many stones fit into a circle.
    const int a = CZM_TalvoObjectUtilsRhinestoneCounter::CountStonesInObject(&AddSquare(first, kRed, 5.0));
    const int b = CZM_TalvoObjectUtilsRhinestoneCounter::CountStonesInObject(&AddSquare(first, kRed, 3.0));
    auto created = document.CreatePage();
    CZM_TalvoPage& second = *created;
    ASSERT_TRUE(document.AppendPage(std::move(created)));
    const int c = CZM_TalvoObjectUtilsRhinestoneCounter::CountStonesInObject(&AddSquare(second, kRed, 5.0));
    // With zero stones the sums below would prove nothing.
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    document.SetCurrentPageIndex(0);

    (void)Run([&](CZM_DialogDriver& window, CZM_TalvoProjectInfoDialog& dialog) {
        CZM_TalvoProjectInfoPane_Rhinestones& stones = dialog.GetRhinestonesPane();
        CZM_DialogDriver d(stones.GetPaneView());
        CZM_ControlListView& list = stones.GetList();
        // One colour in two sizes: two rows, smallest first, and the sum in the count.
        EXPECT_EQ(d.Text(kCount), std::to_string(a + b));
        ASSERT_EQ(list.GetRowCount(), 2);
        EXPECT_EQ(Cell(list, 0, 0), "FF 00 00");
        EXPECT_EQ(Cell(list, 0, 1), "3.00 mm");
        EXPECT_EQ(Cell(list, 0, 2), std::to_string(b));
        EXPECT_EQ(Cell(list, 1, 1), "5.00 mm");
        EXPECT_EQ(Cell(list, 1, 2), std::to_string(a));
        d.Choose(kPageList, 0);
        EXPECT_EQ(d.Text(kCount), std::to_string(a + b + c));
        // The second page has 5 mm stones only, so they are added to the existing 5 mm row and no
        // new row appears.
        EXPECT_EQ(Cell(list, 1, 2), std::to_string(a + c));
        window.Click(CommonCommand::Cancel);
    });
}

// The fonts tab counts the characters set in each font, on the current page first, then on every
// page once "all pages" is chosen.
TEST_F(ProjectInfoDialogTest, FontsAreCountedByTheirCharactersPerPageAndOverAllPages)
{
    // Declared first so that it is destroyed last, after the paths and everything else here that
    // refers to the font files.
    marlo::test::TempDir fonts;
    const std::vector<std::filesystem::path> files
        = {marlo::test::MakeTestFont(fonts.path(), "a.ttf", "Marlo Alpha"),
           marlo::test::MakeTestFont(fonts.path(), "b.ttf", "Marlo Beta")};
    ASSERT_FALSE(files[0].empty());
    ASSERT_FALSE(files[1].empty());
    CZM_TalvoTextObjectHooks::Install();
    workspace.GetFontLists().LoadFrom(files);
    CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
    // Types a text in the given font at its own height. The selection is cleared first because the
    // text goes to whatever is selected, and an old selection would be edited instead of a new
    // text being made.
    const auto type = [&](const std::filesystem::path& font, std::u16string_view characters, double y) {
        ASSERT_TRUE(workspace.GetCurrentTextFormat().SetFromFile(font));
        selection.Clear();
        document.SetInsertionPoint(1.0, y);
        ASSERT_TRUE(workspace.SetSelectedText(characters));
        selection.ClearTextEditFlags();
        selection.Clear();
    };
    // The first page gets three characters in Alpha and two in Beta, the second page three in
    // Beta. Beta therefore shows 2, 3 or 5 depending on the pages chosen, which tells the three
    // views apart.
    type(files[0], u"abc", 1.0);
    type(files[1], u"de", 2.0);
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    document.SetCurrentPageIndex(1);
    type(files[1], u"fgh", 1.0);
    document.SetCurrentPageIndex(0);

    (void)Run([&](CZM_DialogDriver& window, CZM_TalvoProjectInfoDialog& dialog) {
        CZM_TalvoProjectInfoPane_Fonts& pane = dialog.GetFontsPane();
        CZM_DialogDriver d(pane.GetPaneView());
        CZM_ControlListView& list = pane.GetList();
        // This is the number of fonts; the characters set in each are in the second column.
        EXPECT_EQ(d.Text(kCount), "2");
        ASSERT_EQ(list.GetRowCount(), 2);
        EXPECT_EQ(Cell(list, 0, 0) + " " + Cell(list, 0, 1) + ", " + Cell(list, 1, 0) + " "
                      + Cell(list, 1, 1),
                  "Marlo Alpha Regular 3, Marlo Beta Regular 2");
        EXPECT_TRUE(d.Choose(kPageList, 2));  // the second page alone
        EXPECT_EQ(d.Text(kCount), "1");
        // Row 0 is now Beta, because Alpha does not occur on the second page.
        EXPECT_EQ(Cell(list, 0, 1), "3");
        EXPECT_TRUE(d.Choose(kPageList, 0));  // all pages
        EXPECT_EQ(d.Text(kCount), "2");
        // Two characters from the first page and three from the second.
        EXPECT_EQ(Cell(list, 1, 1), "5");
        window.Click(CommonCommand::Cancel);
    });
}

}  // namespace
