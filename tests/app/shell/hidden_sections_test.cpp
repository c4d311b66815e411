// The side bar's Appearance and Style sections while another section of their group is in view: a
// change of the selection made meanwhile shows in each as it comes forward, the next shape drawn
// takes the paint of what was selected, and the eyedropper gives the selection its pick.
#include "app/shell/two_squares_window.h"
#include "canvas/tools/eyedropper_tool.h"
#include "document/selection/selection.h"
#include "document/tool_data.h"
#include "objects/styles/style_record.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using marlo::test::kBlue;
using marlo::test::kRed;

/// The right square blue at 40 % and welded; the position section in view.
struct TwoSquares : marlo::test::TwoSquaresWindow {
    TwoSquares()
    {
        right->SetFillColor(kBlue);
        (void)right->SetFillAlpha(0.4);
        (void)right->SetWeld(true);
    }
    void ShowSectionOf(const char* control)
    {
        marlo::test::ShowPropertiesSectionOf(*window.GetWindowRef(), control);
    }
    CZM_DialogDriver Driver() { return CZM_DialogDriver(window.GetWindowRef()); }
};

TEST(HiddenSectionsTest, ASelectionChangedOutOfViewShowsInEachSectionAsItComesForward)
{
    struct Case {
        const char* control;
        std::function<std::string(TwoSquares&)> read;
        std::string left;
        std::string right;
    };
    const Case cases[] = {
        {"eFla", [](TwoSquares& w) { return w.Driver().Text(FourCharCode("eFla")); }, "100 %", "40 %"},
        {"cWld", [](TwoSquares& w) { return w.Driver().IsChecked(FourCharCode("cWld")) ? "welded" : "not"; },
         "not", "welded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        TwoSquares w;
        w.ShowSectionOf(c.control);
        EXPECT_EQ(c.read(w), c.left);
        w.ShowSectionOf("ePsx");
        w.Select(w.right);
        w.ShowSectionOf(c.control);
        EXPECT_EQ(c.read(w), c.right);
    }
}

TEST(HiddenSectionsTest, TheNextShapeTakesThePaintOfASelectionMadeWhileTheAppearanceIsOutOfView)
{
    TwoSquares w;
    // As the left square's paint left the record, whatever earlier windows of this run chose.
    CurrentStyleRecord().SetFillColor(kRed);
    CurrentStyleRecord().SetFillAlpha(1.0);
    w.Select(w.right);
    w.Select(nullptr);
    w.window.SelectToolById(CZM_ToolKind::ShapeRect);
    w.Drag(1, 4, 2, 5);
    ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 3);
    CZM_TalvoObject* drawn = w.Page().GetRoot().GetChild(2);
    std::uint32_t color = 0;
    double alpha = 0;
    drawn->GetFillColor(color);
    drawn->GetFillAlpha(alpha);
    EXPECT_EQ(color, kBlue);
    EXPECT_DOUBLE_EQ(alpha, 0.4);
}

TEST(HiddenSectionsTest, TheEyedropperGivesTheSelectionItsPickWhileTheAppearanceIsOutOfView)
{
    TwoSquares w;
    w.right->SetFillType(CZM_FillType::None);
    w.Select(w.right);
    w.ShowSectionOf("mFil");
    const std::string none = w.Driver().Text(FourCharCode("mFil"));
    w.Select(w.left);
    const std::string color = w.Driver().Text(FourCharCode("mFil"));
    ASSERT_NE(color, none);
    w.ShowSectionOf("ePsx");

    CZM_TalvoToolUI_EyeDropper dropper(w.Canvas());
    const QPoint at = w.At(3.5, 1.5);
    (void)dropper.OnMouseDown(at.x(), at.y(), 0);
    (void)dropper.OnMouseReleased(at.x(), at.y(), 0);
    CZM_FillType type = CZM_FillType::Color;
    w.left->GetFillType(type);
    EXPECT_EQ(type, CZM_FillType::None);
    EXPECT_EQ(CurrentStyleRecord().GetFillType(), CZM_FillType::None);
    w.ShowSectionOf("mFil");
    EXPECT_EQ(w.Driver().Text(FourCharCode("mFil")), none);
}

}  // namespace
