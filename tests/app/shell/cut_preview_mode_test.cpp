/*
 * Runs the cut preview of a real main window, started either by the window's own command or by a
 * CZM_CutPreviewMode the test builds, and checks what ends it and what it draws. While it is shown
 * the page bar is disabled, so the bar's state is checked beside IsPreviewShown. Every test begins
 * with a window holding one selected rectangle. The tests that build their own mode share
 * ThePreferences() with it: clicks in the options window are written there, and the flags and the
 * layout's options are expected to follow those values.
 */
#include "app/panels/talvo_control_page_bar.h"
#include "app/shell/main_window_fixture.h"
#include "app/workspace/commands/preview_commands.h"
#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "cutsetup/preview/talvo_preview_options_dialog4.h"
#include "cutting/layout/cut_layout.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/testing/dialog_driver.h"

#include "objects/object_fixtures.h"
#include "objects/operations/clipping_fixtures.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

struct PreviewWindow : marlo::test::WindowFixture {
    PreviewWindow()
    {
        auto rect = marlo::test::MakeRect(kInch, kInch, 3 * kInch, 2 * kInch);
        // Taken before the move below empties rect. The page owns the object from then on, so
        // shape is good only until something deletes the rectangle.
        shape = rect.get();
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(window.GetCurrentPage()->AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        window.GetCurrentPage()->GetSelection().Add(shape, false, false);
    }
    CZM_TalvoControlMatUI& Canvas() { return *window.GetMatControl(); }

    CZM_TalvoObject* shape = nullptr;
};

TEST(CutPreviewModeTest, ThePreviewShowsTheLayoutAndAnyEditEndsItFirst)
{
    PreviewWindow f;
    ASSERT_TRUE(f.window.OnCommand(FourCharCode("mPrv")));
    EXPECT_TRUE(f.Canvas().IsPreviewShown());
    ASSERT_NE(f.window.GetPageBar(), nullptr);
    EXPECT_FALSE(f.window.GetPageBar()->IsEnabled()) << "what edits the page is off meanwhile";
    // Cut to the clipboard deletes the shape the preview was drawing: the preview is gone first.
    ASSERT_TRUE(f.window.OnCommand(FourCharCode("cut ")));
    EXPECT_FALSE(f.Canvas().IsPreviewShown());
    // The rectangle was the page's only object, so the cut leaves none.
    EXPECT_EQ(f.window.GetCurrentPage()->GetRoot().GetChildCount(), 0);
    EXPECT_TRUE(f.window.GetPageBar()->IsEnabled());
    f.Canvas().Redraw(0);  // paints the page, not the layout of deleted objects
}

TEST(CutPreviewModeTest, AToolAKeyOrADropEndsThePreview)
{
    PreviewWindow f;
    ASSERT_TRUE(f.window.OnCommand(FourCharCode("mPrv")));
    f.window.SelectToolById(CZM_ToolKind::Hand);
    EXPECT_FALSE(f.Canvas().IsPreviewShown());

    // Started again, as the tool change has just ended the preview; the key and the drop below
    // each get a new one in the same way.
    ASSERT_TRUE(f.window.OnCommand(FourCharCode("mPrv")));
    (void)f.window.OnKeyDown({Qt::Key_Delete, "", 0});
    EXPECT_FALSE(f.Canvas().IsPreviewShown());

    ASSERT_TRUE(f.window.OnCommand(FourCharCode("mPrv")));
    const std::filesystem::path drawing = f.temp / "square.svg";
    ASSERT_TRUE(marlo::test::WriteFileBytes(
        drawing,
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="1in" viewBox="0 0 10 10">)"
        R"(<rect width="10" height="10"/></svg>)"));
    // Counted here and not assumed, since the Delete key above may have removed the rectangle. The
    // drawing holds one rect, so the drop must add exactly one object to whatever is left.
    const int before = f.window.GetCurrentPage()->GetRoot().GetChildCount();
    f.window.OnDropFile(drawing, 0, 0);
    EXPECT_FALSE(f.Canvas().IsPreviewShown());
    EXPECT_EQ(f.window.GetCurrentPage()->GetRoot().GetChildCount(), before + 1);
}

TEST(CutPreviewModeTest, EveryWayOutOfTheOptionsWindowEndsThePreviewAndItReopensWhereItWasLeft)
{
    PreviewWindow f;
    CZM_Preferences& preferences = ThePreferences();
    // Declared after f, so it is destroyed before the window it was given.
    CZM_CutPreviewMode mode(f.window, preferences);
    ASSERT_TRUE(mode.Show());
    ASSERT_TRUE(mode.Show());  // a second time replaces the window
    ASSERT_NE(f.window.GetPageBar(), nullptr);
    // Still one object after two calls of Show: the rectangle is not previewed twice.
    EXPECT_EQ(mode.GetPreviewObjectCount(), 1);
    // The ways out are two commands of the window and, as 0, its close box, which has no command
    // code and goes through Close().
    for (const std::uint32_t way : {FourCharCode("ok  "), FourCharCode("not!"), 0u}) {
        // The first pass uses the preview opened above; later passes need a new one, because the
        // way out before them ended it.
        if (!mode.IsActive()) {
            ASSERT_TRUE(mode.Show());
        }
        EXPECT_FALSE(f.window.GetPageBar()->IsEnabled()) << "what edits the page is off meanwhile";
        CZM_TalvoPreviewOptionsDialog4* options = mode.GetOptionsWindow();
        ASSERT_NE(options, nullptr);
        ASSERT_NE(options->GetWindowRef(), nullptr);
        options->GetWindowRef()->move(123, 77);
        // Read back instead of taking (123, 77) for granted, as the window system may adjust a
        // move. The preferences must hold the position the window really had.
        const QPoint placed = options->GetWindowRef()->pos();
        if (way != 0)
            EXPECT_TRUE(options->OnCommand(way));
        else
            EXPECT_TRUE(options->Close());  // the close box
        // Runs the events still queued after the close before the state is read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(mode.IsActive());
        EXPECT_FALSE(f.Canvas().IsPreviewShown());
        EXPECT_TRUE(f.window.GetPageBar()->IsEnabled());
        EXPECT_EQ(preferences.previewWindowX, placed.x());
        EXPECT_EQ(preferences.previewWindowY, placed.y());
    }
    ASSERT_TRUE(mode.Show());
    EXPECT_EQ(mode.GetOptionsWindow()->GetWindowRef()->pos().x(), preferences.previewWindowX);
}

TEST(CutPreviewModeTest, EachBoxWritesItsPreferenceAtOnceAndTheFlagsFollow)
{
    PreviewWindow f;
    CZM_Preferences& preferences = ThePreferences();
    CZM_CutPreviewMode mode(f.window, preferences);
    ASSERT_TRUE(mode.Show());
    // Set directly while the window is open, not through a box: the flags asked for below must
    // follow the preferences as they stand at the call.
    preferences.showPreviewNodes = false;
    preferences.showPreviewScore = true;
    // No cutter is chosen, so no marks whatever the box says.
    preferences.showPreviewRegMarks = true;
    EXPECT_EQ(mode.GetPreviewFlags() & CZM_CutPreviewMode::kRegMarks, 0);
    EXPECT_NE(mode.GetPreviewFlags() & CZM_CutPreviewMode::kScore, 0) << "hidden, but still followed";
    CZM_TalvoPreviewOptionsDialog4& options = *mode.GetOptionsWindow();
    QWidget* nodes = FindControlWidget(options.GetWindowRef(), FourCharCode("cNod"), 2991);
    ASSERT_NE(nodes, nullptr);
    QWidget* score = FindControlWidget(options.GetWindowRef(), FourCharCode("cShs"), 2991);
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->isHidden());
    // Only sets the check mark. The command is sent by hand below, and it must carry the mark into
    // the preference, turning it from false to true.
    nodes->setProperty("checked", true);
    EXPECT_TRUE(options.OnCommand(FourCharCode("cNod")));
    EXPECT_TRUE(preferences.showPreviewNodes);
    EXPECT_NE(mode.GetPreviewFlags() & CZM_CutPreviewMode::kNodes, 0);
    // Unlike an edit of the page, a change of options leaves the preview up.
    EXPECT_TRUE(f.Canvas().IsPreviewShown());
}

// Each box of the options window, clicked: its preference flips at once, the canvas's preview
// flags follow and the preview is drawn again; the pen colours have no flag, and the marks none
// without a cutter's mat. The page holds one cut rectangle and no pen, draw path or marks, so only
// some boxes change what the canvas shows.
TEST(CutPreviewModeTest, EachBoxClickedFlipsItsPreferenceAndThePreview)
{
    struct Case {
        const char* box;
        // A pointer to member, so that one loop can read the matching preference of each row.
        bool CZM_Preferences::*preference;
        int flag;  // 0: none
        bool seen;  // the preview of this page changes
    };
    const Case cases[] = {
        {"cShc", &CZM_Preferences::showPreviewCut, CZM_CutPreviewMode::kCut, true},
        {"cShd", &CZM_Preferences::showPreviewDraw, CZM_CutPreviewMode::kDraw, false},
        {"cShp", &CZM_Preferences::showPreviewPrint, CZM_CutPreviewMode::kPrint, true},
        {"cNod", &CZM_Preferences::showPreviewNodes, CZM_CutPreviewMode::kNodes, true},
        {"cPco", &CZM_Preferences::showPreviewPenColors, 0, false},
        {"cRgm", &CZM_Preferences::showPreviewRegMarks, 0, false},
        {"cPma", &CZM_Preferences::showPreviewPrintMargins, CZM_CutPreviewMode::kPrintMargins, false},
    };
    PreviewWindow f;
    CZM_Preferences& preferences = ThePreferences();
    CZM_CutPreviewMode mode(f.window, preferences);
    ASSERT_TRUE(mode.Show());
    CZM_DialogDriver d(mode.GetOptionsWindow()->GetWindowRef());
    // No box is clicked back, so each row runs with the flips of the rows before it. A new order
    // of rows can change which clicks alter the picture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const bool before = preferences.*c.preference;
        const std::uint32_t box = FourCharCodeFromText(c.box);
        EXPECT_EQ(d.IsChecked(box), before);
        const QImage shown = f.Canvas().CopyViewImage();
        ASSERT_TRUE(d.Click(box));
        EXPECT_EQ(preferences.*c.preference, !before);
        // A row without a flag must skip this: masking with 0 gives false, which would fail for
        // each box that starts unchecked.
        if (c.flag != 0) {
            EXPECT_EQ((mode.GetPreviewFlags() & c.flag) != 0, !before);
        }
        // Checked one way only: a row with seen false does not claim that the picture stays the
        // same.
        if (c.seen) {
            EXPECT_NE(f.Canvas().CopyViewImage(), shown);
        }
        EXPECT_TRUE(f.Canvas().IsPreviewShown());
    }
    EXPECT_EQ(mode.GetPreviewFlags() & CZM_CutPreviewMode::kRegMarks, 0);
    ASSERT_TRUE(d.Click(CommonCommand::Ok));
    QCoreApplication::processEvents();
    EXPECT_FALSE(mode.IsActive()) << "OK ends the preview";
    EXPECT_FALSE(f.Canvas().IsPreviewShown());
}

TEST(CutPreviewModeTest, ThePreviewsLayoutTakesTheSimplifyPreference)
{
    PreviewWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    // Emptied before the children are deleted, so that the selection keeps no pointer to the
    // rectangle. f.shape must not be used from here on.
    page.GetSelection().Clear();
    page.GetRoot().DeleteAllChildren();
    // Centres 1.5 inches apart with a radius of 1 inch: the circles overlap by half an inch, so
    // they can weld into one outline.
    for (const double x : {2.0, 3.5}) {
        auto circle = marlo::test::MakeCircle(x * kInch, 2.0 * kInch, kInch);
        circle->SetWeld(true);
        ASSERT_TRUE(page.AddLayer(std::move(circle), CZM_LayerFlags::None, nullptr));
    }
    CZM_Preferences& preferences = ThePreferences();
    CZM_CutPreviewMode mode(f.window, preferences);
    struct Case {
        bool simplify;
        int threshold;  // hundredths of a storage unit
        double tolerance;  // storage units
    };
    // The threshold divided by 100 is the tolerance: 10 gives 0.1 and 40 gives 0.4. Two different
    // values show that the layout takes the preference and not a constant.
    for (const Case c : {Case {false, 10, 0.1}, Case {true, 40, 0.4}}) {
        SCOPED_TRACE(c.simplify);
        // Both preferences are set before Show, because the layout it builds is what the checks
        // below read.
        preferences.autoSimplify = c.simplify;
        preferences.autoSimplifyThreshold = c.threshold;
        ASSERT_TRUE(mode.Show());
        const CZM_TalvoCutLayout* layout = mode.GetPreviewLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetOptions().weldSmooth, c.simplify);
        EXPECT_DOUBLE_EQ(layout->GetOptions().tolerance, c.tolerance);
        ASSERT_FALSE(layout->GetCutObjects().empty());
        const CZM_TalvoObject* welded = layout->GetCutObjects().front();
        ASSERT_EQ(welded->GetPathList().GetPathCount(), 1) << "the two circles weld into one outline";
        // Control points occur only on curves. The weld must have none with simplifying off and at
        // least one with it on.
        int curves = 0;
        for (const auto& node : welded->GetPathList().GetPath(0)->Nodes())
            curves += node->IsControlPoint() ? 1 : 0;
        EXPECT_EQ(curves > 0, c.simplify);
        // Ends this pass's preview so that the next Show starts anew with the other preferences;
        // layout and welded are not used past this point.
        mode.End();
    }
}

}  // namespace
