// The puzzle window worked as a user works it: fields typed, Update pressed or not, OK or Cancel;
// each row checks the puzzle the page then holds (its size, its cut lines, its corners) and the
// undo history.
#include "app/dialogs/puzzle_generator_dialog.h"
#include "document/document.h"
#include "document/page.h"
#include "geometry/paths/path.h"
#include "objects/object_shape.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Typed {
    const char* field;
    const char* text;
};

TEST(PuzzleGeneratorDialogTest, TheFieldsShapeThePuzzleUpdatePreviewsAndOkPlaces)
{
    struct Case {
        const char* name;
        CZM_DisplayUnits units;
        std::vector<Typed> typed;
        bool update;  // Update pressed after typing
        const char* close;
        // The placed puzzle, inches; 0 paths: nothing placed.
        double width, height;
        int paths;
        bool roundCorners = false;
    };
    // On a 12 by 12 inch mat the window opens at that size, with 12 columns and rows, which make
    // 11 inner lines each way besides the border.
    const std::vector<Typed> small = {{"ePzw", "6"}, {"ePzh", "4"}, {"eCol", "3"}, {"eRow", "2"}};
    const std::vector<Case> cases = {
        {"as it opens", CZM_DisplayUnits::Inches, {}, false, "ok  ", 12, 12, 1 + 11 + 11},
        {"typed and updated", CZM_DisplayUnits::Inches, small, true, "ok  ", 6, 4, 1 + 2 + 1},
        {"in millimetres",
         CZM_DisplayUnits::Millimetres,
         {{"ePzw", "152.4"}, {"ePzh", "101.6"}},
         true,
         "ok  ",
         6,
         4,
         1 + 11 + 11},
        {"round corners",
         CZM_DisplayUnits::Inches,
         {{"ePzr", "1"}, {"eCol", "1"}, {"eRow", "1"}},
         true,
         "ok  ",
         12,
         12,
         1,
         true},
        // OK places what was last previewed: values typed since take effect only through Update.
        {"typed without update", CZM_DisplayUnits::Inches, small, false, "ok  ", 12, 12, 1 + 11 + 11},
        // A refused value leaves the previous preview, which OK then places.
        {"no columns",
         CZM_DisplayUnits::Inches,
         {{"ePzw", "6"}, {"eCol", "0"}},
         true,
         "ok  ",
         12,
         12,
         1 + 11 + 11},
        {"cancelled", CZM_DisplayUnits::Inches, small, true, "not!", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_FakeWorkspace workspace;
        ASSERT_TRUE(workspace.GetDocument()->SetMatSizeMilli(12000, 12000));
        workspace.GetDocument()->SetUnits(c.units);
        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            for (const Typed& t : c.typed) {
                EXPECT_TRUE(d.Type(FourCharCodeFromText(t.field), t.text)) << t.field;
            }
            if (c.update) {
                EXPECT_TRUE(d.Click(FourCharCode("bUpd")));
            }
            EXPECT_TRUE(d.Click(FourCharCodeFromText(c.close)));
        });
        EXPECT_EQ(RunPuzzleGeneratorDialog(workspace),
                  static_cast<std::int32_t>(FourCharCodeFromText(c.close)));
        const CZM_TalvoObject& root = workspace.GetCurrentPage()->GetRoot();
        if (c.paths == 0) {
            EXPECT_EQ(root.GetChildCount(), 0);
            EXPECT_EQ(workspace.undoStepsAdded, 0);
            continue;
        }
        ASSERT_EQ(root.GetChildCount(), 1);
        EXPECT_EQ(workspace.undoStepsAdded, 1);
        const CZM_TalvoObject& puzzle = *root.GetChild(0);
        EXPECT_NEAR(puzzle.GetWidth(), c.width, 1e-6);
        EXPECT_NEAR(puzzle.GetHeight(), c.height, 1e-6);
        EXPECT_EQ(puzzle.GetPathList().GetPathCount(), c.paths);
        // A corner a twentieth of an inch in from the border's corner lies outside a rounded one.
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        const CZM_Bounds& box = puzzle.GetTightBox();
        EXPECT_EQ(puzzle.GetPathList().GetPath(0)->ContainsPointRaw(box.left + 0.05 * k, box.top + 0.05 * k),
                  !c.roundCorners);
    }
}

}  // namespace
