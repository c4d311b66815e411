// The path offset and shadow layer dialogs over a real document: their outlines match shapely's
// buffer on a frame with a hole, OK keeps one undo step, Cancel and the close box leave page and
// history as they were.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_path_offset_dialog.h"
#include "properties/dialogs/talvo_shadow_layer_dialog.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QColorDialog>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <vector>

namespace {

using marlo::test::RunProgram;

// Page units per inch. Tests state sizes in inches, so coordinates are multiplied by k on the way
// into a path list and divided by k when rings are read back.
constexpr double k = CZM_TalvoObject::kUnitsPerInch;
// Besides naming the button to click, this is the value a dialog's Run returns when it is closed
// through OK.
constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");
constexpr std::uint32_t kSize = FourCharCode("eSiz");
constexpr std::uint32_t kJoin = FourCharCode("mTyp");
constexpr std::uint32_t kMiter = FourCharCode("eMit");

// Takes inches. Both branches visit the same corners in opposite order, so only the direction of
// the path differs. Three LineTo calls are enough because EndPath with Close supplies the fourth
// side.
void AddSquare(CZM_TalvoPathList& paths, double x, double y, double side, bool clockwise)
{
    paths.MoveTo(x * k, y * k, CZM_PathEnd::AsIs);
    if (clockwise) {
        paths.LineTo((x + side) * k, y * k);
        paths.LineTo((x + side) * k, (y + side) * k);
        paths.LineTo(x * k, (y + side) * k);
    } else {
        paths.LineTo(x * k, (y + side) * k);
        paths.LineTo((x + side) * k, (y + side) * k);
        paths.LineTo((x + side) * k, y * k);
    }
    paths.EndPath(CZM_PathEnd::Close);
}

/// A square of `side` inches at (x, y) with a square hole of half its side in the middle.
std::unique_ptr<CZM_TalvoObject> Frame(double x, double y, double side)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    AddSquare(shape->GetPathList(), x, y, side, true);
    // The hole runs against the outline, so it is empty under the even-odd and the nonzero rule
    // alike. Frame(1, 1, 2) spans 1 to 3 with a hole from 1.5 to 2.5: 4 - 1 = 3 square inches.
    AddSquare(shape->GetPathList(), x + side / 4, y + side / 4, side / 2, false);
    return shape;
}

// to_chars without a precision writes the shortest text that reads back as the same double,
// whatever the locale. Comparing two ring strings therefore compares exact coordinates, and
// Python's float() gets the same values.
std::string Number(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

/// Every closed outline under the object, flattened finely, as "x y,x y,..." in inches.
void CollectRings(const CZM_TalvoObject& object, std::vector<std::string>& out)
{
    const CZM_TalvoPathList& paths = object.GetPathList();
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        // Flattening turns curves, such as round joins, into straight segments, which is all a
        // shapely Polygon can hold. A path that yields no flat copy adds no ring.
        const std::unique_ptr<CZM_TalvoPath> flat = paths.GetPath(i)->CopyFlattened(0.2, 1.0, false);
        if (!flat) {
            continue;
        }
        std::string ring;
        for (int n = 0; n < flat->GetNodeCount(); ++n) {
            const CZM_TalvoPathNode* node = flat->GetNode(n);
            ring += (ring.empty() ? "" : ",") + Number(node->x / k) + " " + Number(node->y / k);
        }
        out.push_back(ring);
    }
    // Children are visited in index order after the object's own paths, so a group such as the
    // shadow's rings is covered and two calls on an unchanged object give equal vectors.
    for (int i = 0; i < object.GetChildCount(); ++i) {
        CollectRings(*object.GetChild(i), out);
    }
}

/// Shapely's buffer of the union of the sources against the even-odd area of the result rings:
/// answers {expected, measured} in square inches.
std::pair<double, double> ShapelyAreas(const std::vector<std::string>& sources,
                                       const std::vector<std::string>& result, double distance, int join,
                                       double miter)
{
    // With -c, sys.argv[0] is "-c" itself, so the distance is argv[1] and the file argv[4].
    // Symmetric difference gives the even-odd area: a 4 square inch outline and the 1 square inch
    // hole inside it make 3. The source is combined that way before it is buffered, so a positive
    // distance shrinks holes, and resolution=64 keeps the error of round corners far below the
    // tests' tolerance.
    static const char* const script = R"(
import sys
from shapely.geometry import Polygon
from shapely.ops import unary_union
distance, join, miter = float(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
lines = open(sys.argv[4]).read().splitlines()
split = lines.index('--')
def rings(texts):
    return [Polygon([tuple(map(float, p.split())) for p in t.split(',')]).buffer(0) for t in texts]
def even_odd(polygons):
    area = None
    for p in polygons:
        area = p if area is None else area.symmetric_difference(p)
    return area
sources = even_odd(rings(lines[:split]))
expected = sources.buffer(distance, join_style=join, mitre_limit=miter, resolution=64)
print(expected.area, even_odd(rings(lines[split + 1:])).area)
)";
    // The rings go through a file, one a line: as arguments they pass the kernel's limit.
    std::string lines;
    for (const std::string& ring : sources) {
        lines += ring + "\n";
    }
    // The script splits the file at this line, so it has to stand between the two sets and match
    // the text it looks up.
    lines += "--\n";
    for (const std::string& ring : result) {
        lines += ring + "\n";
    }
    const marlo::test::TempDir folder;
    const std::filesystem::path file = folder / "rings.txt";
    EXPECT_TRUE(marlo::test::WriteFileBytes(file, lines));
    const std::vector<std::string> argv {"/usr/bin/python3",   "-c",          script,       Number(distance),
                                         std::to_string(join), Number(miter), file.string()};
    std::string output;
    // The exit status has to be checked here: if the script fails and prints nothing, both areas
    // stay 0 and the caller's comparison would still hold. EXPECT is used because ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_EQ(RunProgram(argv, &output), 0) << output;
    double expected = 0.0;
    double measured = 0.0;
    const char* cursor = output.data();
    const char* end = output.data() + output.size();
    cursor = std::from_chars(cursor, end, expected).ptr;
    // from_chars does not skip leading blanks, so the space print puts between the two numbers is
    // stepped over by hand.
    while (cursor < end && *cursor == ' ') {
        ++cursor;
    }
    (void)std::from_chars(cursor, end, measured);
    return {expected, measured};
}

/// Counts what a dialog previews, by list.
class RecordingOverlay final : public CZM_CanvasOverlay {
public:
    // Takes ownership, so a previewed object lives until Clear or the end of the overlay. Each Add
    // appends, which lets Count reveal a preview drawn again without clearing the old one.
    void Add(std::unique_ptr<CZM_TalvoObject> object, List list) override
    {
        shown.push_back({std::move(object), list});
    }
    void Clear() override { shown.clear(); }
    int Count(List list) const
    {
        return static_cast<int>(std::count_if(shown.begin(), shown.end(),
                                              [list](const auto& entry) { return entry.second == list; }));
    }

    std::vector<std::pair<std::unique_ptr<CZM_TalvoObject>, List>> shown;
};

// Each test starts with one frame on the page, runs a dialog by script, then inspects the page,
// the overlay and the undo history. The dialog is a local of Run, so the workspace and overlay it
// points to outlive it.
class OffsetDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workspace.PlaceObject(Frame(1, 1, 2), CZM_PlaceFlags::None, 0, 0));
        // Placing the frame may itself count as an undo step, so the counter is noted afterwards
        // and StepsAdded reports only what came later.
        placed = workspace.undoStepsAdded;
    }
    CZM_TalvoPage& Page() { return *workspace.GetCurrentPage(); }
    CZM_TalvoObject& Root() { return Page().GetRoot(); }
    std::vector<std::string> RingsOf(const CZM_TalvoObject& object)
    {
        std::vector<std::string> rings;
        CollectRings(object, rings);
        return rings;
    }
    // The script is registered before Run, because a modal Run returns only once the dialog has
    // closed. For the same reason the scripts here end with OK, Cancel or the close box. By the
    // time this returns, the dialog has been destroyed as well.
    template <typename Dialog> std::int32_t Run(const std::function<void(CZM_DialogDriver&)>& script)
    {
        Dialog dialog(workspace, &overlay);
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }

    CZM_FakeWorkspace workspace;
    RecordingOverlay overlay;
    int placed = 0;
};

// Pairs the dialog's join index with shapely's join_style, since the two number the joins
// differently: index 0 is shapely's 2, index 1 is its 1.
struct JoinCase {
    int index;  // in the dialog's list
    int shapelyJoin;  // 1 round, 2 mitre, 3 bevel
    bool inset;
};

// With mitred corners an outset of 0.15 makes the outline 2.3 wide and the hole 0.7: 5.29 - 0.49 =
// 4.80 square inches. The inset gives 1.7 and 1.3: 2.89 - 1.69 = 1.20. A miter limit of 2 leaves
// square corners sharp, as their ratio is about 1.41.
TEST_F(OffsetDialogTest, OffsetOutlinesMatchShapelysBufferOnAShapeWithAHole)
{
    if (!marlo::test::HasProgram("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    const std::vector<std::string> source = RingsOf(*Root().GetChild(0));
    for (const JoinCase& c :
         {JoinCase {0, 2, false}, JoinCase {1, 1, false}, JoinCase {1, 1, true}, JoinCase {0, 2, true}}) {
        SCOPED_TRACE(testing::Message() << "join " << c.index << (c.inset ? " inset" : " outset"));
        const std::int32_t result = Run<CZM_TalvoPathOffsetDialog>([&](CZM_DialogDriver& d) {
            if (c.inset) {
                d.Click(FourCharCode("cIns"));
            }
            d.Type(kMiter, "2");
            d.Choose(kJoin, c.index);
            d.Type(kSize, "0.15");
            d.Click(kOk);
        });
        EXPECT_EQ(result, static_cast<std::int32_t>(kOk));
        const auto [expected, measured]
            = ShapelyAreas(source, RingsOf(*Root().GetChild(0)), c.inset ? -0.15 : 0.15, c.shapelyJoin, 2.0);
        // Half a percent of the expected area, about 0.024 square inches for the mitred outset,
        // leaves room for the flattening of curves.
        EXPECT_NEAR(measured, expected, expected * 0.005);
        // Puts the original frame back, so the next case offsets the source measured above and not
        // the previous result.
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    }
    EXPECT_EQ(RingsOf(*Root().GetChild(0)), source);
}

// The canvas fills a shape by the even-odd rule whichever way its paths were drawn, as drawings
// from other programs often draw them: every part must grow and every hole shrink.
TEST_F(OffsetDialogTest, EveryPartOfAShapeGrowsAndEveryHoleShrinksWhicheverWayItsPathsRun)
{
    if (!marlo::test::HasProgram("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    struct Case {
        const char* name;
        bool innerClockwise;
        double innerX;  // inches; the inner square lies inside the outer one from 1.5 on
    };
    // At 3.3 the second square lies 0.3 to the right of the first, so growing both by 0.1 leaves a
    // gap and the areas simply add: about 4.83 + 1.43 = 6.26. At 1.5 it is a hole that shrinks
    // from 1 to 0.8 wide: about 4.83 - 0.64 = 4.19.
    for (const Case& c : {Case {"parts drawn in opposite directions", false, 3.3},
                          Case {"a hole drawn the same way as its outline", true, 1.5}}) {
        SCOPED_TRACE(c.name);
        // The selection is emptied before the objects go, so that it does not still refer to one
        // that has been deleted.
        Page().GetSelection().Clear();
        Root().DeleteAllChildren();
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        AddSquare(shape->GetPathList(), 1, 1, 2, true);
        AddSquare(shape->GetPathList(), c.innerX, 1.5, 1, c.innerClockwise);
        ASSERT_TRUE(workspace.PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0));
        const std::vector<std::string> source = RingsOf(*Root().GetChild(0));
        Run<CZM_TalvoPathOffsetDialog>([&](CZM_DialogDriver& d) {
            d.Choose(kJoin, 1);
            d.Type(kSize, "0.1");
            d.Click(kOk);
        });
        const auto [expected, measured] = ShapelyAreas(source, RingsOf(*Root().GetChild(0)), 0.1, 1, 2.0);
        EXPECT_NEAR(measured, expected, expected * 0.005);
    }
}

TEST_F(OffsetDialogTest, InsetTurnsTheTypedDistanceInwardsAndKeepsIt)
{
    if (!marlo::test::HasProgram("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    const std::vector<std::string> source = RingsOf(*Root().GetChild(0));
    std::vector<std::string> shown;
    Run<CZM_TalvoPathOffsetDialog>([&](CZM_DialogDriver& d) {
        d.Type(kMiter, "2");
        d.Type(kSize, "0.2");
        // Three clicks in all leave the inset box ticked, after one return to outset in between.
        // The distance has to survive each change of direction.
        d.Click(FourCharCode("cIns"));
        shown.push_back(d.Text(kSize));
        d.Click(FourCharCode("cIns"));
        d.Click(FourCharCode("cIns"));
        shown.push_back(d.Text(kSize));
        d.Click(kOk);
    });
    for (const std::string& text : shown)
        EXPECT_NE(text.find("0.2"), std::string::npos) << text;
    // No join is chosen, so this counts on the dialog opening with the mitred one. The outline
    // shrinks to 1.6 and the hole grows to 1.4: 2.56 - 1.96 = 0.60 square inches.
    const auto [expected, measured] = ShapelyAreas(source, RingsOf(*Root().GetChild(0)), -0.2, 2, 2.0);
    EXPECT_NEAR(measured, expected, expected * 0.005);
}

TEST_F(OffsetDialogTest, OkIsOneUndoStepThatRedoes)
{
    const std::vector<std::string> before = RingsOf(*Root().GetChild(0));
    Run<CZM_TalvoPathOffsetDialog>([](CZM_DialogDriver& d) {
        d.Type(kSize, "0.25");
        d.Click(kOk);
    });
    // Counted before Undo and Redo are tried, so the number belongs to OK alone.
    EXPECT_EQ(StepsAdded(), 1);
    const std::vector<std::string> after = RingsOf(*Root().GetChild(0));
    EXPECT_NE(after, before);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(RingsOf(*Root().GetChild(0)), before);
    ASSERT_TRUE(workspace.GetUndoManager()->Redo());
    EXPECT_EQ(RingsOf(*Root().GetChild(0)), after);
}

TEST_F(OffsetDialogTest, CancelAndTheCloseBoxLeavePageAndHistoryUntouched)
{
    const std::vector<std::string> before = RingsOf(*Root().GetChild(0));
    // Four runs on the same frame, each dialog closed both ways. They need no Undo in between,
    // because the checks at the end of each run require the page to be unchanged.
    for (const bool closeBox : {false, true}) {
        // The offset previews its outline on top, an outset shadow behind the page.
        for (const auto list : {CZM_CanvasOverlay::List::Front, CZM_CanvasOverlay::List::Behind}) {
            const auto script = [&, closeBox, list](CZM_DialogDriver& d) {
                // The preview is there as soon as the dialog opens, before any field is touched.
                // The count is still 1 after the edits below, so a new preview replaces the old
                // one instead of piling up.
                EXPECT_EQ(overlay.Count(list), 1);
                d.Type(kSize, "0.5");
                d.Click(FourCharCode("cBlk"));
                d.Choose(kJoin, 1);
                EXPECT_EQ(overlay.Count(list), 1);
                closeBox ? d.CloseBox() : d.Click(kCancel);
            };
            if (list == CZM_CanvasOverlay::List::Front) {
                Run<CZM_TalvoPathOffsetDialog>(script);
            } else {
                Run<CZM_TalvoShadowLayerDialog>(script);
            }
            // Run has returned, so this also covers what the dialog does on its way out: no
            // previewed object may stay on the canvas.
            EXPECT_TRUE(overlay.shown.empty());
            EXPECT_EQ(Root().GetChildCount(), 1);
            EXPECT_EQ(RingsOf(*Root().GetChild(0)), before);
            EXPECT_EQ(StepsAdded(), 0);
        }
    }
}

TEST_F(OffsetDialogTest, AnUnreadableOrHugeDistanceGoesBackToTheValueInUse)
{
    // "nan" differs from "abc" in that the standard number parsers accept it, so refusing text
    // that does not parse is not enough to catch it.
    for (const char* typed : {"", "99999", "abc", "nan"}) {
        SCOPED_TRACE(typed);
        Run<CZM_TalvoPathOffsetDialog>([&](CZM_DialogDriver& d) {
            d.Type(kSize, typed);
            d.Type(kMiter, "3");  // leaves the distance field
            // 0.100 in is the distance the dialog opens with, and nothing valid has replaced it.
            EXPECT_EQ(d.Text(kSize), "0.100 in");
            d.Click(kCancel);
        });
        EXPECT_EQ(StepsAdded(), 0);
    }
}

TEST_F(OffsetDialogTest, ShadowLayerLiesDirectlyBelowTheFirstSelectedObject)
{
    if (!marlo::test::HasProgram("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    // Below the frame: another object that the shadow must not slip under.
    ASSERT_TRUE(Page().InsertBeside(Frame(6, 1, 1), Root().GetChild(0), CZM_LayerFlags::None));
    // The new object went in at index 0 and pushed the frame to 1. Child order runs from back to
    // front, so a higher index lies further up.
    CZM_TalvoObject* frame = Root().GetChild(1);
    Page().GetSelection().Clear();
    Page().GetSelection().Add(frame, false, false);
    const std::vector<std::string> source = RingsOf(*frame);
    const std::int32_t result = Run<CZM_TalvoShadowLayerDialog>([](CZM_DialogDriver& d) {
        d.Choose(kJoin, 1);
        d.Type(kSize, "0.2");
        d.Click(kOk);
    });
    EXPECT_EQ(result, static_cast<std::int32_t>(kOk));
    ASSERT_EQ(Root().GetChildCount(), 3);
    // Expected order from the back: the other object, the shadow, the frame. A shadow sent to the
    // very back would be at index 0.
    const CZM_TalvoObject* shadow = Root().GetChild(1);
    EXPECT_EQ(std::string_view(shadow->GetName()), "Shadow Layer");
    EXPECT_EQ(Root().GetChild(2), frame);
    // Only the frame is the source, so the unselected object must add nothing. The 0.2 outset with
    // round corners gives about 5.73 - 0.36 = 5.37 square inches.
    const auto [expected, measured] = ShapelyAreas(source, RingsOf(*shadow), 0.2, 1, 2.0);
    EXPECT_NEAR(measured, expected, expected * 0.005);
    EXPECT_EQ(StepsAdded(), 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(Root().GetChildCount(), 2);
}

TEST_F(OffsetDialogTest, ShadowLayerOfTwoLiesBelowTheOneFurtherBackAfterARestack)
{
    // The page numbered in order once, then the second frame sent behind the first: the one
    // further back is the one the shadow goes under, whatever the selection's order.
    ASSERT_TRUE(Page().AddLayer(Frame(6, 1, 1), CZM_LayerFlags::None, nullptr));
    CZM_TalvoObject* first = Root().GetChild(0);
    CZM_TalvoObject* second = Root().GetChild(1);
    Page().RenumberObjects();
    // From the back the page now holds second, first, while the numbers given by RenumberObjects
    // date from before the move and the selection below lists first ahead of second. Going by
    // either of those would put the shadow between the two.
    second->SendToBack();
    Page().GetSelection().Clear();
    Page().GetSelection().Add(first, false, false);
    Page().GetSelection().Add(second, false, false);
    const std::int32_t result = Run<CZM_TalvoShadowLayerDialog>([](CZM_DialogDriver& d) {
        d.Type(kSize, "0.2");
        d.Click(kOk);
    });
    EXPECT_EQ(result, static_cast<std::int32_t>(kOk));
    // Two selected objects get one shadow between them, so the page grows from two children to
    // three.
    ASSERT_EQ(Root().GetChildCount(), 3);
    EXPECT_EQ(std::string_view(Root().GetChild(0)->GetName()), "Shadow Layer");
    EXPECT_EQ(Root().GetChild(1), second);
    EXPECT_EQ(Root().GetChild(2), first);
}

TEST_F(OffsetDialogTest, PrintAndCutContourIsUndoneWithItsCutTypes)
{
    CZM_TalvoObject* frame = Root().GetChild(0);
    Run<CZM_TalvoShadowLayerDialog>([](CZM_DialogDriver& d) {
        d.Click(FourCharCode("cPnc"));
        d.Click(kOk);
    });
    ASSERT_EQ(Root().GetChildCount(), 2);
    // Starts as Cut, which neither check below expects, so a query that leaves the variable alone
    // fails the test.
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    (void)Root().GetChild(1)->GetCutDrawType(type);
    EXPECT_EQ(type, CZM_CutDrawType::PrintCutPrint);
    (void)Root().GetChild(0)->GetCutDrawType(type);
    EXPECT_EQ(type, CZM_CutDrawType::PrintCutCut);
    EXPECT_EQ(frame, Root().GetChild(1));

    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    // One Undo has to remove the contour and also restore the frame's own cut type. The variable
    // still holds PrintCutCut from above, so reading Cut here means the query really wrote it.
    ASSERT_EQ(Root().GetChildCount(), 1);
    (void)Root().GetChild(0)->GetCutDrawType(type);
    EXPECT_EQ(type, CZM_CutDrawType::Cut);
}

TEST_F(OffsetDialogTest, RingsFadeTowardsTheSecondColourWithTheFirstRingOnTop)
{
    struct ColorCase {
        std::uint32_t first, last;
        int ring, count;
        std::uint32_t expected;
    };
    // The step is ring / count, not ring / (count - 1), so the last ring stops short of the second
    // colour. Ring 1 of 2 takes 255 half way to 0, 127.5, cut to 0x7f. Ring 1 of 3 takes 0 a third
    // of the way to 100, 33.3, cut to 0x21.
    for (const ColorCase& c : {ColorCase {0xff0000ff, 0xff000000, 0, 3, 0xff0000ff},
                               ColorCase {0xff0000ff, 0xff000000, 1, 2, 0xff00007f},
                               ColorCase {0xff000000, 0xff646464, 1, 3, 0xff212121}}) {
        EXPECT_EQ(CZM_TalvoShadowLayerDialog::RingColor(c.first, c.last, c.ring, c.count), c.expected);
    }
    Run<CZM_TalvoShadowLayerDialog>([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eCnt"), "3");
        d.Type(FourCharCode("eGap"), "2");
        d.Click(kOk);
    });
    ASSERT_EQ(Root().GetChildCount(), 2);
    // The rings come as children of a single object below the frame, and the first ring is the
    // last child because later children lie on top.
    const CZM_TalvoObject& rings = *Root().GetChild(0);
    ASSERT_EQ(rings.GetChildCount(), 3);
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    (void)rings.GetChild(2)->GetFillColor(top);
    (void)rings.GetChild(0)->GetFillColor(bottom);
    // The frame's own fill gives the first colour (three quarters) and the last (a tenth).
    std::uint32_t fill = 0;
    ASSERT_EQ(Page().GetSelection().GetCommonFillColor(fill), CZM_QueryAnswer::Same);
    // Scales each colour channel by the factor, drops the fraction and makes the result opaque.
    const auto scaled = [fill](double factor) {
        std::uint32_t color = 0xff000000U;
        for (const int shift : {0, 8, 16}) {
            std::uint32_t channel = (fill >> shift) & 0xffU;
            // Black would stay black at any factor, so each channel counts as 128 instead: three
            // quarters gives 96 and a tenth gives 12.
            if ((fill & 0xffffffU) == 0) {
                channel = 128;
            }
            color |= static_cast<std::uint32_t>(channel * factor) << shift;
        }
        return color;
    };
    EXPECT_EQ(top, scaled(0.75));  // the first ring, on top
    // Ring 2 of 3 lies two thirds of the way to the last colour. With a black fill that takes 96
    // towards 12 and ends at 40.
    EXPECT_EQ(bottom, CZM_TalvoShadowLayerDialog::RingColor(scaled(0.75), scaled(0.1), 2, 3));
}

}  // namespace

namespace {

// The shadow's colour buttons, worked through the colour picker they open, and the outline-only
// box: two rings, the first in the first colour, the second half way to the other; outline only
// leaves both unfilled.
TEST_F(OffsetDialogTest, ShadowColoursComeFromThePickerAndOutlineOnlyLeavesTheRingsUnfilled)
{
    struct Case {
        const char* name;
        bool outlineOnly;
    };
    for (const Case& c : {Case {"filled", false}, Case {"outline only", true}}) {
        SCOPED_TRACE(c.name);
        // Clicking the button opens a second modal dialog from within the first one's script, and
        // the click does not return until the picker closes. Its handler must therefore be
        // registered before the click.
        const auto pick = [](CZM_DialogDriver& d, std::uint32_t button, QColor color) {
            CZM_DialogDriver::WhenModalOpens([color](CZM_DialogDriver& picker) {
                auto* chooser = qobject_cast<QColorDialog*>(picker.Window());
                ASSERT_NE(chooser, nullptr);
                chooser->setCurrentColor(color);
                chooser->accept();
            });
            EXPECT_TRUE(d.Click(button));
        };
        Run<CZM_TalvoShadowLayerDialog>([&](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Type(FourCharCode("eCnt"), "2"));
            // Moves the keyboard out of the count field, so the typed 2 is taken up before the
            // colours are picked.
            EXPECT_TRUE(d.PressKey(Qt::Key_Tab));
            pick(d, FourCharCode("bCo1"), QColor(255, 0, 0));
            pick(d, FourCharCode("bCo2"), QColor(0, 0, 255));
            if (c.outlineOnly) {
                EXPECT_TRUE(d.Click(FourCharCode("cOut")));
            }
            EXPECT_TRUE(d.Click(kOk));
        });
        ASSERT_EQ(Root().GetChildCount(), 2);
        const CZM_TalvoObject& rings = *Root().GetChild(0);
        ASSERT_EQ(rings.GetChildCount(), 2);
        // Colours are 0xAABBGGRR: red, then half red and half blue.
        const std::uint32_t expected[] = {0xff7f007fU, 0xff0000ffU};
        // Index 0 is the ring at the back, hence the mixed colour comes first in the table. Half
        // way from red to blue, both channels are 127.5, cut to 0x7f.
        for (int i = 0; i < 2; ++i) {
            std::uint32_t fill = 0;
            (void)rings.GetChild(i)->GetFillColor(fill);
            // Checked in both cases: outline only changes the fill type and leaves the ring's
            // colour as it was.
            EXPECT_EQ(fill, expected[i]) << i;
            // Starts as Color, so in the outline-only case the query has to report None itself for
            // the check to hold.
            CZM_FillType type = CZM_FillType::Color;
            (void)rings.GetChild(i)->GetFillType(type);
            EXPECT_EQ(type == CZM_FillType::None, c.outlineOnly) << i;
        }
        // Removes the shadow, so the next case again starts from the frame alone and finds two
        // children after OK.
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    }
}

}  // namespace

namespace {

// The distance slider, clicked and moved to its end with the keyboard: three inches, shown in the
// field, grow the two-inch frame to eight inches in the offset window and ring it with an
// eight-inch shadow in the shadow window.
TEST_F(OffsetDialogTest, TheDistanceSliderSetsTheDistanceOkUses)
{
    for (const bool shadow : {false, true}) {
        SCOPED_TRACE(shadow ? "shadow layer" : "path offset");
        std::string shown;
        const auto slide = [&shown](CZM_DialogDriver& d) {
            // A click on the slider moves it a page and gives it the keyboard, which takes it to
            // its end.
            EXPECT_TRUE(d.Click(FourCharCode("slSz")));
            d.Find(FourCharCode("slSz"))->setFocus(Qt::MouseFocusReason);
            EXPECT_TRUE(d.PressKey(Qt::Key_End));
            // Read before OK, while the dialog still exists.
            shown = d.Text(kSize);
            EXPECT_TRUE(d.Click(kOk));
        };
        shadow ? (void)Run<CZM_TalvoShadowLayerDialog>(slide) : (void)Run<CZM_TalvoPathOffsetDialog>(slide);
        // rfind with position 0 matches only at the start, so this tests for a prefix and leaves
        // the unit behind the number open.
        EXPECT_EQ(shown.rfind("3.00", 0), 0u) << shown;
        // Index 0 serves both dialogs: the offset leaves its outline as the only child, and the
        // shadow lies behind the frame.
        const CZM_TalvoObject& grown = *Root().GetChild(0);
        // Three inches on either side of a two-inch frame make 2 + 3 + 3 = 8, and the left edge
        // moves from 1 to 1 - 3 = -2.
        EXPECT_NEAR(grown.GetWidth(), 8.0, 0.02);
        EXPECT_NEAR(grown.GetLeft(), -2.0, 0.02);
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    }
}

}  // namespace
