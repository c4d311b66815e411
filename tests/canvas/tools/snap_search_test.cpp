// The snapper keeps its own targets: a drag that starts after the page of the last one is gone
// reads and clears nothing of that page.
#include "canvas/tools/snap_search.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/snap_targets.h"
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;

/// A document of one page with a 1 in square at (`left`, 0) in.
std::unique_ptr<CZM_TalvoDocument> DocumentWithSquare(double left)
{
    auto document = std::make_unique<CZM_TalvoDocument>();
    EXPECT_TRUE(document->AppendPage(document->CreatePage()));
    auto square = std::make_unique<CZM_TalvoObjectShape>();
    square->GetPathList().AddRectangle(CZM_Bounds {left * k, 0, (left + 1) * k, k});
    square->RefreshGeometry(CZM_TransformFlags::None);
    EXPECT_TRUE(document->GetCurrentPage()->AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
    return document;
}

TEST(SelectionSnapperTest, ADragAfterItsPageWentUsesOnlyTheNewPage)
{
    CZM_SelectionSnapper snapper;
    EXPECT_TRUE(snapper.IsEmpty());
    auto first = DocumentWithSquare(1.0);
    snapper.Collect(*first->GetCurrentPage());
    EXPECT_FALSE(snapper.IsEmpty());
    first.reset();  // the page of the last drag goes (a closed document, a deleted page)

    snapper.Clear();
    EXPECT_TRUE(snapper.IsEmpty());
    auto second = DocumentWithSquare(4.0);
    snapper.Collect(*second->GetCurrentPage());
    const CZM_TalvoSnapResult& hits = snapper.Search({3.98, 2.0, 0.5, 0.5}, CZM_EdgeMask::All, false);
    const std::optional<double> left = CZM_SelectionSnapper::Inches(hits.left);
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(*left, 4.0, 1e-9);
}

TEST(SelectionSnapperTest, NoLineStandsWhereEveryObjectOfThePageMoves)
{
    auto document = DocumentWithSquare(1.0);
    CZM_TalvoPage& page = *document->GetCurrentPage();
    CZM_TalvoSelection& selection = page.GetSelection();
    CZM_SelectionSnapper snapper;
    const auto leftHit = [&] {
        snapper.Clear();
        snapper.Collect(page);
        return CZM_SelectionSnapper::Inches(
            snapper.Search({3.98, 2.0, 0.5, 0.5}, CZM_EdgeMask::All, false).left);
    };
    // Each drag as the page stands then: every object selected, by Select All or one by one,
    // and then one more object beside them, which is left to snap to.
    selection.SelectAllChildren(page.GetRoot());
    EXPECT_FALSE(leftHit().has_value());
    EXPECT_TRUE(snapper.IsEmpty());
    selection.Clear();
    selection.Add(page.GetRoot().GetChild(0), false, false);
    EXPECT_FALSE(leftHit().has_value());
    auto square = std::make_unique<CZM_TalvoObjectShape>();
    square->GetPathList().AddRectangle(CZM_Bounds {4 * k, 0, 5 * k, k});
    square->RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_TRUE(page.AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
    const std::optional<double> left = leftHit();
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(*left, 4.0, 1e-9);
    EXPECT_FALSE(snapper.IsEmpty());
}

}  // namespace
