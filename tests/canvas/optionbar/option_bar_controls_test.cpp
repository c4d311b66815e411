// The option bar's controls as a user works them: a value typed and confirmed with Return, an item
// chosen, a box clicked, each in the section the current tool shows; then the tool draws or edits on
// the canvas and the page holds what the option asked for.
#include "../tools/tool_fixture.h"
#include "canvas/optionbar/footer_ui.h"
#include "document/document.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "geometry/paths/path.h"
#include "objects/text/object_group_text_arch.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using marlo::test::CanvasToolTest;

/// One user step in the shown section: a typed value (confirmed with Return), a chosen item or a
/// clicked box.
struct Step {
    const char* control;
    const char* typed = nullptr;  // null: click the control, or choose `item` when it is >= 0
    int item = -1;
};

class OptionBarControlsTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        ASSERT_TRUE(bar_.CreatePaneDetached(bar_.kWindowName, bar_.kPaneCode, bar_.kDialogNumber));
        // The bar's window is the active one, as it is under a user's pointer: the keyboard focus
        // moves into a field before the keys typed there arrive.
        QWidget* window = CZM_DialogDriver(bar_).Window()->window();
        window->show();
        QApplication::setActiveWindow(window);
    }

    /// The tool made current, its section shown and worked through the steps.
    void Work(CZM_ToolKind tool, const std::vector<Step>& steps)
    {
        Canvas().SelectTool(tool, true);
        bar_.ShowSectionForToolKind(tool);
        bar_.ForwardTextOptionChanged(&Selection());
        CZM_DialogDriver driver(bar_);
        for (const Step& step : steps) {
            const std::uint32_t control = FourCharCodeFromText(step.control);
            if (step.typed != nullptr) {
                EXPECT_TRUE(driver.Type(control, step.typed)) << step.control;
                EXPECT_TRUE(driver.PressKey(Qt::Key_Return));
            } else if (step.item >= 0) {
                EXPECT_TRUE(driver.Choose(control, step.item)) << step.control;
            } else {
                EXPECT_TRUE(driver.Click(control)) << step.control;
            }
        }
    }

    /// Clicks a control of the section now shown, the tool left as it is.
    void Press(const char* control)
    {
        EXPECT_TRUE(CZM_DialogDriver(bar_).Click(FourCharCodeFromText(control))) << control;
    }

    /// The kinds of the anchors of the page's last object, in order.
    std::vector<CZM_NodeKind> AnchorKinds()
    {
        std::vector<CZM_NodeKind> kinds;
        for (const auto& node : Objects().back()->GetPathList().GetPath(0)->Nodes()) {
            if (node->IsAnchor()) {
                kinds.push_back(node->kind);
            }
        }
        return kinds;
    }

    /// The page's objects, last drawn last.
    std::vector<CZM_TalvoObject*> Objects()
    {
        std::vector<CZM_TalvoObject*> out;
        for (const auto& child : Page().GetRoot().Children()) {
            out.push_back(child.get());
        }
        return out;
    }

    /// Press, move through the points and release, in inches.
    void Stroke(const std::vector<CZM_PointD>& points)
    {
        Canvas().OnMouseDown(V(points.front().x), V(points.front().y), 0);
        for (const CZM_PointD& point : points) {
            Canvas().OnMouseMoved(V(point.x), V(point.y), 0);
        }
        Canvas().OnMouseReleased(V(points.back().x), V(points.back().y), 0);
    }

    /// Whether any outline on the page holds the point, in inches.
    bool Contains(double x, double y) const
    {
        std::vector<const CZM_TalvoObject*> open {&workspace_.GetCurrentPage()->GetRoot()};
        while (!open.empty()) {
            const CZM_TalvoObject* object = open.back();
            open.pop_back();
            for (const CZM_TalvoPath* path : object->GetPathList().Paths()) {
                if (path->ContainsPointRaw(x * kPerInch, y * kPerInch)) {
                    return true;
                }
            }
            for (const auto& child : object->Children()) {
                open.push_back(child.get());
            }
        }
        return false;
    }

    static int Nodes(const CZM_TalvoObject& object)
    {
        int count = 0;
        for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
            count += path->GetNodeCount();
        }
        return count;
    }

    /// The closed outlines on the page.
    int ClosedPaths() const
    {
        int closed = 0;
        std::vector<const CZM_TalvoObject*> open {&workspace_.GetCurrentPage()->GetRoot()};
        while (!open.empty()) {
            const CZM_TalvoObject* object = open.back();
            open.pop_back();
            for (const CZM_TalvoPath* path : object->GetPathList().Paths()) {
                closed += path->IsClosed() ? 1 : 0;
            }
            for (const auto& child : object->Children()) {
                open.push_back(child.get());
            }
        }
        return closed;
    }

    CZM_TalvoObjectGroupTextArch& Arch()
    {
        return *static_cast<CZM_TalvoObjectGroupTextArch*>(Page().GetRoot().GetChild(0));
    }

    CZM_TalvoFooterUI4 bar_ {workspace_};
    int rowStart_ = 0;  // the undo position as the row began
};

TEST_F(OptionBarControlsTest, EachSectionsOptionShapesWhatItsToolThenDraws)
{
    CZM_TalvoObjectOperations::Install();
    CZM_TalvoTextObjectHooks::Install().SetArcDefaults(3.0, CZM_ArchType::OverTop);
    ThePreferences().eraseKeepClosed = true;
    struct Case {
        const char* name;
        CZM_ToolKind tool;
        std::vector<Step> steps;
        std::function<void()> draw;
        std::function<void()> check;
    };
    const auto dragFrom1To3 = [this] { Drag(1, 1, 3, 3); };
    const auto lastNodes = [this](int expected) {
        return [this, expected] {
            ASSERT_FALSE(Objects().empty());
            EXPECT_EQ(Nodes(*Objects().back()), expected);
        };
    };
    // A 2 by 2 inch square at (1, 1) swept by a vertical stroke through x = 2.
    const auto sweptSquare = [this] {
        AddRect(1, 1, 3, 3);
        Stroke({{2, 0.5}, {2, 1.5}, {2, 2.5}, {2, 3.5}});
    };
    // The same square, swept from x = 2, y = 1.5 to 2.5: the stroke's ends stay inside it.
    const auto innerSweep = [this] {
        AddRect(1, 1, 3, 3);
        Stroke({{2, 1.5}, {2, 2}, {2, 2.5}});
    };
    // Two nodes placed with the pen, the button pressed, a third node placed and the path ended:
    // the second node has the kind the button gave it.
    const auto penWith = [this](const char* button) {
        return [this, button] {
            Click(1, 1);
            Click(3, 1);
            Press(button);
            Click(3, 2);
            Canvas().OnSpecialKey(CanvasKey::Enter);
        };
    };
    const auto nextKind = [this](CZM_NodeKind kind) {
        return [this, kind] {
            const std::vector<CZM_NodeKind> kinds = AnchorKinds();
            ASSERT_EQ(kinds.size(), 3u);
            EXPECT_EQ(kinds[1], kind);
        };
    };
    const auto command = [this](const char* expected) {
        return [this, expected] {
            ASSERT_FALSE(workspace_.commands.empty());
            EXPECT_EQ(workspace_.commands.back(), FourCharCodeFromText(expected));
        };
    };
    std::pair<double, double> drawn;  // what the spiral measured as it was drawn
    const std::vector<Case> cases = {
        // The closing node repeats the first.
        {"polygon corners", CZM_ToolKind::ShapePolygon, {{"eCrn", "8"}}, dragFrom1To3, lastNodes(9)},
        {"star points", CZM_ToolKind::ShapeStar, {{"eCrn", "7"}}, dragFrom1To3, lastNodes(15)},
        {"rounded corners",
         CZM_ToolKind::ShapeRoundRect,
         {{"eRad", "0.25"}},
         dragFrom1To3,
         [this] {
             EXPECT_FALSE(Contains(1.03, 1.03)) << "the corner is rounded off";
             EXPECT_TRUE(Contains(1.3, 1.3));
         }},
        {"square corners",
         CZM_ToolKind::ShapeRoundRect,
         {{"eRad", "0"}},
         dragFrom1To3,
         [this] { EXPECT_TRUE(Contains(1.03, 1.03)); }},
        // Out to the dragged inch on the right and turns - 0.5 turns out on the left.
        {"spiral turns",
         CZM_ToolKind::ShapeSpiral,
         {{"eTrn", "2"}, {"eIrd", "0"}},
         [this] { Drag(3, 3, 4, 3); },
         [this] { EXPECT_NEAR(Objects().back()->GetWidth(), 1.0 + 1.5 / 2.0, 0.02); }},
        {"spiral inner radius",
         CZM_ToolKind::ShapeSpiral,
         {{"eIrd", "0.5"}},
         [this] { Drag(3, 3, 4, 3); },
         [this] {
             const CZM_PointD first = Objects().back()->GetPathList().GetPath(0)->Nodes().front()->Point();
             EXPECT_NEAR(std::hypot(first.x / kPerInch - 3.0, first.y / kPerInch - 3.0), 0.5, 0.01);
         }},
        {"brush thickness",
         CZM_ToolKind::Brush,
         {{"eRad", "0.5"}},
         [this] {
             Stroke({{1, 1}, {1.5, 1}, {2, 1}});
         },
         [this] { EXPECT_NEAR(Objects().back()->GetHeight(), 0.5, 0.02); }},
        // A one-inch eraser takes x = 1.5 to 2.5 out of the square.
        {"eraser thickness",
         CZM_ToolKind::Erase,
         {{"eRad", "1"}},
         sweptSquare,
         [this] {
             EXPECT_FALSE(Contains(2.4, 2));
             EXPECT_TRUE(Contains(2.7, 2));
         }},
        {"stencil bridge width",
         CZM_ToolKind::Stencil,
         {{"eRad", "0.5"}},
         [this] {
             AddRect(1, 1, 5, 3);
             Drag(3, 0.5, 3, 3.5);
         },
         [this] {
             EXPECT_FALSE(Contains(3.2, 2));
             EXPECT_TRUE(Contains(3.3, 2));
         }},
        // Only the selected square is cropped to the frame's left edge at x = 2.
        {"crop selection only",
         CZM_ToolKind::Crop,
         {{"cSel"}},
         [this] {
             AddRect(1, 1, 3, 3);
             Selection().Add(AddRect(1, 4, 3, 6), false, false);
             Drag(2, 0.5, 5, 7);
             Canvas().OnReturnKey();
         },
         [this] {
             EXPECT_NEAR(Objects()[0]->GetWidth(), 2.0, 1e-9);
             EXPECT_NEAR(Objects()[1]->GetWidth(), 1.0, 0.02);
         }},
        {"dropper takes the stroke",
         CZM_ToolKind::Dropper,
         {{"mSmp", nullptr, 2}},
         [] {},
         [] { EXPECT_EQ(ThePreferences().dropperSample, DropperSample::Stroke); }},
        {"node to corner", CZM_ToolKind::ArrowNode, {{"bFEc"}}, [] {}, command("mN2C")},
        {"node to curve", CZM_ToolKind::ArrowNode, {{"bFEu"}}, [] {}, command("mN2P")},
        {"node to smooth", CZM_ToolKind::ArrowNode, {{"bFEs"}}, [] {}, command("mN2S")},
        {"node to symmetric", CZM_ToolKind::ArrowNode, {{"bFEy"}}, [] {}, command("mN2E")},
        {"zoom to the typed percentage",
         CZM_ToolKind::Zoom,
         {{"eZmm", "250"}},
         [] {},
         [this] {
             ASSERT_FALSE(workspace_.zooms.empty());
             EXPECT_DOUBLE_EQ(workspace_.zooms.back().zoom, 2.5);
         }},
        {"zoom in", CZM_ToolKind::Zoom, {{"bFZi"}}, [] {}, command("mZmi")},
        {"zoom out", CZM_ToolKind::Zoom, {{"bFZo"}}, [] {}, command("mZmo")},
        {"zoom to the selection", CZM_ToolKind::Zoom, {{"bFZs"}}, [] {}, command("mZms")},
        {"zoom to the page", CZM_ToolKind::Zoom, {{"bFZp"}}, [] {}, command("mZmf")},
        // A square tip reaches the corners a round one of the same width leaves standing.
        {"square eraser",
         CZM_ToolKind::Erase,
         {{"eRad", "1"}, {"mShp", nullptr, 1}},
         innerSweep,
         [this] { EXPECT_FALSE(Contains(2.45, 1.05)); }},
        {"round eraser",
         CZM_ToolKind::Erase,
         {{"eRad", "1"}, {"mShp", nullptr, 0}},
         innerSweep,
         [this] { EXPECT_TRUE(Contains(2.45, 1.05)); }},
        // Cleared, an outline cut through is left as open pieces; kept, the pieces close.
        {"pieces left open",
         CZM_ToolKind::Erase,
         {{"eRad", "0.5"}, {"cCls"}},
         sweptSquare,
         [this] { EXPECT_EQ(ClosedPaths(), 0); }},
        {"pieces kept closed",
         CZM_ToolKind::Erase,
         {{"eRad", "0.5"}, {"cCls"}},
         sweptSquare,
         [this] { EXPECT_EQ(ClosedPaths(), 2); }},
        // Dragged from its centre at (1, 1) to a point at (3, 3), the star's inner corners stand at a
        // fifth of its 2.83-inch radius: the one towards the top left at (0.6, 0.6); the point a
        // tenth of an inch further out is outside it.
        {"star inner radius",
         CZM_ToolKind::ShapeStar,
         {{"eCrn", "5"}, {"eIrd", "20"}},
         dragFrom1To3,
         [this] {
             EXPECT_TRUE(Contains(1, 1));
             EXPECT_TRUE(Contains(0.65, 0.65));
             EXPECT_FALSE(Contains(0.5, 0.5));
         }},
        // A growth above 1 widens the steps outwards: fewer turns reach the dragged radius, and the
        // spiral placed last is built again with them.
        {"spiral growth",
         CZM_ToolKind::ShapeSpiral,
         {{"eTrn", "3"}, {"eIrd", "0"}, {"eDiv", "1"}},
         [this, &drawn] {
             Drag(3, 3, 4, 3);
             drawn = {Objects().back()->GetWidth(), double(Nodes(*Objects().back()))};
             Work(CZM_ToolKind::ShapeSpiral, {{"eDiv", "3"}});
         },
         [this, &drawn] {
             ASSERT_EQ(Objects().size(), 1u);
             EXPECT_GT(std::abs(Objects().back()->GetWidth() - drawn.first)
                           + std::abs(Nodes(*Objects().back()) - drawn.second),
                       0.05);
             EXPECT_EQ(ThePreferences().spiralGrowth, 3.0);
         }},
        // The direction box turns the spiral placed last the other way: mirrored about its centre's
        // horizontal line.
        {"spiral direction",
         CZM_ToolKind::ShapeSpiral,
         {{"eTrn", "2.25"}, {"eIrd", "0"}, {"eDiv", "1"}},
         [this, &drawn] {
             Drag(3, 3, 4, 3);
             drawn = {Objects().back()->GetTop(), Objects().back()->GetTop() + Objects().back()->GetHeight()};
             Work(CZM_ToolKind::ShapeSpiral, {{"cClk"}});
         },
         [this, &drawn] {
             ASSERT_EQ(Objects().size(), 1u);
             const CZM_TalvoObject& turned = *Objects().back();
             EXPECT_GT(std::abs((drawn.first - 3) + (drawn.second - 3)), 0.1) << "not symmetric already";
             EXPECT_NEAR(turned.GetTop() - 3, 3 - drawn.second, 0.02);
             EXPECT_NEAR(turned.GetTop() + turned.GetHeight() - 3, 3 - drawn.first, 0.02);
         }},
        // The pen's buttons set the kind of the node it placed last, the one at its cursor.
        {"pen, corner", CZM_ToolKind::DrawBezier, {}, penWith("bFDc"), nextKind(CZM_NodeKind::Corner)},
        {"pen, cusp", CZM_ToolKind::DrawBezier, {}, penWith("bFDu"), nextKind(CZM_NodeKind::Cusp)},
        {"pen, smooth", CZM_ToolKind::DrawBezier, {}, penWith("bFDs"), nextKind(CZM_NodeKind::Smooth)},
        {"pen, symmetric", CZM_ToolKind::DrawBezier, {}, penWith("bFDy"), nextKind(CZM_NodeKind::Symmetric)},
        // With an arch text selected the section edits it, each field one step; without one the
        // position list sets how the next arch text stands.
        {"arch radius",
         CZM_ToolKind::TextArch,
         {{"eRad", "5"}},
         [] {},
         [this] {
             EXPECT_EQ(Arch().GetRadius(), 5.0);
             EXPECT_EQ(UndoSteps() - rowStart_, 1);
         }},
        {"arch angle",
         CZM_ToolKind::TextArch,
         {{"eAng", "45"}},
         [] {},
         [this] {
             EXPECT_EQ(Arch().GetAngle(), 45);
             EXPECT_EQ(UndoSteps() - rowStart_, 1);
         }},
        {"next arch inside the bottom",
         CZM_ToolKind::TextArch,
         {{"mPos", nullptr, 1}},
         [] {},
         [] {
             EXPECT_EQ(CZM_TalvoTextObjectHooks::Install().GetDefaultArcType(), CZM_ArchType::InsideBottom);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page().GetSelection().Clear();
        while (Page().GetRoot().GetChildCount() > 0) {
            (void)Page().GetRoot().RemoveChild(Page().GetRoot().GetChild(0));
        }
        if (c.tool == CZM_ToolKind::TextArch && std::string_view(c.name) != "next arch inside the bottom") {
            auto text = std::make_unique<CZM_TalvoObjectGroupTextArch>(2.0);
            CZM_TalvoObject* arch = text.get();
            ASSERT_TRUE(Page().AddLayer(std::move(text), CZM_LayerFlags::None, nullptr));
            Selection().Add(arch, false, false);
        }
        rowStart_ = UndoSteps();
        Work(c.tool, c.steps);
        c.draw();
        c.check();
    }
}

}  // namespace
