// Rows dragged in the layers list of the main window, as a user drags them: a folder the user
// made stays when a move leaves it empty, a drop on the middle of a folder's row goes into the
// folder (the row is outlined while the drag points there), and a drop near a row's edge goes
// between rows.
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clip_shape.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

constexpr int kRow = CZM_TalvoControlLayersUI::kRowHeight;
constexpr int kNameX = 200;  // in the rows' content, clear of the eye, lock and expander
constexpr int kTopLevelX = 90;  // a drop between rows this far left goes to the top level

/// Squares "A" and "B", and on top a folder made with the panel's New Folder button: the list
/// shows the folder, B, A.
struct LayersWindow : EditingWindow {
    LayersWindow()
    {
        for (const char* name : {"A", "B"}) {
            auto square = RectInches(1, 1, 2, 2);
            square->SetName(name);
            EXPECT_TRUE(Page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
        }
        EXPECT_TRUE(CZM_DialogDriver(window.GetWindowRef()).Click(FourCharCode("bLfl")));
        EXPECT_EQ(Tree(), "A B <Folder>()");
    }
    CZM_TalvoControlLayers& List() { return *window.GetLayersControl()->GetLayersList(); }
    /// The page's tree, back to front: names, a container's children in brackets.
    static std::string Names(const CZM_TalvoObject& object)
    {
        std::string out;
        for (const auto& child : object.Children()) {
            out += (out.empty() ? "" : " ") + std::string(std::string_view(child->GetName()));
            if (child->IsContainerKind()) {
                out += "(" + Names(*child) + ")";
            }
        }
        return out;
    }
    std::string Tree() { return Names(Page().GetRoot()); }
    /// Presses on a row's name, drags to (toX, toY) of the list and releases there.
    void DragRow(int row, int toY, int toX = kNameX)
    {
        List().Refresh(false);
        QWidget* view = List().GetWidget();
        const QPoint from(kNameX, row * kRow + kRow / 2);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view, from + QPoint(0, toY > from.y() ? 8 : -8));
        QTest::mouseMove(view, QPoint(toX, toY));
        pointedInto = List().GetDropIntoRow();
        shown = view->grab().toImage();
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(toX, toY));
    }
    int pointedInto = -2;
    QImage shown;  // the list as it looked just before the release
};

TEST(LayersListMovesTest, DropsGoIntoAFolderOnItsRowAndBetweenRowsAtTheirEdgesAndKeepTheFolder)
{
    struct Case {
        const char* name;
        int row;  // dragged: 0 the folder, 1 B, 2 A
        int toY;
        int into;  // the row the drag points into, -1 none
        const char* tree;  // afterwards
    };
    const Case cases[] = {
        {"A onto the middle of the folder's row", 2, kRow / 2, 0, "B <Folder>(A)"},
        {"A onto the top edge of the folder's row", 2, 3, -1, "B <Folder>() A"},
        {"A onto the bottom edge of the folder's row", 2, kRow - 3, -1, "B A <Folder>()"},
        {"B below A: the empty folder stays", 1, 3 * kRow - 3, -1, "B A <Folder>()"},
    };
    for (const Case& c : cases) {
        LayersWindow w;
        const int steps = w.UndoPosition();
        w.DragRow(c.row, c.toY, c.into >= 0 ? kNameX : kTopLevelX);
        EXPECT_EQ(w.pointedInto, c.into) << c.name;
        EXPECT_EQ(w.Tree(), c.tree) << c.name;
        EXPECT_EQ(w.UndoPosition(), steps + 1) << c.name;
        // The outline shows on the folder's row while the drag points into it, and only then.
        const QRgb outline = w.shown.pixel(CZM_TalvoControlLayersUI::kLeftColumn + 1, kRow / 2);
        EXPECT_EQ(outline == qRgb(40, 110, 220), c.into == 0) << c.name;
        w.CanvasView()->setFocus(Qt::OtherFocusReason);
        w.Keys(QKeySequence::Undo);
        EXPECT_EQ(w.Tree(), "A B <Folder>()") << c.name << ", undone";
    }
}

TEST(LayersListMovesTest, AGroupThatAMoveLeavesEmptyGoesAndAFolderAcrossThePageStays)
{
    LayersWindow w;
    // A and B grouped; the folder stays empty. Dragging the group's only child out of it (the
    // list shows the group open) leaves the group with nothing.
    w.Page().GetSelection().Clear();
    for (int index : {0, 1}) {
        w.Page().GetSelection().Add(w.Page().GetRoot().GetChild(index), false, false);
    }
    ASSERT_TRUE(w.Page().GroupSelection());
    CZM_TalvoObject& group = *w.Page().GetRoot().GetChild(w.Page().GetRoot().GetChildCount() - 1);
    group.SetName("G");
    group.SetExpanded(true);
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->SetName("Kept");
    ASSERT_TRUE(w.Page().AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr));
    ASSERT_EQ(w.Tree(), "<Folder>() G(B A) Kept()");
    // Rows: Kept, G, A, B, <Folder>. A and B go together below the last row, to the top level.
    w.Page().GetSelection().Clear();
    w.List().Refresh(false);
    QTest::mouseClick(w.List().GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(kNameX, 2 * kRow + kRow / 2));
    QTest::mouseClick(w.List().GetWidget(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(kNameX, 3 * kRow + kRow / 2));
    ASSERT_EQ(w.Page().GetSelection().GetCount(), 2);
    w.DragRow(3, 5 * kRow - 2, kTopLevelX);
    const std::string tree = w.Tree();
    EXPECT_EQ(tree.find('G'), std::string::npos) << tree;
    EXPECT_NE(tree.find("<Folder>() Kept()"), std::string::npos) << tree;
    EXPECT_EQ(w.Page().GetRoot().GetChildCount(), 4) << tree;
}

// A clip outline's row is an outline's, not a folder's: a row dropped on it goes beside it, never
// into it, where the outline would hold shapes of its own.
TEST(LayersListMovesTest, NothingDropsIntoAClipOutline)
{
    LayersWindow w;
    auto clipped = std::make_unique<CZM_TalvoObjectGroup>();
    clipped->SetName("C");
    clipped->SetExpanded(true);
    CZM_TalvoObject* clip = clipped->AddChild(RectInches<CZM_TalvoObjectClipShape>(0, 0, 3, 3));
    clip->SetName("clip");
    clipped->AddChild(RectInches(1, 1, 4, 4))->SetName("S");
    ASSERT_TRUE(w.Page().AddLayer(std::move(clipped), CZM_LayerFlags::None, nullptr));
    w.Page().GetSelection().Clear();
    // Rows: C, S, clip, <Folder>, B, A. A goes onto the middle of the clip outline's row.
    w.DragRow(5, 2 * kRow + kRow / 2);
    EXPECT_EQ(w.pointedInto, -1);
    EXPECT_FALSE(clip->HasChildren()) << w.Tree();
    EXPECT_EQ(w.Page().GetRoot().GetChild(w.Page().GetRoot().GetChildCount() - 1)->GetClipChild(), clip);
}

}  // namespace
