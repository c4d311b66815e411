#include "foundation/images/image.h"
#include "foundation/system/in_parts.h"
#include "object_fixtures.h"
#include "objects/ancestor_box_update.h"
#include "objects/groups/object_canvas.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/styles/gradient.h"
#include "objects/text/text_fixtures.h"
#include "objects/tree_box_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;
using marlo::test::UnitedInTurn;

namespace {

CZM_PointD FirstPoint(const CZM_TalvoObject& object)
{
    return object.GetPathList().GetPath(0)->GetFirstNode()->Point();
}

CZM_PointD FirstOriginal(const CZM_TalvoObject& object)
{
    return object.GetPathList().GetPath(0)->GetFirstNode()->OriginalPoint();
}

/// A box's sides as their bits, so that a NaN side compares equal to itself and -0 differs from 0.
std::array<std::uint64_t, 4> BitsOf(const CZM_Bounds& box)
{
    return {std::bit_cast<std::uint64_t>(box.left), std::bit_cast<std::uint64_t>(box.top),
            std::bit_cast<std::uint64_t>(box.right), std::bit_cast<std::uint64_t>(box.bottom)};
}

}  // namespace

TEST(ObjectTransform, PreviewsDoNotAccumulateStoredEditsDo)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->Transform(CZM_Matrix::Translation(5, 0), CZM_TransformFlags::None);
    shape->Transform(CZM_Matrix::Translation(7, 0), CZM_TransformFlags::None);
    EXPECT_EQ(FirstPoint(*shape), (CZM_PointD {7, 0}));
    EXPECT_TRUE(CZM_Matrix::IsIdentity(shape->GetMatrix()));

    shape->Transform(CZM_Matrix::Translation(5, 0), CZM_TransformFlags::Store);
    shape->Transform(CZM_Matrix::Translation(7, 0), CZM_TransformFlags::Store);
    EXPECT_EQ(FirstPoint(*shape), (CZM_PointD {12, 0}));
    EXPECT_EQ(FirstOriginal(*shape), (CZM_PointD {0, 0}));
    EXPECT_EQ(shape->GetTightBox(), (CZM_Bounds {12, 0, 22, 10}));
}

TEST(ObjectTransform, ZeroTranslationRefreshesWithoutMarking)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->Transform(CZM_Matrix::Translation(5, 0), CZM_TransformFlags::None);
    shape->ClearModified();
    shape->Translate(0, 0, CZM_TransformFlags::Store);
    EXPECT_FALSE(shape->IsModified());
    EXPECT_EQ(FirstPoint(*shape), (CZM_PointD {0, 0}));
}

TEST(ObjectTransform, SetTransformMatrixOnlyLeavesTheOutline)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->SetTransform(CZM_Matrix::Translation(3, 4),
                        CZM_TransformFlags::Store | CZM_TransformFlags::MatrixOnly);
    EXPECT_EQ(shape->GetMatrix(), CZM_Matrix::Translation(3, 4));
    EXPECT_EQ(FirstPoint(*shape), (CZM_PointD {0, 0}));
}

TEST(ObjectTransform, CommitBakesWhatIsShown)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->Transform(CZM_Matrix::Translation(5, 5), CZM_TransformFlags::Store);
    shape->ApplyMatrix(CZM_Matrix::Scaling(9, 9), CZM_TransformFlags::Commit);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(shape->GetMatrix()));
    EXPECT_EQ(FirstPoint(*shape), (CZM_PointD {5, 5}));
    EXPECT_EQ(FirstOriginal(*shape), (CZM_PointD {5, 5}));
}

TEST(ObjectTransform, QuarterTurnAboutTheCentre)
{
    auto shape = MakePolygon({{49, 30}, {60, 30}, {60, 40}});
    shape->SetRotationCenter(48.0 / 96.0, 30.0 / 96.0);
    shape->RotateAboutCenter(90, 90, CZM_TransformFlags::Store);
    const CZM_PointD p = FirstPoint(*shape);
    EXPECT_NEAR(p.x, 48.0, 1e-9);
    EXPECT_NEAR(p.y, 29.0, 1e-9);
}

TEST(ObjectTransform, SaveAndRestoreSurviveACommit)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->Transform(CZM_Matrix::Translation(5, 0), CZM_TransformFlags::Store);
    shape->SaveTransform();
    shape->CommitTransform();
    EXPECT_TRUE(CZM_Matrix::IsIdentity(shape->GetMatrix()));
    shape->RestoreTransform();
    EXPECT_EQ(shape->GetMatrix(), CZM_Matrix::Translation(5, 0));
}

TEST(ObjectTransform, ARefreshBetweenSaveAndRestoreLeavesTheRampToItsOutline)
{
    // A refresh of the matrices, as a move does before it starts, or of the whole outline.
    for (const CZM_TransformFlags refresh :
         {CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate, CZM_TransformFlags::None}) {
        auto shape = MakeRect(0, 0, 10, 10);
        CZM_TalvoGradient fill;
        const CZM_Bounds box = shape->GetTightBox();
        ASSERT_TRUE(shape->SetFillGradient(&fill, &box));
        const CZM_TalvoGradient& ramp = *shape->GetFillGradient();
        const CZM_TalvoGradient::PointSet start = ramp.GetCurrentPoints();
        shape->SaveTransform();
        shape->Translate(0.5, 0, CZM_TransformFlags::Store);
        shape->ReapplyTransform(refresh);
        EXPECT_EQ(ramp.GetCurrentPoints().a.x, start.a.x + 48);
        EXPECT_EQ(ramp.GetCurrentMatrix(), shape->GetMatrix())
            << "the ramp keeps its matrix with the outline";
        shape->RestoreTransform();
        EXPECT_TRUE(ramp.GetCurrentPoints() == start) << "back where the save found it";
    }
}

TEST(ObjectTransform, RebaseShiftsAndFlipsTheOriginals)
{
    auto shape = MakePolygon({{10, 20}, {30, 120}, {10, 120}});
    shape->RebaseCoordinates(10, 20, 500, true);
    const auto& nodes = shape->GetPathList().GetPath(0)->Nodes();
    EXPECT_EQ(nodes[0]->OriginalPoint(), (CZM_PointD {0, 500}));
    EXPECT_EQ(nodes[1]->OriginalPoint(), (CZM_PointD {20, 400}));
    EXPECT_EQ(nodes[1]->Point(), (CZM_PointD {20, 400}));
    EXPECT_EQ(shape->GetTightBox().bottom, 500);
}

TEST(ObjectTransform, GroupShowsItsMatrixThroughItsChildren)
{
    CZM_TalvoObjectRoot root;
    auto* group = root.AddChild(MakeGroup());
    auto* a = group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(20, 0, 30, 10));
    group->Translate(1, 0, CZM_TransformFlags::Store);
    EXPECT_EQ(group->GetMatrix(), CZM_Matrix::Translation(96, 0));
    EXPECT_TRUE(CZM_Matrix::IsIdentity(a->GetMatrix()));
    EXPECT_EQ(a->GetTightBox(), (CZM_Bounds {96, 0, 106, 10}));
    EXPECT_EQ(group->GetTightBox(), (CZM_Bounds {96, 0, 126, 10}));
    EXPECT_EQ(root.GetTightBox(), (CZM_Bounds {96, 0, 126, 10}));

    // Pushing the matrix down stores it in the children, so a refresh keeps them in place.
    group->CZM_TalvoObject::PushTransformToChildren();
    EXPECT_TRUE(CZM_Matrix::IsIdentity(group->GetMatrix()));
    group->RefreshGeometry(CZM_TransformFlags::None);
    EXPECT_EQ(a->GetTightBox(), (CZM_Bounds {96, 0, 106, 10}));
}

TEST(ObjectTransform, DetachedChildKeepsItsPlace)
{
    CZM_TalvoObjectRoot root;
    auto* group = root.AddChild(MakeGroup());
    auto* a = group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(20, 0, 30, 10));
    group->Translate(1, 0, CZM_TransformFlags::Store);

    auto* asGroup = static_cast<CZM_TalvoObjectGroup*>(group);
    auto stranger = MakeRect(0, 0, 1, 1);
    EXPECT_EQ(asGroup->DetachChild(stranger.get()), nullptr);
    auto detached = asGroup->DetachChild(a);
    ASSERT_TRUE(detached);
    detached->RefreshGeometry(CZM_TransformFlags::None);
    EXPECT_EQ(detached->GetTightBox(), (CZM_Bounds {96, 0, 106, 10}));
    EXPECT_EQ(group->GetTightBox(), (CZM_Bounds {116, 0, 126, 10}));
}

TEST(ObjectTransform, FolderPassesEverythingThrough)
{
    CZM_TalvoObjectGroupFolder folder;
    auto* a = folder.AddChild(MakeRect(0, 0, 10, 10));
    folder.Translate(1, 0, CZM_TransformFlags::Store);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(folder.GetMatrix()));
    EXPECT_EQ(a->GetMatrix(), CZM_Matrix::Translation(96, 0));
    EXPECT_EQ(folder.GetTightBox(), (CZM_Bounds {96, 0, 106, 10}));
}

TEST(ObjectTransform, ReapplyTopGroupActsBelowTheRoot)
{
    CZM_TalvoObjectRoot root;
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    auto* group = folder->AddChild(MakeGroup());
    auto* leaf = group->AddChild(MakeRect(0, 0, 10, 10));
    leaf->Transform(CZM_Matrix::Translation(5, 0), CZM_TransformFlags::Store);
    leaf->ReapplyTopGroupTransform(CZM_TransformFlags::Commit);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(leaf->GetMatrix()));
    EXPECT_EQ(FirstOriginal(*leaf), (CZM_PointD {5, 0}));
}

TEST(ObjectTransform, TranslateEachMovesALayerWithOneUnionPerAncestor)
{
    CZM_TalvoObjectRoot root;
    auto* layer = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    auto* group = layer->AddChild(MakeGroup());
    CZM_ObjectList moving;
    moving.push_back(group->AddChild(MakeRect(0, 0, 10, 10)));
    moving.push_back(layer->AddChild(MakeRect(20, 0, 30, 10)));
    layer->AddChild(MakeRect(100, 100, 110, 110));
    CZM_TalvoObject::TranslateEach(moving, 1, 0);
    EXPECT_EQ(group->GetTightBox(), (CZM_Bounds {96, 0, 106, 10}));
    EXPECT_EQ(layer->GetTightBox(), (CZM_Bounds {96, 0, 126, 110}));
    EXPECT_EQ(root.GetTightBox(), layer->GetTightBox());
    EXPECT_EQ(moving[1]->GetMatrix(), CZM_Matrix::Translation(96, 0));
}

namespace {

/// root: layer {group {a, b}, c}, layer {d}, e. Each object is named by its letter.
struct NestedPage {
    NestedPage()
    {
        layer = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        group = layer->AddChild(MakeGroup());
        a = group->AddChild(MakeRect(0, 0, 10, 10));
        b = group->AddChild(MakeRect(20, 0, 30, 10));
        c = layer->AddChild(MakeRect(0, 40, 10, 50));
        other = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        d = other->AddChild(MakeRect(60, 0, 70, 10));
        e = root.AddChild(MakeRect(80, 80, 90, 90));
    }
    CZM_TalvoObject* Named(char name)
    {
        switch (name) {
        case 'L':
            return layer;
        case 'M':
            return other;
        case 'G':
            return group;
        case 'a':
            return a;
        case 'b':
            return b;
        case 'c':
            return c;
        case 'd':
            return d;
        default:
            return e;
        }
    }
    /// Every object's tight box, parents before children.
    std::vector<CZM_Bounds> Boxes() const
    {
        std::vector<CZM_Bounds> boxes;
        const std::function<void(const CZM_TalvoObject&)> visit = [&](const CZM_TalvoObject& object) {
            boxes.push_back(object.GetTightBox());
            for (const auto& child : object.Children())
                visit(*child);
        };
        visit(root);
        return boxes;
    }

    CZM_TalvoObjectRoot root;
    CZM_TalvoObject* layer;
    CZM_TalvoObject* other;
    CZM_TalvoObject* group;
    CZM_TalvoObject *a, *b, *c, *d, *e;
};

}  // namespace

TEST(ObjectTransform, TranslateEachLeavesTheBoxesOfAFullRefresh)
{
    // Whole families moved (whose parent takes the union of the moved boxes), partial ones, and
    // lists naming an object together with a container above it.
    for (const char* moved :
         {"ab", "abc", "c", "LMe", "d", "Ga", "aG", "La", "abcde", "GcMe", "Gca", "LMed"}) {
        NestedPage page;
        const std::vector<CZM_Bounds> before = page.Boxes();
        CZM_ObjectList objects;
        for (const char* name = moved; *name; ++name)
            objects.push_back(page.Named(*name));
        CZM_TalvoObject::TranslateEach(objects, 1, 2);
        const std::vector<CZM_Bounds> after = page.Boxes();
        page.root.UpdateBoundsFromChildren();
        EXPECT_EQ(after, page.Boxes()) << moved;
        EXPECT_NE(after.front(), before.front()) << moved;
    }
}

TEST(ObjectTransform, RotatedBoxesMatchShapely)
{
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    auto shape = MakePolygon({{0, 0}, {96, 0}, {96, 48}, {30, 70}});
    shape->SetRotationCenter(0.5, 0.25);
    shape->Rotate(30);
    const CZM_Bounds box = shape->GetTightBox();

    std::string output;
    const int status
        = marlo::test::RunProgram({"/usr/bin/python3", "-c",
                                   "from shapely.geometry import Polygon\n"
                                   "from shapely import affinity\n"
                                   "p = Polygon([(0,0),(96,0),(96,48),(30,70)])\n"
                                   // Counter-clockwise on a y-down page is clockwise in shapely's y-up frame.
                                   "r = affinity.rotate(p, -30, origin=(48, 24))\n"
                                   "print(' '.join(repr(v) for v in r.bounds))\n"},
                                  &output);
    ASSERT_EQ(status, 0) << output;
    std::istringstream in(output);
    double left = 0, top = 0, right = 0, bottom = 0;
    in >> left >> top >> right >> bottom;
    EXPECT_NEAR(box.left, left, 1e-9);
    EXPECT_NEAR(box.top, top, 1e-9);
    EXPECT_NEAR(box.right, right, 1e-9);
    EXPECT_NEAR(box.bottom, bottom, 1e-9);
}

TEST(ObjectTransform, ParentTransformsReachTheLeavesAndReset)
{
    auto outer = MakeGroup();
    auto* inner = outer->AddChild(MakeGroup());
    auto* leaf = inner->AddChild(MakeRect(0, 0, 10, 10));
    outer->StoreMatrix(CZM_Matrix::Translation(5, 0));
    inner->StoreMatrix(CZM_Matrix::Scaling(2, 2));
    outer->PushTransformToChildrenGroupsOnly();
    EXPECT_TRUE(CZM_Matrix::IsIdentity(outer->GetMatrix()));
    EXPECT_TRUE(CZM_Matrix::IsIdentity(inner->GetMatrix()));
    // The leaf's own matrix now does both: scale first, then move.
    EXPECT_EQ(leaf->GetMatrix().Map({10, 0}), (CZM_PointD {25, 0}));
    EXPECT_EQ(leaf->GetTightBox(), (CZM_Bounds {5, 0, 25, 20}));

    auto lone = MakeRect(0, 0, 1, 1);
    lone->StoreMatrix(CZM_Matrix::Translation(3, 0));
    lone->PushTransformToChildrenGroupsOnly();
    EXPECT_EQ(lone->GetMatrix(), CZM_Matrix::Translation(3, 0));
}

TEST(ObjectTransform, CurrentPointEditsAndAncestorPreviews)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->Transform(CZM_Matrix::Translation(5, 0), CZM_TransformFlags::Store);
    // Applied to what is shown, then committed: the originals follow.
    shape->TransformPaths(CZM_Matrix::Scaling(2, 1), CZM_TransformFlags::CommitMapped);
    EXPECT_EQ(FirstPoint(*shape), (CZM_PointD {10, 0}));
    EXPECT_EQ(FirstOriginal(*shape), (CZM_PointD {10, 0}));
    EXPECT_EQ(shape->GetTightBox(), (CZM_Bounds {10, 0, 30, 10}));

    auto group = MakeGroup();
    auto* child = group->AddChild(MakeRect(0, 0, 10, 10));
    group->StoreMatrix(CZM_Matrix::Translation(0, 7));
    child->ApplyAncestorTransform(group.get(), true);
    EXPECT_EQ(FirstPoint(*child), (CZM_PointD {0, 7}));
    EXPECT_TRUE(CZM_Matrix::IsIdentity(child->GetMatrix()));
}

TEST(ObjectTransform, CommitPartsBakesTheDecorationInUse)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->SetLatticeObject(MakeRect(0, 0, 4, 4));
    CZM_TalvoObject* lattice = shape->GetLatticeObject();
    lattice->Transform(CZM_Matrix::Translation(1, 1), CZM_TransformFlags::Store);
    shape->Transform(CZM_Matrix::Translation(2, 0), CZM_TransformFlags::Store);
    shape->CommitTransformParts(CZM_Matrix(), CZM_TransformFlags::MatrixOnly);
    EXPECT_EQ(FirstOriginal(*lattice), (CZM_PointD {1, 1}));
    // The own outline was not the one in use, so its originals stay.
    EXPECT_EQ(FirstOriginal(*shape), (CZM_PointD {0, 0}));
    EXPECT_TRUE(CZM_Matrix::IsIdentity(shape->GetMatrix()));
}

TEST(ObjectTransform, TransformRectsBakesBothPoints)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->StoreMatrix(CZM_Matrix::Translation(4, 4));
    auto other = MakeRect(1, 1, 2, 2);
    shape->TransformRects(other->GetPathList());
    EXPECT_EQ(FirstPoint(*other), (CZM_PointD {5, 5}));
    EXPECT_EQ(FirstOriginal(*other), (CZM_PointD {5, 5}));
}

TEST(ObjectTransform, LocalFrameComposesTheObjectMatrix)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->Transform(CZM_Matrix::Translation(5, 0), CZM_TransformFlags::Store);
    shape->ScaleInLocalFrame(2, 2, CZM_TransformFlags::Store);
    EXPECT_EQ(shape->GetTightBox(), (CZM_Bounds {10, 0, 30, 20}));
    shape->ClearModified();
    shape->TranslateInLocalFrame(0, 0, CZM_TransformFlags::MatrixOnly);
    EXPECT_FALSE(shape->IsModified());
}

TEST(ObjectTransform, AStretchedPenTurnsWithItsOutlineButKeepsItsShape)
{
    const auto near = [](const CZM_Matrix& m, double xx, double xy, double yy) {
        return std::fabs(m.m[0][0] - xx) < 1e-9 && std::fabs(m.m[0][1] - xy) < 1e-9
            && std::fabs(m.m[1][0] - xy) < 1e-9 && std::fabs(m.m[1][1] - yy) < 1e-9;
    };
    auto shape = MakeRect(0, 0, 40, 20);
    EXPECT_FALSE(shape->SetStrokeFrame(CZM_Matrix::Scaling(1.0, 0.0))) << "flattened: no pen fits";
    EXPECT_TRUE(CZM_Matrix::IsIdentity(shape->GetStrokeFrame()));
    ASSERT_TRUE(shape->SetStrokeFrame(CZM_Matrix::Rotation(30.0)));
    EXPECT_TRUE(CZM_Matrix::IsIdentity(shape->GetStrokeFrame())) << "a turned circle is a circle";
    ASSERT_TRUE(shape->SetStrokeFrame(CZM_Matrix::Scaling(4.0, 1.0)));

    // A quarter turn shown, then stored: the wide pen goes up and down; a mirror or a resize
    // leaves it as it is.
    shape->Transform(CZM_Matrix::Rotation(90.0), CZM_TransformFlags::None);
    EXPECT_TRUE(near(shape->GetPaintedStrokeFrame(), 0.5, 0.0, 2.0));
    EXPECT_TRUE(near(shape->GetStrokeFrame(), 2.0, 0.0, 0.5)) << "a preview stores nothing";
    shape->Transform(CZM_Matrix::Rotation(90.0), CZM_TransformFlags::Store);
    shape->ApplyMatrix(CZM_Matrix(), CZM_TransformFlags::Commit);
    EXPECT_TRUE(near(shape->GetStrokeFrame(), 0.5, 0.0, 2.0));
    shape->Transform(CZM_Matrix::Scaling(-3.0, 1.0), CZM_TransformFlags::Store);
    EXPECT_TRUE(near(shape->GetPaintedStrokeFrame(), 0.5, 0.0, 2.0));

    // An eighth of a turn gives the pen its slant; a copy draws the same pen.
    auto turned = MakeRect(0, 0, 40, 20);
    ASSERT_TRUE(turned->SetStrokeFrame(CZM_Matrix::Scaling(4.0, 1.0)));
    turned->Transform(CZM_Matrix::Rotation(45.0), CZM_TransformFlags::Store);
    const CZM_Matrix& slanted = turned->GetPaintedStrokeFrame();
    EXPECT_NEAR(slanted.m[0][0], slanted.m[1][1], 1e-9);
    EXPECT_NEAR(std::fabs(slanted.m[0][1]), 0.75, 1e-9);
    const auto copy = turned->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Stroke);
    EXPECT_TRUE(near(copy->GetPaintedStrokeFrame(), slanted.m[0][0], slanted.m[0][1], slanted.m[1][1]));

    // Back to an even pen: the painted frame forgets the slant too, through later turns as well.
    ASSERT_TRUE(turned->SetStrokeFrame(CZM_Matrix()));
    turned->Transform(CZM_Matrix::Rotation(45.0), CZM_TransformFlags::Store);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(turned->GetPaintedStrokeFrame()));
    EXPECT_TRUE(CZM_Matrix::IsIdentity(turned->GetStrokeFrame()));
}

namespace {

/// A page of `count` small squares, every third in a layer when `inLayers`, each with a matrix of
/// its own: plain places, a turn, a mirror and entries of -0, which the refresh may turn into 0.
struct MovingPage {
    MovingPage(std::size_t count, bool inLayers)
    {
        CZM_TalvoObject* layer
            = inLayers ? root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>()) : &root;
        for (std::size_t i = 0; i < count; ++i) {
            const double x = double(i % 300) * 3.1;
            const double y = double(i / 300) * 2.7;
            CZM_TalvoObject* parent = inLayers && i % 3 == 0 ? layer : &root;
            CZM_TalvoObject* shape = parent->AddChild(MakeRect(x, y, x + 2, y + 2));
            CZM_Matrix m = CZM_Matrix::Translation(0.1 * double(i % 7), -0.3 * double(i % 5));
            if (i % 4 == 1)
                m = CZM_Matrix::Product(CZM_TalvoObject::RotationAbout(30, 30, {x, y}), m);
            if (i % 4 == 2)
                m = CZM_Matrix::Product(CZM_Matrix::Scaling(-1, 1), m);
            if (i % 4 == 3) {
                // Kept as it is: a product would give 0 for the -0.
                m.m[0][1] = -0.0;
                m.m[2][1] = -0.0;
                shape->StoreMatrix(m);
                shape->RefreshGeometry(CZM_TransformFlags::None);
            } else {
                shape->Transform(m, CZM_TransformFlags::StoreNoPropagate);
            }
            shapes.push_back(shape);
        }
        root.UpdateBounds();
        for (CZM_TalvoObject* shape : shapes)
            shape->SaveTransform();
    }
    CZM_TalvoObjectRoot root;
    CZM_ObjectList shapes;
};

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

/// Whether two shapes hold the same matrix, outline and boxes, to the bit.
bool SameShape(const CZM_TalvoObject& a, const CZM_TalvoObject& b)
{
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            if (!SameBits(a.GetMatrix().m[row][column], b.GetMatrix().m[row][column]))
                return false;
    const auto& nodesA = a.GetPathList().GetPath(0)->Nodes();
    const auto& nodesB = b.GetPathList().GetPath(0)->Nodes();
    if (nodesA.size() != nodesB.size())
        return false;
    for (std::size_t k = 0; k < nodesA.size(); ++k)
        if (!SameBits(nodesA[k]->x, nodesB[k]->x) || !SameBits(nodesA[k]->y, nodesB[k]->y))
            return false;
    return a.GetTightBox() == b.GetTightBox() && a.GetHullBox() == b.GetHullBox();
}

}  // namespace

TEST(ObjectTransform, ABatchMoveLeavesWhatEachObjectsOwnMoveLeaves)
{
    // Few objects (one thread), many (several), and objects under a layer as well as the root; as
    // a nudge moves them (its refresh of the matrix first), as the undo of a move does, and as a
    // drag's release does; the nudge and the release leave no mark of the drag's steps pending.
    // Its proof says of each object what reading it after the move would, and the places of those
    // whose translation alone changed but not exactly by the offset, whatever range moved them.
    struct Case {
        std::size_t count;
        bool inLayers;
        CZM_MoveAs as;
    };
    for (const Case c : {Case {12, false, CZM_MoveAs::Nudge}, Case {20000, false, CZM_MoveAs::Nudge},
                         Case {30000, true, CZM_MoveAs::Nudge}, Case {12, false, CZM_MoveAs::Transform},
                         Case {20000, false, CZM_MoveAs::Transform}, Case {12, false, CZM_MoveAs::Release},
                         Case {20000, true, CZM_MoveAs::Release}}) {
        SCOPED_TRACE(testing::Message() << c.count << " as " << static_cast<int>(c.as));
        const CZM_PointD offset {0.1 * CZM_TalvoObject::kUnitsPerInch, -0.3 * CZM_TalvoObject::kUnitsPerInch};
        MovingPage one(c.count, c.inLayers);
        MovingPage batch(c.count, c.inLayers);
        // As the steps of a drag leave them.
        for (MovingPage* page : {&one, &batch})
            for (CZM_TalvoObject* shape : page->shapes)
                shape->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Move);
        CZM_TalvoObject::ResetChangeCount();
        for (CZM_TalvoObject* shape : one.shapes) {
            if (c.as == CZM_MoveAs::Nudge)
                shape->ReapplyTransform(CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
            shape->Transform(CZM_Matrix::Translation(offset.x, offset.y),
                             CZM_TransformFlags::StoreNoPropagate);
            // The nudge's rebuild of the decorations, or the release's clearing of the marks.
            if (c.as != CZM_MoveAs::Transform)
                shape->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::None);
        }
        const int changesOne = CZM_TalvoObject::GetChangeCount(true);
        const std::uint64_t revision = batch.root.GetTreeRevision();
        CZM_UniformMoveProof proof;
        // Each object is handed on after its move, once, to its range alone.
        const std::size_t parts = CZM_TalvoObject::BatchParts(c.count);
        std::vector<std::vector<std::pair<const CZM_TalvoObject*, CZM_Bounds>>> handed(parts);
        const CZM_TalvoObject::EachMoved hand = [&](std::size_t part, const CZM_TalvoObject& object) {
            handed.at(part).emplace_back(&object, object.GetHullBox());
        };
        CZM_MovedBounds measured;
        ASSERT_TRUE(CZM_TalvoObject::MoveEachBy(batch.shapes, offset, c.as, &proof, &measured, &hand));
        std::vector<std::pair<const CZM_TalvoObject*, CZM_Bounds>> inOrder;
        for (const auto& part : handed)
            inOrder.insert(inOrder.end(), part.begin(), part.end());
        ASSERT_EQ(inOrder.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            ASSERT_EQ(inOrder[i].first, batch.shapes[i]) << i;
            ASSERT_EQ(inOrder[i].second, one.shapes[i]->GetHullBox()) << i;
        }
        EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), changesOne);
        EXPECT_NE(batch.root.GetTreeRevision(), revision);
        EXPECT_EQ(proof.offset, offset);
        ASSERT_EQ(proof.exact.size(), c.count);
        ASSERT_EQ(proof.ids.size(), c.count);
        ASSERT_EQ(proof.plainOnThePage.size(), c.count);
        // The runs of shifted objects, object by object: each is one that did not move exactly
        // though only its translation changed, with its own places, and no two runs could be one.
        std::vector<const CZM_ShiftedRun*> runOf(c.count, nullptr);
        for (std::size_t k = 0; k < proof.shifted.size(); ++k) {
            const CZM_ShiftedRun& run = proof.shifted[k];
            ASSERT_GT(run.count, 0U);
            ASSERT_LE(run.begin + run.count, c.count);
            for (std::size_t i = run.begin; i < run.begin + run.count; ++i) {
                ASSERT_EQ(runOf[i], nullptr) << i;
                runOf[i] = &run;
            }
            if (k > 0) {
                const CZM_ShiftedRun& last = proof.shifted[k - 1];
                ASSERT_LE(last.begin + last.count, run.begin) << k;
                EXPECT_FALSE(last.begin + last.count == run.begin && SameBits(last.before.x, run.before.x)
                             && SameBits(last.before.y, run.before.y) && SameBits(last.after.x, run.after.x)
                             && SameBits(last.after.y, run.after.y))
                    << k;
            }
        }
        std::size_t shifted = 0;
        std::size_t inexact = 0;
        for (std::size_t i = 0; i < c.count; ++i) {
            const CZM_TalvoObject& a = *one.shapes[i];
            const CZM_TalvoObject& b = *batch.shapes[i];
            bool alone = !a.IsMovedExactlyBy(offset);
            for (std::size_t row = 0; row < 3; ++row)
                for (std::size_t column = 0; column < 3; ++column)
                    if ((row != 2 || column == 2)
                        && !SameBits(a.GetMatrix().m[row][column], a.GetSavedMatrix().m[row][column]))
                        alone = false;
            ASSERT_EQ(runOf[i] != nullptr, alone) << i;
            if (alone) {
                ++shifted;
                ASSERT_TRUE(SameBits(runOf[i]->before.x, a.GetSavedMatrix().m[2][0])) << i;
                ASSERT_TRUE(SameBits(runOf[i]->before.y, a.GetSavedMatrix().m[2][1])) << i;
                ASSERT_TRUE(SameBits(runOf[i]->after.x, a.GetMatrix().m[2][0])) << i;
                ASSERT_TRUE(SameBits(runOf[i]->after.y, a.GetMatrix().m[2][1])) << i;
            }
            ASSERT_TRUE(SameShape(a, b)) << i;
            ASSERT_TRUE(b.IsModified());
            ASSERT_EQ(b.GetLatticeUpdateState(), a.GetLatticeUpdateState()) << i;
            ASSERT_EQ(proof.exact[i] != 0, a.IsMovedExactlyBy(offset)) << i;
            ASSERT_EQ(proof.ids[i], b.GetId()) << i;
            // Shapes in a layer do not stand on the page itself.
            ASSERT_EQ(proof.plainOnThePage[i] != 0, !c.inLayers) << i;
            inexact += proof.exact[i] == 0 ? 1 : 0;
        }
        EXPECT_TRUE(batch.root.IsModified());
        // The ancestors united by the batch from its ranges' boxes give what each object added
        // in turn gives.
        CZM_TalvoObject::AncestorBoxUpdate eachInTurn;
        for (const CZM_TalvoObject* shape : one.shapes)
            eachInTurn.Add(*shape);
        eachInTurn.Apply();
        EXPECT_EQ(batch.root.GetTightBox(), one.root.GetTightBox());
        EXPECT_EQ(batch.root.GetHullBox(), one.root.GetHullBox());
        // The offset's digits do not always come back exactly: on a large page both answers are met.
        EXPECT_LT(inexact, c.count);
        if (c.count > 1000) {
            EXPECT_GT(inexact, 0U);
            EXPECT_GT(shifted, 0U);
        }
    }
}

TEST(ObjectTransform, AShapeIsKeptAsSavedWhereTheProductsWithNoOffsetGiveItsMatrixBack)
{
    // A shape whose matrix is the saved one is kept as saved where the products with the
    // translation by (0, 0) and by (-0, -0) both give the matrix back to the bit, as the products
    // themselves say: plain matrices, entries of -0 (which a product turns into 0) in each place,
    // a third column that is not the identity's, infinite and NaN entries, and the largest
    // numbers. A matrix moved since the save is never kept.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double largest = std::numeric_limits<double>::max();
    const auto with = [](CZM_Matrix m, int row, int column, double value) {
        m.m[row][column] = value;
        return m;
    };
    const CZM_Matrix turned
        = CZM_Matrix::Product(CZM_Matrix::Rotation(30.0), CZM_Matrix::Translation(0.1, -0.3));
    std::vector<CZM_Matrix> matrices {CZM_Matrix(),
                                      CZM_Matrix::Translation(0.1, -0.3),
                                      turned,
                                      CZM_Matrix::Product(CZM_Matrix::Scaling(-1, 1), turned),
                                      with(turned, 1, 2, 1e-300),
                                      with(turned, 2, 2, 2.0),
                                      with(turned, 1, 0, inf),
                                      with(turned, 2, 0, -inf),
                                      with(turned, 0, 2, inf),
                                      with(turned, 1, 1, nan),
                                      with(turned, 2, 1, nan),
                                      with(with(turned, 2, 1, nan), 0, 1, -0.0),
                                      CZM_Matrix::Translation(largest, -largest)};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrices.push_back(with(CZM_Matrix::Translation(5, 7), row, column, -0.0));
    const auto givesBack = [](const CZM_Matrix& m) {
        return CZM_Matrix::SameBits(CZM_Matrix::ProductWithTranslation(m, 0.0, 0.0), m)
            && CZM_Matrix::SameBits(CZM_Matrix::ProductWithTranslation(m, -0.0, -0.0), m);
    };
    auto shape = MakeRect(0, 0, 2, 2);
    int kept = 0;
    for (std::size_t i = 0; i < matrices.size(); ++i) {
        SCOPED_TRACE(i);
        const CZM_Matrix& saved = matrices[i];
        shape->StoreMatrix(saved);
        shape->SaveTransform();
        ASSERT_EQ(shape->IsKeptAsSaved(), givesBack(saved));
        kept += shape->IsKeptAsSaved() ? 1 : 0;
        const CZM_Matrix moved = CZM_Matrix::ProductWithTranslation(saved, 3.0, 0.0);
        shape->StoreMatrix(moved);
        ASSERT_EQ(shape->IsKeptAsSaved(), CZM_Matrix::SameBits(moved, saved) && givesBack(saved));
    }
    EXPECT_GT(kept, 2);
    EXPECT_LT(kept, int(matrices.size()) - 2);
}

// A batch that saves each transform as it comes to it, after a walk that only read the objects,
// leaves what the save before it and the batch leave: the shapes, the proof and the saved
// matrices a restore gives back, over saved matrices of an earlier move. The reading answers as
// the save does, with the ids, and says no to a list with a group in it.
TEST(ObjectTransform, ABatchThatSavesAsItMovesLeavesWhatTheSaveBeforeItLeaves)
{
    for (const std::size_t count : {std::size_t {12}, std::size_t {20000}}) {
        SCOPED_TRACE(count);
        const CZM_PointD offset {0.1 * CZM_TalvoObject::kUnitsPerInch, -0.3 * CZM_TalvoObject::kUnitsPerInch};
        MovingPage saved(count, false);
        MovingPage reading(count, false);
        for (MovingPage* page : {&saved, &reading})
            ASSERT_TRUE(CZM_TalvoObject::MoveEachBy(page->shapes, {7.0, 3.0}, CZM_MoveAs::Transform));
        const CZM_SavedTransformsReading before = CZM_TalvoObject::SaveTransformOfEach(saved.shapes);
        std::vector<int> ids(count, -1);
        CZM_SavedTransformsReading read = CZM_TalvoObject::ReadForBatchOfEach(reading.shapes, ids);
        EXPECT_TRUE(read.eachMovesAlone && read.eachTopLevel && read.oneParent);
        EXPECT_TRUE(before.eachMovesAlone && before.eachTopLevel && before.oneParent);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(ids[i], reading.shapes[i]->GetId()) << i;
        read.leftUnsaved = true;
        CZM_UniformMoveProof savedProof;
        CZM_UniformMoveProof readProof;
        ASSERT_TRUE(CZM_TalvoObject::MoveEachBy(saved.shapes, offset, CZM_MoveAs::Nudge, &savedProof, nullptr,
                                                nullptr, &before));
        ASSERT_TRUE(CZM_TalvoObject::MoveEachBy(reading.shapes, offset, CZM_MoveAs::Nudge, &readProof,
                                                nullptr, nullptr, &read));
        EXPECT_EQ(readProof.exact, savedProof.exact);
        EXPECT_EQ(readProof.plainOnThePage, savedProof.plainOnThePage);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_TRUE(SameShape(*saved.shapes[i], *reading.shapes[i])) << i;
        for (MovingPage* page : {&saved, &reading})
            CZM_TalvoObject::EditEach(page->shapes, [](CZM_TalvoObject& shape) { shape.RestoreTransform(); });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_TRUE(SameShape(*saved.shapes[i], *reading.shapes[i])) << i;

        // A group among them, in the first, a middle or the last range of the reading: no batch.
        CZM_TalvoObject* group = reading.root.AddChild(MakeGroup());
        (void)group->AddChild(MakeRect(0, 0, 1, 1));
        for (const std::size_t at : {std::size_t {0}, count / 2, count - 1}) {
            CZM_ObjectList withGroup = reading.shapes;
            withGroup[at] = group;
            const CZM_SavedTransformsReading mixed = CZM_TalvoObject::ReadForBatchOfEach(withGroup, ids);
            EXPECT_FALSE(mixed.eachMovesAlone && mixed.eachTopLevel) << at;
        }
    }
}

// A large group of plain shapes shows its matrix through them on several threads, and passes it
// down to them so: each shape's matrix, outline and boxes, the group's boxes, the change count
// and the marks are what each shape's own Transform (or ApplyParentTransform) leaves, for a move,
// a turn and a refresh that changes nothing.
TEST(ObjectTransform, ALargeGroupShowsAndPassesItsMatrixThroughItsShapesAsEachShapesOwnTransformWould)
{
    const std::vector<std::pair<const char*, CZM_Matrix>> cases {
        {"moved", CZM_Matrix::Translation(0.1 * CZM_TalvoObject::kUnitsPerInch, -0.3)},
        {"turned", CZM_TalvoObject::RotationAbout(20, 20, {40, 50})},
        {"refreshed", CZM_Matrix()},
    };
    // The shapes of a page in one group.
    const auto inAGroup = [](MovingPage& page) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (auto& shape : page.root.RemoveAllChildren())
            group->AddChild(std::move(shape));
        CZM_TalvoObject* added = page.root.AddChild(std::move(group));
        page.root.UpdateBounds();
        return added;
    };
    for (const auto& [name, t] : cases) {
        SCOPED_TRACE(name);
        MovingPage groupPage(5000, false);
        MovingPage eachPage(5000, false);
        CZM_TalvoObject* shown = inAGroup(groupPage);
        CZM_TalvoObject* each = inAGroup(eachPage);
        CZM_TalvoObject::ResetChangeCount();
        const std::uint64_t revision = groupPage.root.GetTreeRevision();
        shown->Transform(t, CZM_TransformFlags::Store);
        const int changesShown = CZM_TalvoObject::GetChangeCount(true);
        EXPECT_NE(groupPage.root.GetTreeRevision(), revision);
        // The same group's shapes each taking its matrix in turn, as a group of a few does.
        const CZM_Matrix product = CZM_Matrix::Product(each->GetMatrix(), t);
        for (const auto& shape : each->Children())
            shape->Transform(product, CZM_TransformFlags::NoPropagate);
        each->StoreMatrix(product);
        each->UpdateBounds();
        EXPECT_EQ(changesShown, CZM_TalvoObject::GetChangeCount(true));
        for (int i = 0; i < each->GetChildCount(); ++i) {
            const CZM_TalvoObject& a = *each->GetChild(i);
            const CZM_TalvoObject& b = *shown->GetChild(i);
            ASSERT_TRUE(SameShape(a, b)) << i;
            ASSERT_EQ(a.IsModified(), b.IsModified()) << i;
        }
        EXPECT_EQ(shown->GetTightBox(), each->GetTightBox());
        EXPECT_EQ(shown->GetHullBox(), each->GetHullBox());
        EXPECT_EQ(groupPage.root.GetTightBox(), eachPage.root.GetTightBox());
        // The group's matrix then passed down to its shapes, as each one's own
        // ApplyParentTransform would take it. The identity, which the shapes show already, leaves
        // the tree's revision and so every drawing of it standing.
        const std::uint64_t revisionBeforePass = groupPage.root.GetTreeRevision();
        shown->PushTransformToChildrenGroupsOnly();
        const int changesPassed = CZM_TalvoObject::GetChangeCount(true);
        EXPECT_EQ(groupPage.root.GetTreeRevision() == revisionBeforePass, CZM_Matrix::IsIdentity(t));
        for (const auto& shape : each->Children())
            shape->ApplyParentTransform(each->GetMatrix());
        each->StoreMatrix(CZM_Matrix());
        EXPECT_EQ(changesPassed, CZM_TalvoObject::GetChangeCount(true));
        EXPECT_TRUE(CZM_Matrix::IsIdentity(shown->GetMatrix()));
        for (int i = 0; i < each->GetChildCount(); ++i) {
            const CZM_TalvoObject& a = *each->GetChild(i);
            const CZM_TalvoObject& b = *shown->GetChild(i);
            ASSERT_TRUE(SameShape(a, b)) << "passed, " << i;
            ASSERT_EQ(a.IsModified(), b.IsModified()) << "passed, " << i;
        }
        EXPECT_EQ(shown->GetTightBox(), each->GetTightBox());
    }
}

// A large group moved whole, on its own threads (every member a plain shape) and one member at a
// time (a member with a fill ramp among them): its thumbnail stays exactly when its members look
// alike moved, and its boxes are the union of its members' where they went.
TEST(ObjectTransform, ALargeGroupMovedWholeKeepsItsThumbnailAsItsMembersLookAndUnitesTheirBoxes)
{
    CZM_TalvoGradient ramp;
    ramp.SetTwoStops(0xFF000000, 1.0f, 0xFFFFFFFF, 1.0f);
    for (const bool withRamp : {false, true}) {
        SCOPED_TRACE(withRamp ? "a member with a fill ramp" : "plain shapes");
        CZM_TalvoObjectRoot root;
        auto group = MakeGroup();
        for (int i = 0; i < 3000; ++i)
            (void)group->AddChild(
                MakeRect(3.0 * (i % 60), 4.0 * (i / 60), 3.0 * (i % 60) + 2, 4.0 * (i / 60) + 3));
        if (withRamp)
            (void)group->GetChild(1234)->SetFillGradient(&ramp, nullptr);
        CZM_TalvoObject* moved = root.AddChild(std::move(group));
        root.UpdateBounds();
        for (const auto& member : moved->Children())
            member->ClearModified();
        moved->ClearModified();
        const bool alike = moved->LooksAlikeWhenMoved();
        ASSERT_NE(alike, withRamp);
        CZM_TalvoObject* const listed[] = {moved};
        CZM_TalvoObject::TranslateEach(listed, 0.5, -0.25);
        EXPECT_EQ(moved->IsModified(), !alike);
        CZM_Bounds hull = moved->GetChild(0)->GetHullBox();
        CZM_Bounds tight = moved->GetChild(0)->GetTightBox();
        for (const auto& member : moved->Children()) {
            hull.Unite(member->GetHullBox());
            tight.Unite(member->GetTightBox());
        }
        EXPECT_EQ(moved->GetHullBox(), hull);
        EXPECT_EQ(moved->GetTightBox(), tight);
        EXPECT_DOUBLE_EQ(tight.left, 0.5 * CZM_TalvoObject::kUnitsPerInch);
        EXPECT_EQ(root.GetTightBox(), tight);
    }
}

namespace {

/// Member i of a grid of squares, 100 to a row, as each case of the union tests gives it: each a
/// square; an empty shape at `empty`; an outline that is not numbers at each of `notNumbers`, with
/// the box's far corners right after each.
using GridMember = std::function<std::unique_ptr<CZM_TalvoObjectShape>(int)>;
std::vector<std::pair<const char*, GridMember>> GridCases(int empty, std::array<int, 2> notNumbers)
{
    const auto plain = [](int i) {
        const double x = 3.0 * (i % 100);
        const double y = 4.0 * (i / 100);
        return MakeRect(x, y, x + 2, y + 3);
    };
    return {
        {"plain", plain},
        {"an empty member",
         [=](int i) { return i == empty ? std::make_unique<CZM_TalvoObjectShape>() : plain(i); }},
        {"members not numbers",
         [=](int i) {
             const double nan = std::numeric_limits<double>::quiet_NaN();
             if (i == notNumbers[0] || i == notNumbers[1])
                 return MakeRect(nan, nan, nan, nan);
             if (i == notNumbers[0] + 1 || i == notNumbers[1] + 1)
                 return MakeRect(-900.0 - i, -800.0 - i, 900.0 + i, 1000.0 + i);
             return plain(i);
         }},
    };
}

}  // namespace

// A large group moved whole unites its members' boxes in the ranges that map them, on several
// threads: the ranges' unions joined in order give the group, and the page's root above it, what
// one pass over the members gives, to the bit. An empty member first is passed over, and members
// whose outlines are not numbers, each leading a range with the box's far corners right after it,
// are passed over by one pass as the members after them are not.
TEST(ObjectTransform, ALargeGroupMovedWholeUnitesItsMembersBoxesAsOnePassWould)
{
    constexpr int kCount = 12000;
    for (const auto& [name, member] : GridCases(0, {kCount / 4, kCount / 2})) {
        SCOPED_TRACE(name);
        CZM_TalvoObjectRoot root;
        auto group = MakeGroup();
        for (int i = 0; i < kCount; ++i)
            (void)group->AddChild(member(i));
        CZM_TalvoObject* moved = root.AddChild(std::move(group));
        root.UpdateBounds();
        CZM_TalvoObject* const listed[] = {moved};
        CZM_TalvoObject::TranslateEach(listed, 0.5, -0.25);
        const auto [hull, tight] = UnitedInTurn(*moved);
        EXPECT_DOUBLE_EQ(moved->GetChild(2)->GetTightBox().left, 6.0 + 0.5 * CZM_TalvoObject::kUnitsPerInch);
        EXPECT_EQ(BitsOf(moved->GetHullBox()), BitsOf(hull));
        EXPECT_EQ(BitsOf(moved->GetTightBox()), BitsOf(tight));
        EXPECT_EQ(BitsOf(root.GetTightBox()), BitsOf(tight));
    }
}

// Pages of shapes in groups side by side, moved together: their shapes are mapped in ranges on
// several threads that begin and end within groups, and each group takes the union its shapes'
// ranges took as they mapped them: what one pass over its members gives, to the bit, the root's
// too. An empty member first in a group is passed over, and members whose outlines are not
// numbers, in the middle of a group and first in one, each with the box's far corners right after
// it, are passed over by one pass as the members after them are not.
TEST(ObjectTransform, GroupsMovedTogetherUniteTheirMembersBoxesAsOnePassWould)
{
    constexpr int kGroups = 30;
    constexpr int kPerGroup = 400;
    for (const auto& [name, member] : GridCases(2 * kPerGroup, {600, 3 * kPerGroup})) {
        SCOPED_TRACE(name);
        CZM_TalvoObjectRoot root;
        std::vector<CZM_TalvoObject*> groups;
        for (int g = 0; g < kGroups; ++g) {
            auto group = MakeGroup();
            for (int i = 0; i < kPerGroup; ++i)
                (void)group->AddChild(member(g * kPerGroup + i));
            groups.push_back(root.AddChild(std::move(group)));
        }
        root.UpdateBounds();
        CZM_TalvoObject::TranslateEach(groups, 0.5, -0.25);
        for (int g = 0; g < kGroups; ++g) {
            const auto [hull, tight] = UnitedInTurn(*groups[g]);
            EXPECT_EQ(BitsOf(groups[g]->GetHullBox()), BitsOf(hull)) << g;
            EXPECT_EQ(BitsOf(groups[g]->GetTightBox()), BitsOf(tight)) << g;
        }
        EXPECT_DOUBLE_EQ(groups[0]->GetChild(2)->GetTightBox().left,
                         6.0 + 0.5 * CZM_TalvoObject::kUnitsPerInch);
        EXPECT_EQ(BitsOf(root.GetTightBox()), BitsOf(UnitedInTurn(root).second));
    }
}

// A large group takes a refresh of its matrix into its members on threads only while every one
// of them moves alone: a plain group, which keeps what an earlier question found, and a group of
// another class, which reads them again each time. Once the finding is kept, the last member
// takes a fill ramp or is replaced by a group, and the refresh then leaves the members as they were.
TEST(ObjectTransform, ALargeGroupTakesItsMatrixIntoItsMembersOnThreadsOnlyWhileEachMovesAlone)
{
    constexpr std::size_t kCount = 2 * kObjectsPerMovingPart + 300;
    const std::size_t parts = PartsFor(kCount, kObjectsPerMovingPart, kMostMovingParts);
    if (parts < 2)
        GTEST_SKIP() << "one core: a refresh takes the members one after the other";
    const CZM_TalvoGradient ramp;
    struct Change {
        const char* name;
        bool movesAlone;  // every member still moves alone after it
        std::function<void(CZM_TalvoObject&)> apply;
    };
    const std::vector<Change> changes {
        {"nothing changed", true, [](CZM_TalvoObject&) {}},
        {"the last member given a fill ramp", false,
         [&](CZM_TalvoObject& group) { (void)group.GetChild(kCount - 1)->SetFillGradient(&ramp, nullptr); }},
        {"the last member replaced by a group", false,
         [](CZM_TalvoObject& group) {
             auto holder = MakeGroup();
             (void)holder->AddChild(MakeRect(1, 1, 3, 4));
             (void)group.ReplaceChild(group.GetChild(kCount - 1), std::move(holder));
         }},
    };
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<CZM_TalvoObject>()>>> holders {
        {"plain group", [] { return MakeGroup(); }},
        {"canvas", [] { return std::make_unique<CZM_TalvoObjectCanvas>(); }},
    };
    const CZM_Matrix t = CZM_Matrix::Translation(5.0, -2.0);
    for (const auto& [holder, make] : holders)
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(holder) + ", " + c.name);
            CZM_TalvoObjectRoot root;
            std::unique_ptr<CZM_TalvoObject> owned = make();
            for (std::size_t i = 0; i < kCount; ++i) {
                const double x = 3.0 * double(i % 100);
                const double y = 4.0 * double(i / 100);
                (void)owned->AddChild(MakeRect(x, y, x + 2, y + 3));
            }
            CZM_TalvoObject& group = *root.AddChild(std::move(owned));
            root.UpdateBounds();
            ASSERT_TRUE(group.ChildrenEachMoveAlone(parts));
            c.apply(group);
            const CZM_Matrix before = group.GetChild(0)->GetMatrix();
            EXPECT_EQ(group.ApplyMatrixThroughChildren(t), c.movesAlone);
            const CZM_Matrix& after = group.GetChild(0)->GetMatrix();
            EXPECT_EQ(after.m[2][0], before.m[2][0] + (c.movesAlone ? 5.0 : 0.0));
            EXPECT_EQ(after.m[2][1], before.m[2][1] + (c.movesAlone ? -2.0 : 0.0));
            EXPECT_EQ(group.ChildrenEachMoveAlone(parts), c.movesAlone);
        }
}

// Before a move a large group of plain shapes brings their matrices up to date and saves their
// transforms on several threads, passes its matrix down leaving their outlines to the move, and
// unites a long list of boxes in ranges, a group's as the page's root's and a layer's: what one
// shape after the other leaves, to the bit, with the change count and the marks. A NaN side
// leading a later range, which one pass passes over, and a zero side after a -0 one are kept as
// one pass keeps them.
TEST(ObjectTransform, ALargeGroupRefreshesSavesAndUnitesItsShapesAsOneAfterTheOtherWould)
{
    constexpr std::size_t kCount = 20000;
    const auto inAGroup = [](MovingPage& page) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (auto& shape : page.root.RemoveAllChildren())
            group->AddChild(std::move(shape));
        CZM_TalvoObject* added = page.root.AddChild(std::move(group));
        page.root.UpdateBounds();
        return added;
    };
    for (const CZM_Matrix& held : {CZM_Matrix(), CZM_Matrix::Translation(3.5, -0.25)}) {
        SCOPED_TRACE(CZM_Matrix::IsIdentity(held) ? "group unmoved" : "group moved");
        MovingPage groupPage(kCount, false);
        MovingPage eachPage(kCount, false);
        CZM_TalvoObject* threaded = inAGroup(groupPage);
        CZM_TalvoObject* each = inAGroup(eachPage);
        for (CZM_TalvoObject* group : {threaded, each}) {
            group->StoreMatrix(held);
            for (const auto& shape : group->Children())
                shape->ClearModified();
            group->ClearModified();
        }
        CZM_TalvoObject::ResetChangeCount();
        threaded->ReapplyTransform(CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
        threaded->SaveTransform();
        const int changes = CZM_TalvoObject::GetChangeCount(true);
        for (const auto& shape : each->Children())
            shape->ApplyMatrix(held, CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
        each->StoreMatrix(CZM_Matrix());
        for (const auto& shape : each->Children())
            shape->SaveTransform();
        EXPECT_EQ(changes, CZM_TalvoObject::GetChangeCount(true));
        EXPECT_EQ(threaded->IsModified(), each->IsModified());
        EXPECT_TRUE(CZM_Matrix::IsIdentity(threaded->GetMatrix()));
        for (int i = 0; i < each->GetChildCount(); ++i) {
            const CZM_TalvoObject& a = *each->GetChild(i);
            const CZM_TalvoObject& b = *threaded->GetChild(i);
            ASSERT_TRUE(SameShape(a, b)) << i;
            ASSERT_EQ(a.IsModified(), b.IsModified()) << i;
            for (std::size_t row = 0; row < 3; ++row)
                for (std::size_t column = 0; column < 3; ++column)
                    ASSERT_TRUE(
                        SameBits(a.GetSavedMatrix().m[row][column], b.GetSavedMatrix().m[row][column]))
                        << i;
        }
    }

    // A group's matrix passed down right before its move, which maps the outlines again, leaves
    // what the pass that maps them too leaves after the same move.
    {
        MovingPage mappedPage(5000, false);
        MovingPage leftPage(5000, false);
        CZM_TalvoObject* mapped = inAGroup(mappedPage);
        CZM_TalvoObject* left = inAGroup(leftPage);
        const CZM_Matrix step = CZM_Matrix::Translation(0.1 * CZM_TalvoObject::kUnitsPerInch, 0.0);
        for (CZM_TalvoObject* group : {mapped, left}) {
            group->Transform(step, CZM_TransformFlags::Store);
            group->ClearModified();
        }
        CZM_TalvoObject::ResetChangeCount();
        mapped->PushTransformToChildrenGroupsOnly();
        const int changesMapped = CZM_TalvoObject::GetChangeCount(true);
        const bool keptMapped = !mapped->IsModified();
        mapped->Transform(step, CZM_TransformFlags::Store);
        const std::uint64_t revision = leftPage.root.GetTreeRevision();
        CZM_TalvoObject::ResetChangeCount();
        left->PushTransformBeforeMove();
        EXPECT_EQ(changesMapped, CZM_TalvoObject::GetChangeCount(true));
        EXPECT_EQ(keptMapped, !left->IsModified());
        EXPECT_NE(leftPage.root.GetTreeRevision(), revision);
        left->Transform(step, CZM_TransformFlags::Store);
        for (int i = 0; i < mapped->GetChildCount(); ++i) {
            ASSERT_TRUE(SameShape(*mapped->GetChild(i), *left->GetChild(i))) << "moved after the pass, " << i;
            ASSERT_EQ(mapped->GetChild(i)->IsModified(), left->GetChild(i)->IsModified()) << i;
        }
        EXPECT_EQ(mapped->IsModified(), left->IsModified());
        EXPECT_EQ(mapped->GetTightBox(), left->GetTightBox());
        EXPECT_EQ(mapped->GetHullBox(), left->GetHullBox());
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(CZM_TalvoObject& group)> set;
    };
    const Case cases[] = {
        {"plain", [](CZM_TalvoObject&) {}},
        {"an empty box first, a zero side after a -0 one",
         [](CZM_TalvoObject& group) {
             group.GetChild(0)->SetBoxes({}, {});
             CZM_TalvoObject& minus = *group.GetChild(1);
             minus.SetBoxes({-0.0, -0.0, 5, 5}, {-0.0, -0.0, 4, 4});
             group.GetChild(int(kCount) - 1)->SetBoxes({0.0, 0.0, 6, 6}, {0.0, 0.0, 6, 6});
         }},
        {"a NaN leading a later range",
         [nan](CZM_TalvoObject& group) {
             for (const int at : {int(kCount) / 2, int(kCount) / 4, 3 * int(kCount) / 4})
                 group.GetChild(at)->SetBoxes({nan, nan, nan, nan}, {nan, nan, nan, nan});
         }},
        {"a NaN first",
         [nan](CZM_TalvoObject& group) {
             group.GetChild(0)->SetBoxes({nan, 1, nan, 2}, {nan, 1, nan, 2});
         }},
    };
    // A group, the page's root and a layer folder, each holding all the shapes.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<CZM_TalvoObject>()>>> holders {
        {"group", [] { return std::make_unique<CZM_TalvoObjectGroup>(); }},
        {"root", [] { return std::make_unique<CZM_TalvoObjectRoot>(); }},
        {"layer", [] { return std::make_unique<CZM_TalvoObjectGroupFolder>(); }},
    };
    for (const auto& [holder, make] : holders)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(holder) + ", " + c.name);
            MovingPage page(kCount, false);
            const std::unique_ptr<CZM_TalvoObject> held = make();
            CZM_TalvoObject& container = *held;
            for (auto& shape : page.root.RemoveAllChildren())
                container.AddChild(std::move(shape));
            c.set(container);
            const auto [hull, tight] = UnitedInTurn(container);
            container.UpdateBounds();
            EXPECT_EQ(BitsOf(container.GetHullBox()), BitsOf(hull));
            EXPECT_EQ(BitsOf(container.GetTightBox()), BitsOf(tight));
            // A child's change has the container's boxes united again.
            container.SetBoxes({}, {});
            CZM_TalvoObject::AncestorBoxUpdate ancestors;
            ancestors.Add(*container.GetChild(7));
            ancestors.Apply();
            EXPECT_EQ(BitsOf(container.GetHullBox()), BitsOf(hull));
            EXPECT_EQ(BitsOf(container.GetTightBox()), BitsOf(tight));
        }
}

// A large group saves its plain shapes in ranges on several threads and every other member after
// them: groups among the shapes, each holding a shape of its own, and shapes with a fill ramp, at
// both ends of the group and across it. Each member's and each inner shape's save is of its
// matrix as it was at that save, not of an earlier one; so is a ramp's.
TEST(ObjectTransform, ALargeGroupSavesTheMembersItsThreadsLeaveAfterThem)
{
    constexpr int kCount = 20000;
    MovingPage page(kCount, false);
    auto owned = MakeGroup();
    for (auto& shape : page.root.RemoveAllChildren())
        owned->AddChild(std::move(shape));
    CZM_TalvoObject& group = *page.root.AddChild(std::move(owned));
    const std::vector<int> inner {0, 1, 624, 625, 2048, kCount / 2, kCount - 1};
    const std::vector<int> ramps {5, 1249, 1250, 4096, kCount - 2};
    for (const int at : inner) {
        auto holder = MakeGroup();
        (void)holder->AddChild(MakeRect(1, 1, 3, 4));
        (void)group.ReplaceChild(group.GetChild(at), std::move(holder));
    }
    for (const int at : ramps) {
        const CZM_TalvoGradient ramp;
        (void)group.GetChild(at)->SetFillGradient(&ramp, nullptr);
    }
    page.root.UpdateBounds();
    // Every member and inner shape saved once, then each matrix and ramp changed.
    const CZM_Matrix earlier = CZM_Matrix::Translation(-7.0, 2.5);
    const CZM_Matrix later = CZM_Matrix::Translation(4.25, -1.5);
    const auto storeEach = [&](const CZM_Matrix& m) {
        for (const auto& member : group.Children()) {
            member->StoreMatrix(m);
            for (const auto& shape : member->Children())
                shape->StoreMatrix(m);
            if (CZM_TalvoGradient* ramp = member->GetFillGradient())
                ramp->SetCurrentMatrix(m);
        }
    };
    storeEach(earlier);
    for (const auto& member : group.Children())
        member->SaveTransform();
    storeEach(later);
    group.SaveTransform();
    const auto savedLater = [&](const CZM_Matrix& saved) {
        for (std::size_t row = 0; row < 3; ++row)
            for (std::size_t column = 0; column < 3; ++column)
                if (!SameBits(saved.m[row][column], later.m[row][column]))
                    return false;
        return true;
    };
    for (int i = 0; i < kCount; ++i) {
        const CZM_TalvoObject& member = *group.GetChild(i);
        ASSERT_TRUE(savedLater(member.GetSavedMatrix())) << i;
        for (const auto& shape : member.Children())
            ASSERT_TRUE(savedLater(shape->GetSavedMatrix())) << "the shape inside " << i;
    }
    for (const int at : ramps)
        EXPECT_TRUE(savedLater(group.GetChild(at)->GetFillGradient()->GetSavedMatrix())) << at;
}

namespace {

/// A closed outline of two cubic curves about (x, y), its control points outside the ends' box.
std::unique_ptr<CZM_TalvoObjectShape> MakeCurve(double x, double y)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(x, y, CZM_PathEnd::AsIs);
    paths.CurveTo(x + 3.3, y - 7.1, x + 9.7, y + 1.9, x + 6.1, y + 4.3);
    paths.CurveTo(x + 2.9, y + 11.3, x - 4.7, y + 0.7, x, y);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

/// Whether two trees hold the same matrices, outlines, boxes and marks, to the bit, object by
/// object.
void ExpectSameTree(const CZM_TalvoObject& a, const CZM_TalvoObject& b, const std::string& where)
{
    SCOPED_TRACE(where);
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            ASSERT_TRUE(SameBits(a.GetMatrix().m[row][column], b.GetMatrix().m[row][column]));
    const CZM_TalvoPathList& pathsA = a.GetPathList();
    const CZM_TalvoPathList& pathsB = b.GetPathList();
    ASSERT_EQ(pathsA.GetPathCount(), pathsB.GetPathCount());
    for (int p = 0; p < pathsA.GetPathCount(); ++p) {
        const auto& nodesA = pathsA.GetPath(p)->Nodes();
        const auto& nodesB = pathsB.GetPath(p)->Nodes();
        ASSERT_EQ(nodesA.size(), nodesB.size());
        for (std::size_t k = 0; k < nodesA.size(); ++k)
            ASSERT_TRUE(SameBits(nodesA[k]->x, nodesB[k]->x) && SameBits(nodesA[k]->y, nodesB[k]->y)) << k;
    }
    ASSERT_EQ(a.GetTightBox(), b.GetTightBox());
    ASSERT_EQ(a.GetHullBox(), b.GetHullBox());
    ASSERT_EQ(a.IsModified(), b.IsModified());
    ASSERT_EQ(a.GetChildCount(), b.GetChildCount());
    for (int i = 0; i < a.GetChildCount(); ++i)
        ExpectSameTree(*a.GetChild(i), *b.GetChild(i), where + "/" + std::to_string(i));
}

void ClearModifiedBelow(CZM_TalvoObject& object)
{
    object.ClearModified();
    for (const auto& child : object.Children())
        ClearModifiedBelow(*child);
}

class ObjectTransformNested : public marlo::test::TextFixture {
protected:
    /// A group of curved shapes and groups inside it (one turned inside one moved, one large, one
    /// empty), with a text in the moved one if asked.
    CZM_TalvoObject* AddNested(CZM_TalvoObject& parent, double x, bool withText)
    {
        CZM_TalvoObject* outer = parent.AddChild(MakeGroup());
        (void)outer->AddChild(MakeCurve(x + 1.5, 2.25));
        CZM_TalvoObject* inner = outer->AddChild(MakeGroup());
        for (int i = 0; i < 5; ++i)
            (void)inner->AddChild(MakeCurve(x + 10.0 + 7.3 * i, 20.0 - 1.1 * i));
        if (withText) {
            auto text = std::make_unique<CZM_TalvoObjectGroupText>();
            Type(*text, "AB");
            (void)inner->AddChild(std::move(text));
        }
        CZM_TalvoObject* deeper = inner->AddChild(MakeGroup());
        (void)deeper->AddChild(MakeCurve(x - 3.0, 40.0));
        deeper->Transform(CZM_TalvoObject::RotationAbout(25, 25, {x, 40}), CZM_TransformFlags::Store);
        inner->Transform(CZM_Matrix::Translation(0.7, -1.3), CZM_TransformFlags::Store);
        CZM_TalvoObject* large = outer->AddChild(MakeGroup());
        for (int i = 0; i < 3000; ++i)
            (void)large->AddChild(MakeCurve(x + 2.1 * (i % 60), 50.0 + 1.7 * (i / 60)));
        (void)outer->AddChild(MakeGroup());
        return outer;
    }
    /// The top-level objects of a page of curved artwork: groups of curved shapes (nested, one
    /// with a text, one turned, one with a picture and a clipped group), a shape and a large group
    /// of shapes.
    CZM_ObjectList AddMixedTops(CZM_TalvoObjectRoot& root)
    {
        CZM_ObjectList tops {AddNested(root, 0.0, false),
                             AddNested(root, 200.0, true),
                             root.AddChild(MakeCurve(-20.0, -5.0)),
                             AddNested(root, 400.0, false),
                             AddPictured(root, 800.0),
                             root.AddChild(MakeGroup())};
        for (int i = 0; i < 2500; ++i)
            (void)tops.back()->AddChild(MakeCurve(600.0 + 1.9 * (i % 50), 1.3 * (i / 50)));
        tops[3]->Transform(CZM_TalvoObject::RotationAbout(10, 10, {400, 0}), CZM_TransformFlags::Store);
        return tops;
    }
    /// Stores the object's matrix again with its off-diagonal zeros signed, which a product with
    /// the identity makes plain.
    static void StoreSignedZeros(CZM_TalvoObject& object)
    {
        CZM_Matrix signedZeros = object.GetMatrix();
        signedZeros.m[0][1] = -0.0;
        signedZeros.m[1][0] = -0.0;
        object.StoreMatrix(signedZeros);
    }
    /// A group of curved shapes holding a picture, unless asked not to, and a group clipped by an
    /// outline.
    CZM_TalvoObject* AddPictured(CZM_TalvoObject& parent, double x, bool withPicture = true)
    {
        CZM_TalvoObject* outer = parent.AddChild(MakeGroup());
        (void)outer->AddChild(MakeCurve(x, 5.0));
        if (withPicture) {
            CZM_Image pixels;
            EXPECT_TRUE(pixels.Create(6, 4, 32));
            auto picture = std::make_unique<CZM_TalvoObjectImage>();
            EXPECT_TRUE(picture->SetImage(pixels, CZM_SetImageFlags::None));
            picture->Translate(x / CZM_TalvoObject::kUnitsPerInch, 0.1, CZM_TransformFlags::Store);
            (void)outer->AddChild(std::move(picture));
        }
        CZM_TalvoObject* clipped = outer->AddChild(MakeGroup());
        auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
        CZM_TalvoPathList& paths = clip->GetPathList();
        paths.MoveTo(x, 0, CZM_PathEnd::AsIs);
        paths.LineTo(x + 12, 0);
        paths.LineTo(x + 12, 9);
        paths.EndPath(CZM_PathEnd::Close);
        clip->RefreshGeometry(CZM_TransformFlags::None);
        (void)clipped->AddChild(std::move(clip));
        for (int i = 0; i < 4; ++i)
            (void)clipped->AddChild(MakeCurve(x + 3.0 * i, 2.0 + i));
        (void)outer->AddChild(MakeCurve(x + 20.0, 8.0));
        return outer;
    }
};

}  // namespace

// A group of curved shapes, groups inside it and a text, its matrix passed down right before its move, which
// maps every outline again: every matrix, point, box and mark after the move is what the pass that maps the
// outlines too leaves, and so is the change count. A move that is the first step, and one after an earlier
// move left the matrices unpassed, then one after a turn.
TEST_F(ObjectTransformNested, AGroupOfGroupsPassedDownBeforeItsMoveLeavesWhatTheMappingPassLeaves)
{
    const auto build = [this](CZM_TalvoObjectRoot& root) {
        CZM_TalvoObject* outer = AddNested(root, 0.0, true);
        root.UpdateBounds();
        return outer;
    };
    const CZM_Matrix step = CZM_Matrix::Translation(0.1 * CZM_TalvoObject::kUnitsPerInch, 0.0);
    const std::pair<const char*, CZM_Matrix> held[] = {
        {"first step", CZM_Matrix()},
        {"after a move", step},
        {"after a turn", CZM_TalvoObject::RotationAbout(15, 15, {30, 30})},
    };
    for (const auto& [name, matrix] : held) {
        SCOPED_TRACE(name);
        CZM_TalvoObjectRoot mappedRoot;
        CZM_TalvoObjectRoot leftRoot;
        CZM_TalvoObject* mapped = build(mappedRoot);
        CZM_TalvoObject* left = build(leftRoot);
        for (CZM_TalvoObject* group : {mapped, left}) {
            group->Transform(matrix, CZM_TransformFlags::Store);
            ClearModifiedBelow(*group);
        }
        CZM_TalvoObject::ResetChangeCount();
        mapped->PushTransformToChildrenGroupsOnly();
        mapped->Transform(step, CZM_TransformFlags::Store);
        const int changesMapped = CZM_TalvoObject::GetChangeCount(true);
        const std::uint64_t revision = leftRoot.GetTreeRevision();
        CZM_TalvoObject::ResetChangeCount();
        left->PushTransformBeforeMove();
        EXPECT_NE(leftRoot.GetTreeRevision(), revision);
        left->Transform(step, CZM_TransformFlags::Store);
        EXPECT_EQ(changesMapped, CZM_TalvoObject::GetChangeCount(true));
        ExpectSameTree(*mapped, *left, "outer");
    }
}

// A move of top-level objects, among them groups of curved shapes (turned, nested, one large, one
// with a picture and a clipped group) whose outlines are mapped together on threads, a group with
// a text, which moves on its own, and
// a shape: every matrix, point, box and mark, the page's boxes and the change count are what each
// object's own move leaves, on a group's first move and after one left its matrix unpassed.
TEST_F(ObjectTransformNested, TopLevelGroupsMovedTogetherLeaveWhatEachOnesOwnMoveLeaves)
{
    const auto build = [this](CZM_TalvoObjectRoot& root) {
        CZM_ObjectList tops {AddNested(root, 0.0, false), AddNested(root, 200.0, true),
                             root.AddChild(MakeCurve(-20.0, -5.0)), AddNested(root, 400.0, false),
                             AddPictured(root, 800.0)};
        tops[3]->Transform(CZM_TalvoObject::RotationAbout(10, 10, {400, 0}), CZM_TransformFlags::Store);
        root.UpdateBounds();
        for (const auto& top : root.Children())
            ClearModifiedBelow(*top);
        return tops;
    };
    CZM_TalvoObjectRoot eachRoot;
    CZM_TalvoObjectRoot togetherRoot;
    const CZM_ObjectList each = build(eachRoot);
    const CZM_ObjectList together = build(togetherRoot);
    for (const char* step : {"first", "second"}) {
        SCOPED_TRACE(step);
        CZM_TalvoObject::ResetChangeCount();
        CZM_TalvoObject::AncestorBoxUpdate ancestors;
        for (CZM_TalvoObject* object : each) {
            object->Translate(0.1, -0.05, CZM_TransformFlags::StoreNoPropagate);
            ancestors.Add(*object);
        }
        ancestors.Apply();
        const int changesEach = CZM_TalvoObject::GetChangeCount(true);
        const std::uint64_t revision = togetherRoot.GetTreeRevision();
        CZM_TalvoObject::ResetChangeCount();
        CZM_TalvoObject::TranslateEach(together, 0.1, -0.05);
        EXPECT_EQ(changesEach, CZM_TalvoObject::GetChangeCount(true));
        EXPECT_NE(togetherRoot.GetTreeRevision(), revision);
        ExpectSameTree(eachRoot, togetherRoot, "root");
        if (HasFailure())
            return;
    }
}

// A nudge's refresh of the matrices of top-level objects made with their move: groups of curved
// shapes whose containers hold the identity once their matrices were passed down (nested, one
// large), whose shapes' part of the refresh comes as each is mapped, beside a group turned and not
// passed down, one with a picture, a group with a text and a shape, refreshed before the move.
// Members hold matrices with signed zeros, which the refresh's product with the identity makes
// plain zeros. Every matrix, point, box and mark and the change count are what the refresh of each
// before the move leaves, on a first move and a second.
TEST_F(ObjectTransformNested, TopLevelGroupsRefreshedWithTheirMoveLeaveWhatARefreshBeforeItLeaves)
{
    const auto build = [this](CZM_TalvoObjectRoot& root) {
        CZM_ObjectList tops = AddMixedTops(root);
        for (CZM_TalvoObject* top : {tops[0], tops[5]}) {
            top->PushTransformBeforeMove();
            StoreSignedZeros(*top->GetChild(0));
        }
        root.UpdateBounds();
        for (const auto& top : root.Children())
            ClearModifiedBelow(*top);
        return tops;
    };
    CZM_TalvoObjectRoot eachRoot;
    CZM_TalvoObjectRoot togetherRoot;
    const CZM_ObjectList each = build(eachRoot);
    const CZM_ObjectList together = build(togetherRoot);
    for (const char* step : {"first", "second"}) {
        SCOPED_TRACE(step);
        CZM_TalvoObject::ResetChangeCount();
        for (CZM_TalvoObject* object : each)
            object->ReapplyTransform(CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
        CZM_TalvoObject::TranslateEach(each, 0.1, -0.05);
        const int changesEach = CZM_TalvoObject::GetChangeCount(true);
        CZM_TalvoObject::ResetChangeCount();
        CZM_TalvoObject::TranslateEach(together, 0.1, -0.05, true);
        EXPECT_EQ(changesEach, CZM_TalvoObject::GetChangeCount(true));
        ExpectSameTree(eachRoot, togetherRoot, "root");
        if (HasFailure())
            return;
    }
}

// A nudge of a page held in one long group beside a shape, as the window makes it: the save, the
// pass of the group's matrix before the move, and the move with its refresh, the members on
// threads. The group is under the identity, moved before, or holds small groups among its shapes
// (first, in the middle, last); a member holds signed zeros. Each object saves the matrix it held,
// and every matrix, point, box and mark after the move, and the change count, are what the
// mapping pass, a refresh of each and the move leave.
TEST_F(ObjectTransformNested, APageInOneLongGroupNudgedLeavesWhatEachStepInTurnLeaves)
{
    const CZM_Matrix step = CZM_Matrix::Translation(0.1 * CZM_TalvoObject::kUnitsPerInch, 0.0);
    struct Layout {
        const char* name;
        bool moved;
        bool withGroups;
    };
    for (const Layout layout :
         {Layout {"under the identity", false, false}, Layout {"moved before", true, false},
          Layout {"small groups among its shapes", false, true}}) {
        SCOPED_TRACE(layout.name);
        const auto build = [&layout, &step](CZM_TalvoObjectRoot& root) {
            CZM_TalvoObject* group = root.AddChild(MakeGroup());
            constexpr int kShapes = 2 * static_cast<int>(kObjectsPerMovingPart) + 300;
            for (int i = 0; i < kShapes; ++i) {
                if (layout.withGroups && (i == 0 || i == kShapes / 2 || i == kShapes - 1)) {
                    CZM_TalvoObject* small = group->AddChild(MakeGroup());
                    for (int k = 0; k < 3; ++k)
                        (void)small->AddChild(MakeCurve(-40.0 + 5.0 * k, 1.5 * i));
                    small->Transform(CZM_Matrix::Translation(0.5, 0.25), CZM_TransformFlags::Store);
                }
                (void)group->AddChild(MakeCurve(2.1 * (i % 80), 1.7 * (i / 80)));
            }
            StoreSignedZeros(*group->GetChild(7));
            if (layout.moved)
                group->Transform(step, CZM_TransformFlags::Store);
            return CZM_ObjectList {group, root.AddChild(MakeCurve(-20.0, -5.0))};
        };
        // Two pages alike, their boxes united and their thumbnails taken as current.
        std::array<CZM_TalvoObjectRoot, 2> roots;
        std::array<CZM_ObjectList, 2> tops;
        for (std::size_t side = 0; side < 2; ++side) {
            tops[side] = build(roots[side]);
            roots[side].UpdateBounds();
            ClearModifiedBelow(roots[side]);
        }
        const CZM_ObjectList& each = tops[0];
        const CZM_ObjectList& nudged = tops[1];
        CZM_TalvoObject::ResetChangeCount();
        for (CZM_TalvoObject* object : each) {
            object->PushTransformToChildrenGroupsOnly();
            object->ReapplyTransform(CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
        }
        CZM_TalvoObject::TranslateEach(each, 0.1, 0.0);
        const int changesEach = CZM_TalvoObject::GetChangeCount(true);
        // What each object holds before the save, to the bit, in the order of the tree.
        std::vector<std::array<std::uint64_t, 9>> held;
        const std::function<void(const CZM_TalvoObject&)> take = [&](const CZM_TalvoObject& object) {
            std::array<std::uint64_t, 9>& bits = held.emplace_back();
            for (std::size_t cell = 0; cell < 9; ++cell)
                bits[cell] = std::bit_cast<std::uint64_t>(object.GetMatrix().m[cell / 3][cell % 3]);
            for (const auto& child : object.Children())
                take(*child);
        };
        take(*nudged.front());
        CZM_TalvoObject::ResetChangeCount();
        nudged.front()->SaveTransform();
        CZM_TalvoObject::PushTransformBeforeMoveOfEach(std::span(nudged).first(1));
        CZM_TalvoObject::TranslateEach(nudged, 0.1, 0.0, true);
        EXPECT_EQ(changesEach, CZM_TalvoObject::GetChangeCount(true));
        ExpectSameTree(roots[0], roots[1], "root");
        std::size_t next = 0;
        const std::function<void(const CZM_TalvoObject&)> check = [&](const CZM_TalvoObject& object) {
            const std::array<std::uint64_t, 9>& bits = held[next++];
            for (std::size_t cell = 0; cell < 9; ++cell)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(object.GetSavedMatrix().m[cell / 3][cell % 3]),
                          bits[cell])
                    << next - 1;
            for (const auto& child : object.Children())
                check(*child);
        };
        check(*nudged.front());
    }
}

// A long group whose members an undo shifts back, laid out in the pass of the shift, leaves what
// the shift and the group's refresh after it leave: every matrix, point, box and mark, and the
// change count, under the identity and placed by a matrix of its own (the refresh then marks every
// member). Where a picture or small groups lie among its shapes, the pass lays nothing out and the
// refresh after it gives the same group.
TEST_F(ObjectTransformNested, ALongGroupShiftedAndLaidOutInOnePassLeavesWhatTheShiftAndItsRefreshLeave)
{
    const CZM_Matrix shift = CZM_Matrix::Translation(-0.1 * CZM_TalvoObject::kUnitsPerInch, 0.03);
    enum class Members { Plain, Placed, WithPicture, WithGroups };
    for (const Members members :
         {Members::Plain, Members::Placed, Members::WithPicture, Members::WithGroups}) {
        SCOPED_TRACE(static_cast<int>(members));
        const auto build = [members](CZM_TalvoObjectRoot& root) {
            auto* group = static_cast<CZM_TalvoObjectGroup*>(root.AddChild(MakeGroup()));
            constexpr int kShapes = 2 * static_cast<int>(kObjectsPerMovingPart) + 300;
            for (int i = 0; i < kShapes; ++i) {
                if (members == Members::WithGroups && (i == 0 || i == kShapes / 2 || i == kShapes - 1)) {
                    CZM_TalvoObject* small = group->AddChild(MakeGroup());
                    for (int k = 0; k < 3; ++k)
                        (void)small->AddChild(MakeCurve(-40.0 + 5.0 * k, 1.5 * i));
                }
                if (members == Members::WithPicture && i == kShapes / 2) {
                    CZM_Image pixels;
                    EXPECT_TRUE(pixels.Create(6, 4, 32));
                    auto picture = std::make_unique<CZM_TalvoObjectImage>();
                    EXPECT_TRUE(picture->SetImage(pixels, CZM_SetImageFlags::Store));
                    (void)group->AddChild(std::move(picture));
                }
                (void)group->AddChild(MakeCurve(2.1 * (i % 80), 1.7 * (i / 80)));
            }
            StoreSignedZeros(*group->GetChild(7));
            if (members == Members::Placed)
                group->Transform(CZM_Matrix::Translation(3.5, 2.0), CZM_TransformFlags::Store);
            return group;
        };
        std::array<CZM_TalvoObjectRoot, 2> roots;
        std::array<CZM_TalvoObjectGroup*, 2> groups {};
        for (std::size_t side = 0; side < 2; ++side) {
            groups[side] = build(roots[side]);
            roots[side].UpdateBounds();
            ClearModifiedBelow(roots[side]);
        }
        // The members of the small groups the shift lists, as the undo shifts them after it.
        const auto shiftHeld = [&shift](const std::vector<CZM_TalvoObject*>& holders) {
            for (CZM_TalvoObject* holder : holders)
                for (const auto& member : holder->Children())
                    member->StoreMatrix(CZM_Matrix::Product(member->GetMatrix(), shift));
        };
        CZM_TalvoObject::ResetChangeCount();
        std::vector<CZM_TalvoObject*> heldApart;
        const bool plainApart = groups[0]->ShiftChildMatrices(shift, heldApart).plain;
        shiftHeld(heldApart);
        groups[0]->RefreshGeometry(plainApart ? CZM_TransformFlags::NoPropagate
                                           | CZM_TransformFlags::MembersMoveAlone
                                              : CZM_TransformFlags::NoPropagate);
        const int changesApart = CZM_TalvoObject::GetChangeCount(true);
        std::vector<CZM_TalvoObject*> heldTogether;
        bool refreshed = false;
        const bool plainTogether
            = groups[1]->ShiftChildMatricesRefreshing(shift, heldTogether, refreshed).plain;
        shiftHeld(heldTogether);
        if (!refreshed)
            groups[1]->RefreshGeometry(CZM_TransformFlags::NoPropagate);
        EXPECT_EQ(plainTogether, plainApart);
        EXPECT_EQ(refreshed, members == Members::Plain || members == Members::Placed);
        // The same small groups listed, in their order.
        const auto places = [](const CZM_TalvoObject& group, const std::vector<CZM_TalvoObject*>& held) {
            std::vector<int> at;
            for (const CZM_TalvoObject* each : held)
                for (int i = 0; i < group.GetChildCount(); ++i)
                    if (group.GetChild(i) == each)
                        at.push_back(i);
            return at;
        };
        EXPECT_EQ(places(*groups[1], heldTogether), places(*groups[0], heldApart));
        EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), changesApart);
        ExpectSameTree(*groups[0], *groups[1], "group");
    }
}

// The matrices of many top-level groups passed down before their move, and the move, many on
// threads: groups of curved shapes and groups of them (moved or turned, a member holding signed
// zeros, some marked modified since their thumbnails were drawn and some not), beside a group
// holding one too large for the threads, one with a text, one with a picture and a clipped group,
// a clipped group without a picture, and an empty one. The transforms saved before the pass are
// what each one's own save keeps; after the pass, and after the move, every matrix, point, box
// and mark, the change count and what logs watching the page and a group heard are what each
// one's own pass and move leave, on a first pass and on one after a move.
TEST_F(ObjectTransformNested, TopLevelGroupsPassedDownTogetherLeaveWhatEachOnesOwnPassLeaves)
{
    const auto build = [this](CZM_TalvoObjectRoot& root) {
        CZM_ObjectList tops;
        for (int k = 0; k < 10; ++k) {
            const double x = 150.0 * k;
            CZM_TalvoObject* group = root.AddChild(MakeGroup());
            CZM_TalvoObject* inner = group->AddChild(MakeGroup());
            for (int i = 0; i < 4; ++i)
                (void)inner->AddChild(MakeCurve(x + 7.3 * i, 20.0 - 1.1 * i));
            (void)inner->AddChild(MakeGroup())->AddChild(MakeCurve(x, 40.0));
            for (int i = 0; i < 1800; ++i)
                (void)group->AddChild(MakeCurve(x + 2.1 * (i % 60), 50.0 + 1.7 * (i / 60)));
            tops.push_back(group);
        }
        tops.push_back(AddNested(root, 1600.0, false));
        tops.push_back(AddNested(root, 1800.0, true));
        tops.push_back(AddPictured(root, 2000.0));
        tops.push_back(AddPictured(root, 2200.0, false));
        tops.push_back(root.AddChild(MakeGroup()));
        root.UpdateBounds();
        for (std::size_t k = 0; k < tops.size(); ++k) {
            tops[k]->Transform(k % 2 == 0 ? CZM_Matrix::Translation(9.6 * k, -4.8)
                                          : CZM_TalvoObject::RotationAbout(5.0 * k, 5.0 * k, {150.0 * k, 0}),
                               CZM_TransformFlags::Store);
            if (k % 3 != 0)
                ClearModifiedBelow(*tops[k]);
        }
        StoreSignedZeros(*tops[1]->GetChild(0)->GetChild(0));
        return tops;
    };
    const std::function<void(const CZM_TalvoObject&, const CZM_TalvoObject&)> expectSameSaved
        = [&](const CZM_TalvoObject& a, const CZM_TalvoObject& b) {
              for (std::size_t row = 0; row < 3; ++row)
                  for (std::size_t column = 0; column < 3; ++column)
                      ASSERT_TRUE(
                          SameBits(a.GetSavedMatrix().m[row][column], b.GetSavedMatrix().m[row][column]));
              for (int i = 0; i < a.GetChildCount(); ++i)
                  expectSameSaved(*a.GetChild(i), *b.GetChild(i));
          };
    // What a log watching the page and one watching a group inside the first heard, by place.
    struct Logs {
        CZM_TreeBoxLog page;
        CZM_TreeBoxLog group;
    };
    const auto heard = [](const CZM_TreeBoxLog& log, const CZM_TalvoObject& top) {
        std::vector<int> at;
        for (const CZM_TalvoObject* noted : log.Noted())
            at.push_back(top.IndexOfChild(noted));
        return at;
    };
    CZM_TalvoObjectRoot eachRoot;
    CZM_TalvoObjectRoot togetherRoot;
    const CZM_ObjectList each = build(eachRoot);
    const CZM_ObjectList together = build(togetherRoot);
    Logs eachLogs;
    Logs togetherLogs;
    ASSERT_TRUE(eachLogs.page.Watch(eachRoot));
    ASSERT_TRUE(eachLogs.group.Watch(*each[0]->GetChild(0)));
    ASSERT_TRUE(togetherLogs.page.Watch(togetherRoot));
    ASSERT_TRUE(togetherLogs.group.Watch(*together[0]->GetChild(0)));
    const auto clear = [](Logs& logs) {
        logs.page.Clear();
        logs.group.Clear();
    };
    for (const char* pass : {"first", "after a move"}) {
        SCOPED_TRACE(pass);
        for (CZM_TalvoObject* object : each)
            object->SaveTransform();
        (void)CZM_TalvoObject::SaveTransformOfEach(together);
        expectSameSaved(eachRoot, togetherRoot);
        CZM_TalvoObject::ResetChangeCount();
        clear(eachLogs);
        clear(togetherLogs);
        for (CZM_TalvoObject* object : each)
            object->PushTransformBeforeMove();
        const int changesEach = CZM_TalvoObject::GetChangeCount(true);
        const std::uint64_t revision = togetherRoot.GetTreeRevision();
        CZM_TalvoObject::ResetChangeCount();
        CZM_TalvoObject::PushTransformBeforeMoveOfEach(together);
        EXPECT_EQ(changesEach, CZM_TalvoObject::GetChangeCount(true));
        EXPECT_NE(togetherRoot.GetTreeRevision(), revision);
        EXPECT_EQ(heard(eachLogs.page, eachRoot), heard(togetherLogs.page, togetherRoot));
        EXPECT_EQ(heard(eachLogs.group, *each[0]->GetChild(0)),
                  heard(togetherLogs.group, *together[0]->GetChild(0)));
        ExpectSameTree(eachRoot, togetherRoot, "root");
        if (HasFailure())
            return;
        clear(eachLogs);
        clear(togetherLogs);
        CZM_TalvoObject::AncestorBoxUpdate ancestors;
        for (CZM_TalvoObject* object : each) {
            object->Translate(0.1, 0.0, CZM_TransformFlags::StoreNoPropagate);
            ancestors.Add(*object);
        }
        ancestors.Apply();
        const int movedEach = CZM_TalvoObject::GetChangeCount(true);
        CZM_TalvoObject::ResetChangeCount();
        CZM_TalvoObject::TranslateEach(together, 0.1, 0.0);
        EXPECT_EQ(movedEach, CZM_TalvoObject::GetChangeCount(true));
        // A large group is heard of on the page as its plan marks it, before the others: the same
        // groups are heard of.
        const auto heardOnce = [&heard](const CZM_TreeBoxLog& log, const CZM_TalvoObject& top) {
            std::vector<int> at = heard(log, top);
            std::sort(at.begin(), at.end());
            at.erase(std::unique(at.begin(), at.end()), at.end());
            return at;
        };
        EXPECT_EQ(heardOnce(eachLogs.page, eachRoot), heardOnce(togetherLogs.page, togetherRoot));
        EXPECT_EQ(heard(eachLogs.group, *each[0]->GetChild(0)),
                  heard(togetherLogs.group, *together[0]->GetChild(0)));
        ExpectSameTree(eachRoot, togetherRoot, "root, moved");
        if (HasFailure())
            return;
    }
}

// Top-level objects whose matrices were placed and left unshown, as an undo places them: groups of
// curved shapes (nested, one turned, one large, one with a picture and a clipped group) whose
// outlines are laid out together on threads, among them a large group of shapes, a group with a
// text, which refreshes on its own, and a shape. Every
// matrix, point, box and mark and the change count are what each one's own refresh leaves, with
// the groups' matrices moved, turned, and as they stood.
TEST_F(ObjectTransformNested, TopLevelObjectsRefreshedTogetherLeaveWhatEachOnesOwnRefreshLeaves)
{
    const auto build = [this](CZM_TalvoObjectRoot& root) {
        CZM_ObjectList tops = AddMixedTops(root);
        root.UpdateBounds();
        for (const auto& top : root.Children())
            ClearModifiedBelow(*top);
        return tops;
    };
    const std::pair<const char*, CZM_Matrix> placed[] = {
        {"as they stood", CZM_Matrix()},
        {"moved", CZM_Matrix::Translation(0.1 * CZM_TalvoObject::kUnitsPerInch, -7.25)},
        {"turned", CZM_TalvoObject::RotationAbout(-20, -20, {100, 40})},
    };
    for (const auto& [name, matrix] : placed) {
        SCOPED_TRACE(name);
        CZM_TalvoObjectRoot eachRoot;
        CZM_TalvoObjectRoot togetherRoot;
        const CZM_ObjectList each = build(eachRoot);
        const CZM_ObjectList together = build(togetherRoot);
        for (const CZM_ObjectList* tops : {&each, &together}) {
            for (CZM_TalvoObject* top : *tops)
                top->StoreMatrix(CZM_Matrix::Product(top->GetMatrix(), matrix));
            // A member's own matrix moved too, as a shift of a group moves each of them.
            CZM_TalvoObject& member = *tops->front()->GetChild(0);
            member.StoreMatrix(CZM_Matrix::Product(member.GetMatrix(), CZM_Matrix::Translation(2.5, 0.5)));
        }
        CZM_TalvoObject::ResetChangeCount();
        for (CZM_TalvoObject* top : each)
            top->RefreshGeometry(CZM_TransformFlags::NoPropagate);
        const int changesEach = CZM_TalvoObject::GetChangeCount(true);
        const std::uint64_t revision = togetherRoot.GetTreeRevision();
        CZM_TalvoObject::ResetChangeCount();
        CZM_TalvoObject::RefreshEach(together);
        EXPECT_EQ(changesEach, CZM_TalvoObject::GetChangeCount(true));
        EXPECT_NE(togetherRoot.GetTreeRevision(), revision);
        ExpectSameTree(eachRoot, togetherRoot, "root");
        if (HasFailure())
            return;
    }
}

TEST(ObjectTransform, ABatchMoveUnitesTheAncestorsAsTheUpdateAfterItWould)
{
    // Every child of the root on one thread and on several; every child of a layer, whose root
    // holds more; a part of the root's children; children of the root and of a layer together.
    // An empty shape (no box) leads each list.
    struct Case {
        const char* name;
        std::size_t count;
        bool inLayers;
        std::function<bool(const CZM_TalvoObject&, std::size_t)> moves;
    };
    const Case cases[] = {
        {"all, few", 12, false, [](const CZM_TalvoObject&, std::size_t) { return true; }},
        {"all, many", 20000, false, [](const CZM_TalvoObject&, std::size_t) { return true; }},
        {"a whole layer", 30000, true,
         [](const CZM_TalvoObject& shape, std::size_t) {
             return shape.GetParent()->GetKind() == CZM_ObjectKind::LayerFolder;
         }},
        {"a part", 20000, false, [](const CZM_TalvoObject&, std::size_t i) { return i % 5 != 0; }},
        {"root and layer", 30000, true, [](const CZM_TalvoObject&, std::size_t) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CZM_PointD offset {-0.2 * CZM_TalvoObject::kUnitsPerInch, 0.7 * CZM_TalvoObject::kUnitsPerInch};
        MovingPage one(c.count, c.inLayers);
        MovingPage batch(c.count, c.inLayers);
        const auto listed = [&c](MovingPage& page) {
            CZM_ObjectList list;
            CZM_TalvoObject* container = &page.root;
            for (std::size_t i = 0; i < page.shapes.size(); ++i)
                if (c.moves(*page.shapes[i], i)) {
                    container = page.shapes[i]->GetParent();
                    list.push_back(page.shapes[i]);
                }
            auto empty = std::make_unique<CZM_TalvoObjectShape>();
            list.insert(list.begin(), container->AddChild(std::move(empty)));
            container->UpdateBounds();
            return list;
        };
        const CZM_ObjectList movedOne = listed(one);
        const CZM_ObjectList movedBatch = listed(batch);
        ASSERT_TRUE(CZM_TalvoObject::MoveEachBy(movedOne, offset, CZM_MoveAs::Nudge));
        CZM_TalvoObject::AncestorBoxUpdate ancestors;
        for (const CZM_TalvoObject* shape : movedOne)
            ancestors.Add(*shape);
        ancestors.Apply();
        CZM_MovedBounds measured;
        measured.tight = {1, 2, 3, 4};
        ASSERT_TRUE(CZM_TalvoObject::MoveEachBy(movedBatch, offset, CZM_MoveAs::Nudge, nullptr, &measured));

        EXPECT_EQ(BitsOf(batch.root.GetHullBox()), BitsOf(one.root.GetHullBox()));
        EXPECT_EQ(BitsOf(batch.root.GetTightBox()), BitsOf(one.root.GetTightBox()));
        if (c.inLayers) {
            EXPECT_EQ(BitsOf(batch.root.GetChild(0)->GetHullBox()),
                      BitsOf(one.root.GetChild(0)->GetHullBox()));
            EXPECT_EQ(BitsOf(batch.root.GetChild(0)->GetTightBox()),
                      BitsOf(one.root.GetChild(0)->GetTightBox()));
        }
        bool any = false;
        CZM_Bounds tight;
        for (const CZM_TalvoObject* shape : movedOne) {
            const CZM_Bounds& box = shape->GetTightBox();
            if (box.IsAllZero())
                continue;
            if (any)
                tight.Unite(box);
            else
                tight = box;
            any = true;
        }
        EXPECT_TRUE(measured.any);
        EXPECT_EQ(BitsOf(measured.tight), BitsOf(tight));
    }
}
