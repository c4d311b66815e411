// The object-on-path window over a star and a circle: the preview shows the copies, OK adds the
// copies built from the values shown then (not the older preview) as one undo step and deletes the
// placed star; Cancel leaves page and history alone; without copies OK says why and keeps the
// window open; the fields show and read lengths in the document's unit.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_object_on_path_dialog.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Dialog = CZM_TalvoObjectOnPathDialog;
constexpr double k = CZM_TalvoObject::kUnitsPerInch;

class RecordingOverlay : public CZM_CanvasOverlay {
public:
    void Add(std::unique_ptr<CZM_TalvoObject> object, List) override { shown.push_back(std::move(object)); }
    void Clear() override { shown.clear(); }
    std::vector<std::unique_ptr<CZM_TalvoObject>> shown;
};

/// The copies below a result: one group per path, one per repetition.
int CountCopies(const CZM_TalvoObject& result)
{
    int copies = 0;
    for (const auto& path : result.Children()) {
        copies += path->GetChildCount();
    }
    return copies;
}

class ObjectOnPathDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto circle = std::make_unique<CZM_TalvoObjectShape>();
        circle->GetPathList().AddEllipse(CZM_Bounds {0, 0, 4 * k, 4 * k});
        circle_ = Place(std::move(circle));
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        square->GetPathList().AddRectangle(CZM_Bounds {5 * k, 0, 5.5 * k, 0.5 * k});
        item_ = Place(std::move(square));
        steps = workspace.undoStepsAdded;
    }
    CZM_TalvoObject* Place(std::unique_ptr<CZM_TalvoObject> object)
    {
        CZM_TalvoObject* raw = object.get();
        EXPECT_TRUE(workspace.PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0));
        return raw;
    }
    void Select(std::initializer_list<CZM_TalvoObject*> objects)
    {
        CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        selection.Clear();
        for (CZM_TalvoObject* object : objects) {
            selection.Add(object, false, false);
        }
    }
    std::int32_t Run(const std::function<void(CZM_DialogDriver&)>& script)
    {
        Dialog dialog(workspace, &overlay);
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }
    CZM_TalvoObject& Root() { return workspace.GetCurrentPage()->GetRoot(); }

    CZM_FakeWorkspace workspace;
    RecordingOverlay overlay;
    CZM_TalvoObject* circle_ = nullptr;
    CZM_TalvoObject* item_ = nullptr;
    int steps = 0;
};

TEST_F(ObjectOnPathDialogTest, OkAddsTheCopiesOfTheValuesShownAsOneUndoStep)
{
    Select({item_, circle_});  // in click order; the circle is still the back-most
    int previewed = 0;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d) {
                  d.Type(Dialog::kRepeatCount, "3");
                  d.PressKey(Qt::Key_Tab);
                  d.Click(Dialog::kPreview);
                  // The path and the copies.
                  previewed = overlay.shown.size() == 2 ? CountCopies(*overlay.shown[1]) : -1;
                  d.Type(Dialog::kRepeatCount, "5");  // changed after the preview
                  d.Click(CommonCommand::Ok);
              }),
              DialogResult::Ok);
    EXPECT_EQ(previewed, 4);
    EXPECT_TRUE(overlay.shown.empty());
    // The square went (remove shapes is on by default); the circle stays, the copies came.
    ASSERT_EQ(Root().GetChildCount(), 2);
    EXPECT_EQ(Root().GetChild(0), circle_);
    EXPECT_EQ(CountCopies(*Root().GetChild(1)), 6);
    EXPECT_EQ(workspace.undoStepsAdded, steps + 1);

    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    ASSERT_EQ(Root().GetChildCount(), 2);
    EXPECT_EQ(Root().GetChild(1)->GetKind(), CZM_ObjectKind::Shape);
    ASSERT_TRUE(workspace.GetUndoManager()->Redo());
    ASSERT_EQ(Root().GetChildCount(), 2);
    EXPECT_EQ(CountCopies(*Root().GetChild(1)), 6);
}

TEST_F(ObjectOnPathDialogTest, LivePreviewFollowsEveryChangeAndCancelLeavesThePageAlone)
{
    Select({circle_, item_});
    std::vector<int> shown;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d) {
                  d.Click(Dialog::kLivePreview);
                  shown.push_back(overlay.shown.size() == 2 ? CountCopies(*overlay.shown[1]) : -1);
                  d.Choose(Dialog::kRepeatMode, 1);  // fill the path
                  shown.push_back(overlay.shown.size() == 2 ? CountCopies(*overlay.shown[1]) : -1);
                  d.Click(Dialog::kRemovePath);
                  d.Click(Dialog::kWrap);
                  shown.push_back(static_cast<int>(overlay.shown.size()));
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    // One copy, then as many half-inch squares as the 12.6 in round the circle holds.
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[1], 25);
    EXPECT_EQ(shown[2], 1);  // the path goes on OK, so only the copies show
    EXPECT_TRUE(overlay.shown.empty());
    EXPECT_EQ(Root().GetChildCount(), 2);
    EXPECT_EQ(workspace.undoStepsAdded, steps);
}

// The canvas hides the selection while it shows a preview: every source that OK keeps is drawn
// with the copies, and none that it deletes.
TEST_F(ObjectOnPathDialogTest, ThePreviewShowsTheSourcesThatOkKeeps)
{
    Select({circle_, item_});
    std::vector<std::vector<CZM_Bounds>> previews;
    const auto record = [&] {
        std::vector<CZM_Bounds> boxes;
        for (const auto& object : overlay.shown) {
            boxes.push_back(object->GetTightBox());
        }
        previews.push_back(boxes);
    };
    (void)Run([&](CZM_DialogDriver& d) {
        d.Click(Dialog::kPreview);  // the path kept, the square deleted
        record();
        d.Click(Dialog::kRemoveShapes);
        d.Click(Dialog::kPreview);
        record();
        d.Click(Dialog::kRemovePath);
        d.Click(Dialog::kPreview);
        record();
        d.Click(CommonCommand::Cancel);
    });
    const auto near = [](const CZM_Bounds& a, const CZM_Bounds& b) {
        return std::abs(a.left - b.left) < 1 && std::abs(a.top - b.top) < 1 && std::abs(a.right - b.right) < 1
            && std::abs(a.bottom - b.bottom) < 1;
    };
    const CZM_Bounds circle = circle_->GetTightBox();
    const CZM_Bounds square = item_->GetTightBox();
    ASSERT_EQ(previews.size(), 3U);
    ASSERT_EQ(previews[0].size(), 2U);
    EXPECT_TRUE(near(previews[0][0], circle));
    ASSERT_EQ(previews[1].size(), 3U);
    EXPECT_TRUE(near(previews[1][0], circle));
    EXPECT_TRUE(near(previews[1][1], square));
    ASSERT_EQ(previews[2].size(), 2U);
    EXPECT_TRUE(near(previews[2][0], square));
}

TEST_F(ObjectOnPathDialogTest, WithoutCopiesOkSaysWhyAndKeepsTheWindowOpen)
{
    // A compound path (two rings) at the back: it has no single outline to follow.
    auto rings = std::make_unique<CZM_TalvoObjectShape>();
    rings->GetPathList().AddEllipse(CZM_Bounds {0, 6 * k, 2 * k, 8 * k});
    rings->GetPathList().AddEllipse(CZM_Bounds {0.5 * k, 6.5 * k, 1.5 * k, 7.5 * k});
    CZM_TalvoObject* compound = rings.get();
    ASSERT_TRUE(workspace.GetCurrentPage()->InsertBeside(std::move(rings), circle_, CZM_LayerFlags::None));
    const std::size_t before = static_cast<std::size_t>(Root().GetChildCount());
    struct Case {
        const char* what;
        std::vector<CZM_TalvoObject*> selected;
        const char* spacing;
        bool stretch;  // stretched to fill the path, four copies leave no width after their gaps
        const char* told;  // words the message must hold
    };
    const Case cases[] = {
        {"one object", {circle_}, "0", false, "at least one object"},
        {"a compound path at the back", {compound, item_}, "0", false, "more than one outline"},
        {"gaps longer than the path", {circle_, item_}, "90", true, "No copies fit"},
    };
    for (const Case& c : cases) {
        CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        selection.Clear();
        for (CZM_TalvoObject* object : c.selected) {
            selection.Add(object, false, false);
        }
        bool stayedOpen = false;
        std::string message;
        EXPECT_EQ(Run([&](CZM_DialogDriver& d) {
                      d.Type(Dialog::kRepeatCount, "3");
                      d.PressKey(Qt::Key_Tab);
                      d.Type(Dialog::kSpacing, c.spacing);
                      d.PressKey(Qt::Key_Tab);
                      if (c.stretch) {
                          d.Click(Dialog::kStretch);
                      }
                      CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& box) {
                          if (auto* shown = qobject_cast<QMessageBox*>(box.Window())) {
                              message = (shown->text() + " " + shown->informativeText()).toStdString();
                          }
                          box.Click(CommonCommand::Ok);
                      });
                      d.Click(CommonCommand::Ok);
                      stayedOpen = d.Window() != nullptr && d.Window()->isVisible();
                      d.Click(CommonCommand::Cancel);
                  }),
                  DialogResult::Cancel)
            << c.what;
        EXPECT_NE(message.find(c.told), std::string::npos) << c.what << ": " << message;
        EXPECT_TRUE(stayedOpen) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(Root().GetChildCount()), before) << c.what;
        EXPECT_EQ(workspace.undoStepsAdded, steps) << c.what;
    }
}

TEST_F(ObjectOnPathDialogTest, LengthsAreTypedInTheDocumentUnit)
{
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    Select({circle_, item_});
    CZM_TalvoObjectOnPathSettings read;
    Dialog dialog(workspace, &overlay);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Type(Dialog::kStart, "25.4");
        d.Type(Dialog::kSpacing, "12.7");
        d.Type(Dialog::kOffset, "-2.54");
        d.PressKey(Qt::Key_Tab);
        d.Click(Dialog::kPreview);
        read = dialog.GetSettings();
        d.Click(CommonCommand::Cancel);
    });
    (void)dialog.Run();
    EXPECT_NEAR(read.start, 1.0, 1e-9);
    EXPECT_NEAR(read.spacing, 0.5, 1e-9);
    EXPECT_NEAR(read.offset, -0.1, 1e-9);
}

}  // namespace

namespace {

/// The copies' leaves below a result, whatever groups hold them.
void Leaves(const CZM_TalvoObject& object, std::vector<const CZM_TalvoObject*>& out)
{
    if (!object.HasChildren()) {
        out.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        Leaves(*child, out);
    }
}

// Every control of the window, worked as a user works it, over a straight ten-inch path from
// (0, 5) to (10, 5) and a half-inch-wide, quarter-inch-high bar: each row checks where OK laid the
// copies and what it kept of the path and the bar.
TEST(ObjectOnPathControlsTest, EachControlMovesOrShapesTheCopiesOkLays)
{
    struct Step {
        std::uint32_t control;
        const char* typed = nullptr;  // null: click the control, or choose `item` when it is >= 0
        int item = -1;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        double left, right, top, bottom;  // the copies' box, inches
        int copies;
        int kept = 1;  // path and bar left on the page besides the copies
    };
    using D = CZM_TalvoObjectOnPathDialog;
    const std::vector<Case> cases = {
        {"as it opens", {}, 0, 0.5, 4.875, 5.125, 1},
        {"three more", {{D::kRepeatCount, "3"}}, 0, 2, 4.875, 5.125, 4},
        {"spaced", {{D::kRepeatCount, "3"}, {D::kSpacing, "0.5"}}, 0, 3.5, 4.875, 5.125, 4},
        {"started later", {{D::kStart, "2"}}, 2, 2.5, 4.875, 5.125, 1},
        {"offset towards the tops", {{D::kOffset, "1"}}, 0, 0.5, 3.875, 4.125, 1},
        {"top on the path", {{D::kAlignment, nullptr, 0}}, 0, 0.5, 5, 5.25, 1},
        {"bottom on the path", {{D::kAlignment, nullptr, 2}}, 0, 0.5, 4.75, 5, 1},
        {"wrapped, bottom on the path", {{D::kWrap}, {D::kAlignment, nullptr, 2}}, 0, 0.5, 4.75, 5, 1},
        {"filling the path", {{D::kRepeatMode, nullptr, 1}}, 0, 10, 4.875, 5.125, 20},
        {"stretched to fill", {{D::kRepeatCount, "3"}, {D::kStretch}}, 0, 10, 4.875, 5.125, 4},
        {"from the end", {{D::kReverse}}, 9.5, 10, 4.875, 5.125, 1},
        {"overlapping, welded",
         {{D::kRepeatCount, "3"}, {D::kSpacing, "-0.25"}, {D::kWeld}},
         0,
         1.25,
         4.875,
         5.125,
         1},
        {"path removed", {{D::kRemovePath}}, 0, 0.5, 4.875, 5.125, 1, 0},
        {"bar kept", {{D::kRemoveShapes}}, 0, 0.5, 4.875, 5.125, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_FakeWorkspace workspace;
        auto line = std::make_unique<CZM_TalvoObjectShape>();
        line->GetPathList().MoveTo(0, 5 * k, CZM_PathEnd::AsIs);
        line->GetPathList().LineTo(10 * k, 5 * k);
        line->GetPathList().EndPath(CZM_PathEnd::AsIs);
        auto bar = std::make_unique<CZM_TalvoObjectShape>();
        bar->GetPathList().AddRectangle(CZM_Bounds {2 * k, 1 * k, 2.5 * k, 1.25 * k});
        CZM_TalvoObject* path = line.get();
        CZM_TalvoObject* item = bar.get();
        ASSERT_TRUE(workspace.PlaceObject(std::move(line), CZM_PlaceFlags::None, 0, 0));
        ASSERT_TRUE(workspace.PlaceObject(std::move(bar), CZM_PlaceFlags::None, 0, 0));
        CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        selection.Clear();
        selection.Add(path, false, false);
        selection.Add(item, false, false);
        const int steps = workspace.undoStepsAdded;
        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            for (const Step& step : c.steps) {
                const bool done = step.typed != nullptr
                    ? d.Type(step.control, step.typed) && d.PressKey(Qt::Key_Tab)
                    : step.item >= 0 ? d.Choose(step.control, step.item)
                                     : d.Click(step.control);
                EXPECT_TRUE(done);
            }
            EXPECT_TRUE(d.Click(CommonCommand::Ok));
        });
        RecordingOverlay overlay;
        EXPECT_EQ(CZM_TalvoObjectOnPathDialog(workspace, &overlay).Run(), DialogResult::Ok);
        EXPECT_EQ(workspace.undoStepsAdded, steps + 1);
        const CZM_TalvoObject& root = workspace.GetCurrentPage()->GetRoot();
        ASSERT_EQ(root.GetChildCount(), c.kept + 1);
        const CZM_TalvoObject& result = *root.GetChild(root.GetChildCount() - 1);
        std::vector<const CZM_TalvoObject*> copies;
        Leaves(result, copies);
        EXPECT_EQ(static_cast<int>(copies.size()), c.copies);
        EXPECT_NEAR(result.GetLeft(), c.left, 0.02);
        EXPECT_NEAR(result.GetLeft() + result.GetWidth(), c.right, 0.02);
        EXPECT_NEAR(result.GetTop(), c.top, 0.02);
        EXPECT_NEAR(result.GetTop() + result.GetHeight(), c.bottom, 0.02);
    }
}

}  // namespace
