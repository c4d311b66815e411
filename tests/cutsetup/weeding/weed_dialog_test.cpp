// The weeding dialog driven as a user would: lines placed and moved in the preview by the chosen
// kind, the margin in the document's unit and kept for the next dialog, and a preview that shows
// the stretches the placed shape cuts.
#include "cutsetup/weeding/talvo_weed_dialog.h"

#include "cutting/weeding/weed_box.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <span>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kMargin = FourCharCode("eOff");

// The dialog gets plain pointers to shapes the fixture owns, two squares with a gap from x = 2 to
// 3. Members are destroyed in reverse order, so the weed box and the list go before the shapes.
class WeedDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last margin belongs to the dialog class and outlives a dialog, so setting it here
        // keeps one test's margin out of the next.
        CZM_TalvoWeedDialog::SetLastMargin(0.5);
        // Two squares of one inch, at x 1..2 and 3..4, y 1..2.
        for (double left : {1.0, 3.0}) {
            shapes.push_back(marlo::test::MakeRect(left * kInch, kInch, (left + 1) * kInch, 2 * kInch));
            // The pointer stays good when the vector grows, since only the unique_ptr moves, not
            // the shape.
            objects.push_back(shapes.back().get());
        }
    }

    // Units 0 shows inches and 1 millimetres. The result is true after OK and false after Cancel.
    // The weed box is taken out before the dialog is destroyed and replaces the one from an
    // earlier run.
    bool Run(int units, const std::function<void(CZM_TalvoWeedDialog&, CZM_DialogDriver&)>& script)
    {
        CZM_TalvoWeedDialog dialog(objects, units);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(dialog, d); });
        const bool ok = dialog.Run(nullptr);
        box = dialog.ReleaseWeedBox();
        return ok;
    }

    static void PressAndRelease(CZM_TalvoWeedDialog& dialog, double x0, double y0, double x1, double y1)
    {
        CZM_TalvoControlWeedPreview& preview = dialog.GetPreview();
        int px = 0;
        int py = 0;
        preview.InchesToPixel(x0, y0, px, py);
        preview.OnPress(px, py);
        // A press takes hold of a line either way: one already lying there, or a new one it
        // places.
        EXPECT_TRUE(preview.IsDragging());
        preview.InchesToPixel(x1, y1, px, py);
        preview.OnDrag(px, py);
        preview.OnRelease(px, py);
    }

    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    CZM_ObjectList objects;
    std::unique_ptr<CZM_TalvoObjectWeedBox> box;
};

TEST_F(WeedDialogTest, AClickPlacesALineOfTheChosenKindAndDraggingALineMovesOrRemovesIt)
{
    EXPECT_TRUE(Run(0, [](CZM_TalvoWeedDialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoObjectWeedBox* weed = dialog.TakeWeedBox(false);
        ASSERT_NE(weed, nullptr);
        PressAndRelease(dialog, 2.5, 1.5, 2.5, 1.5);  // mode 0: a normal horizontal line
        ASSERT_EQ(weed->HorizontalLines().size(), 1u);
        EXPECT_EQ(weed->HorizontalLines()[0]->Type(), CZM_WeedLineType::Normal);
        EXPECT_NEAR(weed->HorizontalLines()[0]->y, 1.5, 0.02);

        d.Click(FourCharCode("bWsv"));  // vertical short, trimmed to the gap it was placed in
        // Pressed at y = 1.2, away from the line at 1.5, which would otherwise be picked up.
        PressAndRelease(dialog, 2.5, 1.2, 2.5, 1.2);
        ASSERT_EQ(weed->VerticalLines().size(), 1u);
        EXPECT_EQ(weed->VerticalLines()[0]->Type(), CZM_WeedLineType::Short);
        EXPECT_EQ(weed->VerticalLines()[0]->breaks.size(), 2u);

        // The horizontal line picked up and put down lower becomes the current kind.
        d.Click(FourCharCode("bWdh"));
        // x = 0.8 lies between the box edge at 0.5 and the first square, clear of the vertical
        // line at 2.5, so the press finds only the horizontal one. The count stays at 1 because
        // the line is moved, not added.
        PressAndRelease(dialog, 0.8, 1.5, 0.8, 1.8);
        ASSERT_EQ(weed->HorizontalLines().size(), 1u);
        EXPECT_NEAR(weed->HorizontalLines()[0]->y, 1.8, 0.02);
        EXPECT_EQ(weed->HorizontalLines()[0]->Type(), CZM_WeedLineType::Detail);
        // Put down outside the box, it is gone.
        PressAndRelease(dialog, 0.8, 1.8, 0.8, 3.0);
        // The box ends at y = 2.5, half an inch past the squares, so 3.0 is outside it.
        EXPECT_TRUE(weed->HorizontalLines().empty());

        d.Click(FourCharCode("bRst"));
        EXPECT_TRUE(weed->VerticalLines().empty());
        EXPECT_TRUE(weed->HasBox()) << "reset removes the lines, not the box";
        d.Click(CommonCommand::Ok);
    }));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "<Weeding>");
}

TEST_F(WeedDialogTest, TheMarginShowsInTheDocumentsUnitRecomputesTheLinesAndIsKeptForTheNextDialog)
{
    Run(1, [](CZM_TalvoWeedDialog& dialog, CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(kMargin), "12.700 mm");
        CZM_TalvoObjectWeedBox* weed = dialog.TakeWeedBox(false);
        ASSERT_TRUE(weed->AddHorizontalLine(0, 1.5, CZM_WeedLineType::Normal));
        d.Type(kMargin, "6.35");
        d.PressKey(Qt::Key_Tab);
        // 6.35 / 25.4 = 0.25: the dialog holds inches and only the field converts.
        EXPECT_DOUBLE_EQ(dialog.GetMargin(), 0.25);
        EXPECT_EQ(d.Text(kMargin), "6.350 mm");
        EXPECT_NEAR(weed->GetBox().left, 0.75, 1e-9);
        // The box is in inches but the breaks are in page units: 1 - 0.25 = 0.75 in becomes 72.
        EXPECT_NEAR(weed->HorizontalLines()[0]->breaks.front(), 0.75 * kInch, 1e-9) << "recomputed";
        d.Type(kMargin, "");
        d.PressKey(Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(dialog.GetMargin(), 0.25) << "an empty field changes nothing";
        d.Click(CommonCommand::Cancel);
    });
    // The first dialog was cancelled, yet its margin is here: it is remembered apart from the weed
    // box.
    Run(0, [](CZM_TalvoWeedDialog& dialog, CZM_DialogDriver& d) {
        EXPECT_DOUBLE_EQ(dialog.GetMargin(), 0.25);
        EXPECT_EQ(d.Text(kMargin), "0.250 in");
        d.Click(CommonCommand::Cancel);
    });
}

TEST_F(WeedDialogTest, ThePreviewDrawsTheStretchesThatAreCutAndNothingInsideTheDesign)
{
    Run(0, [](CZM_TalvoWeedDialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoObjectWeedBox* weed = dialog.TakeWeedBox(false);
        // With the margin of 0.5 the box runs from 0.5 to 4.5, so the line is cut over 0.5 to 1, 2
        // to 3 and 4 to 4.5. The points tested for red are the middles of these.
        ASSERT_TRUE(weed->AddHorizontalLine(0, 1.5, CZM_WeedLineType::Normal));
        CZM_TalvoControlWeedPreview& preview = dialog.GetPreview();
        // The line went straight into the box without a press, so the preview has to be told to
        // draw it. The flush finishes the drawing before its bytes are read.
        preview.Refresh();
        CZM_DrawContext& picture = preview.GetSurface();
        picture.Flush();
        const auto redAt = [&](double x) {
            int px = 0;
            int py = 0;
            preview.InchesToPixel(x, 1.5, px, py);
            // Either pixel row of a one-pixel line.
            const std::span<std::uint8_t> pixels = picture.GetPixels();
            for (int row : {py - 1, py, py + 1}) {
                // A pixel takes four bytes, starting with blue, green and red, and rows lie one
                // stride apart.
                const std::uint8_t* bgra = pixels.data() + std::ptrdiff_t(row) * picture.GetStride() + px * 4;
                // Red has to be strong and stand out from both other colours, so white, with all
                // three at 255, does not count.
                if (bgra[2] > 200 && bgra[2] - bgra[1] > 50 && bgra[2] - bgra[0] > 50)
                    return true;
            }
            return false;
        };
        // Stretches: box edge to the first square, between the squares, the last one to the edge.
        for (double x : {0.75, 2.5, 4.25})
            EXPECT_TRUE(redAt(x)) << x;
        for (double x : {1.5, 3.5})
            EXPECT_FALSE(redAt(x)) << "inside the design at " << x;
        d.Click(CommonCommand::Cancel);
    });
}

}  // namespace

namespace {

// Each of the eight kind buttons, then a click in the gap between the squares: a line of that
// direction and type, and only that button is down.
TEST_F(WeedDialogTest, EachKindButtonPlacesItsOwnLine)
{
    struct Case {
        const char* button;
        bool horizontal;
        CZM_WeedLineType type;
    };
    const Case cases[] = {
        {"bWnh", true, CZM_WeedLineType::Normal},  {"bWih", true, CZM_WeedLineType::Invert},
        {"bWdh", true, CZM_WeedLineType::Detail},  {"bWsh", true, CZM_WeedLineType::Short},
        {"bWnv", false, CZM_WeedLineType::Normal}, {"bWiv", false, CZM_WeedLineType::Invert},
        {"bWdv", false, CZM_WeedLineType::Detail}, {"bWsv", false, CZM_WeedLineType::Short},
    };
    EXPECT_FALSE(Run(0, [&](CZM_TalvoWeedDialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoObjectWeedBox* weed = dialog.TakeWeedBox(false);
        ASSERT_NE(weed, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            // Each line goes in at the same point, so the one before has to be removed first, or
            // the press could pick it up instead of placing a new one.
            d.Click(FourCharCode("bRst"));
            ASSERT_TRUE(d.Click(FourCharCodeFromText(c.button)));
            for (const Case& other : cases) {
                // Comparing addresses works because both loops walk the same array by reference.
                EXPECT_EQ(d.IsChecked(FourCharCodeFromText(other.button)), &other == &c) << other.button;
            }
            PressAndRelease(dialog, 2.5, 1.5, 2.5, 1.5);
            const auto& placed = c.horizontal ? weed->HorizontalLines() : weed->VerticalLines();
            const auto& other = c.horizontal ? weed->VerticalLines() : weed->HorizontalLines();
            ASSERT_EQ(placed.size(), 1u);
            EXPECT_TRUE(other.empty());
            EXPECT_EQ(placed[0]->Type(), c.type);
        }
        d.Click(CommonCommand::Cancel);
    }));
}

}  // namespace
