// Effect windows and the bridge line window open beside the selection and its preview, never
// over them, inside the work area; a window the user moved opens where the user put it for the
// rest of the session.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "app/workspace/stencil_bridge_window.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "properties/dialogs/stencil_bridge_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/system/work_area.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using marlo::test::RectInches;

QRect ToRect(const ZM_RECT& r)
{
    return {QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)};
}

/// The main window over two small overlapping squares near the canvas's top-left corner,
/// selected.
struct SelectedSquares : marlo::test::EditingWindow {
    SelectedSquares()
    {
        for (const double corner : {1.0, 1.3}) {
            auto square = RectInches(corner, corner, corner + 0.6, corner + 0.6);
            CZM_TalvoObject* placed = square.get();
            EXPECT_TRUE(Page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
            Page().GetSelection().Add(placed, false, false);
        }
        window.RedrawCanvas(false);
    }
    /// Opens the window from its menu and answers it with `answer`; its frame as it opened and
    /// what it had to leave clear then.
    std::pair<QRect, QRect> Open(std::uint32_t command, std::uint32_t answer,
                                 const std::optional<QPoint>& moveTo = std::nullopt)
    {
        return OpenBy([this, command] { EXPECT_TRUE(Choose(command)); }, answer, moveTo);
    }
    /// The same for a window that `open` opens.
    std::pair<QRect, QRect> OpenBy(const std::function<void()>& open, std::uint32_t answer,
                                   const std::optional<QPoint>& moveTo = std::nullopt)
    {
        std::pair<QRect, QRect> seen;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            const std::optional<ZM_RECT> kept = window.EditedAreaOnScreen();
            ASSERT_TRUE(kept);
            seen = {d.Window()->frameGeometry(), ToRect(*kept)};
            if (moveTo) {
                d.Window()->move(*moveTo);
            }
            d.Click(answer);
        });
        open();
        return seen;
    }
};

/// The window clear of what it must leave clear and inside the work area. The squares stand near
/// the canvas's left edge: a window goes to their right where it fits there, else below them.
void ExpectBeside(const QRect& area, const QRect& frame, const QRect& kept)
{
    EXPECT_FALSE(frame.intersects(kept));
    EXPECT_TRUE(area.contains(frame));
    if (area.right() - kept.right() > frame.width() + 12) {
        EXPECT_GT(frame.left(), kept.right());
    } else {
        EXPECT_GT(frame.top(), kept.bottom());
    }
}

TEST(EffectWindowPlacementTest, EffectWindowsOpenBesideTheSelectionAndItsPreview)
{
    SelectedSquares w;
    const QRect area = WorkAreaFor(w.window.GetWindowRef()->frameGeometry());
    const struct {
        const char* name;
        std::uint32_t command;
    } windows[] = {
        {"Arch", cmd::Arch},       {"Wave", cmd::Wave},         {"Rhinestones", cmd::Rhinestone},
        {"Lattice", cmd::Lattice}, {"Offset", cmd::Offset},     {"Shadow layer", cmd::ShadowLayer},
        {"Extrude", cmd::Extrude}, {"Knockout", cmd::Knockout},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        const auto [frame, kept] = w.Open(window.command, CommonCommand::Cancel);
        ExpectBeside(area, frame, kept);
    }
}

TEST(EffectWindowPlacementTest, TheBridgeLineWindowOpensBesideTheSelectionToo)
{
    SelectedSquares w;
    const auto [frame, kept]
        = w.OpenBy([&w] { ShowBridge(NewStencilBridgeDialog(w.window)); }, CommonCommand::Cancel);
    ExpectBeside(WorkAreaFor(w.window.GetWindowRef()->frameGeometry()), frame, kept);
}

TEST(EffectWindowPlacementTest, AWindowTheUserMovedOpensThereAgain)
{
    SelectedSquares w;
    const auto [first, kept] = w.Open(cmd::BarrelDistortion, CommonCommand::Cancel, QPoint(5, 30));
    ASSERT_NE(first.topLeft(), QPoint(5, 30));
    const auto [again, keptAgain] = w.Open(cmd::BarrelDistortion, CommonCommand::Cancel);
    EXPECT_EQ(again.topLeft(), QPoint(5, 30));
    // A window the user left where it opened goes on opening beside the selection.
    const auto [bulge, keptBulge] = w.Open(cmd::Bulge, CommonCommand::Cancel);
    const auto [bulgeAgain, keptBulgeAgain] = w.Open(cmd::Bulge, CommonCommand::Cancel);
    EXPECT_EQ(bulgeAgain, bulge);
    EXPECT_FALSE(bulgeAgain.intersects(keptBulgeAgain));
}

}  // namespace
