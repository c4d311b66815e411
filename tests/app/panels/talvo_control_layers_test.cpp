#include "app/panels/layers_fixture.h"
#include "app/panels/talvo_control_layers_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "geometry/paths/path_list.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/dialogs/dialog.h"
#include "ui/testing/dialog_driver.h"

#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using marlo::test::LayersPage;
constexpr int kRow = CZM_TalvoControlLayersUI::kRowHeight;

class LayersListTest : public ::testing::Test, protected LayersPage {
protected:
    std::string Rows()
    {
        std::string names;
        for (int row = 0; row < list.GetRowCount(); ++row) {
            names += std::string(std::string_view(list.GetRowAt(row)->GetName())) + " ";
        }
        return names;
    }
    /// A click in the middle of a row at x.
    void Click(int row, int x, std::uint32_t modifiers = 0)
    {
        list.OnMouseDown(x, row * kRow + 10, modifiers);
        list.OnMouseUp(x, row * kRow + 10, modifiers);
    }
    void Drag(int fromRow, int toX, int toY)
    {
        list.OnMouseDown(200, fromRow * kRow + 10, 0);
        list.OnMouseDragged(200, fromRow * kRow + 20);
        list.OnMouseDragged(toX, toY);
        list.OnMouseUp(toX, toY, 0);
    }

    CZM_TalvoControlLayersUI list {workspace};
};

TEST_F(LayersListTest, RowsAreTheTreeFrontMostFirstWithOpenContainersExpanded)
{
    EXPECT_EQ(Rows(), "F a b G s ");
    EXPECT_EQ(list.GetRowAt(-1), nullptr);
    EXPECT_EQ(list.GetRowAt(5), nullptr);
    EXPECT_EQ(CZM_TalvoControlLayersUI::DepthOf(*a), 1);

    g->SetExpanded(true);
    a->SetExpanded(true);  // a shape never opens
    f->SetExpanded(false);
    EXPECT_EQ(Rows(), "F G g1 s ");
    f->SetExpanded(true);
    EXPECT_EQ(Rows(), "F a b G g1 s ");

    EXPECT_EQ(list.CountRowsAfter(0, true), 6);
    EXPECT_EQ(list.CountRowsAfter(kRow * 4 + 1, false), 2);
    EXPECT_EQ(list.CountRowsAfter(kRow * 6, false), 0);
}

TEST_F(LayersListTest, AnEmptyPagePaintsOnlyTheDarkGround)
{
    page.RemoveAllLayers();
    QImage image(300, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    list.SyncWithPage(painter, 300, 100);
    painter.end();
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(image.pixel(150, 50), qRgb(50, 50, 50));
    EXPECT_EQ(image.pixel(5, 5), qRgb(50, 50, 50));
}

/// The list as its view sees it: the rows it asks to show again, after a paint of them all.
class WatchedList : public CZM_TalvoControlLayersUI {
public:
    using CZM_TalvoControlLayersUI::CZM_TalvoControlLayersUI;
    static constexpr int kWhole = -1;
    void PaintAll()
    {
        QImage image(GetViewWidth(), GetViewHeight(), QImage::Format_RGB32);
        QPainter painter(&image);
        SyncWithPage(painter, GetViewWidth(), GetViewHeight());
        asked.clear();
    }
    std::vector<int> asked;  // the rows asked for, kWhole for the whole view
    bool shown = true;

protected:
    bool IsViewShown() const override { return shown; }
    void UpdateView() override { asked.push_back(kWhole); }
    void UpdateViewRows(int top, int bottom) override
    {
        EXPECT_EQ(bottom - top, kRow);
        asked.push_back(top / kRow);
    }
};

/// A triangle given to a shape, which marks its thumbnail out of date.
void GiveAnOutline(CZM_TalvoObject& shape)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    CZM_TalvoPathList& paths = shape.GetPathList();
    paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
    paths.LineTo(k, 0);
    paths.LineTo(0, k);
    paths.EndPath(CZM_PathEnd::Close);
    shape.RefreshGeometry(CZM_TransformFlags::None);
    shape.SetModified();
}

TEST(LayersListRefresh, OnlyTheRowsThatLookOtherwiseThanTheirPaintAreShownAgain)
{
    using Rows = std::vector<int>;
    struct Case {
        const char* change;
        std::function<void(LayersPage&)> make;
        Rows asked;  // rows F a b G s: 0 1 2 3 4
    };
    const Case cases[] = {
        {"nothing", [](LayersPage&) {}, {}},
        {"the selection", [](LayersPage& p) { p.Select({p.a}); }, {1}},
        // An object marks its thumbnail out of date, and its folder's with it; a row is shown
        // again where the picture differs.
        {"an outline", [](LayersPage& p) { GiveAnOutline(*p.a); }, {0, 1}},
        {"a mark with the same picture", [](LayersPage& p) { p.a->SetModified(); }, {}},
        {"a name", [](LayersPage& p) { p.s->SetName("t"); }, {4}},
        {"hidden", [](LayersPage& p) { p.b->SetVisible(false); }, {2}},
        {"a colour", [](LayersPage& p) { p.g->SetLayerColor(0x00FF00); }, {3}},
        {"a folder closed", [](LayersPage& p) { p.f->SetExpanded(false); }, {WatchedList::kWhole}},
        {"a layer added",
         [](LayersPage& p) { p.Add(marlo::test::Named<CZM_TalvoObjectShape>("n")); },
         {WatchedList::kWhole}},
    };
    for (const Case& c : cases) {
        LayersPage page;
        WatchedList list(page.workspace);
        list.PaintAll();
        c.make(page);
        list.Refresh(false);
        EXPECT_EQ(list.asked, c.asked) << c.change;
        // Once painted, the rows show what they now look like.
        list.PaintAll();
        list.Refresh(false);
        EXPECT_EQ(list.asked, Rows {}) << c.change << ", painted again";
    }
}

TEST(LayersListRefresh, AHiddenListDrawsNoThumbnailAndShowsEveryRowWhenItShowsAgain)
{
    LayersPage page;
    WatchedList list(page.workspace);
    list.PaintAll();
    list.shown = false;
    GiveAnOutline(*page.a);
    list.Refresh(false);
    EXPECT_TRUE(page.a->IsModified()) << "the row's thumbnail was drawn";
    EXPECT_EQ(list.asked, std::vector<int> {WatchedList::kWhole});
    list.shown = true;
    list.PaintAll();
    EXPECT_FALSE(page.a->IsModified());
    list.Refresh(false);
    EXPECT_EQ(list.asked, std::vector<int> {});
}

TEST_F(LayersListTest, TheEyeAndLockColumnsHideAndLockAndEmptyTheSelectionEachAsAnUndoStep)
{
    Select({s});
    Click(4, 12);  // s's eye
    EXPECT_FALSE(s->IsVisible());
    EXPECT_TRUE(Selection().IsEmpty());
    Click(4, 12);
    EXPECT_TRUE(s->IsVisible());
    Select({s});
    Click(4, 28);  // s's lock
    EXPECT_TRUE(s->IsLocked());
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_EQ(workspace.undoStepsAdded, 3);
}

TEST_F(LayersListTest, ShiftClicksAddAndRemoveAndAPlainClickNarrowsAtTheRelease)
{
    Click(4, 200);
    EXPECT_TRUE(Selection().Contains(s));
    Click(3, 200, KeyModifier::Shift);  // G joins and stays after the release
    EXPECT_EQ(Selection().GetCount(), 2);
    Click(3, 200, KeyModifier::Shift);  // selected already: the release removes it
    EXPECT_FALSE(Selection().Contains(g));

    Select({s, g});
    list.OnMouseDown(200, 4 * kRow + 10, 0);
    EXPECT_EQ(Selection().GetCount(), 2) << "a press keeps the selection, so that it can be dragged";
    list.OnMouseUp(200, 4 * kRow + 10, 0);
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_TRUE(Selection().Contains(s));

    Click(9, 200);  // below the rows
    EXPECT_TRUE(Selection().IsEmpty());
}

TEST_F(LayersListTest, TheExpanderOpensAndClosesContainers)
{
    Click(3, 95);  // G at depth 0: the expander spans 90 to 106
    EXPECT_TRUE(g->IsExpanded());
    EXPECT_EQ(Rows(), "F a b G g1 s ");
    Click(0, 95);
    EXPECT_FALSE(f->IsExpanded());
    EXPECT_EQ(Rows(), "F G g1 s ");
}

TEST_F(LayersListTest, ADragStartsBeyondFivePixels)
{
    list.OnMouseDown(200, 4 * kRow + 10, 0);
    list.OnMouseDragged(205, 4 * kRow + 15);
    EXPECT_EQ(list.GetDragState(), 1);
    list.OnMouseDragged(206, 4 * kRow + 10);
    EXPECT_EQ(list.GetDragState(), 2);
    list.OnMouseUp(206, 4 * kRow + 10, 0);
    EXPECT_EQ(list.GetDragState(), 0);
}

TEST_F(LayersListTest, DroppingBelowACollapsedFolderOneLevelDeeperPutsTheRowsOnTopInside)
{
    f->SetExpanded(false);  // rows: F G s
    // s dragged to the gap below F (y = 1 row) at level 1 (x from 104 on).
    Drag(2, 56 + 32 + 16 + 4, kRow);
    EXPECT_EQ(list.GetDropRow(), 1);
    EXPECT_EQ(list.GetDropLevel(), 1);
    EXPECT_EQ(LayersPage::ChildNames(*f), "b a s ");
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "G F ");
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F ");
}

TEST_F(LayersListTest, DropsIntoTheMovedFolderOrIntoAShapeAreRefused)
{
    Select({f});
    // Into F itself: the gap below a (row 2) at a's depth.
    EXPECT_EQ(list.ResolveDropTarget(2, 1).status, 2);
    Select({s});
    // Three levels below b or deeper: beside it; two levels below a: into a shape, refused.
    EXPECT_EQ(list.ResolveDropTarget(2, 4).target, f);
    const CZM_LayersDropTarget intoShape = list.ResolveDropTarget(1, 3);
    EXPECT_EQ(intoShape.status, 1);
    EXPECT_EQ(intoShape.target, nullptr);
    const int steps = workspace.undoStepsAdded;
    EXPECT_TRUE(list.MoveRow(1, 3));
    EXPECT_EQ(workspace.undoStepsAdded, steps);
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F ");
}

TEST_F(LayersListTest, AMoveThatWouldNestTooDeepIsRefusedWithAMessageAndChangesNothing)
{
    // A group as deep as a page holds, on top: rows C F G s with F closed.
    std::unique_ptr<CZM_TalvoObject> chain = marlo::test::Named<CZM_TalvoObjectShape>("leaf");
    for (int level = 1; level < kMaxObjectNesting; ++level) {
        auto group = marlo::test::Named<CZM_TalvoObjectGroup>("C");
        (void)group->AddChild(std::move(chain));
        chain = std::move(group);
    }
    CZM_TalvoObject* deep = Add(std::move(chain));
    f->SetExpanded(false);
    Select({deep});
    const int steps = workspace.undoStepsAdded;
    std::string alert;
    CZM_DialogDriver::WhenModalOpens([&alert](CZM_DialogDriver& d) {
        if (auto* box = qobject_cast<QMessageBox*>(d.Window())) {
            alert = (box->text() + "\n" + box->informativeText()).toStdString();
        }
        (void)d.PressKey(Qt::Key_Return);
    });
    // C dragged into F: the gap below F at one level in.
    Drag(0, 56 + 32 + 16 + 4, 2 * kRow);
    EXPECT_NE(alert.find(std::to_string(kMaxObjectNesting) + " levels"), std::string::npos) << alert;
    EXPECT_EQ(workspace.undoStepsAdded, steps);
    EXPECT_EQ(LayersPage::ChildNames(*f), "b a ");
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F C ");
}

TEST_F(LayersListTest, TheDropTargetFollowsTheTable)
{
    struct Case {
        int gap;
        int level;
        CZM_TalvoObject* LayersPage::*target;  // null member: the page root
        CZM_TalvoObject* LayersPage::*anchor;  // null member: no anchor
    };
    // Rows: F a b G s. Nothing selected.
    const Case cases[] = {
        {0, 0, nullptr, &LayersPage::f},  // on top of the page
        {1, 1, &LayersPage::f, &LayersPage::a},  // above a, inside F
        {3, 0, nullptr, &LayersPage::g},  // below F's last child, back at the top level
        {3, 1, &LayersPage::f, nullptr},  // below b, still in F: F's first place
        {5, 0, nullptr, nullptr},  // after the last row: the page's first place
    };
    for (const Case& c : cases) {
        const CZM_LayersDropTarget drop = list.ResolveDropTarget(c.gap, c.level);
        EXPECT_EQ(drop.status, 0) << c.gap << "/" << c.level;
        EXPECT_EQ(drop.target, c.target ? this->*c.target : &page.GetRoot()) << c.gap << "/" << c.level;
        EXPECT_EQ(drop.anchor, c.anchor ? this->*c.anchor : nullptr) << c.gap << "/" << c.level;
    }
}

TEST_F(LayersListTest, ClickingAnObjectsSwatchColoursItsLayer)
{
    list.SetColorPicker([](std::uint32_t) { return std::optional<std::uint32_t>(0x0000FF); });
    Click(1, 48);  // a, inside F: the folder takes the colour alone, a keeps its own
    const std::uint32_t aBefore = a->GetLayerColor();
    EXPECT_EQ(f->GetLayerColor(), 0x0000FFu);
    EXPECT_EQ(a->GetLayerColor(), aBefore);
    Click(4, 48);  // s
    EXPECT_EQ(s->GetLayerColor(), 0x0000FFu);
    list.SetColorPicker([](std::uint32_t) { return std::optional<std::uint32_t>(); });
    Click(3, 48);  // cancelled
    EXPECT_NE(g->GetLayerColor(), 0x0000FFu);
}

}  // namespace

namespace {

TEST(LayersListKeys, KeysGoToTheCanvasWhichDeletesTheSelectionOnDelete)
{
    LayersPage layers;
    CZM_TalvoControlMat canvas(&layers.workspace);
    layers.workspace.matControl = &canvas;
    ASSERT_TRUE(canvas.CreateDetached(400, 300));
    CZM_TalvoControlLayersUI list(layers.workspace);
    layers.Select({layers.s});
    EXPECT_TRUE(list.ForwardSpecialKey(CanvasKey::ForwardDelete));
    EXPECT_EQ(LayersPage::ChildNames(layers.page.GetRoot()), "G F ");
    layers.workspace.matControl = nullptr;
    EXPECT_FALSE(list.ForwardSpecialKey(CanvasKey::ForwardDelete));
}

}  // namespace

namespace {

TEST_F(LayersListTest, EachColumnOfARowExplainsItself)
{
    EXPECT_EQ(list.ToolTipAt(12, 10), "Show or hide");
    EXPECT_EQ(list.ToolTipAt(28, 4 * kRow + 10), "Lock or unlock");
    EXPECT_EQ(list.ToolTipAt(48, 0 * kRow + 10), "") << "a folder has no swatch";
    EXPECT_EQ(list.ToolTipAt(48, 4 * kRow + 10), "Choose the layer's colour");
    EXPECT_NE(list.ToolTipAt(200, 10), "");
    EXPECT_EQ(list.ToolTipAt(200, 9 * kRow), "");
}

}  // namespace
