// Every shape-effect window, worked through its own fields: each row types or chooses what a user
// would, presses OK and measures the outline the page then holds: its box, and points that the
// effect must have taken in or left inside.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "geometry/paths/path.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/effects/fx_dialog_3d_rotate.h"
#include "properties/dialogs/effects/fx_dialog_arch.h"
#include "properties/dialogs/effects/fx_dialog_barrel_distortion.h"
#include "properties/dialogs/effects/fx_dialog_bulge.h"
#include "properties/dialogs/effects/fx_dialog_perspective.h"
#include "properties/dialogs/effects/fx_dialog_random_edge.h"
#include "properties/dialogs/effects/fx_dialog_spherical_map.h"
#include "properties/dialogs/effects/fx_dialog_title_crawl.h"
#include "properties/dialogs/effects/fx_dialog_tuna_can.h"
#include "properties/dialogs/effects/fx_dialog_wave.h"
#include "properties/dialogs/effects/fx_dialog_wrapper.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;

/// One user step in a window: a typed field, a chosen drop-list item, a clicked box, or a key
/// pressed a number of times on a control tabbed to (a slider).
struct Step {
    const char* control;
    const char* typed = nullptr;  // null: click the control, or choose `item` when it is >= 0
    int item = -1;
    int key = 0;  // with `presses`: the key, pressed that often on the control
    int presses = 0;
};

bool Take(CZM_DialogDriver& d, const Step& step)
{
    const std::uint32_t control = FourCharCodeFromText(step.control);
    if (step.key != 0) {
        QWidget* widget = d.Find(control);
        if (widget == nullptr) {
            return false;
        }
        widget->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < step.presses; ++i) {
            (void)d.PressKey(step.key);
        }
        return true;
    }
    return step.typed != nullptr ? d.Type(control, step.typed)
        : step.item >= 0         ? d.Choose(control, step.item)
                                 : d.Click(control);
}

struct Probe {
    double x, y;  // inches
    bool inside;
};

struct Size {
    double width, height, tolerance;  // inches, of the outlines' box
};

struct Box {
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

void Leaves(const CZM_TalvoObject& object, std::vector<const CZM_TalvoObject*>& out)
{
    if (!object.HasChildren()) {
        out.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        Leaves(*child, out);
    }
}

/// Opens the window over the workspace's selection and runs it until it closes.
template <typename Dialog> std::int32_t Opened(CZM_FakeWorkspace& workspace)
{
    return Dialog(workspace).Run();
}

class FxWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThePreferences().fxAutoUpdate = false;
        // A 2 by 1 inch rectangle from (1, 1) to (3, 2).
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(1 * k, 1 * k, CZM_PathEnd::AsIs);
        paths.LineTo(3 * k, 1 * k);
        paths.LineTo(3 * k, 2 * k);
        paths.LineTo(1 * k, 2 * k);
        paths.EndPath(CZM_PathEnd::Close);
        ASSERT_TRUE(workspace.PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0));
    }
    void TearDown() override
    {
        ThePreferences().fxAutoUpdate = false;
        ResetWrapper();
    }
    static void ResetWrapper()
    {
        CZM_Preferences& p = ThePreferences();
        p.fxWrapperWidth = p.fxWrapperHeight = 1.0;
        p.fxWrapperTopDiameter = p.fxWrapperSideHeight = 2.25;
        p.fxWrapperBottomDiameter = 1.5;
        p.fxWrapperAuto = true;
    }

    std::vector<const CZM_TalvoObject*> Outlines() const
    {
        std::vector<const CZM_TalvoObject*> leaves;
        Leaves(workspace.GetCurrentPage()->GetRoot(), leaves);
        return leaves;
    }
    Box Bounds() const
    {
        Box box;
        for (const CZM_TalvoObject* leaf : Outlines()) {
            box.left = std::min(box.left, leaf->GetLeft());
            box.top = std::min(box.top, leaf->GetTop());
            box.right = std::max(box.right, leaf->GetLeft() + leaf->GetWidth());
            box.bottom = std::max(box.bottom, leaf->GetTop() + leaf->GetHeight());
        }
        return box;
    }
    bool Contains(double x, double y) const
    {
        for (const CZM_TalvoObject* leaf : Outlines()) {
            for (const CZM_TalvoPath* path : leaf->GetPathList().Paths()) {
                if (path->ContainsPointRaw(x * k, y * k)) {
                    return true;
                }
            }
        }
        return false;
    }

    CZM_FakeWorkspace workspace;
};

TEST_F(FxWindowsTest, EachWindowsFieldsShapeTheOutlineOkLeaves)
{
    using Open = std::int32_t (*)(CZM_FakeWorkspace&);
    struct Case {
        const char* name;
        Open window;
        std::vector<Step> steps;
        Size size;
        std::vector<Probe> probes = {};
        int outlines = 1;  // shapes on the page: the result, and the wrapper's template
    };
    const std::vector<Case> cases = {
        // Turned about the view axis, with perspective: nothing leaves the page plane.
        {"3-D rotate, Z", &Opened<CZM_TalvoFxDialog_3dRotate>, {{"eOfz", "90"}}, {1, 2, 0.02}},
        // Tipped back by 60 degrees, no perspective: the height is halved.
        {"3-D rotate, X",
         &Opened<CZM_TalvoFxDialog_3dRotate>,
         {{"ePer", "0"}, {"eOfx", "60"}},
         {2, 0.5, 0.02}},
        // Full perspective puts the eye one inch (half the larger side) before the centre: the top
        // edge, tipped towards it, grows by 1 / (1 - 0.433) and the bottom edge shrinks by
        // 1 / (1 + 0.433), so the tipped shape is 3.53 inches wide and 0.62 high.
        {"3-D rotate, perspective",
         &Opened<CZM_TalvoFxDialog_3dRotate>,
         {{"ePer", "100"}, {"eOfx", "60"}},
         {3.53, 0.616, 0.02}},
        // The sliders, moved with the arrow keys: a quarter turn about the view axis; then full
        // perspective on a 60-degree tip, as typed above.
        {"3-D rotate, Z slider",
         &Opened<CZM_TalvoFxDialog_3dRotate>,
         {{"sOfz", nullptr, -1, Qt::Key_Right, 90}},
         {1, 2, 0.02}},
        {"3-D rotate, perspective slider",
         &Opened<CZM_TalvoFxDialog_3dRotate>,
         {{"eOfx", "60"}, {"sPer", nullptr, -1, Qt::Key_End, 1}},
         {3.53, 0.616, 0.02}},
        // Laid along a circle far larger than itself: it barely bends.
        {"arch, wide circle",
         &Opened<CZM_TalvoFxDialog_Arch>,
         {{"eXdi", "100"}, {"eYdi", "100"}},
         {2, 1, 0.05}},
        // Around a one-inch circle the two-inch base wraps 229 degrees and the top edge stands an
        // inch outside it: a broken ring of radii 0.5 and 1.5, 3 inches wide and 1.5 + 0.62 high,
        // centred where the rectangle was; the circle's own middle stays empty.
        {"arch, small circle",
         &Opened<CZM_TalvoFxDialog_Arch>,
         {{"eXdi", "1"}, {"eYdi", "1"}},
         {3, 2.124, 0.03},
         {{2, 1.94, false}, {2, 0.6, true}}},
        // Half an inch of offset lifts the design off the one-inch circle: radii 1 and 2 over the
        // same 229 degrees, 4 inches wide and 2 + 0.83 high.
        {"arch, offset",
         &Opened<CZM_TalvoFxDialog_Arch>,
         {{"eXdi", "1"}, {"eYdi", "1"}, {"eOff", "0.5"}},
         {4, 2.832, 0.03}},
        // Placed at the bottom of the circle the broken ring opens upwards: its empty middle lies
        // above the centre, its band below.
        {"arch, at the bottom",
         &Opened<CZM_TalvoFxDialog_Arch>,
         {{"eXdi", "1"}, {"eYdi", "1"}, {"mPos", nullptr, 1}},
         {3, 2.124, 0.03},
         {{2, 1.06, false}, {2, 2.4, true}}},
        // Inside a four-inch circle the design hangs from it towards the centre: radii 1 to 2 over
        // 57 degrees, where outside it would stand between radii 2 and 3.
        {"arch, inside",
         &Opened<CZM_TalvoFxDialog_Arch>,
         {{"eXdi", "4"}, {"eYdi", "4"}, {"mAli", nullptr, 1}},
         {1.918, 1.122, 0.03}},
        {"arch, outside",
         &Opened<CZM_TalvoFxDialog_Arch>,
         {{"eXdi", "4"}, {"eYdi", "4"}, {"mAli", nullptr, 0}},
         {2.877, 1.245, 0.03}},
        // The middles of the sides move in by just under half an inch; the corners stay.
        {"barrel, out",
         &Opened<CZM_TalvoFxDialog_BarrelDistortion>,
         {{"eThr", "100"}},
         {2, 1, 0.02},
         {{1.2, 1.5, false}, {2, 1.5, true}}},
        // Negative: the corners move in, the middles stay.
        {"barrel, in",
         &Opened<CZM_TalvoFxDialog_BarrelDistortion>,
         {{"eThr", "-100"}},
         {2, 1, 0.02},
         {{1.05, 1.5, true}, {1.05, 1.05, false}}},
        {"bulge, top and bottom the same",
         &Opened<CZM_TalvoFxDialog_Bulge>,
         {{"mTop", nullptr, 2}, {"eTof", "0.5"}},
         {2, 2, 0.05}},
        // Mirrored, the bottom bends the way the top does: the middle rises and the box is half an inch
        // taller only.
        {"bulge, top and bottom mirrored",
         &Opened<CZM_TalvoFxDialog_Bulge>,
         {{"mTop", nullptr, 1}, {"eTof", "0.5"}},
         {2, 1.5, 0.05},
         {{2, 0.6, true}, {2, 1.8, false}}},
        {"bulge, left alone",
         &Opened<CZM_TalvoFxDialog_Bulge>,
         {{"eLof", "0.25"}},
         {2.25, 1, 0.05},
         {{0.85, 1.5, true}, {3.1, 1.5, false}}},
        // Tilted by 60 degrees: two inches wide become one.
        {"perspective, Y", &Opened<CZM_TalvoFxDialog_Perspective>, {{"eOfy", "60"}}, {1, 1, 0.02}},
        {"perspective, Z", &Opened<CZM_TalvoFxDialog_Perspective>, {{"eOfz", "90"}}, {1, 2, 0.02}},
        // Every point pushed by -3 to 46 units of 1/96 inch on each axis: the box grows by 49 units.
        {"random edge", &Opened<CZM_TalvoFxDialog_RandomEdge>, {{"eMax", "50"}}, {2.51, 1.51, 0.03}},
        // The middles of all four edges move in by just under half an inch; the corners stay.
        {"spherical map",
         &Opened<CZM_TalvoFxDialog_SphericalMap>,
         {{"eMax", "100"}},
         {2, 1, 0.02},
         {{2, 1.2, false}, {2, 1.8, false}, {1.2, 1.5, false}, {2, 1.5, true}}},
        // The eye one inch away at 45 degrees: the top edge twice as wide an inch above the centre,
        // the bottom edge two thirds as wide a third of an inch below it.
        {"title crawl",
         &Opened<CZM_TalvoFxDialog_TitleCrawl>,
         {{"eAng", "45"}, {"eHei", "1"}},
         {4, 4.0 / 3.0, 0.02}},
        // Around a two-inch can seen level: the half-width of one inch becomes r sin(1 rad).
        {"tuna can", &Opened<CZM_TalvoFxDialog_TunaCan>, {{"eAng", "0"}, {"eDia", "2"}}, {1.683, 1, 0.02}},
        // Ten waves an inch, half an inch high: the one-inch-high shape spans two.
        {"wave", &Opened<CZM_TalvoFxDialog_Wave>, {{"eCyc", "1000"}, {"eAmp", "0.5"}}, {2, 2, 0.05}},
        // Without the template the page holds only the wrapped design, at the scale typed (both
        // ways, proportions kept), barely bent around the 5.6-inch middle of the band.
        {"wrapper, no template, half size",
         &Opened<CZM_TalvoFxDialog_Wrapper>,
         {{"cBor"}, {"eScx", "50"}},
         {1.0, 0.5, 0.05}},
        // The template of the default cup: the band between radii 6.75 and 4.5 inches over 60
        // degrees, 6.75 inches wide and 6.75 - 4.5 cos 30 high, around the design.
        {"wrapper, with template", &Opened<CZM_TalvoFxDialog_Wrapper>, {}, {6.75, 2.853, 0.02}, {}, 2},
        // Equal diameters make a can: the template is the unrolled side, 3 pi by 4 inches.
        {"wrapper, a can",
         &Opened<CZM_TalvoFxDialog_Wrapper>,
         {{"eDit", "3"}, {"eDib", "3"}, {"eHei", "4"}},
         {3 * 3.14159265, 4, 0.02},
         {},
         2},
        // The bottom given as a radius of 1.5: the same can.
        {"wrapper, bottom as a radius",
         &Opened<CZM_TalvoFxDialog_Wrapper>,
         {{"eDit", "3"}, {"mDib", nullptr, 1}, {"eDib", "1.5"}, {"eHei", "4"}},
         {3 * 3.14159265, 4, 0.02},
         {},
         2},
        // A vertical height of 2.25 inches makes the side 2.281 long: radii 6.843 and 4.562 over
        // 59.2 degrees.
        {"wrapper, vertical height",
         &Opened<CZM_TalvoFxDialog_Wrapper>,
         {{"mHei", nullptr, 1}, {"eHei", "2.25"}},
         {6.758, 2.875, 0.006},
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_TalvoPage& page = *workspace.GetCurrentPage();
        page.GetSelection().Clear();
        page.GetSelection().Add(page.GetRoot().GetChild(0), false, false);
        // The wrapper keeps its settings from one use to the next: each row starts from the cup's.
        ResetWrapper();
        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            for (const Step& step : c.steps) {
                EXPECT_TRUE(Take(d, step)) << step.control;
            }
            // Return in the last field typed, as a keyboard user confirms.
            EXPECT_TRUE(d.PressKey(Qt::Key_Return));
        });
        EXPECT_EQ(c.window(workspace), static_cast<std::int32_t>(FourCharCode("ok  ")));
        const Box box = Bounds();
        EXPECT_NEAR(box.Width(), c.size.width, c.size.tolerance);
        EXPECT_NEAR(box.Height(), c.size.height, c.size.tolerance);
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(Contains(probe.x, probe.y), probe.inside) << probe.x << "," << probe.y;
        }
        EXPECT_EQ(Outlines().size(), std::size_t(c.outlines));
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        ASSERT_EQ(Bounds().Width(), 2.0) << "undo puts the rectangle back";
    }
}

}  // namespace
