/*
 * Checks the option bar that follows the chosen tool, and the sections it shows. A tool maps to a
 * footer kind and that kind to a slot; the bar then takes the old section out of its pane, puts
 * the slot's section in and refreshes it. Counting sections make these moves visible. Other tests
 * create a section detached, or open a whole bar, send it command codes and read the result from
 * the fake workspace's recorded zooms and commands, the preferences, the document's tool data or
 * the undo count.
 */
#include "../tools/tool_fixture.h"
#include "canvas/optionbar/footer_section_tool_arrow.h"
#include "canvas/optionbar/footer_section_tool_draw.h"
#include "canvas/optionbar/footer_section_tool_node.h"
#include "canvas/optionbar/footer_section_tool_zoom.h"
#include "canvas/optionbar/footer_ui.h"

#include "document/document.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QLineEdit>

namespace {

using marlo::test::CanvasToolTest;

/// Counts how often the bar refreshed and showed a section.
class CountingSection : public CZM_TalvoFooterSectionUI {
public:
    using CZM_TalvoFooterSectionUI::CZM_TalvoFooterSectionUI;
    // None of the three overrides calls the base class, so the counters are the whole effect of a
    // notice.
    void UpdateFromDocument() override { ++updates; }
    void OnShow(bool shown) override { shown ? ++shows : ++hides; }
    void OnTextOptionChanged(CZM_TalvoSelection*) override { ++selectionNotices; }
    int updates = 0;
    int shows = 0;
    int hides = 0;
    int selectionNotices = 0;
};

/// A bar whose plain and zoom sections count what the bar does to them.
class CountingBar : public CZM_TalvoFooterUI {
public:
    using CZM_TalvoFooterUI::CZM_TalvoFooterUI;
    // Fills two slots and leaves the others empty, which the pen case in the test below relies on.
    // The raw pointers are taken before the moves, because the unique_ptrs are null afterwards;
    // the bar owns the sections from then on.
    void CreateSections() override
    {
        auto plainSection = std::make_unique<CountingSection>(Workspace());
        auto zoomSection = std::make_unique<CountingSection>(Workspace());
        plain = plainSection.get();
        zoom = zoomSection.get();
        SetSection(CZM_FooterSlot::Plain, std::move(plainSection));
        SetSection(CZM_FooterSlot::Zoom, std::move(zoomSection));
    }
    // Null until CreateSections has run, and valid as long as the bar keeps the section.
    CountingSection* plain = nullptr;
    CountingSection* zoom = nullptr;
};

class FooterTest : public CanvasToolTest {
protected:
    // A template, so that the name, code and number are looked up in the bar class the test uses.
    // A failed assertion here leaves this helper but not the test that called it.
    template <typename Bar> static void Open(Bar& bar)
    {
        ASSERT_TRUE(bar.CreatePaneDetached(bar.kWindowName, bar.kPaneCode, bar.kDialogNumber));
    }
};

TEST_F(FooterTest, TheWorkspaceSendsEachToolItsFooterKind)
{
    struct Row {
        CZM_ToolKind tool;
        // Empty for a tool that has no footer kind, which is different from kind 0.
        std::optional<int> footerKind;
    };
    using K = CZM_ToolKind;
    for (const Row& row : {Row {K::Arrow, 1}, Row {K::ArrowNode, 2}, Row {K::Text, 3}, Row {K::Zoom, 4},
                           Row {K::DrawBezier, 5}, Row {K::Hand, 6}, Row {K::Distort, 12},
                           Row {K::ShapeSpiral, 23}, Row {K::TextPath, 27}, Row {K::TextArch, 26},
                           Row {K::TextVertical, std::nullopt}, Row {K::ZoomOut, std::nullopt}}) {
        EXPECT_EQ(CZM_TalvoFooterUI::FooterKindForTool(row.tool), row.footerKind)
            << static_cast<int>(row.tool);
    }
    // Kind 12 has a slot although it shares the plain one; kind 0 has no slot and stands for an
    // empty bar.
    EXPECT_EQ(CZM_TalvoFooterUI::SlotForFooterKind(12), CZM_FooterSlot::Plain);
    EXPECT_EQ(CZM_TalvoFooterUI::SlotForFooterKind(4), CZM_FooterSlot::Zoom);
    EXPECT_EQ(CZM_TalvoFooterUI::SlotForFooterKind(0), std::nullopt);
}

TEST_F(FooterTest, ShowsOneSectionAtATimeAndRefreshesItOnlyWhenItComesBack)
{
    CountingBar bar(workspace_);
    bar.ShowSectionForTool(4);  // not embedded yet: the kind is kept, nothing is shown
    EXPECT_EQ(bar.GetCurrentFooterKind(), 4);
    EXPECT_EQ(bar.GetCurrentSection(), nullptr);

    Open(bar);
    // Kind 4 is still kept from before the pane existed, and a repeated kind is ignored. Going
    // through 0 makes the next 4 a change that shows the section.
    bar.ShowSectionForTool(0);
    bar.ShowSectionForTool(4);
    ASSERT_EQ(bar.GetCurrentSection(), bar.zoom);
    // Showing a section makes its pane a child of the bar's pane.
    EXPECT_EQ(bar.zoom->GetPaneView()->parentWidget(), bar.GetPaneView());
    bar.ShowSectionForTool(4);  // the same kind again changes nothing
    EXPECT_EQ(bar.zoom->updates, 1);
    EXPECT_EQ(bar.zoom->shows, 1);

    bar.ForwardTextOptionChanged(&Selection());
    EXPECT_EQ(bar.zoom->selectionNotices, 1);

    bar.ShowSectionForTool(12);  // the distort tool has no section of its own
    EXPECT_EQ(bar.GetCurrentSection(), bar.plain);
    // The section that goes is told so and its pane loses its parent, but the bar still owns it
    // and can show it again.
    EXPECT_EQ(bar.zoom->hides, 1);
    EXPECT_EQ(bar.zoom->GetPaneView()->parentWidget(), nullptr);

    bar.ShowSectionForTool(0);
    EXPECT_EQ(bar.GetCurrentSection(), nullptr);
    // With nothing shown there is nothing to hide, and the call says so by returning false.
    EXPECT_FALSE(bar.HideCurrentSection());
    bar.ShowSectionForTool(4);
    EXPECT_EQ(bar.GetCurrentSection(), bar.zoom);
    // One refresh from the first showing and one from coming back; the repeated request in between
    // added none.
    EXPECT_EQ(bar.zoom->updates, 2);

    bar.ShowSectionForTool(5);  // this bar has no pen section: the bar stays empty
    EXPECT_EQ(bar.GetCurrentSection(), nullptr);
    EXPECT_EQ(bar.GetCurrentFooterKind(), 5);
}

TEST_F(FooterTest, TheVerticalTextToolKeepsTheZoomSection)
{
    CZM_TalvoFooterUI4 bar(workspace_);
    Open(bar);
    bar.ShowSectionForToolKind(CZM_ToolKind::Zoom);
    CZM_TalvoFooterSectionUI* zoom = bar.GetCurrentSection();
    ASSERT_NE(zoom, nullptr);
    // This tool has no footer kind, so the bar is left as it was: the very same section object,
    // not an equal one.
    bar.ShowSectionForToolKind(CZM_ToolKind::TextVertical);
    EXPECT_EQ(bar.GetCurrentSection(), zoom);
    for (CZM_ToolKind tool : {CZM_ToolKind::Arrow, CZM_ToolKind::ArrowNode, CZM_ToolKind::DrawBezier,
                              CZM_ToolKind::ShapeSpiral}) {
        bar.ShowSectionForToolKind(tool);
        EXPECT_NE(bar.GetCurrentSection(), nullptr) << static_cast<int>(tool);
        // Falling back to the plain section would also give a non-null result, so it is ruled out
        // separately.
        EXPECT_NE(bar.GetCurrentSection(), bar.GetSection(CZM_FooterSlot::Plain));
    }
}

TEST_F(FooterTest, ZoomSectionShowsTheZoomInForceAndZoomsToTypedPercentages)
{
    // 0.999 tells cutting off from rounding: the field and the slider must show 99, not 100.
    ASSERT_TRUE(workspace_.GetDocument()->SetZoom(0.999));
    CZM_TalvoFooterSectionUI_ToolZoom zoom(workspace_);
    ASSERT_TRUE(zoom.CreatePaneDetached("IDD_FOOTER_TOOL_ZOOM4", FourCharCode("vFtz"), 2968));
    EXPECT_EQ(zoom.PercentField().GetFullText(), "99 %");
    EXPECT_EQ(zoom.Slider().GetValue(), 99);

    zoom.PercentField().SetText("250", false);
    zoom.OnFocusChange(0, FourCharCode("eZmm"));
    ASSERT_EQ(workspace_.zooms.size(), 1u);
    // 250 % becomes the factor 2.5, and the centre of the visible mat is passed along as the point
    // to zoom about.
    EXPECT_DOUBLE_EQ(workspace_.zooms[0].zoom, 2.5);
    double x = 0.0;
    double y = 0.0;
    Canvas().GetVisibleMatCenter(x, y);
    EXPECT_DOUBLE_EQ(workspace_.zooms[0].x, x);
    EXPECT_DOUBLE_EQ(workspace_.zooms[0].y, y);

    // Nothing typed asks for no zoom at all: the zoom stays and the field shows it again.
    zoom.PercentField().SetText("", false);
    zoom.OnFocusChange(0, FourCharCode("eZmm"));
    EXPECT_EQ(workspace_.zooms.size(), 1u);
    // The fake workspace records the zoom asked for without applying it, so the document is still
    // at 0.999 and the field goes back to 99 %, not 250 %.
    EXPECT_EQ(zoom.PercentField().GetFullText(), "99 %");

    // Setting the slider from code asks for no zoom by itself; the command sent next does, and 10
    // % becomes 0.1.
    ASSERT_TRUE(zoom.Slider().SetValue(10, false));
    EXPECT_TRUE(zoom.OnCommand(FourCharCode("slZm")));
    ASSERT_EQ(workspace_.zooms.size(), 2u);
    EXPECT_DOUBLE_EQ(workspace_.zooms[1].zoom, 0.1);

    // The button's code is translated into a command for the window, which the fake records.
    EXPECT_TRUE(zoom.OnCommand(FourCharCode("bFZs")));
    EXPECT_EQ(workspace_.commands.back(), FourCharCode("mZms"));
}

TEST_F(FooterTest, GripChoiceReachesThePreferencesAndTheCanvas)
{
    CZM_TalvoFooterSectionUI4_ToolArrow arrow(workspace_);
    ASSERT_TRUE(arrow.CreatePaneDetached("IDD_FOOTER_TOOL_ARROW4", FourCharCode("vFta"), 2966));
    EXPECT_EQ(arrow.GripList().GetCount(), 2);
    EXPECT_EQ(arrow.GripList().GetCurSel(), 0);
    arrow.GripList().SetCurSel(1);
    EXPECT_TRUE(arrow.OnCommand(FourCharCode("mHnd")));
    // One choice has two effects: the preference that is kept, and the grip set the canvas uses
    // now.
    EXPECT_EQ(ThePreferences().gripMode, GripMode::Advanced);
    EXPECT_EQ(Canvas().GetGripSet(), 1);
    EXPECT_FALSE(arrow.OnCommand(FourCharCode("bFAp")));  // the main window's section has no such buttons
}

TEST_F(FooterTest, TheMainWindowsBarBindsEverySectionAndOnlyTheShownOneTakesClicks)
{
    (void)TakeAttachFailures();
    // Failures noted earlier have just been taken out of the list, so an empty list after opening
    // speaks for this bar alone.
    CZM_TalvoFooterUI4 bar(workspace_);
    Open(bar);
    EXPECT_EQ(TakeAttachFailures(), std::vector<std::string> {});
    // Walks the slots by number, so a slot added to the count without a section in this bar fails
    // here.
    for (int i = 0; i < kFooterSlotCount; ++i) {
        EXPECT_NE(bar.GetSection(static_cast<CZM_FooterSlot>(i)), nullptr) << i;
    }
    // The driver looks controls up by code inside the bar, so it reaches those of the section
    // shown at the moment.
    CZM_DialogDriver driver(bar);

    bar.ShowSectionForToolKind(CZM_ToolKind::ArrowNode);
    ASSERT_TRUE(driver.Click(FourCharCode("bFEs")));
    ASSERT_FALSE(workspace_.commands.empty());
    EXPECT_EQ(workspace_.commands.back(), FourCharCode("mN2S"));

    bar.ShowSectionForToolKind(CZM_ToolKind::Arrow);
    EXPECT_EQ(driver.Find(FourCharCode("bFEs")), nullptr);  // the node section left the bar
    ASSERT_TRUE(driver.Choose(FourCharCode("mHnd"), 1));
    EXPECT_EQ(ThePreferences().gripMode, GripMode::Advanced);
    EXPECT_EQ(Canvas().GetGripSet(), 1);

    // Coming back, the list shows the stored choice again.
    ThePreferences().gripMode = GripMode::Basic;
    // The preference was changed without telling the section. The detour over Zoom takes the arrow
    // section out, and its return brings the refresh that reads the preference.
    bar.ShowSectionForToolKind(CZM_ToolKind::Zoom);
    bar.ShowSectionForToolKind(CZM_ToolKind::Arrow);
    EXPECT_EQ(
        static_cast<CZM_TalvoFooterSectionUI4_ToolArrow*>(bar.GetCurrentSection())->GripList().GetCurSel(),
        0);
}

TEST_F(FooterTest, OptionCommandsSwitchTheDocumentsArrowAndNodeOptions)
{
    CZM_TalvoFooterUI bar(workspace_);  // the base bar's arrow section still takes the option commands
    Open(bar);
    CZM_TalvoToolData& tools = workspace_.GetDocument()->GetToolData();
    struct Step {
        int footerKind;
        const char* command;
        int arrowOption;
        int nodeOption;
    };
    // The two options must not disturb each other. From 0/0, bFAp gives arrow 1, bFEp adds node 1,
    // bFAn clears the arrow while node stays 1, and bFEn brings both back to 0.
    for (const Step& step :
         {Step {1, "bFAp", 1, 0}, Step {2, "bFEp", 1, 1}, Step {1, "bFAn", 0, 1}, Step {2, "bFEn", 0, 0}}) {
        bar.ShowSectionForTool(step.footerKind);
        ASSERT_NE(bar.GetCurrentSection(), nullptr);
        EXPECT_TRUE(bar.GetCurrentSection()->OnCommand(FourCharCodeFromText(step.command))) << step.command;
        EXPECT_EQ(tools.arrowOption, step.arrowOption) << step.command;
        EXPECT_EQ(tools.nodeOption, step.nodeOption) << step.command;
    }
    // Resetting what a tool was drawing keeps both options.
    tools.SetArrowOption(1);
    tools.ResetToolState();
    EXPECT_EQ(tools.arrowOption, 1);
}

TEST_F(FooterTest, NodeButtonsRunTheWindowsNodeCommands)
{
    CZM_TalvoFooterSectionUI_ToolArrowNode node(workspace_);
    ASSERT_TRUE(node.CreatePaneDetached("IDD_FOOTER_TOOL_ARROWNODE4", FourCharCode("vFtn"), 2967));
    // Each pair is a button of the section and the window command it must send. The return value
    // is left aside here; the last command recorded decides.
    for (const auto& [button, command] : {std::pair {"bFEc", "mN2C"}, std::pair {"bFEu", "mN2P"},
                                          std::pair {"bFEs", "mN2S"}, std::pair {"bFEy", "mN2E"}}) {
        (void)node.OnCommand(FourCharCodeFromText(button));
        EXPECT_EQ(workspace_.commands.back(), FourCharCodeFromText(command)) << button;
    }
    // This button changes an option in the document's tool data, so the check looks there and not
    // at the recorded commands.
    EXPECT_TRUE(node.OnCommand(FourCharCode("bFEp")));
    EXPECT_EQ(workspace_.GetDocument()->GetToolData().nodeOption, 1);
}

TEST_F(FooterTest, PenButtonsSetTheNextNodeOfAPathInProgressWithoutAnUndoStep)
{
    CZM_TalvoObject* path = AddRect(1, 1, 2, 2);
    // The rectangle stands in for a path the pen is still drawing; the pen section finds it
    // through this pointer in the tool data.
    workspace_.GetDocument()->GetToolData().pathInProgress = path;
    CZM_TalvoFooterSectionUI_ToolDraw pen(workspace_);
    ASSERT_TRUE(pen.CreatePaneDetached("IDD_FOOTER_TOOL_DRAW4", FourCharCode("vFtn"), 2974));
    // Read after the setup, so that whatever adding the rectangle recorded does not count.
    const int steps = UndoSteps();
    EXPECT_TRUE(pen.OnCommand(FourCharCode("bFDs")));
    EXPECT_EQ(UndoSteps(), steps);
    // Cleared so that the next part runs with editedPath alone.
    workspace_.GetDocument()->GetToolData().pathInProgress = nullptr;

    // Without a temporary node tool over the pen, converting records nothing either.
    workspace_.GetDocument()->GetToolData().editedPath = path;
    Selection().Add(path, false, false);
    Selection().SelectAllNodes();
    // All nodes are selected, so a missing undo step cannot be put down to an empty selection.
    pen.ConvertNodes(CZM_NodeKind::Smooth);
    EXPECT_EQ(UndoSteps(), steps);
    workspace_.GetDocument()->GetToolData().editedPath = nullptr;
}

TEST_F(FooterTest, PenButtonsOverTheNodeToolUndoAKindChangeOnAnyOfTheShapesOutlines)
{
    // A shape of three open outlines, with the node tool held over the pen.
    CZM_TalvoObject* shape = AddRect(1, 1, 2, 2);
    CZM_TalvoPathList& paths = shape->GetPathList();
    // The rectangle's own outline goes; the object serves as a holder for the three built below.
    paths.Clear();
    // Each outline has three anchors: the start at (100, y), the curve's end at (170, y) and the
    // line's end at (200, y + 10). The different y values keep the outlines distinguishable when
    // their points are compared.
    for (const double y : {200.0, 300.0, 400.0}) {
        paths.MoveTo(100.0, y, CZM_PathEnd::AsIs);
        paths.CurveTo(120.0, y + 30.0, 150.0, y + 30.0, 170.0, y);
        paths.LineTo(200.0, y + 10.0);
        paths.EndPath(CZM_PathEnd::AsIs);
    }
    // The path list was edited directly, so the shape has to bring its geometry up to date before
    // the tools work on it.
    shape->RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_EQ(paths.GetPathCount(), 3);
    // The order matters: the pen is selected first, so that the node tool lies over it as a
    // temporary tool and the pen can come back later.
    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    Canvas().SelectArrowNodeTool();
    ASSERT_TRUE(Canvas().HasTemporaryTool());
    workspace_.GetDocument()->GetToolData().editedPath = shape;
    Selection().Add(shape, false, false);

    // Writes the points of each outline as text, giving snapshots that compare with ==. It reads
    // through the reference taken above, so undo and redo must restore this same path list in
    // place.
    const auto outlines = [&paths] {
        std::vector<std::string> out;
        for (int i = 0; i < paths.GetPathCount(); ++i) {
            out.push_back(CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(*paths.GetPath(i)));
        }
        return out;
    };
    const std::vector<std::string> before = outlines();

    // The curve's end node of the last outline, then that of the middle one.
    CZM_TalvoNodeSelection& nodes = Selection().GetNodeSelection();
    // Picking the last outline before the middle one, and leaving out the first, catches an undo
    // that records just one outline or always takes the first.
    for (const int outline : {2, 1}) {
        CZM_TalvoPath* path = paths.GetPath(outline);
        // Counted from the end with the last anchor as 0, so 1 is the anchor at (170, y), where
        // the curve meets the straight line.
        nodes.ToggleNode(shape, path->GetAnchorFromEnd(1), path, CZM_NodeToggle::Add);
    }
    CZM_TalvoFooterSectionUI_ToolDraw pen(workspace_);
    ASSERT_TRUE(pen.CreatePaneDetached("IDD_FOOTER_TOOL_DRAW4", FourCharCode("vFtn"), 2974));
    const int steps = UndoSteps();
    // The curve arrives from its handle at (150, y + 30) and a straight line leaves, so making the
    // node symmetric has to alter the points.
    pen.ConvertNodes(CZM_NodeKind::Symmetric);
    // Two nodes in two outlines change, yet they make one step, so a single undo must restore
    // both.
    ASSERT_EQ(UndoSteps(), steps + 1);
    const std::vector<std::string> after = outlines();
    ASSERT_NE(after[2], before[2]);
    ASSERT_NE(after[1], before[1]);
    // The outline with no selected node must come through untouched.
    EXPECT_EQ(after[0], before[0]);

    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(outlines(), before);
    ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
    EXPECT_EQ(outlines(), after);
    // A second undo after the redo shows that the step still holds the old points once it has been
    // replayed.
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(outlines(), before);

    // Back at the pen, undo hands it the shape to draw on: the outlines come back as they were,
    // with no stray segment left where the pen's rubber band was.
    ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
    // The redo just before put the conversion back, so there is a step to undo again, this time
    // with the pen as the current tool.
    Canvas().PopTemporaryTool();
    ASSERT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::DrawBezier);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    // Switching to the arrow makes the canvas leave the pen, so the comparison is made on the
    // shape as it stays once drawing is over.
    Canvas().SelectTool(CZM_ToolKind::Arrow, true);
    EXPECT_EQ(outlines(), before);
}

}  // namespace
