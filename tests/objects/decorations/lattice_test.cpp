#include "objects/decorations/lattice_settings.h"

#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;

std::unique_ptr<CZM_TalvoObjectShape> MakeRect(double left, double top, double width, double height)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo((left + width) * k, top * k);
    paths.LineTo((left + width) * k, (top + height) * k);
    paths.LineTo(left * k, (top + height) * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

/// The area of the closed outlines, holes subtracted by orientation.
double Area(const CZM_TalvoObject& object)
{
    double area = 0.0;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        const auto& nodes = path->Nodes();
        double twice = 0.0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const auto& a = *nodes[i];
            const auto& b = *nodes[(i + 1) % nodes.size()];
            twice += a.x * b.y - b.x * a.y;
        }
        area += twice / 2.0;
    }
    return std::abs(area) / (k * k);
}

}  // namespace

TEST(Lattice, StripsAreLaidAtTheirPitchAndClippedToTheObject)
{
    // No turn: a 1 in square at width 0.1 and gap 0.15 gets five strips each way.
    CZM_TalvoLatticeSettings straight;
    straight.width = 0.1;
    straight.gap = 0.15;
    straight.angle = 0.0;
    EXPECT_EQ(straight.BuildHorizontalStrips(0, 0, 1, 1)->GetPathList().GetPathCount(), 5);
    EXPECT_EQ(straight.BuildVerticalStrips(0, 0, 1, 1)->GetPathList().GetPathCount(), 5);

    // Kept inside: five strips centred on the square, three whole and two halves at its edges,
    // cover 0.4 of it; inverted, the square keeps the rest.
    straight.directions = CZM_TalvoLatticeSettings::kHorizontal;
    auto square = MakeRect(1.0, 1.0, 1.0, 1.0);
    auto inside = straight.BuildDecoration(square.get());
    ASSERT_NE(inside, nullptr);
    const double kept = Area(*inside);
    EXPECT_NEAR(kept, 0.4, 0.01);
    straight.invert = true;
    auto slots = straight.BuildDecoration(square.get());
    ASSERT_NE(slots, nullptr);
    EXPECT_NEAR(Area(*slots), 1.0 - kept, 0.02);
    EXPECT_EQ(slots->GetDecorationOwner(), square.get());

    // The defaults on a 2 x 1 in rectangle: a turned mesh that stays inside it.
    auto rect = MakeRect(0.0, 0.0, 2.0, 1.0);
    auto mesh = CZM_TalvoLatticeSettings().BuildDecoration(rect.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(Area(*mesh), 0.2);
    EXPECT_LT(Area(*mesh), 2.0);
    EXPECT_LE(mesh->GetWidth(), 2.0 + 1e-6);

    // No family, or strips that cannot be laid: no decoration.
    CZM_TalvoLatticeSettings none;
    none.directions = 0;
    EXPECT_EQ(none.BuildDecoration(rect.get()), nullptr);
    CZM_TalvoLatticeSettings flat;
    flat.width = 0.0;
    flat.gap = 0.0;
    EXPECT_EQ(flat.BuildDecoration(rect.get()), nullptr);
}

TEST(Lattice, TheObjectMovesOrRebuildsItsMesh)
{
    auto rect = MakeRect(0.0, 0.0, 2.0, 1.0);
    const CZM_TalvoLatticeSettings settings;
    ASSERT_TRUE(rect->SetLattice(&settings, true));
    const CZM_TalvoObject* first = rect->GetLatticeObject();
    ASSERT_NE(first, nullptr);
    rect->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::None);
    rect->UpdateLattice();
    EXPECT_EQ(rect->GetLatticeObject(), first);
    rect->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Move);
    rect->UpdateLattice();
    EXPECT_NE(rect->GetLatticeObject(), nullptr);
    EXPECT_EQ(rect->GetLatticeUpdateState(), CZM_LatticeUpdate::None);
    rect->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Rebuild);
    rect->UpdateLattice();
    EXPECT_NE(rect->GetLatticeObject(), nullptr);
    EXPECT_EQ(rect->GetLatticeUpdateState(), CZM_LatticeUpdate::Rebuild);

    // A lattice replaces a line fill.
    const CZM_TalvoLineFillSettings lines;
    ASSERT_TRUE(rect->SetLineFill(&lines, true));
    EXPECT_EQ(rect->GetLatticeObject(), nullptr);
    EXPECT_EQ(rect->GetLatticeSettings(), nullptr);
    ASSERT_TRUE(rect->SetLattice(&settings, true));
    EXPECT_EQ(rect->GetLineFillObject(), nullptr);
    EXPECT_NE(rect->GetLatticeObject(), nullptr);
}

// A moved object's mesh goes with it and keeps where it stood against the object: clipped to the
// object, a mesh need not start at the object's corner.
TEST(Lattice, AMovedMeshKeepsItsPlaceOnTheObject)
{
    auto wedge = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = wedge->GetPathList();
    paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
    paths.LineTo(2 * k, 0.1 * k);
    paths.LineTo(0.3 * k, 1.1 * k);
    paths.EndPath(CZM_PathEnd::Close);
    wedge->RefreshGeometry(CZM_TransformFlags::None);
    const CZM_TalvoLatticeSettings settings;
    ASSERT_TRUE(wedge->SetLattice(&settings, true));
    const CZM_Bounds before = wedge->GetLatticeObject()->GetTightBox();
    const CZM_Bounds object = wedge->GetTightBox();
    wedge->Translate(0.7, 0.3, CZM_TransformFlags::Store);
    wedge->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Move);
    wedge->UpdateLattice();
    ASSERT_NE(wedge->GetLatticeObject(), nullptr);
    const CZM_Bounds after = wedge->GetLatticeObject()->GetTightBox();
    const CZM_Bounds moved = wedge->GetTightBox();
    EXPECT_NEAR(after.left - moved.left, before.left - object.left, 0.02);
    EXPECT_NEAR(after.top - moved.top, before.top - object.top, 0.02);
    EXPECT_NEAR(after.right - moved.right, before.right - object.right, 0.02);
    EXPECT_NEAR(after.bottom - moved.bottom, before.bottom - object.bottom, 0.02);
}
