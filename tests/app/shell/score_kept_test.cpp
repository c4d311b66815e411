// A score stays a score wherever the program reads its objects back: a saved project opened again,
// and the undo and redo of steps that read their objects from the step's file. A dashed cut stays
// a dashed cut the same way.
#include "app/shell/editing_window.h"
#include "app/workspace/document_session.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "objects/styles/stroke_style.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using marlo::test::EditingWindow;

// Builds a window holding two scored objects and one dashed cut, runs a list of commands on it,
// then checks that all three still have their cut type and dash. The fixture fills the page and
// finds objects by name; each case is a chain of steps, run in order on a window of its own. What
// the cut type control shows is read before the steps and compared after them, so both the stored
// value and its display are covered.
constexpr std::uint32_t kCutTypeControl = FourCharCode("mEcd");

/// A score line, a text set to score and a dashed cut side by side, as an imported drawing
/// gives them.
struct ScoredWindow : EditingWindow {
    ScoredWindow()
    {
        window.ShowWorkspace();
        TypeText(4, 1, "hi");
        // Taken while the text is still the page's last child; once the rectangles are added,
        // back() gives one of them.
        CZM_TalvoObject* text = Page().GetRoot().Children().back().get();
        text->SetName("scored text");
        text->SetCutDrawType(CZM_CutDrawType::Score);
        auto line = marlo::test::RectInches(1, 1, 2, 2);
        line->SetName("score line");
        line->SetCutDrawType(CZM_CutDrawType::Score);
        // The page takes over the object here, so its name and cut type are set first.
        EXPECT_TRUE(Page().AddLayer(std::move(line), CZM_LayerFlags::None, nullptr));
        auto dashed = marlo::test::RectInches(1, 3, 2, 4);
        dashed->SetName("dashed cut");
        dashed->SetDashStyle(GetStrokeStyleList(0)->GetAt(1));
        EXPECT_TRUE(Page().AddLayer(std::move(dashed), CZM_LayerFlags::None, nullptr));
    }
    // Mixed doubles as the failure value: unless the query answers Same, the result equals neither
    // Score nor Cut and the caller's check fails. The lookup by name also finds an object read
    // back from a file, which a pointer kept from the constructor would not.
    CZM_CutDrawType CutType(const char* name)
    {
        CZM_CutDrawType type = CZM_CutDrawType::Mixed;
        return Find(name).GetCutDrawType(type) == CZM_QueryAnswer::Same ? type : CZM_CutDrawType::Mixed;
    }
    /// What the style section's cut type control shows for the object selected alone.
    std::string CutTypeShown(const char* name)
    {
        Select({name});
        marlo::test::ShowPropertiesSectionOf(*window.GetWindowRef(), "mEcd");
        return CZM_DialogDriver(window.GetWindowRef()).Text(kCutTypeControl);
    }
};

TEST(ScoreKeptTest, AScoreReadBackIsAScoreAndADashedCutADashedCut)
{
    using Step = std::function<void(ScoredWindow&)>;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const auto choose = [](std::uint32_t command) -> Step {
        // A failed ASSERT returns from this lambda only; the remaining steps and the final checks
        // still run.
        return [command](ScoredWindow& w) { ASSERT_TRUE(w.Choose(command)) << FourCharText(command); };
    };
    const Step selectAll = [](ScoredWindow& w) { w.Select({"score line", "scored text", "dashed cut"}); };
    const Step saveAndOpen = [](ScoredWindow& w) {
        const std::filesystem::path file = w.temp / "Scored.mq4";
        ASSERT_TRUE(w.window.Session().SaveProjectTo(file));
        ASSERT_TRUE(w.window.Session().NewDocument());
        ASSERT_TRUE(w.window.Session().OpenPath(file, CZM_OpenFlags::None));
    };
    const Step giveAShadow = [](ScoredWindow& w) {
        marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), "mSty");
        ASSERT_TRUE(CZM_DialogDriver(w.window.GetWindowRef()).Choose(FourCharCode("mSty"), 1));
    };
    const Step group = choose(cmd::Group);
    const Step ungroup = choose(cmd::Ungroup);
    const Step undo = choose(cmd::Undo);
    const Step redo = choose(cmd::Redo);
    // Each case ends with the objects loose and without the shadow, so the same checks fit all:
    // group, ungroup, undo, redo leaves them grouped, loose, grouped, loose.
    const Case cases[] = {
        {"saved and opened", {saveAndOpen}},
        {"grouped, the group undone", {selectAll, group, undo}},
        {"grouped, undone and redone, ungrouped", {selectAll, group, undo, redo, ungroup}},
        {"the ungroup undone and redone", {selectAll, group, ungroup, undo, redo}},
        {"a shadow given, undone, redone and undone", {selectAll, giveAShadow, undo, redo, undo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoredWindow w;
        // Reading the control selects one object alone, so the cases that act on all three begin
        // with selectAll.
        const std::string scoreShown = w.CutTypeShown("score line");
        const std::string cutShown = w.CutTypeShown("dashed cut");
        for (const Step& step : c.steps)
            step(w);
        EXPECT_EQ(w.CutType("score line"), CZM_CutDrawType::Score);
        EXPECT_EQ(w.CutType("scored text"), CZM_CutDrawType::Score);
        EXPECT_EQ(w.CutType("dashed cut"), CZM_CutDrawType::Cut);
        EXPECT_EQ(w.Find("dashed cut").GetDashStyle(), GetStrokeStyleList(0)->GetAt(1));
        EXPECT_EQ(w.CutTypeShown("score line"), scoreShown);
        EXPECT_EQ(w.CutTypeShown("scored text"), scoreShown);
        EXPECT_EQ(w.CutTypeShown("dashed cut"), cutShown);
    }
}

}  // namespace
