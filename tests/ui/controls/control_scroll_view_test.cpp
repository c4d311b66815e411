/*
 * Checks on live Qt widgets how a scroll view, its content, a draggable split bar and a
 * placeholder behave. The scroll tests share a fixture that binds the view to a 200 by 100 frame
 * and the content to a child of that frame; SetScrollView then joins the two. The view learns the
 * extent through GetContentSize and reports a move through OnScrollChanged. Changing the sheet's
 * numbers tells nobody, so the tests call UpdateScrollInfo before they read new ranges, origins or
 * bars.
 */
#include "ui/base/four_char_code.h"
#include "ui/controls/control_placeholder.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/dialogs/dialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

/// A content of a chosen extent that counts its repaints.
class Sheet : public CZM_ControlScrollViewContent {
public:
    int width = 0;
    int height = 0;
    std::vector<bool> repaints;
    void GetContentSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    void OnScrollChanged(bool redraw) override { repaints.push_back(redraw); }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateWindow(0, 0, 400, 300, WindowFlag::ShowNow, nullptr));
        frame = new QWidget(window.GetWindowRef());
        frame->setGeometry(0, 0, 200, 100);
        frame->show();
        ASSERT_TRUE(view.SetControlRef(frame));
        ASSERT_TRUE(sheet.SetControlRef(new QWidget(frame)));
    }
    // Members are destroyed in reverse order, so the sheet and the view go before the window. The
    // frame is a plain pointer because its Qt parent, the window's widget, deletes it.
    CZM_Dialog window;
    QWidget* frame = nullptr;
    CZM_ControlScrollView view;
    Sheet sheet;
};

TEST_F(ScrollViewTest, OriginsStayWithinTheContentsExtent)
{
    sheet.width = 150;
    sheet.height = 80;
    sheet.SetScrollView(&view);
    int x = -1;
    int y = -1;
    view.GetScrollRange(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    view.ScrollTo(40, 40);
    view.GetOrigin(x, y);
    EXPECT_EQ(x, 0) << "a content smaller than its frame never scrolls";

    sheet.width = 500;
    sheet.height = 400;
    view.UpdateScrollInfo();
    ZM_RECT visible;
    sheet.GetVisibleRect(visible);
    int rangeX = 0;
    int rangeY = 0;
    view.GetScrollRange(rangeX, rangeY);
    // The range is the extent less what is visible, not less the frame's 200, because a shown
    // vertical bar narrows the view.
    EXPECT_EQ(rangeX, 500 - visible.Width());
    // Forgets the earlier notices, so that the single true below can come only from the next
    // ScrollTo.
    sheet.repaints.clear();
    view.ScrollTo(-5, 10000);
    view.GetOrigin(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, rangeY);
    EXPECT_EQ(sheet.repaints, (std::vector<bool> {true}));
    sheet.SetScrollPosition(3, 4);  // contents scroll through their view
    sheet.GetScrollOrigin(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);

    // The origin still stands at (3, 4) here, which a 10 by 10 content no longer allows.
    sheet.width = 10;
    sheet.height = 10;
    view.UpdateScrollInfo();
    view.GetOrigin(x, y);
    EXPECT_EQ(x, 0) << "a smaller content pulls the origin back";
    EXPECT_EQ(y, 0);
}

TEST_F(ScrollViewTest, BarsFollowAGrowingExtentWithoutAResize)
{
    sheet.width = 150;
    sheet.height = 80;
    sheet.SetScrollView(&view);
    // Asks isHidden, which tells whether the bar itself was hidden, whatever its ancestors' state.
    // A frame without such a bar counts as not shown.
    const auto shown = [this](Qt::Orientation orientation) {
        for (const QScrollBar* bar : frame->findChildren<QScrollBar*>()) {
            if (bar->orientation() == orientation)
                return !bar->isHidden();
        }
        return false;
    };
    EXPECT_FALSE(shown(Qt::Horizontal));
    EXPECT_FALSE(shown(Qt::Vertical));

    sheet.height = 400;  // a zoom makes the content taller, the frame keeps its size
    view.UpdateScrollInfo();
    EXPECT_TRUE(shown(Qt::Vertical));
    // The content's width of 150 still fits beside the vertical bar, so one bar must not bring up
    // the other.
    EXPECT_FALSE(shown(Qt::Horizontal));
    EXPECT_LT(sheet.GetWidget()->width(), 200) << "the shown bar takes room from the content";

    sheet.height = 50;
    view.UpdateScrollInfo();
    EXPECT_FALSE(shown(Qt::Vertical));
    EXPECT_EQ(sheet.GetWidget()->width(), 200);
}

TEST_F(ScrollViewTest, RowsCountOnlyWholeVisibleLines)
{
    frame->setGeometry(0, 0, 200, 100);
    sheet.width = 10;
    // With a line height set, the vertical extent and range count rows, not pixels: 10 rows with
    // two counted as visible leave 8.
    sheet.height = 10;  // rows
    view.SetLineHeight(32);
    sheet.SetScrollView(&view);
    sheet.GetWidget()->setGeometry(0, 0, 200, 100);
    int x = 0;
    int y = 0;
    view.GetScrollRange(x, y);
    EXPECT_EQ(y, 8) << "100 px shows three rows, the last cut, so two whole lines";
}

TEST(SplitBar, ADragIsPressMovesAndRelease)
{
    struct Bar : CZM_ControlSplitBar {
        Bar()
            : CZM_ControlSplitBar(kVertical)
        { }
        std::vector<int> steps;
        void OnDragStep(int x, int) override { steps.push_back(x); }
    } bar;
    CZM_Dialog window;
    ASSERT_TRUE(window.CreateWindow(0, 0, 300, 200, WindowFlag::ShowNow, nullptr));
    ASSERT_TRUE(bar.CreatePane({100, 0, 107, 200}, window.GetWindowRef()));
    EXPECT_EQ(bar.Thickness(), 7);
    QWidget* widget = bar.GetWidget();
    // Sends straight to the widget, so the bar has reacted by the time the call returns. Moves
    // carry the left button even outside a drag; only a press that was seen may start tracking.
    const auto send = [widget](QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, 5), widget->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseMove, 1);
    send(QEvent::MouseButtonPress, 2);
    EXPECT_TRUE(bar.IsTracking());
    send(QEvent::MouseMove, 5);
    send(QEvent::MouseMove, 9);
    send(QEvent::MouseButtonRelease, 9);
    send(QEvent::MouseMove, 12);
    EXPECT_FALSE(bar.IsTracking());
    // Steps carry the position, not the distance moved: 5 and 9, where distances from the press at
    // 2 would be 3 and 4. The moves at 1 and 12 and the release add nothing.
    EXPECT_EQ(bar.steps, (std::vector<int> {5, 9}));
}

TEST(Placeholder, AViewTakesThePlaceholdersSlot)
{
    CZM_Dialog window;
    ASSERT_TRUE(window.CreateWindow(0, 0, 300, 200, WindowFlag::ShowNow, nullptr));
    auto* layout = new QVBoxLayout(window.GetWindowRef());
    auto* above = new QWidget;
    auto* slot = new QWidget;
    slot->setProperty("sig", "vhFt");
    slot->setProperty("dialogNumber", 0);
    layout->addWidget(above);
    layout->addWidget(slot);
    CZM_TalvoControlPlaceholder placeholder;
    ASSERT_TRUE(window.AttachControl(FourCharCode("vhFt"), placeholder));
    EXPECT_TRUE(slot->autoFillBackground());
    auto* footer = new QWidget;
    ASSERT_TRUE(placeholder.ReplaceWith(footer));
    // The footer must take index 1, below `above`, rather than be appended by chance; -1 is Qt's
    // answer for a widget the layout doesn't hold.
    EXPECT_EQ(layout->indexOf(footer), 1);
    EXPECT_EQ(layout->indexOf(slot), -1);
    EXPECT_TRUE(placeholder.IsUnbound());
}

}  // namespace
