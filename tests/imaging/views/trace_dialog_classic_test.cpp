// The older trace dialog and its fitted preview: the preview centres the result at 95 % of the
// limiting side and keeps the largest surface it needed; OK reads the traced files back onto the
// selected picture in both modes.
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "geometry/math/matrix.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "imaging/views/talvo_control_trace_preview.h"
#include "imaging/views/trace_dialog_classic.h"
#include "imaging/views/trace_test_pictures.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kMode = FourCharCode("mMod");

/// The box of the pixels that are not white, {left, top, right, bottom} exclusive.
ZM_RECT InkBox(CZM_DrawContext& surface, int width, int height)
{
    ZM_RECT box {width, height, 0, 0};
    const std::span<std::uint8_t> pixels = surface.GetPixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * surface.GetStride() + x * 4;
            if (p[0] < 200 || p[1] < 200 || p[2] < 200) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

TEST(TracePreviewClassic, CentresTheResultAtMostOfTheLimitingSideAndNeverShrinks)
{
    CZM_TalvoControlTracePreview preview;
    auto* widget = new QWidget;
    widget->resize(300, 200);
    ASSERT_TRUE(preview.BindOwned(widget));
    ASSERT_TRUE(preview.OnAttach());

    CZM_TalvoPathList paths;
    paths.BeginPath();
    paths.MoveTo(0, 0, CZM_PathEnd::CloseIfEndsMeet);
    paths.LineTo(100, 0);
    paths.LineTo(100, 50);
    paths.LineTo(0, 50);
    paths.LineTo(0, 0);
    paths.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    (void)shape->GetPathList().AppendCopies(&paths, CZM_PathCopy::BakeCurrent);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    shape->SetStrokeType(CZM_StrokeType::Color);
    shape->SetStrokeColor(0xFF000000);
    ASSERT_TRUE(preview.SetResult(std::move(shape), 0));

    // 285 x 142.5 pixels, centred in 300 x 200.
    const ZM_RECT box = InkBox(preview.GetSurface(), 300, 200);
    EXPECT_NEAR(box.left, 7.5, 1.5);
    EXPECT_NEAR(box.right, 292.5, 1.5);
    EXPECT_NEAR(box.top, 28.75, 1.5);
    EXPECT_NEAR(box.bottom, 171.25, 1.5);

    widget->resize(400, 300);
    preview.SetFlags(0);
    widget->resize(100, 100);
    preview.SetFlags(0);
    EXPECT_EQ(preview.GetSurface().GetPixelWidth(), 400);
    EXPECT_EQ(preview.GetSurface().GetPixelHeight(), 300);
}

CZM_Image Blocks()
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(200, 100, 24));
    image.Fill(0xFFFFFF);
    auto pixels = image.GetPixels();
    for (int y = 20; y < 80; ++y) {
        for (int x = 30; x < 170; ++x) {
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 3;
            p[0] = 20;
            p[1] = 20;
            p[2] = 160;
        }
    }
    return image;
}

TEST(TraceDialogClassic, OkReadsTheTraceBackOntoTheSelectedPictureInBothModes)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "outline" : "colour");
        CZM_FakeWorkspace workspace;
        auto object = std::make_unique<CZM_TalvoObjectImage>();
        ASSERT_TRUE(object->SetImage(Blocks(), CZM_SetImageFlags::Store));
        ASSERT_TRUE(object->SetPosition(2, 1));
        CZM_TalvoObjectImage* picture = object.get();
        ASSERT_TRUE(workspace.PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0));
        const int steps = workspace.undoStepsAdded;
        // The trace takes the picture's place, so where the blocks lie is read before it goes.
        CZM_Matrix full;
        picture->GetFullTransform(full);
        const CZM_PointD topLeft = full.Map({30, 20});
        const CZM_PointD bottomRight = full.Map({170, 80});

        CZM_TraceSettingsStore settings;
        CZM_TalvoTraceDialog dialog(workspace, settings);
        CZM_DialogDriver::WhenModalOpens([mode](CZM_DialogDriver& d) {
            if (mode == 1) {
                d.Choose(kMode, 1);
            }
            d.Click(kOk);
        });
        EXPECT_EQ(dialog.Run(), static_cast<std::int32_t>(kOk));
        EXPECT_EQ(workspace.undoStepsAdded, steps + 1);
        const auto& selected = workspace.GetCurrentPage()->GetSelection().Objects();
        ASSERT_EQ(selected.size(), 1u);
        ASSERT_NE(selected.front()->GetKind(), CZM_ObjectKind::Image);

        const CZM_Bounds& box = selected.front()->GetTightBox();
        EXPECT_NEAR(box.left, topLeft.x, 1.01);
        EXPECT_NEAR(box.top, topLeft.y, 1.01);
        EXPECT_NEAR(box.right, bottomRight.x, 1.01);
        EXPECT_NEAR(box.bottom, bottomRight.y, 1.01);
    }
}

TEST(TraceDialogClassic, BreakApartMakesTheOutlinesANewLayerInTheSameStep)
{
    CZM_FakeWorkspace workspace;
    CZM_Image image = Blocks();
    // A second block beside the first: two outlines, two pieces.
    auto pixels = image.GetPixels();
    for (int y = 85; y < 95; ++y)
        for (int x = 10; x < 20; ++x)
            std::fill_n(pixels.data() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 3, 3, 0);
    auto object = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(object->SetImage(image, CZM_SetImageFlags::Store));
    ASSERT_TRUE(workspace.PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0));
    const int steps = workspace.undoStepsAdded;

    CZM_TraceSettingsStore settings;
    CZM_TalvoTraceDialog dialog(workspace, settings);
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        if (!d.IsChecked(FourCharCode("cAub")))
            d.Click(FourCharCode("cAub"));
        d.Click(kOk);
    });
    EXPECT_EQ(dialog.Run(), static_cast<std::int32_t>(kOk));
    EXPECT_EQ(workspace.undoStepsAdded, steps + 1);
    const CZM_TalvoObject& root = workspace.GetCurrentPage()->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 1) << "the outlines take the picture's place";
    const CZM_TalvoObject& layer = *root.GetChild(0);
    EXPECT_EQ(layer.GetKind(), CZM_ObjectKind::LayerFolder);
    ASSERT_EQ(layer.GetChildCount(), 2);
    for (const auto& piece : layer.Children())
        EXPECT_EQ(piece->GetPathCount(true), 1);
    EXPECT_TRUE(workspace.GetCurrentPage()->GetSelection().IsEmpty());
}

}  // namespace

namespace {

// The older trace window's boxes, fields and buttons over a ring, a block and a speck, worked as
// a user works them, then OK or Cancel: the outlines placed show what each asked for.
TEST(TraceDialogClassic, EachBoxAndFieldShapesTheOutlinesOkPlaces)
{
    struct Step {
        const char* control;
        const char* typed = nullptr;  // null: click
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* close;
        int paths, shapes;  // below the selection afterwards
        int objects;  // on the page afterwards: the outlines in the picture's place, or the picture
    };
    const std::vector<Case> cases = {
        // The ring's two outlines, the block's and the speck's, in one shape where the picture was.
        {"as it opens", {}, "ok  ", 4, 1, 1},
        {"inner outlines removed", {{"cBlk"}}, "ok  ", 3, 1, 1},
        // Less noise kept: outlines of ten pixels or fewer are dropped, the speck with them.
        {"specks dropped", {{"eAud", "90"}}, "ok  ", 3, 1, 1},
        // Typed, then put back: the saved noise level traces the speck again.
        {"noise put back", {{"eAud", "90"}, {"bDef"}}, "ok  ", 4, 1, 1},
        // The picture goes into a group with the outline.
        {"picture kept", {{"cImg"}}, "ok  ", 4, 1, 1},
        // The preview boxes change what the preview shows only.
        {"preview boxes", {{"cNod"}, {"cSbg"}, {"bAup"}}, "ok  ", 4, 1, 1},
        {"cancelled", {{"cBlk"}, {"bAup"}}, "not!", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_FakeWorkspace workspace;
        auto object = std::make_unique<CZM_TalvoObjectImage>();
        ASSERT_TRUE(object->SetImage(marlo::test::RingBlockAndSpeck(), CZM_SetImageFlags::Store));
        CZM_TalvoObjectImage* picture = object.get();
        ASSERT_TRUE(workspace.PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0));
        const int steps = workspace.undoStepsAdded;
        CZM_TraceSettingsStore settings;
        CZM_TalvoTraceDialog dialog(workspace, settings);
        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            for (const Step& step : c.steps) {
                const std::uint32_t control = FourCharCodeFromText(step.control);
                EXPECT_TRUE(step.typed != nullptr ? d.Type(control, step.typed) && d.PressKey(Qt::Key_Tab)
                                                  : d.Click(control))
                    << step.control;
            }
            EXPECT_TRUE(d.Click(FourCharCodeFromText(c.close)));
        });
        EXPECT_EQ(dialog.Run(), static_cast<std::int32_t>(FourCharCodeFromText(c.close)));
        const bool placed = c.paths > 0;
        EXPECT_EQ(workspace.undoStepsAdded, steps + (placed ? 1 : 0));
        const CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        if (placed) {
            EXPECT_EQ(marlo::test::Outlines(selection), std::make_pair(c.paths, c.shapes));
            ASSERT_EQ(selection.Objects().size(), 1u);
            const bool kept = std::string_view(c.name) == "picture kept";
            bool holdsPicture = false;
            for (const auto& child : selection.Objects().front()->Children()) {
                holdsPicture = holdsPicture || child->GetKind() == CZM_ObjectKind::Image;
            }
            EXPECT_EQ(holdsPicture, kept);
        } else {
            EXPECT_EQ(selection.Objects().front(), picture);
        }
        EXPECT_EQ(workspace.GetCurrentPage()->GetRoot().GetChildCount(), c.objects);
    }
}

}  // namespace

namespace {

// The node count under the preview is that of the outline OK then places, each of its shapes
// counted once.
TEST(TraceDialogClassic, TheNodeCountShownIsThatOfTheOutlinePlaced)
{
    CZM_FakeWorkspace workspace;
    auto object = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(object->SetImage(marlo::test::RingBlockAndSpeck(), CZM_SetImageFlags::Store));
    ASSERT_TRUE(workspace.PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0));
    CZM_TraceSettingsStore settings;
    CZM_TalvoTraceDialog dialog(workspace, settings);
    std::string shown;
    CZM_DialogDriver::WhenModalOpens([&shown](CZM_DialogDriver& d) {
        shown = d.Text(FourCharCode("sNod"));
        d.Click(kOk);
    });
    ASSERT_EQ(dialog.Run(), static_cast<std::int32_t>(kOk));
    int nodes = 0;
    std::vector<const CZM_TalvoObject*> open(workspace.GetCurrentPage()->GetSelection().Objects().begin(),
                                             workspace.GetCurrentPage()->GetSelection().Objects().end());
    while (!open.empty()) {
        const CZM_TalvoObject* next = open.back();
        open.pop_back();
        nodes += next->HasChildren() ? 0 : next->GetOwnNodeCount();
        for (const auto& child : next->Children()) {
            open.push_back(child.get());
        }
    }
    EXPECT_GT(nodes, 0);
    EXPECT_EQ(shown, std::to_string(nodes));
}

}  // namespace
