#include "canvas/tools/page_hit_test.h"
#include "tool_fixture.h"

#include "canvas/tools/tool_box.h"

#include "document/document.h"
#include "geometry/paths/drawing_settings.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/text/font.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"
#include "support/gradient_picture.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using marlo::test::CanvasToolTest;

constexpr double k = CZM_TalvoObject::kUnitsPerInch;

/// The page's walk and the canvas's indexed pick both find `picked` at the point.
void ExpectPickedBothWays(CZM_TalvoControlMatUI& canvas, CZM_TalvoPage& page, double x, double y,
                          const CZM_TalvoObject* picked, const char* name)
{
    EXPECT_EQ(HitTestPageObjects(page, x, y, 0.0), picked) << name;
    EXPECT_EQ(HitTestPageObjects(canvas, page, x, y, 0.0), picked) << name;
}

/// A point of the page, in inches, and what a click there picks (null: nothing).
struct PickCase {
    const char* name;
    double x;
    double y;
    const CZM_TalvoObject* picked;
};

/// Each case's object is found at its point both ways.
void ExpectPickedBothWays(CZM_TalvoControlMatUI& canvas, CZM_TalvoPage& page, std::span<const PickCase> cases)
{
    for (const PickCase& c : cases)
        ExpectPickedBothWays(canvas, page, c.x, c.y, c.picked, c.name);
}

/// A seeded page of mixed objects, overlapping: filled and unfilled shapes, thick strokes, lines
/// along either axis, groups, pictures and texts, some hidden or locked, some in layer folders
/// that are shown, hidden or locked.
class PageHitTestTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        GetFontFaceCache().Clear();
        const std::filesystem::path font = marlo::test::MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test");
        ASSERT_FALSE(font.empty());
        ASSERT_TRUE(font_.SetFromFile(font));
        std::mt19937 random(20261231);
        const auto uniform = [&random](double low, double high) {
            return std::uniform_real_distribution<double>(low, high)(random);
        };
        for (int i = 0; i < 160; ++i) {
            const double left = uniform(0.2, 7.0);
            const double top = uniform(0.2, 7.0);
            const double right = left + uniform(0.05, 1.2);
            const double bottom = top + uniform(0.05, 1.2);
            CZM_TalvoObject* object = AddKind(static_cast<int>(random() % 8), left, top, right, bottom);
            const unsigned state = random() % 10;
            object->SetVisible(state != 0);
            object->SetLocked(state == 1);
        }
        CZM_TalvoObject& root = Page().GetRoot();
        int place = 10;
        for (const int state : {0, 1, 2, 0}) {
            auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
            for (int taken = 0; taken < 6; ++taken)
                folder->AddChild(root.RemoveChild(root.GetChild(place)));
            folder->SetVisible(state != 1);
            folder->SetLocked(state == 2);
            ASSERT_TRUE(root.InsertChild(std::move(folder), place));
            place += 25;
        }
        root.RefreshGeometry(CZM_TransformFlags::None);
        Canvas().Redraw(0);
    }

    CZM_TalvoObject* AddKind(int kind, double left, double top, double right, double bottom)
    {
        switch (kind) {
        case 1: {  // unfilled: hit on its lines only
            CZM_TalvoObject* frame = AddRect(left, top, right, bottom);
            frame->SetFillType(CZM_FillType::None);
            return frame;
        }
        case 2: {  // a thick stroke, unfilled
            CZM_TalvoObject* frame = AddRect(left, top, right, bottom);
            frame->SetFillType(CZM_FillType::None);
            EXPECT_TRUE(frame->SetStrokeWidth(12.0));
            return frame;
        }
        case 3:  // a line along an axis: a box of no height
            return AddLine(left, top, right, top);
        case 4:
            return AddLine(left, top, left, bottom);
        case 5: {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            group->AddChild(Page().GetRoot().RemoveChild(AddRect(left, top, (left + right) / 2, bottom)));
            group->AddChild(Page().GetRoot().RemoveChild(
                AddRect((left + right) / 2 + 0.1, top, right + 0.1, (top + bottom) / 2)));
            return Add(std::move(group));
        }
        case 6: {
            auto picture = std::make_unique<CZM_TalvoObjectImage>();
            EXPECT_TRUE(picture->SetImage(marlo::test::GradientPicture(), CZM_SetImageFlags::Store));
            picture->Scale(right - left, bottom - top, CZM_TransformFlags::Store);
            picture->Translate(left, top, CZM_TransformFlags::Store);
            return Add(std::move(picture));
        }
        case 7: {
            auto text = std::make_unique<CZM_TalvoObjectGroupText>();
            for (const char c : std::string("AB")) {
                CZM_TalvoGlyphRequest request;
                request.code = static_cast<std::uint16_t>(c);
                request.font = &font_;
                request.size = 0.3;
                auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
                EXPECT_TRUE(glyph->BuildFromFont(request));
                EXPECT_TRUE(text->InsertGlyph(std::move(glyph), nullptr));
            }
            text->Translate(left, bottom, CZM_TransformFlags::Store);
            return Add(std::move(text));
        }
        default:
            return AddRect(left, top, right, bottom);
        }
    }

    CZM_TalvoObject* Add(std::unique_ptr<CZM_TalvoObject> object)
    {
        CZM_TalvoObject* added = object.get();
        EXPECT_TRUE(Page().AddLayer(std::move(object), CZM_LayerFlags::NextColor, nullptr));
        return added;
    }

    CZM_TalvoObject* AddLine(double x0, double y0, double x1, double y1)
    {
        auto line = std::make_unique<CZM_TalvoObjectShape>();
        line->GetPathList().MoveTo(x0 * k, y0 * k, CZM_PathEnd::AsIs);
        line->GetPathList().LineTo(x1 * k, y1 * k);
        line->GetPathList().EndPath(CZM_PathEnd::AsIs);
        line->SetFillType(CZM_FillType::None);
        return Add(std::move(line));
    }

    /// The pick through the canvas's index against the walk over every object, at points spread
    /// over the page and on and beside every top-level object's box edges, for the tolerances the
    /// tools use; the number of points where something was picked.
    int ExpectPickedAlike(const std::string& when)
    {
        std::vector<CZM_PointD> points;
        for (double x = 0.05; x < 8.6; x += 0.043)
            for (double y = 0.05; y < 8.6; y += 0.17)
                points.push_back({x, y});
        for (const auto& child : Page().GetRoot().Children()) {
            const CZM_Bounds& box = child->GetHullBox();
            const double midX = (box.left + box.right) / 2;
            const double midY = (box.top + box.bottom) / 2;
            for (const double off : {-3.5, -2.0, -0.99, 0.0, 0.5, 1.5}) {
                points.push_back({(box.left + off) / k, midY / k});
                points.push_back({(box.right - off) / k, midY / k});
                points.push_back({midX / k, (box.top + off) / k});
                points.push_back({midX / k, (box.bottom - off) / k});
            }
        }
        int picked = 0;
        int differ = 0;
        for (const double tolerance : {0.0, 2.0, 3.0}) {
            for (const CZM_PointD& p : points) {
                const CZM_TalvoObject* walked = HitTestPageObjects(Page(), p.x, p.y, tolerance);
                const CZM_TalvoObject* fast = HitTestPageObjects(Canvas(), Page(), p.x, p.y, tolerance);
                picked += walked != nullptr ? 1 : 0;
                if (fast != walked && ++differ <= 3) {
                    ADD_FAILURE() << when << ": at (" << p.x << ", " << p.y << ") tolerance " << tolerance;
                }
            }
        }
        EXPECT_EQ(differ, 0) << when;
        ExpectBandsAlike(when);
        return picked;
    }

    /// A rubber band's selection through the index against the walk's, wholly inside and touching,
    /// in the same order: bands of every size, one of no size (a click beside everything) and one
    /// over the whole page.
    void ExpectBandsAlike(const std::string& when)
    {
        std::mt19937 random(7);
        const auto uniform = [&random](double low, double high) {
            return std::uniform_real_distribution<double>(low, high)(random);
        };
        std::vector<CZM_Bounds> bands {{4.0, 4.0, 4.0, 4.0}, {0.0, 0.0, 9.0, 9.0}};
        for (int i = 0; i < 60; ++i) {
            const double left = uniform(0.0, 8.0);
            const double top = uniform(0.0, 8.0);
            bands.push_back({left, top, left + uniform(0.0, 4.0), top + uniform(0.0, 4.0)});
        }
        CZM_TalvoSelection& selection = Page().GetSelection();
        std::size_t caught = 0;
        for (const bool touching : {false, true}) {
            for (const CZM_Bounds& band : bands) {
                (void)SelectObjectsInBand(Page(), band.left, band.top, band.right, band.bottom, touching);
                const CZM_ObjectList walked = selection.Objects();
                (void)SelectObjectsInBand(Canvas(), Page(), band.left, band.top, band.right, band.bottom,
                                          touching);
                caught += walked.size();
                EXPECT_EQ(selection.Objects(), walked) << when << ": band (" << band.left << ", " << band.top
                                                       << ", " << band.right << ", " << band.bottom << ")";
            }
        }
        EXPECT_GT(caught, 100U) << when;
        selection.Clear();
    }

    marlo::test::TempDir dir_;
    CZM_TalvoFont font_;
};

// A click asks the canvas's index of the page's boxes for the objects near the pointer, and a
// rubber band for those near the band. Each must find what asking every object finds: the
// top-most, through shown layer folders, past hidden and locked ones, unfilled outlines on their
// lines alone, with the selection first, after edits the index has to follow, and while a path
// is being drawn, whose pulled handle reaches past its box.
TEST_F(PageHitTestTest, ThePickAndTheBandThroughTheIndexFindWhatTheWalkFinds)
{
    CZM_TalvoObject& root = Page().GetRoot();
    EXPECT_GT(ExpectPickedAlike("as laid"), 1000);

    CZM_TalvoSelection& selection = Page().GetSelection();
    selection.Add(root.GetChild(3), false, false);
    selection.Add(root.GetChild(60), false, false);
    (void)ExpectPickedAlike("with two selected");
    selection.Clear();

    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a square moved far", [&] { root.GetChild(5)->Translate(1.5, 1.0, CZM_TransformFlags::Store); }},
        {"one sent to the back", [&] { (void)root.InsertChild(root.RemoveChild(root.GetChild(90)), 0); }},
        {"one brought to the front", [&] { (void)root.AddChild(root.RemoveChild(root.GetChild(1))); }},
        {"one deleted", [&] { (void)root.DeleteChild(root.GetChild(40)); }},
        {"two grouped",
         [&] {
             auto group = std::make_unique<CZM_TalvoObjectGroup>();
             group->AddChild(root.RemoveChild(root.GetChild(70)));
             group->AddChild(root.RemoveChild(root.GetChild(70)));
             (void)root.InsertChild(std::move(group), 70);
         }},
        {"a stroke widened", [&] { EXPECT_TRUE(root.GetChild(20)->SetStrokeWidth(30.0)); }},
        {"one hidden, one shown",
         [&] {
             root.GetChild(30)->SetVisible(false);
             root.GetChild(31)->SetVisible(true);
         }},
    };
    for (const auto& edit : edits) {
        edit.edit();
        (void)ExpectPickedAlike(edit.name);
    }

    // A path being drawn is hit along the curve its first handle pulls out, past the box it has.
    auto drawn = std::make_unique<CZM_TalvoObjectShape>();
    drawn->SetFillType(CZM_FillType::None);
    CZM_TalvoPathList& pen = drawn->GetPathList();
    (void)pen.BeginPenPath(8.0 * k, 8.0 * k);
    CZM_TalvoObject* line = Add(std::move(drawn));
    ASSERT_NE(pen.GetEditPath(), nullptr);
    pen.GetEditPath()->GetNode(1)->SetBothPoints({8.4 * k, 8.4 * k});
    workspace_.GetDocument()->GetToolData().pathInProgress = line;
    ASSERT_EQ(HitTestPageObjects(Page(), 8.17, 8.17, 2.0), line);
    EXPECT_EQ(HitTestPageObjects(Canvas(), Page(), 8.17, 8.17, 2.0), line);
    workspace_.GetDocument()->GetToolData().pathInProgress = nullptr;
}

// With a long selection, only the selected objects whose outlines come near the point are asked
// for them, a long listing first read in ranges on several threads. An outline that reaches past
// the object's own paths (a line's ends within the tolerance, a shadow, a group member's shadow)
// still takes the click before the top-most object and an earlier listed box; the top-most object
// comes before a selected box, and the first listed box answers where nothing else is hit.
TEST_F(CanvasToolTest, ALongSelectionIsPickedByWhatReachesThePoint)
{
    CZM_TalvoObject& root = Page().GetRoot();
    CZM_TalvoSelection& selection = Page().GetSelection();
    const auto shadowed = [](double left, double top) {
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        square->GetPathList().AddRectangle({left * k, top * k, (left + 0.5) * k, (top + 0.5) * k});
        EXPECT_TRUE(square->SetShadowSize(0.2));
        square->SetStyle(CZM_ObjectStyle::Shadow);
        return square;
    };
    // Listed first, the frame's box holds every point below but the line's.
    CZM_TalvoObject* frame = AddRect(3.0, 3.0, 6.0, 6.0);
    frame->SetFillType(CZM_FillType::None);
    selection.Add(frame, false, false);
    for (int i = 0; i < 20000; ++i) {
        const double left = 0.1 + 0.02 * (i % 140);
        const double top = 0.1 + 0.02 * (i / 140);
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        square->GetPathList().AddRectangle({left * k, top * k, (left + 0.01) * k, (top + 0.01) * k});
        selection.Add(root.AddChild(std::move(square)), false, false);
    }
    CZM_TalvoObject* line = AddRect(3.2, 1.0, 4.0, 1.0);
    line->SetFillType(CZM_FillType::None);
    CZM_TalvoObject* shadow = root.AddChild(shadowed(3.2, 3.2));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(shadowed(4.5, 3.2));
    CZM_TalvoObject* grouped = root.AddChild(std::move(group));
    CZM_TalvoObject* filled = AddRect(5.4, 5.4, 5.6, 5.6);
    // Not selected, over both shadows' right edges.
    CZM_TalvoObject* cover = AddRect(3.75, 3.4, 5.2, 3.5);
    root.RefreshGeometry(CZM_TransformFlags::None);
    for (CZM_TalvoObject* object : {line, shadow, grouped, filled})
        selection.Add(object, false, false);
    ASSERT_EQ(selection.GetCount(), 20005);
    ASSERT_FALSE(shadow->GetPathList().HitTestOutline(3.8 * k, 3.45 * k, CZM_HitTest::Wide));

    const double pastEnd = 4.0 + 0.9 * (4.0 + GetHitTestExtra()) / k;
    const PickCase cases[] = {
        {"a line within the tolerance past its end", pastEnd, 1.0, line},
        {"a shadow beside its square, under another", 3.8, 3.45, shadow},
        {"a group member's shadow beside it, under another", 5.1, 3.45, grouped},
        {"the other alone, over the frame", 4.2, 3.45, cover},
        {"a filled square over an earlier listed frame", 5.5, 5.5, filled},
        {"inside the frame alone", 4.0, 5.0, frame},
        {"a spot beside everything", 7.0, 7.0, nullptr},
    };
    ExpectPickedBothWays(Canvas(), Page(), cases);
}

// A selection of as many objects as the page holds at its top is the whole page only when they
// are those objects: here two frames inside a group are selected, and neither their group nor
// the filled square over the first is: the square takes a press on it, the group one inside the
// first frame beside the square.
TEST_F(CanvasToolTest, ASelectionAsLongAsThePageStillLeavesItsOtherObjectsToThePick)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    std::vector<CZM_TalvoObject*> frames;
    for (const double left : {0.5, 2.0}) {
        auto frame = std::make_unique<CZM_TalvoObjectShape>();
        frame->GetPathList().AddRectangle({left * k, 0.5 * k, (left + 1.0) * k, 1.5 * k});
        frame->SetFillType(CZM_FillType::None);
        frames.push_back(group->AddChild(std::move(frame)));
    }
    CZM_TalvoObject& root = Page().GetRoot();
    CZM_TalvoObject* grouped = root.AddChild(std::move(group));
    CZM_TalvoObject* square = AddRect(0.8, 0.8, 1.2, 1.2);
    root.RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_EQ(root.Children().size(), frames.size());
    for (CZM_TalvoObject* frame : frames)
        Page().GetSelection().Add(frame, false, false);

    const PickCase cases[] = {
        {"the square inside the first frame", 1.0, 1.0, square},
        {"inside the first frame beside the square, the group", 0.6, 0.6, grouped},
    };
    ExpectPickedBothWays(Canvas(), Page(), cases);
}

/// A square of a tenth of an inch at (left, top) inches with a shadow of 0.2 inch, which takes a
/// click beside the square.
std::unique_ptr<CZM_TalvoObjectShape> ShadowedSquare(double left, double top)
{
    auto shadowed = std::make_unique<CZM_TalvoObjectShape>();
    shadowed->GetPathList().AddRectangle({left * k, top * k, (left + 0.1) * k, (top + 0.1) * k});
    EXPECT_TRUE(shadowed->SetShadowSize(0.2));
    shadowed->SetStyle(CZM_ObjectStyle::Shadow);
    return shadowed;
}

// A group of many plain shapes is hit by its members' outlines alone, the few whose hulls come
// near the point asked: a member far down the list and a shadow beside its square take the
// press; a gap between members inside the group's box does not, unless the group is selected
// and its box answers.
TEST_F(CanvasToolTest, AGroupOfManyShapesIsHitByTheMembersNearThePoint)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 3000; ++i) {
        const double left = 0.1 + 0.02 * (i % 100);
        const double top = 0.1 + 0.02 * (i / 100);
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        square->GetPathList().AddRectangle({left * k, top * k, (left + 0.01) * k, (top + 0.01) * k});
        (void)group->AddChild(std::move(square));
    }
    (void)group->AddChild(ShadowedSquare(1.5, 0.1));
    CZM_TalvoObject* added = Page().GetRoot().AddChild(std::move(group));
    Page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);

    const struct {
        const char* name;
        double x;
        double y;
        bool selected;
        const CZM_TalvoObject* picked;
    } cases[] = {
        {"the last square", 0.1 + 0.02 * 99 + 0.005, 0.1 + 0.02 * 29 + 0.005, false, added},
        {"the shadow beside its square", 1.65, 0.25, false, added},
        {"a gap between squares", 0.1 + 0.02 * 50 + 0.015, 0.1 + 0.02 * 10 + 0.015, false, nullptr},
        {"a gap, the group selected", 0.1 + 0.02 * 50 + 0.015, 0.1 + 0.02 * 10 + 0.015, true, added},
        {"the shadow, the group selected", 1.65, 0.25, true, added},
    };
    for (const auto& c : cases) {
        Page().GetSelection().Clear();
        if (c.selected)
            Page().GetSelection().Add(added, false, false);
        ExpectPickedBothWays(Canvas(), Page(), c.x, c.y, c.picked, c.name);
    }
}

// The pointer's motion over a group of many shapes asks, from its second pick on, a grid of the
// members' hulls kept while the page does not change. At every point of a grid over the group, the
// pick finds what the walk over every member finds: filled and unfilled members, rotated, thick
// and thin, a shadow past its square and hidden members among them; the group unselected and
// selected, and again after a member moved.
TEST_F(CanvasToolTest, APickOnALargeGroupThroughItsMembersGridFindsWhatTheWalkFinds)
{
    // 50 rows of 60 members, 0.03 inch apart; the members' kinds follow their places.
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 50 * 60; ++i) {
        const CZM_PointD at {0.1 + 0.03 * (i % 60), 0.1 + 0.03 * (i / 60)};
        auto member = std::make_unique<CZM_TalvoObjectShape>();
        if (i % 7 == 3) {
            member->GetPathList().MoveTo(at.x * k, at.y * k, CZM_PathEnd::AsIs);
            member->GetPathList().LineTo((at.x + 0.02) * k, at.y * k);
            member->GetPathList().EndPath(CZM_PathEnd::AsIs);
        } else {
            member->GetPathList().AddRectangle({at.x * k, at.y * k, (at.x + 0.02) * k, (at.y + 0.02) * k});
        }
        if (i % 5 == 1)
            member->SetFillType(CZM_FillType::None);
        if (i % 11 == 2) {
            EXPECT_TRUE(member->SetStrokeWidth(6.0));
        }
        if (i % 13 == 4)
            (void)member->Rotate(30.0);
        if (i % 17 == 5)
            member->SetVisible(false);
        member->RefreshGeometry(CZM_TransformFlags::None);
        (void)group->AddChild(std::move(member));
    }
    (void)group->AddChild(ShadowedSquare(1.9, 0.1));
    CZM_TalvoObject* added = Page().GetRoot().AddChild(std::move(group));
    Page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    Canvas().Redraw(0);

    CZM_PickMemo& memo = Canvas().GetToolBox().pickMemo;
    const auto expectAlike = [&](const char* when) {
        // The first pick at the page as it is walks the members; the grid is laid at the second.
        (void)HitTestPageObjects(Canvas(), Page(), 0.115, 0.115, 2.0);
        (void)HitTestPageObjects(Canvas(), Page(), 0.115, 0.115, 2.0);
        ASSERT_TRUE(memo.HitsLargeGroup(*added, 0.115, 0.115).has_value()) << when;
        int picked = 0;
        int differ = 0;
        for (double x = 0.05; x < 2.5; x += 0.0057) {
            for (double y = 0.05; y < 1.7; y += 0.013) {
                const CZM_TalvoObject* walked = HitTestPageObjects(Page(), x, y, 2.0);
                picked += walked != nullptr ? 1 : 0;
                if (HitTestPageObjects(Canvas(), Page(), x, y, 2.0) != walked && ++differ <= 3) {
                    ADD_FAILURE() << when << ": at (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_EQ(differ, 0) << when;
        EXPECT_GT(picked, 5000) << when;
    };
    ASSERT_NO_FATAL_FAILURE(expectAlike("unselected"));
    Page().GetSelection().Add(added, false, false);
    ASSERT_NO_FATAL_FAILURE(expectAlike("selected"));
    added->GetChild(1234)->Translate(0.4, 0.3, CZM_TransformFlags::Store);
    Page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_NO_FATAL_FAILURE(expectAlike("a member moved"));
}

// A clipped drawing takes a click only where it shows: on a member, inside the clip outline over
// it (and, for a clipped group inside it, inside both clips). Where a clip hides its members, on
// the clip outline alone, and after an empty clip outline, the click goes to the object below or
// to nothing, though each point lies in the drawing's box.
TEST_F(CanvasToolTest, AClippedDrawingIsHitOnlyWhereItShows)
{
    const auto outline = [](auto&& shape, std::initializer_list<CZM_PointD> corners) {
        CZM_TalvoPathList& paths = shape->GetPathList();
        const CZM_PointD* first = corners.begin();
        paths.MoveTo(first->x * k, first->y * k, CZM_PathEnd::AsIs);
        for (const CZM_PointD* corner = first + 1; corner != corners.end(); ++corner)
            paths.LineTo(corner->x * k, corner->y * k);
        paths.EndPath(CZM_PathEnd::Close);
        return std::move(shape);
    };
    const auto clip = [&](std::initializer_list<CZM_PointD> corners) {
        return outline(std::make_unique<CZM_TalvoObjectClipShape>(), corners);
    };
    const auto square = [&](double left, double top, double right, double bottom) {
        return outline(std::make_unique<CZM_TalvoObjectShape>(),
                       {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    };
    CZM_TalvoObject* below = Page().GetRoot().AddChild(square(1.0, 1.0, 1.4, 1.4));
    // A diamond about (2, 2) shows the left of a large square; a group inside it shows a band
    // through its own clip; after an empty clip outline a small square shows nothing.
    auto nested = std::make_unique<CZM_TalvoObjectGroup>();
    (void)nested->AddChild(clip({{2.0, 2.3}, {4.0, 2.3}, {4.0, 2.5}, {2.0, 2.5}}));
    (void)nested->AddChild(square(0.0, 0.0, 4.0, 4.0));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    (void)group->AddChild(clip({{2.0, 1.0}, {3.0, 2.0}, {2.0, 3.0}, {1.0, 2.0}}));
    (void)group->AddChild(square(0.0, 0.0, 2.2, 4.0));
    (void)group->AddChild(std::move(nested));
    (void)group->AddChild(std::make_unique<CZM_TalvoObjectClipShape>());
    (void)group->AddChild(square(2.8, 1.05, 2.95, 1.2));
    CZM_TalvoObject* drawing = Page().GetRoot().AddChild(std::move(group));
    Page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_EQ(drawing->GetTightBox(), (CZM_Bounds {1.0 * k, 1.0 * k, 3.0 * k, 3.0 * k}));

    const PickCase cases[] = {
        {"the large square inside the diamond", 1.5, 2.0, drawing},
        {"the band inside both clips", 2.3, 2.4, drawing},
        {"the object below, where the diamond hides the square", 1.2, 1.2, below},
        {"the mat, where the diamond hides the square", 1.15, 2.8, nullptr},
        {"the band outside the diamond", 2.9, 2.4, nullptr},
        {"the diamond where no member lies", 2.6, 2.0, nullptr},
        {"the square after the empty clip outline", 2.9, 1.1, nullptr},
    };
    ExpectPickedBothWays(Canvas(), Page(), cases);
}

/// Points over the page and on and beside each top-level object's box edges, inches.
std::vector<CZM_PointD> PointsOver(const CZM_TalvoObject& root)
{
    std::vector<CZM_PointD> points;
    for (double x = 0.05; x < 8.0; x += 0.043)
        for (double y = 0.05; y < 5.0; y += 0.07)
            points.push_back({x, y});
    for (const auto& child : root.Children()) {
        const CZM_Bounds& box = child->GetHullBox();
        const double midX = (box.left + box.right) / 2;
        const double midY = (box.top + box.bottom) / 2;
        for (const double off : {-7.5, -5.5, -4.4, -3.9, -3.5, -2.0, -0.99, 0.0, 0.5}) {
            points.push_back({(box.left + off) / k, midY / k});
            points.push_back({(box.right - off) / k, midY / k});
            points.push_back({midX / k, (box.top + off) / k});
            points.push_back({midX / k, (box.bottom - off) / k});
        }
    }
    return points;
}

/// Whether the canvas's index stands for the page, so that a pick reads no object to use it.
bool IndexStands(CZM_TalvoControlMatUI& canvas, const CZM_TalvoPage& page)
{
    return canvas.RootChildrenNearAsKept(page.GetRoot(), {0.0, 0.0, 1.0, 1.0}) != nullptr;
}

// The pointer's motion over a page all of whose objects are listed top-most first, as Select All
// lists them, asks the canvas's index for the objects near it, in the listing's order: the pick
// finds what the walk over every listed object finds, at every point, with rotated, stroked,
// unfilled, hidden and grouped objects among them, with layer folders listed and without them.
TEST_F(PageHitTestTest, APickOnEverythingListedTopMostFirstFindsWhatTheWalkFinds)
{
    CZM_TalvoObject& root = Page().GetRoot();
    for (std::size_t i = 0; i < root.Children().size(); i += 5) {
        CZM_TalvoObject& child = *root.Children()[i];
        child.SetLocked(false);
        if (child.GetKind() != CZM_ObjectKind::LayerFolder)
            (void)child.Rotate(25.0 + double(i));
    }
    CZM_TalvoSelection& selection = Page().GetSelection();
    const auto listEverything = [&] {
        root.RefreshGeometry(CZM_TransformFlags::None);
        Canvas().Redraw(0);
        (void)Canvas().RootChildrenNear(root, {0.0, 0.0, 1.0, 1.0});
        selection.Clear();
        for (auto it = root.Children().rbegin(); it != root.Children().rend(); ++it) {
            (*it)->SetLocked(false);
            selection.Add(it->get(), false, true);
        }
        ASSERT_TRUE(IndexStands(Canvas(), Page()));
        ASSERT_TRUE(Canvas().GetToolBox().pickMemo.ListsEveryChildTopMostFirst(selection, root));
    };
    ASSERT_NO_FATAL_FAILURE(listEverything());
    EXPECT_GT(ExpectPickedAlike("with layer folders listed"), 1000);

    // The folders' layers taken out onto the page, in their place.
    for (std::size_t i = root.Children().size(); i-- > 0;) {
        if (root.Children()[i]->GetKind() != CZM_ObjectKind::LayerFolder)
            continue;
        std::unique_ptr<CZM_TalvoObject> folder = root.RemoveChild(root.GetChild(int(i)));
        while (folder->GetChildCount() != 0)
            ASSERT_TRUE(root.InsertChild(folder->RemoveChild(folder->GetChild(0)), int(i)));
    }
    ASSERT_NO_FATAL_FAILURE(listEverything());
    EXPECT_GT(ExpectPickedAlike("without layer folders"), 1000);
}

/// A press on a selection of every object, at each point and the tools' tolerances, takes a
/// selected object where the walk that asks every object finds one, and nothing elsewhere; how
/// many points took it.
int ExpectPressedWhereTheWalkPicks(CZM_TalvoControlMatUI& canvas, CZM_TalvoPage& page,
                                   const std::string& when)
{
    const CZM_TalvoSelection& selection = page.GetSelection();
    EXPECT_TRUE(selection.ListsEveryChildOf(page.GetRoot())) << when;
    int pressed = 0;
    int differ = 0;
    for (const double tolerance : {0.0, 2.0, 3.0}) {
        for (const CZM_PointD& p : PointsOver(page.GetRoot())) {
            const CZM_TalvoObject* walked = HitTestPageObjects(page, p.x, p.y, tolerance);
            const CZM_TalvoObject* press = HitTestPressedObject(canvas, page, p.x, p.y, tolerance);
            pressed += press != nullptr ? 1 : 0;
            if ((press != nullptr) != (walked != nullptr)
                || (press != nullptr && !selection.CoversObject(press))) {
                if (++differ <= 3)
                    ADD_FAILURE() << when << ": at (" << p.x << ", " << p.y << ") tolerance " << tolerance;
            }
        }
    }
    EXPECT_EQ(differ, 0) << when;
    return pressed;
}

// A press on a selection of every object asks the canvas's index for the few near the point while
// it stands for the page. It must land on the selection where asking every object finds something
// and nowhere else: overlapping squares, a frame's lines and its box within the tolerance, a line
// past its ends, a group's members and the gap between them, a shadow beside its square, a
// picture, squares closer together than the tolerance; and with a layer folder near the point,
// whose members are asked on their own.
TEST_F(CanvasToolTest, APressOnEverythingSelectedAsksTheIndexForTheObjectsNearThePoint)
{
    CZM_TalvoObject& root = Page().GetRoot();
    (void)AddRect(1.0, 1.0, 2.0, 2.0);
    (void)AddRect(1.5, 1.5, 2.5, 2.5);
    CZM_TalvoObject* frame = AddRect(3.0, 1.0, 4.5, 2.5);
    frame->SetFillType(CZM_FillType::None);
    CZM_TalvoObject* line = AddRect(3.2, 3.0, 4.2, 3.0);
    line->SetFillType(CZM_FillType::None);
    // Hairlines: the index holds their boxes widened by next to nothing.
    ASSERT_TRUE(line->SetStrokeWidth(0.01));
    ASSERT_TRUE(frame->SetStrokeWidth(0.01));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(root.RemoveChild(AddRect(5.0, 1.0, 5.4, 1.4)));
    group->AddChild(root.RemoveChild(AddRect(5.6, 1.0, 6.0, 1.4)));
    (void)root.AddChild(std::move(group));
    auto shadowed = std::make_unique<CZM_TalvoObjectShape>();
    shadowed->GetPathList().AddRectangle({1.0 * k, 3.0 * k, 1.5 * k, 3.5 * k});
    ASSERT_TRUE(shadowed->SetShadowSize(0.2));
    shadowed->SetStyle(CZM_ObjectStyle::Shadow);
    (void)root.AddChild(std::move(shadowed));
    auto picture = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(picture->SetImage(marlo::test::GradientPicture(), CZM_SetImageFlags::Store));
    picture->Scale(1.0, 0.8, CZM_TransformFlags::Store);
    picture->Translate(5.0, 3.0, CZM_TransformFlags::Store);
    (void)root.AddChild(std::move(picture));
    for (int i = 0; i < 100; ++i)
        (void)AddRect(6.5 + 0.03 * (i % 10), 1.0 + 0.03 * (i / 10), 6.52 + 0.03 * (i % 10),
                      1.02 + 0.03 * (i / 10));
    root.RefreshGeometry(CZM_TransformFlags::None);
    Canvas().Redraw(0);
    (void)Canvas().RootChildrenNear(root, {0.0, 0.0, 1.0, 1.0});
    CZM_TalvoSelection& selection = Page().GetSelection();
    selection.SelectAllChildren(root);
    ASSERT_TRUE(IndexStands(Canvas(), Page()));
    EXPECT_GT(ExpectPressedWhereTheWalkPicks(Canvas(), Page(), "after Select All"), 3000);

    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->AddChild(root.RemoveChild(line));
    (void)root.AddChild(std::move(folder));
    root.RefreshGeometry(CZM_TransformFlags::None);
    (void)Canvas().RootChildrenNear(root, {0.0, 0.0, 1.0, 1.0});
    selection.Clear();
    selection.SelectAllChildren(root);
    ASSERT_TRUE(IndexStands(Canvas(), Page()));
    (void)ExpectPressedWhereTheWalkPicks(Canvas(), Page(), "with a layer folder");
}

// The release of a drag of a page of plain squares, every one selected, moves them in one batch,
// and the canvas's index moves its entries with them without reading any square again: a press
// after it finds the squares where they now lie.
TEST_F(CanvasToolTest, ADragOfEverythingMovesTheIndexWithTheSquares)
{
    CZM_TalvoObject* below = AddRect(1.0, 1.0, 2.0, 2.0);
    (void)AddRect(1.5, 1.5, 2.5, 2.5);
    for (int i = 0; i < 400; ++i)
        (void)AddRect(3.0 + 0.03 * (i % 20), 1.0 + 0.03 * (i / 20), 3.02 + 0.03 * (i % 20),
                      1.02 + 0.03 * (i / 20));
    CZM_TalvoObject& root = Page().GetRoot();
    root.RefreshGeometry(CZM_TransformFlags::None);
    Canvas().Redraw(0);
    (void)Canvas().RootChildrenNear(root, {0.0, 0.0, 1.0, 1.0});
    Page().GetSelection().SelectAllChildren(root);
    const CZM_PointD from = OriginOf(*below);

    Drag(1.2, 1.2, 1.7, 1.45);
    ASSERT_NEAR(OriginOf(*below).x, from.x + 0.5, 0.02);
    ASSERT_NEAR(OriginOf(*below).y, from.y + 0.25, 0.02);
    EXPECT_TRUE(IndexStands(Canvas(), Page()));
    EXPECT_GT(ExpectPressedWhereTheWalkPicks(Canvas(), Page(), "after the drag"), 2000);
}

}  // namespace
