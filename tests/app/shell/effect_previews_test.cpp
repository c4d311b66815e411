// What a window previews on the canvas is what its OK makes: each window is opened from its menu
// over two selected shapes in the real main window, the objects the canvas draws over the page (or
// the decorations a window builds on the page as its preview) are read, OK is pressed, and every
// object that OK made or reshaped must stand where the preview drew it. The two shapes overlap, so
// that the knockout has something to cut.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "support/clip_fixtures.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using marlo::test::RectInches;

/// A refit after OK may move an edge a little; a preview in the wrong place is off by far more.
constexpr double kTolerance = 1.0;  // 1/96 inch

struct Box {
    double left, top, right, bottom;  // 1/96 inch
};

std::string Text(const Box& b)
{
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ")-(" + std::to_string(b.right)
        + ", " + std::to_string(b.bottom) + ")";
}

bool Near(const Box& a, const Box& b)
{
    return std::abs(a.left - b.left) <= kTolerance && std::abs(a.top - b.top) <= kTolerance
        && std::abs(a.right - b.right) <= kTolerance && std::abs(a.bottom - b.bottom) <= kTolerance;
}

/// The boxes of the leaves under the object, with the ids they carry.
void CollectLeaves(const CZM_TalvoObject& object, std::vector<std::pair<int, Box>>& out)
{
    if (object.HasChildren()) {
        for (const auto& child : object.Children()) {
            CollectLeaves(*child, out);
        }
        return;
    }
    if (object.GetPathList().GetPathCount() == 0) {
        return;
    }
    const CZM_Bounds& b = object.GetTightBox();
    out.emplace_back(object.GetId(), Box {b.left, b.top, b.right, b.bottom});
}

/// The boxes of the leaves of every decoration the page's objects carry.
void CollectDecorations(const CZM_TalvoObject& object, std::vector<std::pair<int, Box>>& out)
{
    for (const CZM_TalvoObject* decoration : {object.GetRhinestoneObject(), object.GetLatticeObject(),
                                              object.GetLineFillObject(), object.GetPierceObject()}) {
        if (decoration != nullptr) {
            CollectLeaves(*decoration, out);
        }
    }
    for (const auto& child : object.Children()) {
        CollectDecorations(*child, out);
    }
}

/// Where a window draws its preview: over the page, or as decorations built on the page itself.
enum class Shown { Overlay, Decorations };

struct PreviewCase {
    const char* name;
    std::uint32_t command;
    std::array<std::uint32_t, 2> clicks {};  // controls clicked before the preview is read
    Shown shown = Shown::Overlay;
};

// Every window of the Effects and Path menus that draws its preview over the canvas.
constexpr PreviewCase kCases[] = {
    {"Wave", cmd::Wave},
    {"Arch", cmd::Arch},
    {"Random edge", cmd::RandomEdge},
    {"Bulge", cmd::Bulge},
    {"Barrel", cmd::BarrelDistortion},
    {"Spherical map", cmd::SphericalMap},
    {"3-D rotation", cmd::Rotate3D},
    {"Perspective", cmd::Perspective},
    {"Cup wrapper", cmd::Wrapper},
    {"Cup wrapper without its band", cmd::Wrapper, {FourCharCode("cBor"), FourCharCode("bUpd")}},
    {"Title crawl", cmd::TitleCrawl},
    {"Tuna can", cmd::TunaCan},
    {"Extrude", cmd::Extrude},
    {"Shadow layer", cmd::ShadowLayer},
    {"Offset", cmd::Offset},
    {"Knockout", cmd::Knockout, {FourCharCode("bPrv")}},
    {"Rhinestones", cmd::Rhinestone, {FourCharCode("bPrv")}, Shown::Decorations},
    {"Lattice", cmd::Lattice, {FourCharCode("bPrv")}, Shown::Decorations},
    {"Line fill", cmd::LineFill, {FourCharCode("bPrv")}, Shown::Decorations},
    {"Pierce", cmd::Pierce, {FourCharCode("bPrv")}, Shown::Decorations},
};

TEST(EffectPreviewsTest, EachPreviewStandsWhereOkPutsTheResult)
{
    // The random edge draws from the program's generator: the same draws in every run.
    std::srand(3);
    for (const PreviewCase& c : kCases) {
        SCOPED_TRACE(c.name);
        marlo::test::EditingWindow w;
        for (const auto& [left, top, right, bottom] :
             {std::array {1.0, 2.0, 3.0, 3.0}, {2.5, 2.0, 5.0, 3.5}}) {
            auto rect = RectInches(left, top, right, bottom);
            CZM_TalvoObject* placed = rect.get();
            ASSERT_TRUE(w.Page().AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
            w.Page().GetSelection().Add(placed, false, false);
        }

        std::vector<std::pair<int, Box>> preview;
        std::vector<std::pair<int, Box>> before;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            for (const std::uint32_t control : c.clicks) {
                if (control != 0) {
                    ASSERT_TRUE(d.Click(control));
                }
            }
            if (c.shown == Shown::Decorations) {
                CollectDecorations(w.Page().GetRoot(), preview);
            } else {
                std::vector<std::unique_ptr<CZM_TalvoObject>> drawn = w.Canvas().ReleaseOverlayObjects();
                for (std::unique_ptr<CZM_TalvoObject>& object : drawn) {
                    CollectLeaves(*object, preview);
                    w.Canvas().AddOverlayObject(std::move(object), CZM_OverlayList::C);
                }
                CollectLeaves(w.Page().GetRoot(), before);
            }
            d.Click(CommonCommand::Ok);
        });
        ASSERT_TRUE(w.Choose(c.command));
        ASSERT_FALSE(preview.empty()) << "nothing previewed";

        std::vector<std::pair<int, Box>> after;
        if (c.shown == Shown::Decorations) {
            CollectDecorations(w.Page().GetRoot(), after);
        } else {
            CollectLeaves(w.Page().GetRoot(), after);
        }
        int made = 0;
        for (const auto& [id, box] : after) {
            // What OK made or reshaped; objects it left as they were are no part of the result.
            const bool kept = std::any_of(before.begin(), before.end(), [&](const auto& was) {
                return was.first == id && Near(was.second, box);
            });
            if (kept) {
                continue;
            }
            ++made;
            bool shown = false;
            for (const auto& [previewId, previewBox] : preview) {
                shown = shown || Near(box, previewBox);
            }
            EXPECT_TRUE(shown) << "OK made " << Text(box) << "; the preview drew " << [&] {
                std::string all;
                for (const auto& [previewId, previewBox] : preview) {
                    all += Text(previewBox) + " ";
                }
                return all;
            }();
        }
        EXPECT_GT(made, 0) << "OK made nothing";
    }
}

/// The clip outline of the first clip group under the object; null without one.
const CZM_TalvoObject* FindClipOutline(const CZM_TalvoObject& object)
{
    if (object.GetKind() == CZM_ObjectKind::ClipChild) {
        return &object;
    }
    for (const auto& child : object.Children()) {
        if (const CZM_TalvoObject* found = FindClipOutline(*child)) {
            return found;
        }
    }
    return nullptr;
}

TEST(EffectPreviewsTest, AClippedDrawingPreviewsAndComesOutAsItShows)
{
    // Points of the drawing (its inches) where the preview paints over the page, and where it
    // leaves the page as it is: in the clip outline's margin, and on the part of the red band
    // the clip hides.
    struct Spot {
        const char* what;
        double x, y;
        bool painted;
    };
    constexpr Spot kSpots[] = {
        {"the blue square", 1.3, 1.0, true},
        {"the shown part of the red band", 2.4, 1.0, true},
        {"the unclipped green square", 3.5, 1.65, true},
        {"the clip outline's margin", 0.4, 1.0, false},
        {"the hidden part of the red band", 3.2, 0.5, false},
    };
    for (const std::uint32_t command : {cmd::Wave, cmd::BarrelDistortion}) {
        SCOPED_TRACE(command == cmd::Wave ? "Wave" : "Barrel");
        marlo::test::EditingWindow w;
        w.window.OnDropFile(marlo::test::SourcePath("tests/app/shell/data/clipped_artwork.svg"), 0, 0);
        const CZM_TalvoObject* clip = FindClipOutline(w.Page().GetRoot());
        ASSERT_NE(clip, nullptr);
        ASSERT_FALSE(w.Page().GetSelection().IsEmpty());
        // The clip outline starts 0.2 in from the drawing's corner.
        const double left = clip->GetTightBox().left / CZM_TalvoObject::kUnitsPerInch - 0.2;
        const double top = clip->GetTightBox().top / CZM_TalvoObject::kUnitsPerInch - 0.2;
        const std::string clips = marlo::test::ClipStructure(w.Page().GetRoot());
        ASSERT_EQ(clips, "[css]s");
        // The view with the preview, against the same view with the preview taken off.
        QImage previewed;
        QImage page;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            QApplication::processEvents();
            previewed = w.Canvas().CopyViewImage();
            // An empty preview in its place: the page shows without its selection, as under a
            // preview.
            std::vector<std::unique_ptr<CZM_TalvoObject>> drawn = w.Canvas().ReleaseOverlayObjects();
            w.Canvas().AddOverlayObject(std::make_unique<CZM_TalvoObjectGroup>(), CZM_OverlayList::C);
            w.window.RedrawCanvas(false);
            QApplication::processEvents();
            page = w.Canvas().CopyViewImage();
            d.Click(CommonCommand::Ok);
        });

        ASSERT_TRUE(w.Choose(command));
        ASSERT_FALSE(previewed.isNull());
        for (const Spot& spot : kSpots) {
            const QPoint at = w.At(left + spot.x, top + spot.y);
            ASSERT_TRUE(page.rect().contains(at)) << spot.what;
            EXPECT_EQ(page.pixel(at) != previewed.pixel(at), spot.painted)
                << spot.what << (spot.painted ? " shows no preview" : " is painted over");
        }
        // OK keeps the clip as the preview showed it.
        EXPECT_EQ(marlo::test::ClipStructure(w.Page().GetRoot()), clips);
    }
}

struct Point {
    double x, y;  // 1/96 inch
};
/// One polyline a path.
using Polylines = std::vector<std::vector<Point>>;

/// The anchors of every path of the leaves under the object.
void CollectPolylines(const CZM_TalvoObject& object, Polylines& out)
{
    for (const auto& child : object.Children()) {
        CollectPolylines(*child, out);
    }
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        std::vector<Point>& line = out.emplace_back();
        for (const auto& node : path->Nodes()) {
            if (node->type == CZM_NodeType::Anchor) {
                line.push_back({node->x, node->y});
            }
        }
    }
}

double DistanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    const double t
        = squared > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

/// How far from the closed lines of `shown` the anchor of `made` lies that lies farthest from them.
double FarthestAnchor(const Polylines& made, const Polylines& shown)
{
    double farthest = 0.0;
    for (const std::vector<Point>& line : made) {
        for (const Point& point : line) {
            double nearest = std::numeric_limits<double>::max();
            for (const std::vector<Point>& other : shown) {
                for (std::size_t i = 0; i < other.size(); ++i) {
                    nearest = std::min(nearest,
                                       DistanceToSegment(point, other[i], other[(i + 1) % other.size()]));
                }
            }
            farthest = std::max(farthest, nearest);
        }
    }
    return farthest;
}

TEST(EffectPreviewsTest, OkMakesTheRandomEdgeTheLastPreviewShowed)
{
    // The program's generator from a known seed, so that the edges drawn are the same each run.
    std::srand(5);
    marlo::test::EditingWindow w;
    auto rect = RectInches(1.0, 1.0, 3.0, 2.0);
    CZM_TalvoObject* placed = rect.get();
    ASSERT_TRUE(w.Page().AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
    w.Page().GetSelection().Add(placed, false, false);

    std::vector<Polylines> previews;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The preview on opening, then the one Update draws.
        for (int i = 0; i < 2; ++i) {
            if (i > 0) {
                ASSERT_TRUE(d.Click(FourCharCode("bUpd")));
            }
            Polylines& shown = previews.emplace_back();
            for (std::unique_ptr<CZM_TalvoObject>& object : w.Canvas().ReleaseOverlayObjects()) {
                CollectPolylines(*object, shown);
                w.Canvas().AddOverlayObject(std::move(object), CZM_OverlayList::C);
            }
        }
        d.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(w.Choose(cmd::RandomEdge));
    ASSERT_EQ(previews.size(), 2U);
    ASSERT_FALSE(previews.back().empty()) << "nothing previewed";
    // Update draws a new edge; its points lie up to 9 units from the first one's.
    EXPECT_GT(FarthestAnchor(previews[0], previews[1]), 2.0);

    Polylines made;
    CollectPolylines(w.Page().GetRoot(), made);
    ASSERT_FALSE(made.empty());
    // OK refits and cleans the last edge previewed, which moves a point by less than a unit; an
    // edge drawn anew moves points by up to 9.
    EXPECT_LT(FarthestAnchor(made, previews.back()), 1.0);
}

}  // namespace
