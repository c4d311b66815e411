// The shapes made ahead on a thread of their own for a large drawing or project.
#include "objects/shape_supply.h"

#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ShapeSupply, GivesEachShapeOnceAndNewWhetherMadeAheadOrNot)
{
    // Past the shapes made at once, a thread makes them ahead in batches: every one given is a
    // distinct default shape, numbered in the order given as if made then. A supply let go stops
    // cleanly whether its thread is making a batch (just started) or waiting with one made.
    for (const std::size_t taken : {CZM_ShapeSupply::kMadeAtOnce, CZM_ShapeSupply::kMadeAtOnce + 1,
                                    CZM_ShapeSupply::kMadeAtOnce + 3 * CZM_ShapeSupply::kBatch + 7}) {
        std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
        {
            CZM_ShapeSupply supply;
            for (std::size_t i = 0; i < taken; ++i) {
                shapes.push_back(supply.Take());
                if (i + 1 == CZM_ShapeSupply::kMadeAtOnce && taken > i + 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a batch made
            }
        }
        std::set<const CZM_TalvoObject*> distinct;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const auto& shape = shapes[i];
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->GetId(), shapes.front()->GetId() + static_cast<int>(i));
            EXPECT_EQ(shape->GetKind(), CZM_ObjectKind::Shape);
            EXPECT_EQ(shape->GetPathList().GetPathCount(), 0);
            EXPECT_EQ(shape->GetParent(), nullptr);
            distinct.insert(shape.get());
        }
        EXPECT_EQ(distinct.size(), taken);
    }
}

}  // namespace
