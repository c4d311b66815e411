// Deep copies into plain shapes: the folder flag keeps or dissolves the hierarchy, images are left
// out, a text laid on a path comes out as its glyph outlines while the page keeps the text, and
// the flattened copy of wrap mode is drawn a hundred times larger.
#include "../object_fixtures.h"
#include "../text/text_fixtures.h"

#include "geometry/paths/path.h"
#include "objects/editing/object_utils_shape_copy.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_image.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

/// A group of a square and an inner group of two squares, with an image beside them.
std::unique_ptr<CZM_TalvoObjectGroup> Nested()
{
    auto outer = MakeGroup();
    outer->SetName("outer");
    outer->AddChild(MakeRect(0, 0, 10, 10));
    auto inner = MakeGroup();
    inner->AddChild(MakeRect(20, 0, 30, 10));
    inner->AddChild(MakeRect(40, 0, 50, 10));
    outer->AddChild(std::move(inner));
    outer->AddChild(std::make_unique<CZM_TalvoObjectImage>());
    return outer;
}

std::unique_ptr<CZM_TalvoObject> CopyOf(CZM_TalvoObject& object, const CZM_TalvoShapeCopyOptions& options)
{
    CZM_TalvoObjectUtilsShapeCopy copier;
    copier.AddObject(&object, CZM_LeafFilter::All);
    return copier.Copy(options);
}

TEST(ShapeCopy, FoldersKeepTheHierarchyOtherwiseTheLeavesLieSideBySide)
{
    auto source = Nested();

    CZM_TalvoShapeCopyOptions folders;
    const auto tree = CopyOf(*source, folders);
    // One input gives one folder, handed back alone.
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_STREQ(tree->GetName().GetText(), "outer");
    ASSERT_EQ(tree->GetChildCount(), 2);  // the image is left out
    EXPECT_EQ(tree->GetChild(0)->GetKind(), CZM_ObjectKind::Shape);
    EXPECT_EQ(tree->GetChild(1)->GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_EQ(tree->GetChild(1)->GetChildCount(), 2);

    CZM_TalvoShapeCopyOptions flat;
    flat.folders = false;
    const auto leaves = CopyOf(*source, flat);
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->GetKind(), CZM_ObjectKind::Group);
    ASSERT_EQ(leaves->GetChildCount(), 3);
    for (const auto& leaf : leaves->Children()) {
        EXPECT_EQ(leaf->GetKind(), CZM_ObjectKind::Shape);
        EXPECT_EQ(leaf->GetPathCountRaw(), 1);
    }
    EXPECT_NEAR(leaves->GetChild(2)->GetTightBox().left, 40.0, 1e-9);
    // The source is as it was.
    EXPECT_EQ(source->GetChildCount(), 3);
}

TEST(ShapeCopy, NothingToCopyGivesNoResultAndOneShapeKeepsItsGroupOnlyWhenAsked)
{
    CZM_TalvoObjectImage image;
    EXPECT_EQ(CopyOf(image, {}), nullptr);

    auto square = MakeRect(0, 0, 10, 10);
    square->SetFillColor(0xFF0000FF);
    const auto alone = CopyOf(*square, {});
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetKind(), CZM_ObjectKind::Shape);
    std::uint32_t fill = 0;
    ASSERT_EQ(alone->GetFillColor(fill), CZM_QueryAnswer::Same);
    EXPECT_EQ(fill & 0xFFFFFF, 0x0000FFU);

    CZM_TalvoShapeCopyOptions keep;
    keep.keepGroup = true;
    const auto grouped = CopyOf(*square, keep);
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->GetKind(), CZM_ObjectKind::Group);
    EXPECT_EQ(grouped->GetChildCount(), 1);
}

TEST(ShapeCopy, FlatteningDrawsTheCopyLargerWithoutCurves)
{
    auto circle = std::make_unique<CZM_TalvoObjectShape>();
    circle->GetPathList().AddEllipse(CZM_Bounds {0, 0, 96, 96});
    CZM_TalvoShapeCopyOptions options;
    options.flatten = true;
    options.flattenTolerance = 0.5;
    options.scale = 100.0;
    const auto copy = CopyOf(*circle, options);
    ASSERT_NE(copy, nullptr);
    const CZM_Bounds& box = copy->GetTightBox();
    EXPECT_NEAR(box.right - box.left, 9600.0, 20.0);
    for (const auto& node : copy->GetPathList().GetPath(0)->Nodes()) {
        EXPECT_FALSE(node->IsControlPoint());
    }
}

class ShapeCopyText : public marlo::test::TextFixture { };

TEST_F(ShapeCopyText, ATextOnAPathIsCopiedAsItsGlyphsAndStaysOnThePage)
{
    // A page-like root holding the text laid on a line.
    auto root = MakeGroup();
    auto pair = std::make_unique<CZM_TalvoObjectGroupPath>();
    auto line = std::make_unique<CZM_TalvoObjectShape>();
    line->GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    line->GetPathList().LineTo(960, 0);
    line->GetPathList().EndPath(CZM_PathEnd::AsIs);
    ASSERT_TRUE(line->CreatePathObject(false));
    auto* baseline = static_cast<CZM_TalvoObjectPath*>(line->GetLinkedPathObject());
    auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(text->SetPathObject(baseline));
    pair->AddChild(std::move(line));
    auto* placed = static_cast<CZM_TalvoObjectGroupTextPath*>(pair->AddChild(std::move(text)));
    Type(*placed, "A B");
    CZM_TalvoObject* source = root->AddChild(std::move(pair));

    CZM_TalvoShapeCopyOptions options;
    options.folders = false;
    const auto copy = CopyOf(*source, options);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), CZM_ObjectKind::Group);
    ASSERT_EQ(copy->GetChildCount(), 2);  // "A" and "B"; the space has no outline
    for (const auto& glyph : copy->Children()) {
        EXPECT_EQ(glyph->GetKind(), CZM_ObjectKind::Shape);
        EXPECT_GT(glyph->GetPathCountRaw(), 0);
    }
    EXPECT_NEAR(copy->GetChild(0)->GetTightBox().left, placed->GetGlyph(0)->GetTightBox().left, 1e-6);
    // The page still holds the text on its path.
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->GetChild(0), source);
    EXPECT_EQ(source->GetKind(), CZM_ObjectKind::GroupPath);
    EXPECT_EQ(placed->GetGlyphCount(), 3);
}

}  // namespace
