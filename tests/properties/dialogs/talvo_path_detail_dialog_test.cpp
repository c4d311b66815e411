// The path details dialog: one row per drawing command in inches, " close" on the last command of
// a closed path, rows running on through groups, and the chosen command drawn in red alone.
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "properties/dialogs/talvo_path_detail_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QMouseEvent>

#include <functional>

namespace {

/// A shape of one path through the points (internal units).
std::unique_ptr<CZM_TalvoObjectShape> Polyline(std::initializer_list<CZM_PointD> points, CZM_PathEnd end)
{
    // The first point becomes a move and the others become lines, so four points give one "M" and
    // three "L" commands. The end mode is applied last and decides whether the path is closed.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    bool first = true;
    for (const CZM_PointD& point : points) {
        if (first) {
            paths.MoveTo(point.x, point.y, CZM_PathEnd::AsIs);
            first = false;
        } else {
            paths.LineTo(point.x, point.y);
        }
    }
    paths.EndPath(end);
    return shape;
}

/// Red pixels of the picture: the highlighted command.
int RedPixels(const CZM_DrawContext& surface)
{
    // The cast is needed only to reach GetPixels; the picture is read and not changed.
    auto& pixels = const_cast<CZM_DrawContext&>(surface);
    const std::span<std::uint8_t> bytes = pixels.GetPixels();
    int count = 0;
    for (int y = 0; y < surface.GetPixelHeight(); ++y) {
        for (int x = 0; x < surface.GetPixelWidth(); ++x) {
            // Rows are found through the stride, since a row may take more bytes than its width
            // times four.
            const std::uint8_t* p = bytes.data() + y * surface.GetStride() + x * 4;  // B, G, R, X
            // Accepts nearly pure red only. White fails on green and blue, black fails on red, and
            // an edge pixel half red and half white has green and blue near 128, so blurred edges
            // are not counted.
            count += p[2] > 200 && p[1] < 60 && p[0] < 60 ? 1 : 0;
        }
    }
    return count;
}

/// Clicks the row as a user would: the view makes it current before it selects it.
void ClickRow(CZM_TalvoPathDetailDialog& dialog, int row)
{
    auto* view = qobject_cast<QListView*>(dialog.List().GetWidget());
    // A failed assertion leaves this helper only; the calling script carries on.
    ASSERT_NE(view, nullptr);
    // The rectangle is in viewport coordinates, which is why the events below are sent to the
    // viewport and not to the view itself.
    const QPointF at = view->visualRect(view->model()->index(row, 0)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The held buttons differ between the two events: the left one is down during the press
        // and no longer down at the release.
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
}

std::vector<std::string> Rows(CZM_TalvoPathDetailDialog& dialog)
{
    std::vector<std::string> rows;
    for (int i = 0; i < dialog.List().GetRowCount(); ++i) {
        rows.push_back(dialog.List().GetRowText(i));
    }
    return rows;
}

// Opens the dialog on the objects, runs the script inside it and closes it with OK. The objects
// are passed as plain pointers, so the caller has to keep them alive until this returns. A failed
// assertion in the script returns from the script alone, so OK is still clicked and the modal loop
// ends.
void RunDialog(std::vector<CZM_TalvoObject*> objects,
               const std::function<void(CZM_TalvoPathDetailDialog&)>& script)
{
    CZM_TalvoPathDetailDialog dialog(std::move(objects));
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        script(dialog);
        d.Click(FourCharCode("ok  "));
    });
    EXPECT_EQ(dialog.Run(nullptr), FourCharCode("ok  "));
}

}  // namespace

// The last argument is the length of one unit in inches, here 1/96. A row leaves out the start
// point: the line from (0, 0) to (48, -9.6) prints 48/96 = 0.5 and -9.6/96 = -0.1, and the cubic
// prints its two control points and its end.
TEST(PathDetailRows, FormatsEachKindInInchesToFourDecimals)
{
    const CZM_TalvoPathCommandMove move({96, 192});
    const CZM_TalvoPathCommandLine line({0, 0}, {48, -9.6});
    const CZM_TalvoPathCommandCubic cubic({0, 0}, {96, 0}, {192, 96}, {288, 288});
    constexpr double inch = 1.0 / 96.0;
    EXPECT_EQ(FormatPathCommandRow(move, false, inch), "M (1.0000, 2.0000)");
    EXPECT_EQ(FormatPathCommandRow(line, true, inch), "L (0.5000, -0.1000) close");
    EXPECT_EQ(FormatPathCommandRow(cubic, false, inch),
              "C (1.0000, 0.0000), (2.0000, 1.0000), (3.0000, 3.0000)");
}

TEST(PathDetailDialog, ClosedAndOpenPathsAndGroupsListInOrder)
{
    auto closed = Polyline({{0, 0}, {96, 0}, {96, 96}, {0, 96}}, CZM_PathEnd::Close);
    auto open = Polyline({{0, 0}, {96, 0}, {96, 96}, {0, 96}}, CZM_PathEnd::AsIs);
    CZM_TalvoObjectGroup group;
    (void)group.AddChild(Polyline({{96, 192}, {192, 192}}, CZM_PathEnd::AsIs));
    (void)group.AddChild(Polyline({{0, 0}, {0, 96}}, CZM_PathEnd::AsIs));

    RunDialog({closed.get()}, [](CZM_TalvoPathDetailDialog& dialog) {
        const std::vector<std::string> rows = Rows(dialog);
        // Only a lower bound, because closing may add a command back to the start. The checks
        // below therefore look at the first and last rows and not at an exact list.
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows.front(), "M (0.0000, 0.0000)");
        // Rows and commands have to match in number, since a row index is used to pick the command
        // to highlight.
        EXPECT_EQ(rows.size(), dialog.Commands().size());
        EXPECT_TRUE(rows.back().ends_with(" close")) << rows.back();
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            EXPECT_FALSE(rows[i].ends_with(" close")) << rows[i];
        }
    });
    RunDialog({open.get()}, [](CZM_TalvoPathDetailDialog& dialog) {
        const std::vector<std::string> rows = Rows(dialog);
        // The same four points left open give exactly four rows: no line back to the start and no
        // " close".
        EXPECT_EQ(rows,
                  (std::vector<std::string> {"M (0.0000, 0.0000)", "L (1.0000, 0.0000)", "L (1.0000, 1.0000)",
                                             "L (0.0000, 1.0000)"}));
    });
    // The group contributes two paths of two rows each, rows 0 to 3, and the open path follows
    // with rows 4 to 7. The order is that of the objects passed in, with the children of the group
    // in the order they were added.
    RunDialog({&group, open.get()}, [](CZM_TalvoPathDetailDialog& dialog) {
        const std::vector<std::string> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_EQ(rows[0], "M (1.0000, 2.0000)");
        EXPECT_EQ(rows[2], "M (0.0000, 0.0000)");
        EXPECT_EQ(rows[3], "L (0.0000, 1.0000)");
        EXPECT_EQ(rows[4], "M (0.0000, 0.0000)");
    });
    // No objects at all is valid input: the dialog opens with an empty list.
    RunDialog({}, [](CZM_TalvoPathDetailDialog& dialog) { EXPECT_EQ(dialog.List().GetRowCount(), 0); });
}

TEST(PathDetailDialog, ChoosingARowDrawsOnlyThatCommandInRed)
{
    // Two lines of equal length, 960 units each, so their red pixel counts can be compared. Row 0
    // is the move, rows 1 and 2 are the lines.
    auto shape = Polyline({{0, 0}, {960, 0}, {960, 960}}, CZM_PathEnd::AsIs);
    RunDialog({shape.get()}, [](CZM_TalvoPathDetailDialog& dialog) {
        // Nothing is highlighted before a row is chosen, so red found later comes from the click.
        EXPECT_EQ(RedPixels(dialog.Preview().Surface()), 0);
        ClickRow(dialog, 1);
        EXPECT_EQ(dialog.List().GetSelectedRow(), 1);
        const int first = RedPixels(dialog.Preview().Surface());
        EXPECT_GT(first, 50);
        ClickRow(dialog, 2);
        const int second = RedPixels(dialog.Preview().Surface());
        EXPECT_GT(second, 50);
        // The first line's highlight is gone: the second alone is red (the same length, so about
        // the same count, never the two together).
        EXPECT_LT(second, first * 3 / 2);
    });
}
