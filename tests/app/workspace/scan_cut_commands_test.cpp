// Scan to cut from end to end: a page with registration marks is rendered by the program's own
// exporter, "photographed" by warping it with a known perspective (ImageMagick), and taken
// through the wizard as a user would: corners on the mat, marks on the printed marks, OK.
#include "app/workspace/commands/scan_cut_commands.h"

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/image_export/image_exporter.h"
#include "foundation/images/image.h"
#include "imaging/dialogs/scan_cut_dialog.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/command_table.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
constexpr double kDpi = 100.0;  // of the printed page
constexpr std::uint32_t kOk = FourCharCode("ok  ");

const CZM_TalvoObjectImage* FindImage(const CZM_TalvoObject& object)
{
    if (const auto* image = dynamic_cast<const CZM_TalvoObjectImage*>(&object))
        return image;
    for (const auto& child : object.Children()) {
        if (const CZM_TalvoObjectImage* image = FindImage(*child))
            return image;
    }
    return nullptr;
}

/// Darkness (255 minus the mean of R, G, B) of a 24- or 32-bit pixel.
int Darkness(const CZM_Image& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return 0;
    const std::uint8_t* p = image.GetPixels().data() + static_cast<std::size_t>(y) * image.GetRowBytes()
        + static_cast<std::size_t>(x) * image.GetBytesPerPixel();
    return 255 - (p[0] + p[1] + p[2]) / 3;
}

/// Where a mark's arms cross near `around` (pixels): the darkest column and the darkest row of
/// the window around it, as a user would put the cross where the mark's lines meet.
CZM_PointD FindMark(const CZM_Image& image, CZM_PointD around, int reach)
{
    int bestColumn = 0;
    int bestRow = 0;
    long columnSum = -1;
    long rowSum = -1;
    const int cx = static_cast<int>(std::lround(around.x));
    const int cy = static_cast<int>(std::lround(around.y));
    for (int d = -reach; d <= reach; ++d) {
        long column = 0;
        long row = 0;
        for (int e = -reach; e <= reach; ++e) {
            column += Darkness(image, cx + d, cy + e);
            row += Darkness(image, cx + e, cy + d);
        }
        if (column > columnSum) {
            columnSum = column;
            bestColumn = cx + d;
        }
        if (row > rowSum) {
            rowSum = row;
            bestRow = cy + d;
        }
    }
    return {static_cast<double>(bestColumn), static_cast<double>(bestRow)};
}

class ScanCutEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        CZM_TalvoDocument& document = *workspace.GetDocument();
        ASSERT_TRUE(document.SetMatSizeInches(12.0, 12.0));
        document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
        // The design: a blue block from (3, 4) to (9, 8) inches.
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(3 * kUnits, 4 * kUnits, CZM_PathEnd::AsIs);
        paths.LineTo(9 * kUnits, 4 * kUnits);
        paths.LineTo(9 * kUnits, 8 * kUnits);
        paths.LineTo(3 * kUnits, 8 * kUnits);
        paths.EndPath(CZM_PathEnd::Close);
        shape->RestoreBoundsFromPaths();
        shape->SetFillType(CZM_FillType::Color);
        shape->SetFillColor(0xFF0000);
        shape->SetStrokeType(CZM_StrokeType::None);
        workspace.GetCurrentPage()->GetRoot().AddChild(std::move(shape));
        ASSERT_TRUE(cutter.SelectModelByName("Kestra K-26"));
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoCutter_Ostral cutter;
    marlo::test::TempDir temp;
};

TEST_F(ScanCutEndToEnd, AWarpedPhotoOfThePrintedPageComesBackWithItsMarksInPlace)
{
    if (!marlo::test::HasProgram("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    CZM_TalvoDocument& document = *workspace.GetDocument();
    CZM_TalvoPage& page = *workspace.GetCurrentPage();

    // The printed sheet, marks and all.
    CZM_TalvoRegMarks marks(&cutter);
    ASSERT_TRUE(marks.Build(document, page));
    const std::array<double, 4> markRect = marks.GetMarkRect();  // inches
    const std::filesystem::path printed = temp / "printed.png";
    {
        CZM_TalvoImageExportOptions options;
        options.resolutionX = options.resolutionY = kDpi;
        options.registrationMarks = true;
        options.markLayout = &marks;
        CZM_TalvoImageExporter exporter;
        ASSERT_TRUE(exporter.SetSource(&document, &page, options));
        ASSERT_TRUE(exporter.Save(printed));
        ASSERT_EQ(exporter.GetWidth(), 1200);
    }

    // The photo: the sheet's corners moved by a known perspective onto a dark table.
    const std::array<CZM_PointD, 4> photoCorners {CZM_PointD {90, 60}, CZM_PointD {1250, 130},
                                                  CZM_PointD {40, 1190}, CZM_PointD {1180, 1290}};
    const std::filesystem::path photo = temp / "photo.png";
    std::string distortion = "0,0 90,60  1200,0 1250,130  0,1200 40,1190  1200,1200 1180,1290";
    ASSERT_EQ(marlo::test::RunProgram({"convert", printed.string(), "-virtual-pixel", "background",
                                       "-background", "#303030", "-define", "distort:viewport=1400x1400+0+0",
                                       "-distort", "Perspective", distortion, "+repage", photo.string()}),
              0);

    const int undoBefore = workspace.GetUndoManager()->GetPosition();
    std::array<CZM_PointD, 4> found {};
    std::array<CZM_PointD, 4> expected {};
    CZM_TalvoScanCutDialog dialog(workspace);
    dialog.SetSourcePath(photo);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The user drags the corners onto the mat's corners in the photo and presses Next.
        dialog.Points().Current() = photoCorners;
        d.Click(kOk);
        ASSERT_EQ(dialog.Points().step, CZM_TalvoScanCutPoints::Marks);
        const CZM_Image& straight = dialog.Picture();
        ASSERT_EQ(straight.GetWidth(), 864);
        ASSERT_EQ(straight.GetHeight(), 864);
        // The marks' corners, clockwise from the top left as the mark rectangle gives them.
        const double left = markRect[0] * 72.0;
        const double top = markRect[1] * 72.0;
        const double right = markRect[2] * 72.0;
        const double bottom = markRect[3] * 72.0;
        expected = {CZM_PointD {left, top}, CZM_PointD {right, top}, CZM_PointD {left, bottom},
                    CZM_PointD {right, bottom}};
        // This cutter prints three marks; the bottom-left corner completes their rectangle.
        for (const std::size_t i : {0U, 1U, 3U})
            found[i] = FindMark(straight, expected[i], 8);
        found[2] = {found[0].x, found[3].y};
        dialog.Points().Current() = found;
        // The design sits where it was drawn: blue inside its edges, white just outside.
        const auto blue = [&](double x, double y) {
            const std::uint8_t* p = straight.GetPixels().data()
                + static_cast<std::size_t>(y * 72) * straight.GetRowBytes()
                + static_cast<std::size_t>(x * 72) * straight.GetBytesPerPixel();
            return p[2] > 200 && p[0] < 60;
        };
        EXPECT_TRUE(blue(3.05, 4.05));
        EXPECT_TRUE(blue(8.95, 7.95));
        EXPECT_FALSE(blue(2.95, 6.0));
        EXPECT_FALSE(blue(9.05, 6.0));
        EXPECT_FALSE(blue(6.0, 3.95));
        EXPECT_FALSE(blue(6.0, 8.05));
        d.Click(kOk);
    });
    ASSERT_EQ(dialog.Run(), DialogResult::Ok);

    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(found[i].x, expected[i].x, 2.0) << "mark " << i;
        EXPECT_NEAR(found[i].y, expected[i].y, 2.0) << "mark " << i;
    }
    // The page's corners (clockwise) are the marks in inches; the picture covers the mat.
    const auto& corners = page.GetRegMarkCorners();
    EXPECT_EQ(page.GetRegMarkMode(), CZM_RegMarkMode::Corners);
    EXPECT_NEAR(corners[0].x, markRect[0], 2.0 / 72);
    EXPECT_NEAR(corners[0].y, markRect[1], 2.0 / 72);
    EXPECT_NEAR(corners[2].x, markRect[2], 2.0 / 72);
    EXPECT_NEAR(corners[2].y, markRect[3], 2.0 / 72);
    const CZM_TalvoObjectImage* placed = FindImage(page.GetRoot());
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->GetLeft(), 0.0, 1e-9);
    EXPECT_NEAR(placed->GetTop(), 0.0, 1e-9);
    EXPECT_NEAR(placed->GetWidth(), 12.0, 1e-6);
    EXPECT_NEAR(placed->GetHeight(), 12.0, 1e-6);

    // One undo step takes the picture and the registration away again.
    EXPECT_EQ(workspace.GetUndoManager()->GetPosition(), undoBefore + 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(FindImage(workspace.GetCurrentPage()->GetRoot()), nullptr);
    EXPECT_EQ(workspace.GetCurrentPage()->GetRegMarkMode(), CZM_RegMarkMode::None);
}

TEST_F(ScanCutEndToEnd, TheCommandNeedsAPage)
{
    CZM_CommandTable table;
    ASSERT_TRUE(RegisterScanCutCommands(table, workspace));
    EXPECT_TRUE(table.StateOf(FourCharCode("mS2C"))->enabled);
    EXPECT_FALSE(RegisterScanCutCommands(table, workspace)) << "the code is taken";

    CZM_FakeWorkspace empty;
    while (empty.GetDocument()->GetPageCount() > 0)
        ASSERT_TRUE(empty.GetDocument()->DeletePageAt(0));
    ASSERT_EQ(empty.GetCurrentPage(), nullptr);
    CZM_CommandTable emptyTable;
    ASSERT_TRUE(RegisterScanCutCommands(emptyTable, empty));
    EXPECT_FALSE(emptyTable.StateOf(FourCharCode("mS2C"))->enabled);
    EXPECT_EQ(CmdScanCut(empty), -1) << "nothing is shown";
}

}  // namespace
