// Every window that previews its work on the page, opened from the main window's menus as a user
// opens it: Cancel after the fields were changed and previewed leaves the document exactly as it
// would have been saved before, and the undo step after OK takes back everything OK changed, down
// to the flags, the stacking, the names and the selection; redo gives back what OK left.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

/// One user step in a window: a field typed into, or a control clicked (`typed` null) or a drop
/// list item chosen (`item` >= 0).
struct Step {
    const char* control;
    const char* typed = nullptr;
    int item = -1;
};

struct Window {
    const char* command;
    std::vector<Step> steps;  // the last previews what the fields say
};

/// Two overlapping named rectangles, both selected, only the back one kept to its proportions,
/// and a third one in front that no window is given; a second page holds one more rectangle.
struct DesignWindow : EditingWindow {
    DesignWindow()
    {
        ThePreferences().fxAutoUpdate = false;
        auto back = RectInches(1, 1, 3, 2);
        back->SetName("Back");
        back->SetKeepAspectRatio(true);
        auto front = RectInches(2, 1.5, 4, 3);
        front->SetName("Front");
        front->SetKeepAspectRatio(false);
        auto aside = RectInches(6, 1, 7, 2);
        aside->SetName("Aside");
        CZM_TalvoObject* selected[] = {back.get(), front.get()};
        for (auto* object : {&back, &front, &aside}) {
            EXPECT_TRUE(Page().AddLayer(std::move(*object), CZM_LayerFlags::None, nullptr));
        }
        // A second page, for the windows that may work on every page.
        EXPECT_TRUE(Document().AppendPage(Document().CreatePage()));
        EXPECT_TRUE(Document().GetPageAt(1)->AddLayer(RectInches(2, 2, 5, 4), CZM_LayerFlags::None, nullptr));
        Document().SetCurrentPageIndex(0);
        window.SelectToolById(CZM_ToolKind::Arrow);
        for (CZM_TalvoObject* object : selected) {
            Page().GetSelection().Add(object, false, false);
        }
        (void)window.OnSelectionChanged(&Page().GetSelection(), 0);
    }

    /// Opens the window from its menu item, takes the steps and closes it with `close`.
    void Work(const Window& w, std::uint32_t close)
    {
        CZM_DialogDriver::WhenModalOpens([&w, close](CZM_DialogDriver& d) {
            for (const Step& step : w.steps) {
                const std::uint32_t control = FourCharCodeFromText(step.control);
                const bool done = step.typed != nullptr ? d.Type(control, step.typed)
                    : step.item >= 0                    ? d.Choose(control, step.item)
                                                        : d.Click(control);
                EXPECT_TRUE(done) << step.control;
            }
            EXPECT_TRUE(d.Click(close));
        });
        EXPECT_TRUE(Choose(FourCharCodeFromText(w.command)));
    }
};

const std::vector<Window> kWindows = {
    {"mOtm", {{"eOmx", "2"}, {"eOmy", "3"}, {"bOma"}}},
    {"mOtr", {{"mOrt", nullptr, 1}, {"eOra", "30"}, {"eOrs", "10"}, {"bOra"}}},
    {"mOts", {{"cOsp"}, {"eOsw", "3"}, {"cInd"}, {"bOsa"}}},
    {"mOts", {{"eOsw", "4"}, {"cAll"}, {"bOsa"}}},
    {"mOdu", {{"eCol", "2"}, {"eRow", "2"}, {"eHsp", "0.5"}}},
    {"mOdr", {{"eDup", "3"}, {"mRot", nullptr, 1}, {"eDeg", "45"}}},
    {"mNof", {{"eSiz", "0.2"}, {"eMit", "3"}}},
    {"mOsh", {{"eSiz", "0.2"}, {"cPnc"}, {"eCnt", "2"}}},
    {"mOlf", {{"eSpc", "0.1"}, {"eAng", "30"}, {"bPrv"}}},
    {"mOrh", {{"eSpc", "1"}, {"bPrv"}}},
    {"mOLt", {{"eSzw", "0.2"}, {"eGap", "0.1"}, {"bPrv"}}},
    {"mOpc", {{"eSpc", "0.1"}, {"bPrv"}}},
    {"mOKn", {{"eSpc", "0.05"}, {"bPrv"}}},
    {"mOOp", {{"eRpt", "3"}, {"cRms"}, {"bPrv"}}},
    {"mOWv", {{"eCyc", "0.5"}, {"eAmp", "0.3"}, {"bUpd"}}},
    {"mOAr", {{"eXdi", "4"}, {"eYdi", "3"}, {"bUpd"}}},
    {"mORe", {{"eMax", "20"}, {"bUpd"}}},
    {"mOBl", {{"eTof", "0.5"}, {"bUpd"}}},
    {"mOBr", {{"eThr", "30"}, {"bUpd"}}},
    {"mOSm", {{"eMax", "50"}, {"bUpd"}}},
    {"mO3r", {{"eOfx", "30"}, {"eOfz", "20"}, {"bUpd"}}},
    {"mOPr", {{"eOfx", "20"}, {"bUpd"}}},
    {"mOWr", {{"eScx", "90"}, {"bUpd"}}},
    {"mOTc", {{"eAng", "-30"}, {"bUpd"}}},
    {"mOTu", {{"eAng", "-20"}, {"bUpd"}}},
    {"mO3d", {{"eDep", "0.5"}, {"cRmf"}, {"bPrv"}}},
};

TEST(PreviewingWindowsTest, CancelLeavesTheDocumentAsItWasAndUndoTakesBackAllThatOkChanged)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.command);
        {
            DesignWindow design;
            const std::string before = design.SavedForm();
            const int steps = design.UndoPosition();
            design.Work(w, CommonCommand::Cancel);
            EXPECT_SAME_FORM(before, design.SavedForm(), "Cancel");
            EXPECT_EQ(design.UndoPosition(), steps) << "Cancel";
        }
        DesignWindow design;
        const std::string before = design.SavedForm();
        const int steps = design.UndoPosition();
        design.Work(w, CommonCommand::Ok);
        const std::string afterOk = design.SavedForm();
        EXPECT_NE(afterOk, before) << "OK changed nothing";
        EXPECT_EQ(design.UndoPosition(), steps + 1) << "OK";
        ASSERT_TRUE(design.Choose(FourCharCodeFromText("undV")));
        EXPECT_SAME_FORM(before, design.SavedForm(), "Undo");
        ASSERT_TRUE(design.Choose(FourCharCodeFromText("redV")));
        EXPECT_SAME_FORM(afterOk, design.SavedForm(), "Redo");
    }
}

}  // namespace
