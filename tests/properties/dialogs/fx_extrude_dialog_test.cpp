// The 3-D extrude over a real document: the traced extrusion of a square covers the square and
// its moved copy joined by side faces, stands directly below the square as one undo step, loses
// the square's own area with remove front, and Cancel leaves page and history untouched.
#include "document/document.h"
#include "document/page.h"
#include "geometry/paths/path.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/effects/fx_extrude_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// Storage units per inch: paths are built in these units, while the sizes read from a result are
// in inches.
constexpr double k = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");

/// Square storage units, holes negative when wound against their outline.
double SignedArea(const CZM_TalvoObject& object)
{
    // Adds up the shoelace sum of every path and then the same for the children. For the corners
    // (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1 and 0, so twice is 2 and the area 1; walked
    // the other way round it is -1.
    double total = 0.0;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        const std::vector<CZM_PointD> ring = path->ContainmentPolygon();
        double twice = 0.0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const CZM_PointD a = ring[i];
            // The remainder joins the last corner to the first and so closes the ring. An empty
            // ring never enters the loop and adds nothing.
            const CZM_PointD b = ring[(i + 1) % ring.size()];
            twice += a.x * b.y - b.x * a.y;
        }
        total += twice / 2.0;
    }
    for (const auto& child : object.Children()) {
        total += SignedArea(*child);
    }
    return total;
}

// Keeps the previews it is handed and owns them until Clear. The extrusion has to be previewed
// behind the artwork, so a preview in another list fails the test.
class Overlay final : public CZM_CanvasOverlay {
public:
    void Add(std::unique_ptr<CZM_TalvoObject> object, List list) override
    {
        EXPECT_EQ(list, List::Behind);
        shown.push_back(std::move(object));
    }
    void Clear() override { shown.clear(); }
    std::vector<std::unique_ptr<CZM_TalvoObject>> shown;
};

/// The area of the object's outlines, square inches; each path's winding decides its sign.
double Area(const CZM_TalvoObject& object)
{
    // The sign is dropped only after everything is added up, so holes still count against their
    // outline: 4 with a hole of -1 gives 3. Taking it path by path would add the holes instead.
    // Dividing by k * k turns square units into square inches.
    return std::abs(SignedArea(object)) / (k * k);
}

// Each test starts with a one-inch square from (1, 1) to (2, 2). The extrusion is added beside it
// under the same parent and the square stays, so the tests find the result by its place relative
// to square_.
class ExtrudeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = square->GetPathList();
        paths.MoveTo(1 * k, 1 * k, CZM_PathEnd::AsIs);
        paths.LineTo(2 * k, 1 * k);
        paths.LineTo(2 * k, 2 * k);
        paths.LineTo(1 * k, 2 * k);
        paths.EndPath(CZM_PathEnd::Close);
        // Taken before the move hands the square to the page. The page owns it from then on, and
        // this pointer is only for looking it up.
        square_ = square.get();
        ASSERT_TRUE(workspace.PlaceObject(std::move(square), CZM_PlaceFlags::None, 0, 0));
        placed = workspace.undoStepsAdded;
    }
    std::int32_t Run(const std::function<void(CZM_DialogDriver&)>& script)
    {
        CZM_TalvoFxExtrudeDialog dialog(workspace, &overlay);
        // Set before Run, which blocks until the script closes the dialog.
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }
    CZM_TalvoObject* Parent() const { return square_->GetParent(); }

    CZM_FakeWorkspace workspace;
    Overlay overlay;
    CZM_TalvoObject* square_ = nullptr;
    int placed = 0;
};

TEST_F(ExtrudeTest, TheExtrusionOfASquareStandsDirectlyBelowItAsOneStep)
{
    Run([&](CZM_DialogDriver& d) {
        EXPECT_EQ(overlay.shown.size(), 1U) << "previewed at once";
        d.Click(kOk);
    });
    EXPECT_EQ(workspace.undoStepsAdded - placed, 1);
    CZM_TalvoObject* parent = Parent();
    const int index = parent->IndexOfChild(square_);
    // At least one sibling has to lie below the square; otherwise index - 1 would be no valid
    // child.
    ASSERT_GE(index, 1);
    const CZM_TalvoObject* result = parent->GetChild(index - 1);
    EXPECT_EQ(std::string_view(result->GetName()), CZM_TalvoFxExtrudeDialog::kResultName);
    // The square and its copy half an inch right and down, joined: 1.5 inches each way, 2 square
    // inches, traced within a pixel or two.
    EXPECT_NEAR(result->GetLeft(), 1.0, 0.03);
    EXPECT_NEAR(result->GetWidth(), 1.5, 0.05);
    EXPECT_NEAR(result->GetHeight(), 1.5, 0.05);
    // Sliding a one-inch square by half an inch in both directions covers 1 + 0.5 + 0.5 = 2 square
    // inches. The slack is for the tracing, which follows pixels.
    EXPECT_NEAR(Area(*result), 2.0, 0.06);
    const auto resultId = result->GetId();  // undo frees the result
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    // Looks the object up by its id, since the pointer to it must not be used after the undo.
    EXPECT_EQ(workspace.GetCurrentPage()->FindObjectById(resultId), nullptr);
}

TEST_F(ExtrudeTest, RemoveFrontCutsTheSquaresOwnAreaOut)
{
    Run([&](CZM_DialogDriver& d) {
        d.Click(FourCharCode("cRmf"));
        d.Click(kOk);
    });
    const CZM_TalvoObject* parent = Parent();
    const CZM_TalvoObject* result = parent->GetChild(parent->IndexOfChild(square_) - 1);
    ASSERT_NE(result, nullptr);
    // The full extrusion covers 2 square inches, and taking out the square's own 1 leaves 1.
    EXPECT_NEAR(Area(*result), 1.0, 0.06);
}

TEST_F(ExtrudeTest, PerspectiveShrinksTheBackFaceTowardsTheCenter)
{
    Run([&](CZM_DialogDriver& d) {
        // With no shift in either direction only the perspective can move the back face, so width
        // and area have to stay those of the square itself.
        d.Type(FourCharCode("eAnx"), "0");
        d.Type(FourCharCode("eAny"), "0");
        d.Type(FourCharCode("eDep"), "1");
        d.Click(FourCharCode("cPrs"));
        d.Click(kOk);
    });
    // The back face is the square halved about its center: it lies inside the square.
    const CZM_TalvoObject* parent = Parent();
    const CZM_TalvoObject* result = parent->GetChild(parent->IndexOfChild(square_) - 1);
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(result->GetWidth(), 1.0, 0.05);
    EXPECT_NEAR(Area(*result), 1.0, 0.06);
}

TEST_F(ExtrudeTest, CancelAfterPreviewsAndAnEmptyFieldLeaveTheDocumentAlone)
{
    const int before = Parent()->GetChildCount();
    Run([&](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eDep"), "1");
        d.Click(FourCharCode("bPrv"));
        // A lone minus sign is no number, so OK has to refuse it although the earlier preview with
        // a valid depth worked.
        d.Type(FourCharCode("eAnx"), "-");
        d.Click(kOk);
        EXPECT_NE(d.Window(), nullptr) << "a field without a number keeps the dialog open";
        d.Click(kCancel);
    });
    EXPECT_TRUE(overlay.shown.empty());
    EXPECT_EQ(Parent()->GetChildCount(), before);
    EXPECT_EQ(workspace.undoStepsAdded - placed, 0);
}

}  // namespace

namespace {

TEST_F(ExtrudeTest, TwoSeparateShapesGiveOneUnitedObject)
{
    auto second = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = second->GetPathList();
    paths.MoveTo(4 * k, 1 * k, CZM_PathEnd::AsIs);
    paths.LineTo(5 * k, 1 * k);
    paths.LineTo(5 * k, 2 * k);
    paths.LineTo(4 * k, 2 * k);
    paths.EndPath(CZM_PathEnd::Close);
    CZM_TalvoObject* other = second.get();
    ASSERT_TRUE(workspace.PlaceObject(std::move(second), CZM_PlaceFlags::None, 0, 0));
    // Both shapes are selected explicitly, so the dialog gets them together as its source.
    workspace.GetCurrentPage()->GetSelection().Add(square_, false, true);
    workspace.GetCurrentPage()->GetSelection().Add(other, false, true);
    const int before = Parent()->GetChildCount();
    Run([&](CZM_DialogDriver& d) { d.Click(kOk); });
    // Two sources add one object, not two.
    EXPECT_EQ(Parent()->GetChildCount(), before + 1);
    const CZM_TalvoObject* result = Parent()->GetChild(Parent()->IndexOfChild(square_) - 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string_view(result->GetName()), CZM_TalvoFxExtrudeDialog::kResultName);
    // The shapes reach from 1 to 5 and the half-inch shift carries the right edge to 5.5, so the
    // width is 4.5. Each extrusion covers 2 square inches, and together they make 4 as they do not
    // touch. The tolerance is doubled along with the area.
    EXPECT_NEAR(result->GetWidth(), 4.5, 0.05);
    EXPECT_NEAR(Area(*result), 4.0, 0.12);
}

}  // namespace

namespace {

// The direction and depth fields, typed and left with Tab, set where the extrusion of the one-inch
// square reaches; with the preview box cleared, typing shows nothing new on the canvas.
TEST_F(ExtrudeTest, TheDirectionAndDepthFieldsSetTheExtrusionAndThePreviewBoxStopsPreviews)
{
    struct Case {
        const char* name;
        const char* x;
        const char* y;
        const char* depth;
        bool previewOff;
        double left, top, width, height;
    };
    // The result covers the square and its copy moved by direction times depth, with y growing
    // downwards. In the last case (-1, 1) * 0.25 moves the copy to 0.75 and 1.25: the left edge
    // becomes 0.75, the top stays 1, and both sides measure 1.25.
    const Case cases[] = {
        {"right by an inch", "1", "0", "1", false, 1, 1, 2, 1},
        {"up by half an inch", "0", "-1", "0.5", false, 1, 0.5, 1, 1.5},
        {"without preview", "-1", "1", "0.25", true, 0.75, 1, 1.25, 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t previewsWhileTyping = 0;
        Run([&](CZM_DialogDriver& d) {
            if (c.previewOff) {
                EXPECT_TRUE(d.Click(FourCharCode("cPrv")));
            }
            // Drops what was previewed so far, so the count below covers only the typing.
            overlay.shown.clear();
            for (const auto& [field, text] :
                 {std::pair {"eAnx", c.x}, std::pair {"eAny", c.y}, std::pair {"eDep", c.depth}}) {
                EXPECT_TRUE(d.Type(FourCharCodeFromText(field), text));
                // Tab makes the field lose the focus, as it would for a user moving on, so the
                // value is taken without a click on a button.
                EXPECT_TRUE(d.PressKey(Qt::Key_Tab));
            }
            // Read before OK, so that nothing the closing dialog does to the overlay can change
            // the count.
            previewsWhileTyping = overlay.shown.size();
            EXPECT_TRUE(d.Click(kOk));
        });
        // One check for both directions: with the box ticked at least one preview has to appear,
        // and with it cleared none may.
        EXPECT_EQ(previewsWhileTyping == 0, c.previewOff);
        const CZM_TalvoObject* parent = Parent();
        const CZM_TalvoObject* result = parent->GetChild(parent->IndexOfChild(square_) - 1);
        ASSERT_NE(result, nullptr);
        EXPECT_NEAR(result->GetLeft(), c.left, 0.03);
        EXPECT_NEAR(result->GetTop(), c.top, 0.03);
        EXPECT_NEAR(result->GetWidth(), c.width, 0.05);
        EXPECT_NEAR(result->GetHeight(), c.height, 0.05);
        // Removes this case's extrusion so that the next one starts from the square alone. The
        // result pointer is not used beyond this point.
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    }
}

}  // namespace
