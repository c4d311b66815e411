// Grouping and ungrouping through the page with the real operations installed, and splitting
// and converting texts.
#include "../../objects/text/text_fixtures.h"
#include "../document_fixtures.h"

#include "document/operations/object_operation_hooks.h"
#include "document/operations/object_utils_path.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_clip_shape.h"
#include "objects/styles/gradient.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;

class OperationsInstalled {
public:
    OperationsInstalled() { (void)CZM_TalvoObjectOperations::Install(); }
    ~OperationsInstalled() { CZM_TalvoPage::SetOperationHooks(nullptr); }
};

CZM_TalvoObject* Root(CZM_TalvoPage& page)
{
    return &page.GetRoot();
}

TEST(ObjectGrouping, GroupAndUngroupKeepPlacesAndStacking)
{
    OperationsInstalled installed;
    PageFixture f;
    CZM_TalvoObject* back = f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* front = f.Add(MakeRectInches(2, 0, 3, 1));
    front->SetLayerColor(0xFF00DD00);
    // A selection lists its objects top first.
    f.page().GetSelection().Add(front, false, false);
    f.page().GetSelection().Add(back, false, false);

    ASSERT_TRUE(f.page().GroupSelection());
    ASSERT_EQ(Root(f.page())->GetChildCount(), 1);
    CZM_TalvoObject* group = Root(f.page())->GetChild(0);
    EXPECT_EQ(group->GetKind(), CZM_ObjectKind::Group);
    EXPECT_EQ(std::string_view(group->GetName()), "<group>");
    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(group->GetChild(0), back);
    EXPECT_EQ(group->GetChild(1), front);
    EXPECT_EQ(front->GetLayerColor(), back->GetLayerColor());
    EXPECT_EQ(f.page().GetSelection().Objects(), CZM_ObjectList {group});
    auto& made = dynamic_cast<CZM_TalvoObjectGroup&>(*group);
    EXPECT_DOUBLE_EQ(made.GetOpacity(), 1.0);

    // Apart, the members keep the group's opacity in their own alpha.
    ASSERT_TRUE(made.SetOpacity(0.5));
    group->Translate(1.0, 0.0, CZM_TransformFlags::Store);
    ASSERT_TRUE(f.page().UngroupSelection());
    for (CZM_TalvoObject* member : {back, front}) {
        double alpha = 0.0;
        member->GetFillAlpha(alpha);
        EXPECT_DOUBLE_EQ(alpha, 0.5);
        member->GetStrokeAlpha(alpha);
        EXPECT_DOUBLE_EQ(alpha, 0.5);
    }
    ASSERT_EQ(Root(f.page())->GetChildCount(), 2);
    EXPECT_EQ(Root(f.page())->GetChild(0), back);
    EXPECT_EQ(Root(f.page())->GetChild(1), front);
    EXPECT_NEAR(back->GetLeft(), 1.0, 1e-9);
    EXPECT_NEAR(front->GetLeft(), 3.0, 1e-9);
}

// Groups that hold the page's sides, one of them moved, go apart in one edit: the root's boxes
// are those of its children united afresh.
TEST(ObjectGrouping, UngroupingTheGroupsThatHoldThePagesSidesLeavesTheRootsBoxesExact)
{
    OperationsInstalled installed;
    PageFixture f;
    (void)f.Add(MakeRectInches(1, 1, 2, 2));
    const auto group = [&f](std::initializer_list<std::array<double, 4>> squares) {
        auto made = std::make_unique<CZM_TalvoObjectGroup>();
        for (const auto& [left, top, right, bottom] : squares)
            made->AddChild(MakeRectInches(left, top, right, bottom));
        return f.Add(std::move(made));
    };
    CZM_TalvoObject* topLeft = group({{-1, 0, 0, 1}, {3, -2, 4, -1}});
    CZM_TalvoObject* bottomRight = group({{6, 6, 7, 7}, {2, 8, 3, 9}});
    (void)f.Add(MakeRectInches(4, 4, 5, 5));
    topLeft->Translate(-0.5, -0.25, CZM_TransformFlags::Store);
    f.page().GetSelection().Add(topLeft, false, false);
    f.page().GetSelection().Add(bottomRight, false, false);
    ASSERT_TRUE(f.page().UngroupSelection());

    const CZM_TalvoObject& root = *Root(f.page());
    ASSERT_EQ(root.GetChildCount(), 6);
    CZM_Bounds hull = root.GetChild(0)->GetHullBox();
    CZM_Bounds tight = root.GetChild(0)->GetTightBox();
    for (int i = 1; i < root.GetChildCount(); ++i) {
        hull.Unite(root.GetChild(i)->GetHullBox());
        tight.Unite(root.GetChild(i)->GetTightBox());
    }
    EXPECT_EQ(root.GetHullBox(), hull);
    EXPECT_EQ(root.GetTightBox(), tight);
    EXPECT_NEAR(root.GetTightBox().top, -2.25 * CZM_TalvoObject::kUnitsPerInch, 1e-6);
}

// A clip outline clips the members after it only inside its group: apart, it would be a loose
// shape of the page, cut as one, and what it hid would show and be cut. Ungrouping leaves each
// outline with the members it clips in a group of their own, where the group stood; a group of
// one outline and its members stays whole.
TEST(ObjectGrouping, UngroupingAClippedGroupKeepsEachClipWithTheMembersItClips)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    OperationsInstalled installed;
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* loose = made->AddChild(MakeRectInches(7, 7, 8, 8));
    CZM_TalvoObject* firstClip = made->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(0, 0, 2, 2));
    CZM_TalvoObject* firstClipped = made->AddChild(MakeRectInches(1, 1, 3, 3));
    CZM_TalvoObject* secondClip = made->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(4, 0, 5, 1));
    CZM_TalvoObject* secondClipped = made->AddChild(MakeRectInches(4.5, 0, 5.5, 1));
    CZM_TalvoObject* group = f.Add(std::move(made));
    group->Translate(1, 0, CZM_TransformFlags::Store);
    group->SetLayerColor(0xFF00DD00);
    auto one = std::make_unique<CZM_TalvoObjectGroup>();
    (void)one->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(0, 5, 1, 6));
    (void)one->AddChild(MakeRectInches(0, 5, 2, 6));
    CZM_TalvoObject* whole = f.Add(std::move(one));

    f.page().GetSelection().Add(group, false, false);
    f.page().GetSelection().Add(whole, false, false);
    ASSERT_TRUE(f.page().UngroupSelection());
    const CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 4);
    EXPECT_EQ(root.GetChild(0), whole);
    EXPECT_EQ(whole->GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(1), loose);
    const std::pair<CZM_TalvoObject*, CZM_TalvoObject*> runs[]
        = {{firstClip, firstClipped}, {secondClip, secondClipped}};
    for (int i = 0; i < 2; ++i) {
        const CZM_TalvoObject& run = *root.GetChild(2 + i);
        ASSERT_EQ(run.GetChildCount(), 2);
        EXPECT_EQ(run.GetClipChild(), runs[i].first);
        EXPECT_EQ(run.GetChild(1), runs[i].second);
        EXPECT_EQ(runs[i].second->GetLayerColor(), 0xFF00DD00u);
    }
    // Each stands where the group placed it, and shows only what its clip lets through.
    EXPECT_NEAR(firstClip->GetLeft(), 1, 1e-9);
    EXPECT_NEAR(root.GetChild(2)->GetTightBox().right, 3 * k, 1e-6);
    EXPECT_NEAR(root.GetChild(3)->GetTightBox().right, 6 * k, 1e-6);
    CZM_ObjectList cut;
    f.page().CollectCuttable(cut);
    EXPECT_EQ(cut, CZM_ObjectList {loose});
}

TEST(ObjectGrouping, EmptyListsAndLeavesChangeNothing)
{
    EXPECT_EQ(CZM_TalvoObjectUtilsPath::MakeGroup({}, false), nullptr);
    EXPECT_EQ(CZM_TalvoObjectUtilsPath::MakeGroup({nullptr}, false), nullptr);
    PageFixture f;
    CZM_TalvoObject* shape = f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObjectUtilsPath utility;
    EXPECT_FALSE(utility.UngroupObjects({shape, nullptr}));
    EXPECT_EQ(Root(f.page())->GetChild(0), shape);
}

TEST(ObjectGrouping, OnPathGroupIsPermanent)
{
    PageFixture f;
    CZM_TalvoObject* a = f.Add(MakeRectInches(0, 0, 1, 1));
    std::unique_ptr<CZM_TalvoObject> group = CZM_TalvoObjectUtilsPath::MakeGroup({a}, true);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetKind(), CZM_ObjectKind::GroupPath);
    EXPECT_TRUE(group->IsPermanentGroup());
}

class TextUngrouping : public marlo::test::TextFixture { };

TEST_F(TextUngrouping, StraightTextSplitsIntoOneLetterTextsInPlace)
{
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*made, "ABA");
    CZM_TalvoObjectGroupText* text = made.get();
    f.Add(std::move(made));
    text->Translate(1.0, 2.0, CZM_TransformFlags::Store);
    std::vector<double> lefts;
    for (int i = 0; i < text->GetGlyphCount(); ++i)
        lefts.push_back(text->GetGlyph(i)->GetLeft());

    CZM_TalvoObjectUtilsPath utility;
    ASSERT_TRUE(utility.UngroupObjects({text}));
    ASSERT_EQ(Root(f.page())->GetChildCount(), 1);
    CZM_TalvoObject* folder = Root(f.page())->GetChild(0);
    EXPECT_EQ(folder->GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_EQ(std::string_view(folder->GetName()), "<Text Folder>");
    ASSERT_EQ(folder->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const CZM_TalvoObject* letter = folder->GetChild(i);
        ASSERT_EQ(letter->GetKind(), CZM_ObjectKind::Text);
        ASSERT_EQ(letter->GetChildCount(), 1);
        EXPECT_NEAR(letter->GetChild(0)->GetLeft(), lefts[static_cast<std::size_t>(i)], 1e-6) << i;
    }
}

TEST_F(TextUngrouping, ArcTextBecomesOutlineShapesInAFolder)
{
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroupTextArch>(3.0, CZM_ArchType::OverTop);
    Type(*made, "AB");
    CZM_TalvoObject* text = f.Add(std::move(made));

    CZM_TalvoObjectUtilsPath utility;
    ASSERT_TRUE(utility.UngroupObjects({text}));
    ASSERT_EQ(Root(f.page())->GetChildCount(), 1);
    CZM_TalvoObject* folder = Root(f.page())->GetChild(0);
    EXPECT_EQ(folder->GetKind(), CZM_ObjectKind::LayerFolder);
    ASSERT_EQ(folder->GetChildCount(), 2);
    for (const auto& child : folder->Children()) {
        EXPECT_EQ(child->GetKind(), CZM_ObjectKind::Shape);
        EXPECT_GT(child->GetPathList().GetPathCount(), 0);
    }
}

TEST_F(TextUngrouping, ConvertToPathKeepsImagesAndReplacesTextAndGroups)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->SetName("outer");
    ASSERT_TRUE(group->SetOpacity(0.4));
    group->SetBlendMode(CZM_BlendMode::Overlay);
    group->SetKnockout(true);
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*text, "A");
    group->AddChild(std::move(text));
    CZM_TalvoObject* rect = group->AddChild(MakeRectInches(0, 0, 1, 1));
    ASSERT_TRUE(rect->SetStrokeFrame(CZM_Matrix::Scaling(4.0, 1.0)));
    CZM_TalvoObject* added = f.Add(std::move(group));

    CZM_TalvoObjectUtilsPath utility;
    utility.AddObject(added, CZM_LeafFilter::All);
    ASSERT_TRUE(utility.ConvertToPath(CZM_ConvertFlags::None));
    CZM_TalvoObject* converted = Root(f.page())->GetChild(0);
    ASSERT_NE(converted, added);
    EXPECT_EQ(converted->GetKind(), CZM_ObjectKind::Group);
    EXPECT_EQ(std::string_view(converted->GetName()), "outer");
    ASSERT_EQ(converted->GetChildCount(), 2);
    EXPECT_EQ(converted->GetChild(0)->GetKind(), CZM_ObjectKind::Group);
    EXPECT_EQ(converted->GetChild(0)->GetChild(0)->GetKind(), CZM_ObjectKind::Shape);
    EXPECT_NE(converted->GetChild(1), rect);  // the shape was rebuilt as plain paths
    EXPECT_EQ(converted->GetChild(1)->GetPathList().GetPathCount(), 1);
    // What it looks like stays: the group's opacity, mix and knockout and the stretched pen.
    const auto& look = dynamic_cast<CZM_TalvoObjectGroup&>(*converted);
    EXPECT_DOUBLE_EQ(look.GetOpacity(), 0.4);
    EXPECT_EQ(look.GetBlendMode(), CZM_BlendMode::Overlay);
    EXPECT_TRUE(look.IsKnockout());
    EXPECT_NEAR(converted->GetChild(1)->GetStrokeFrame().m[0][0], 2.0, 1e-12);
}

// Erasing part of the path a text runs along lays the text out on what is left of the path, as
// the page read back by undo and redo lays it.
TEST_F(TextUngrouping, ErasingATextsPathLaysTheTextAlongWhatIsLeft)
{
    OperationsInstalled installed;
    PageFixture f;
    auto source = MakeRectInches(0, 0, 4, 1);
    ASSERT_TRUE(source->CreatePathObject(false));
    auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(text->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    group->AddChild(std::move(source));
    auto* typed = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(text)));
    Type(*typed, "ABBA", 0.5);
    auto* placed = static_cast<CZM_TalvoObjectGroupPath*>(f.Add(std::move(group)));

    // The eraser cuts a notch in the rectangle's left side, away from the letters.
    auto eraser = MakeRectInches(-0.5, 0.4, 0.5, 0.8);
    ASSERT_EQ(f.page().EraseWith(*eraser, f.page().LayersErasedBy(*eraser), true, nullptr), 1);
    ASSERT_NE(placed->GetPathObject(), nullptr);
    EXPECT_GT(placed->GetPathObject()->GetPathList().GetNodeCount(), 5);
    ASSERT_NE(typed->GetPathObject(), nullptr);
    EXPECT_EQ(typed->GetPathObject(), placed->GetPathObject()->GetLinkedPathObject());
    const double laid = typed->GetGlyph(0)->GetLeft();
    placed->RefitTextToPath();
    EXPECT_NEAR(typed->GetGlyph(0)->GetLeft(), laid, 1e-9);
}

// Erasing a whole letter of a text on an arc closes the arc up around the other letters, as the
// text read back by undo and redo lays them.
TEST_F(TextUngrouping, ErasingALetterOfAnArcTextLaysTheRestAlongTheArc)
{
    OperationsInstalled installed;
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroupTextArch>(3.0, CZM_ArchType::OverTop);
    Type(*made, "ABA");
    auto* text = static_cast<CZM_TalvoObjectGroupTextArch*>(f.Add(std::move(made)));
    const CZM_Bounds first = text->GetGlyph(0)->GetTightBox();
    const double oldLeft = text->GetGlyph(1)->GetLeft();

    auto eraser = std::make_unique<CZM_TalvoObjectShape>();
    eraser->GetPathList().AddRectangle(
        CZM_Bounds {first.left - 10, first.top - 10, first.right + 1, first.bottom + 10});
    eraser->RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_EQ(f.page().EraseWith(*eraser, f.page().LayersErasedBy(*eraser), true, nullptr), 1);
    ASSERT_EQ(text->GetGlyphCount(), 2);
    const double left = text->GetGlyph(0)->GetLeft();
    EXPECT_GT(std::abs(left - oldLeft), 1e-3);
    text->RelayoutOnPath();
    EXPECT_NEAR(text->GetGlyph(0)->GetLeft(), left, 1e-9);
}

TEST_F(TextUngrouping, LettersKeepTheirGradientWhereItWasPaintedAndCarryItAfterwards)
{
    // The text is moved, or stretched and moved, before it is split.
    for (const bool stretched : {false, true}) {
        PageFixture f;
        auto made = std::make_unique<CZM_TalvoObjectGroupText>();
        Type(*made, "ABA", 1.5);
        CZM_TalvoObjectGroupText* text = made.get();
        f.Add(std::move(made));
        text->UpdateBounds();
        CZM_TalvoGradient ramp;
        ramp.SetTwoStops(0xFF0000FF, 1.0f, 0xFFFF0000, 1.0f);
        const CZM_Bounds box = text->GetTightBox();
        (void)text->SetFillGradient(&ramp, &box);
        text->SetFillType(CZM_FillType::Gradient);
        if (stretched)
            text->Scale(1.5, 0.8, CZM_TransformFlags::Store);
        text->Translate(0.5, 1.5, CZM_TransformFlags::Store);
        // The page painted as it is, or shifted right by some internal units.
        const auto paint = [&](double dx) {
            CZM_DrawContext context;
            EXPECT_TRUE(context.Create(500, 250, CZM_SurfaceKind::Argb32));
            context.PaintColor(0xFFFFFFFF);
            context.Translate(dx, 0.0);
            Root(f.page())->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Contents, 0, 0);
            const auto pixels = context.GetPixels();
            return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
        };
        const auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
            int count = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                count += std::abs(a[i] - b[i]) > 32;
            return count;
        };
        const auto before = paint(0.0);

        CZM_TalvoObjectUtilsPath utility;
        ASSERT_TRUE(utility.UngroupObjects({text}));
        EXPECT_EQ(differing(paint(0.0), before), 0) << (stretched ? "stretched" : "moved");

        // Each letter carries its own part of the ramp when it moves on.
        const auto shifted = paint(96.0);
        CZM_TalvoObject* folder = Root(f.page())->GetChild(0);
        for (const auto& letter : folder->Children())
            letter->Translate(1.0, 0.0, CZM_TransformFlags::Store);
        EXPECT_EQ(differing(paint(0.0), shifted), 0) << (stretched ? "stretched" : "moved");
    }
}

}  // namespace

namespace {

// A letter the eraser cuts only partly is no letter any more: what is left of it stands as a
// shape just above its text, where the letter was drawn, and the text keeps the other letters.
// Neither the text's own scale nor the group of a text on a path may move it.
TEST_F(TextUngrouping, WhatTheEraserLeavesOfALetterStandsAboveItsText)
{
    OperationsInstalled installed;
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*made, "ABA");
    auto* text = static_cast<CZM_TalvoObjectGroupText*>(f.Add(std::move(made)));
    text->Translate(1.0, 3.0, CZM_TransformFlags::Store);
    text->Scale(2.0, 1.5, CZM_TransformFlags::Store);
    f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);

    auto source = MakeRectInches(0, 0, 4, 1);
    ASSERT_TRUE(source->CreatePathObject(false));
    auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    group->AddChild(std::move(source));
    auto* typed = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
    Type(*typed, "BAB", 0.5);
    CZM_TalvoObject* placed = f.Add(std::move(group));
    placed->Translate(0.0, 6.0, CZM_TransformFlags::Store);
    f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);

    const CZM_Bounds letter = text->GetGlyph(0)->GetTightBox();
    const CZM_Bounds onPathLetter = typed->GetGlyph(0)->GetTightBox();
    // A notch down from the top of each first letter, short of its foot and so of the path.
    for (const CZM_Bounds& box : {letter, onPathLetter}) {
        const double k = CZM_TalvoObject::kUnitsPerInch;
        const double x = (box.left + box.right) / 2.0 / k;
        auto eraser = MakeRectInches(x, box.top / k - 0.1, x + 0.05, (box.top + box.bottom) / 2.0 / k);
        eraser->RefreshGeometry(CZM_TransformFlags::None);
        ASSERT_EQ(f.page().EraseWith(*eraser, f.page().LayersErasedBy(*eraser), true, nullptr), 1);
    }

    const CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 4);
    EXPECT_EQ(root.GetChild(0), text);
    EXPECT_EQ(text->GetGlyphCount(), 2);
    EXPECT_EQ(root.GetChild(2), placed);
    ASSERT_EQ(placed->GetChildCount(), 2);
    EXPECT_EQ(typed->GetGlyphCount(), 2);
    const std::pair<const CZM_TalvoObject*, CZM_Bounds> pieces[]
        = {{root.GetChild(1), letter}, {root.GetChild(3), onPathLetter}};
    for (const auto& [piece, was] : pieces) {
        EXPECT_EQ(piece->GetKind(), CZM_ObjectKind::Shape);
        EXPECT_EQ(piece->GetPathList().GetPathCount(), 1);
        const CZM_Bounds box = piece->GetTightBox();
        EXPECT_NEAR(box.left, was.left, 0.05);
        EXPECT_NEAR(box.right, was.right, 0.05);
        EXPECT_NEAR(box.top, was.top, 0.05);
        EXPECT_NEAR(box.bottom, was.bottom, 0.05);
    }
}

}  // namespace

namespace {

/// Every point of every letter's outline where it is drawn, in internal units.
std::vector<CZM_PointD> LetterPoints(const CZM_TalvoObjectGroupText& text)
{
    std::vector<CZM_PointD> points;
    for (int i = 0; i < text.GetGlyphCount(); ++i)
        for (const CZM_TalvoPath* path : text.GetGlyph(i)->GetPathList().Paths())
            for (int n = 0; n < path->GetNodeCount(); ++n)
                points.push_back({path->GetNode(n)->x, path->GetNode(n)->y});
    return points;
}

// Ungrouping a group on a path sets the path and the text side by side; the text no longer
// follows the path (a saved page could not say that it does) and stands where it was laid.
TEST_F(TextUngrouping, UngroupingAGroupOnAPathLeavesTheTextStandingApart)
{
    // Moved as a drag moves, or mirrored and moved, the group's matrix not yet pushed into its
    // members.
    CZM_Matrix mirrored;
    CZM_Matrix::Multiply(CZM_Matrix::Scaling(-1, 1), CZM_Matrix::Translation(600, 96), mirrored);
    for (const CZM_Matrix& moved : {CZM_Matrix::Translation(48, 96), mirrored}) {
        OperationsInstalled installed;
        PageFixture f;
        auto source = std::make_unique<CZM_TalvoObjectShape>();
        source->GetPathList().MoveTo(96, 96, CZM_PathEnd::AsIs);
        source->GetPathList().CurveTo(150, 20, 300, 20, 480, 200);
        source->GetPathList().EndPath(CZM_PathEnd::AsIs);
        source->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
        ASSERT_TRUE(source->CreatePathObject(false));
        auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
        ASSERT_TRUE(text->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
        auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
        CZM_TalvoObject* shape = group->AddChild(std::move(source));
        auto* typed = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(text)));
        Type(*typed, "ABBA", 0.4);
        CZM_TalvoObject* placed = f.Add(std::move(group));
        placed->Transform(moved, CZM_TransformFlags::Store);
        placed->UpdateBoundsFromChildren();
        const std::vector<CZM_PointD> laid = LetterPoints(*typed);

        f.page().GetSelection().Add(placed, false, false);
        ASSERT_TRUE(f.page().UngroupSelection());
        const CZM_TalvoObject& root = f.page().GetRoot();
        ASSERT_EQ(root.GetChildCount(), 2);
        EXPECT_EQ(root.GetChild(0), shape);
        EXPECT_EQ(root.GetChild(1), typed);
        EXPECT_EQ(typed->GetPathObject(), nullptr);
        EXPECT_EQ(static_cast<CZM_TalvoObjectPath*>(shape->GetLinkedPathObject())->GetTextGroup(), nullptr);
        const auto farthest = [&laid](const std::vector<CZM_PointD>& now) {
            double d = laid.size() == now.size() ? 0.0 : 1e9;
            for (std::size_t i = 0; i < laid.size() && i < now.size(); ++i)
                d = std::max(d, std::hypot(now[i].x - laid[i].x, now[i].y - laid[i].y));
            return d;
        };
        EXPECT_LT(farthest(LetterPoints(*typed)), 1e-6);
        // What the text keeps (its matrix and its letters') shows them there too.
        f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        EXPECT_LT(farthest(LetterPoints(*typed)), 1e-6);
    }
}

}  // namespace

namespace {

// A text on a path that cannot follow its path (the eraser cut the path in two, or Ungroup set
// them apart) keeps a move in its own matrix: a refresh, as every drag ends with, leaves it moved.
TEST_F(TextUngrouping, ATextThatCannotFollowItsPathKeepsAMove)
{
    OperationsInstalled installed;
    PageFixture f;
    auto source = MakeRectInches(0, 0, 4, 1);
    ASSERT_TRUE(source->CreatePathObject(false));
    auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(text->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    CZM_TalvoObject* shape = group->AddChild(std::move(source));
    auto* typed = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(text)));
    Type(*typed, "ABBA", 0.5);
    CZM_TalvoObject* placed = f.Add(std::move(group));
    shape->GetPathList().AddRectangle(CZM_Bounds {480, 0, 576, 96});
    shape->RefreshGeometry(CZM_TransformFlags::None);

    const auto movedBy = [&](CZM_TalvoObject& moved, double dx) {
        const double before = typed->GetGlyph(0)->GetLeft();
        moved.Translate(dx, 0.0, CZM_TransformFlags::Store);
        moved.ReapplyTransform(CZM_TransformFlags::None);
        f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        return typed->GetGlyph(0)->GetLeft() - before;
    };
    const double shapeLeft = shape->GetLeft();
    EXPECT_NEAR(movedBy(*placed, 1.0), 1.0, 1e-9);
    EXPECT_NEAR(shape->GetLeft() - shapeLeft, 1.0, 1e-9);

    f.page().GetSelection().Add(placed, false, false);
    ASSERT_TRUE(f.page().UngroupSelection());
    EXPECT_NEAR(movedBy(*typed, 0.5), 0.5, 1e-9);
}

}  // namespace

namespace {

// An eraser stroke that cuts a text's path in two and takes a letter leaves the other letters
// where they stand: with no baseline left there is nothing to close them up along.
TEST_F(TextUngrouping, ErasingALetterAndCuttingThePathLeavesTheOtherLettersStanding)
{
    OperationsInstalled installed;
    PageFixture f;
    auto source = MakeRectInches(0, 0, 4, 1);
    ASSERT_TRUE(source->CreatePathObject(false));
    auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(text->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    group->AddChild(std::move(source));
    auto* typed = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(text)));
    Type(*typed, "ABBAABBA", 0.5);
    f.Add(std::move(group));
    std::vector<double> lefts;
    for (int i = 0; i < typed->GetGlyphCount(); ++i)
        lefts.push_back(typed->GetGlyph(i)->GetLeft());

    // A band down through the second letter and both long sides of the rectangle.
    const double x = (lefts[1] + lefts[2]) / 2.0;
    auto eraser = MakeRectInches(x - 0.02, -1.0, x + 0.02, 2.0);
    ASSERT_EQ(f.page().EraseWith(*eraser, f.page().LayersErasedBy(*eraser), true, nullptr), 1);
    ASSERT_FALSE(typed->HasBaseline());
    ASSERT_LT(typed->GetGlyphCount(), 8);
    for (int i = 0; i < typed->GetGlyphCount(); ++i) {
        const double left = typed->GetGlyph(i)->GetLeft();
        const bool stood
            = std::ranges::any_of(lefts, [left](double was) { return std::abs(was - left) < 1e-9; });
        EXPECT_TRUE(stood) << "letter " << i << " at " << left;
    }
}

}  // namespace
