// Every kind of decoration an outline carries, for the tests of the operations that change an
// outline: how to put one on an object, and where what it laid out lies.
#pragma once

#include "geometry/paths/path_list.h"
#include "objects/decorations/lattice_settings.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/decorations/object_rhinestone.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace marlo::test {

/// The box of a generated decoration (internal units) and how many nodes or stones it has.
struct DecorationFootprint {
    CZM_Bounds box;
    int count = 0;
};

struct DecorationCase {
    const char* name;
    std::function<void(CZM_TalvoObject&)> decorate;
    /// Nothing when the object carries no such decoration.
    std::function<std::optional<DecorationFootprint>(const CZM_TalvoObject&)> footprint;
};

inline std::optional<DecorationFootprint> PathsFootprint(const CZM_TalvoObject* decoration)
{
    if (!decoration)
        return std::nullopt;
    const CZM_TalvoPathList& paths = decoration->GetPathList();
    return DecorationFootprint {paths.GetTightBounds(), paths.GetNodeCount()};
}

/// Line fill, pierce holes, rhinestones, lattice and shadow, each with its start settings.
inline const std::vector<DecorationCase>& DecorationCases()
{
    static const CZM_TalvoLineFillSettings hatch;
    static const CZM_TalvoPierceSettings holes;
    static const CZM_TalvoRhinestoneSettings stones;
    static const CZM_TalvoLatticeSettings mesh;
    static const std::vector<DecorationCase> cases {
        {"line fill", [](CZM_TalvoObject& o) { ASSERT_TRUE(o.SetLineFill(&hatch, true)); },
         [](const CZM_TalvoObject& o) { return PathsFootprint(o.GetLineFillObject()); }},
        {"pierce", [](CZM_TalvoObject& o) { ASSERT_TRUE(o.SetPierce(&holes, true)); },
         [](const CZM_TalvoObject& o) { return PathsFootprint(o.GetPierceObject()); }},
        {"rhinestones", [](CZM_TalvoObject& o) { ASSERT_TRUE(o.SetRhinestone(&stones, true)); },
         [](const CZM_TalvoObject& o) -> std::optional<DecorationFootprint> {
             const auto* laid = dynamic_cast<const CZM_TalvoObjectRhinestone*>(o.GetRhinestoneObject());
             if (!laid || laid->GetStoneCount() == 0)
                 return std::nullopt;
             DecorationFootprint footprint {laid->GetStones().front(), laid->GetStoneCount()};
             for (const CZM_Bounds& stone : laid->GetStones())
                 footprint.box.Unite(stone);
             return footprint;
         }},
        {"lattice", [](CZM_TalvoObject& o) { ASSERT_TRUE(o.SetLattice(&mesh, true)); },
         [](const CZM_TalvoObject& o) { return PathsFootprint(o.GetLatticeObject()); }},
        // The shadow is grown from the outline when it is drawn: what must follow is its style.
        {"shadow",
         [](CZM_TalvoObject& o) {
             ASSERT_TRUE(o.SetShadowSize(0.25));
             o.SetStyle(CZM_ObjectStyle::Shadow);
         },
         [](const CZM_TalvoObject& o) -> std::optional<DecorationFootprint> {
             CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
             double size = 0.0;
             (void)o.GetStyle(style);
             (void)o.GetShadowSize(size);
             if (style != CZM_ObjectStyle::Shadow)
                 return std::nullopt;
             return DecorationFootprint {o.GetPathList().GetTightBounds(), static_cast<int>(size * 1000)};
         }},
    };
    return cases;
}

/// Checks that the object's decoration is the one the same settings lay out on a fresh shape of
/// the object's outline as it now stands.
inline void ExpectDecorationFollowsOutline(const DecorationCase& c, const CZM_TalvoObject& object)
{
    auto reference = std::make_unique<CZM_TalvoObjectShape>();
    (void)reference->GetPathList().AppendCopies(&object.GetPathList(), CZM_PathCopy::BakeCurrent);
    reference->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    c.decorate(*reference);
    const std::optional<DecorationFootprint> laid = c.footprint(object);
    const std::optional<DecorationFootprint> fresh = c.footprint(*reference);
    ASSERT_TRUE(laid) << "the decoration is gone";
    ASSERT_TRUE(fresh);
    // The generators work in hundredths of a unit.
    EXPECT_NEAR(laid->box.left, fresh->box.left, 0.02);
    EXPECT_NEAR(laid->box.top, fresh->box.top, 0.02);
    EXPECT_NEAR(laid->box.right, fresh->box.right, 0.02);
    EXPECT_NEAR(laid->box.bottom, fresh->box.bottom, 0.02);
    EXPECT_EQ(laid->count, fresh->count);
}

}  // namespace marlo::test
