/*
 * Checks anchoring, tab panes, segmented views and fields with a measuring unit. The anchor tests
 * record frames, report a new window size or growth, and read the frames back. The tab and segment
 * tests build Qt widgets by hand, bind controls to them and then switch by call, click or key,
 * watching the events and the hits that reach the window. The measured fields hold a number
 * together with a unit, and typed text is converted against both.
 */
#include "ui/base/four_char_code.h"
#include "ui/controls/control_anchor_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_static_text.h"
#include "ui/controls/control_tab.h"
#include "ui/dialogs/dialog.h"
#include "ui/test_texts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class HitWindow : public CZM_Dialog {
public:
    std::vector<std::string> hits;
    bool OnCommand(std::uint32_t command) override
    {
        hits.push_back(FourCharText(command));
        return true;
    }
};

class LayoutKindsTest : public ::testing::Test {
protected:
    // A window that cannot be made is a fatal failure, so the test body, which needs its widget as
    // a parent, does not run.
    void SetUp() override { ASSERT_TRUE(window.CreateWindow(0, 0, 500, 400, WindowFlag::ShowNow, nullptr)); }
    /// A tab widget in the window, bound to `tab`, with one tab per pane.
    void AddTabs(CZM_ControlTab& tab, std::vector<CZM_Dialog>& panes)
    {
        tabs = new QTabWidget(window.GetWindowRef());
        // These are the same four characters that AttachControl is asked for below, so the two
        // must be changed together.
        tabs->setProperty("sig", "tTab");
        tabs->setProperty("dialogNumber", 0);
        tabs->setGeometry(0, 0, 400, 300);
        tabs->show();
        window.RouteControlHits(tabs);
        ASSERT_TRUE(window.AttachControl(FourCharCode("tTab"), tab));
        // The vector already has its full size, so the panes do not move while they are being
        // handed to the tab control.
        for (int i = 0; i < int(panes.size()); ++i) {
            ASSERT_TRUE(panes[std::size_t(i)].CreatePaneDetached("IDD_TEST_PANE", FourCharCode("pane"), 901));
            // AddTab returns the number of panes so far, hence i + 1. The titles start at text 4,
            // which makes the second tab First.
            EXPECT_EQ(tab.AddTab(panes[std::size_t(i)], 10 + i, StringId {4 + i}), i + 1);
        }
    }
    marlo::test::ScopedTestTexts texts;
    HitWindow window;
    QTabWidget* tabs = nullptr;  // the window's
};

TEST_F(LayoutKindsTest, AnchorsMoveAndGrowFromTheRecordedGeometry)
{
    struct Case {
        bool moveX, growWidth, proportional;
        int left, right;
    };
    // The window grows by 50. Moving shifts both edges, 10 to 60 and 110 to 160; growing shifts
    // only the right edge; both together move the right edge twice, to 210.
    const Case cases[] = {{true, false, false, 60, 160},
                          {false, true, false, 10, 160},
                          {true, true, false, 60, 210},
                          {true, false, true, 17, 117}};  // 0.5 x 15 = 7.5, truncated
    for (const Case& c : cases) {
        CZM_ControlStaticText label;
        ASSERT_TRUE(label.Create(window, FourCharCode("sLab"), {10, 20, 110, 40}, "x"));
        CZM_ControlAnchorList anchors;
        if (c.proportional) {
            anchors.AddControlProportional(label, c.moveX, false, c.growWidth, false, 0.5, 0.5);
            // Half of a growth of 15 is cut to 7, so the edges 10 and 110 become 17 and 117.
            anchors.Relayout(15, 0);
        } else {
            anchors.AddControl(label, c.moveX, false, c.growWidth, false);
            anchors.Relayout(50, 0);
        }
        ZM_RECT frame;
        label.GetFrame(frame);
        EXPECT_EQ(frame.left, c.left);
        EXPECT_EQ(frame.right, c.right);
        // Relayout takes the whole growth since recording, not a further step, so 0 leads back to
        // the start and rounding cannot add up.
        anchors.Relayout(0, 0);
        label.GetFrame(frame);
        EXPECT_EQ(frame, (ZM_RECT {10, 20, 110, 40})) << "no growth restores the recorded place";
    }
}

TEST_F(LayoutKindsTest, MoveByFollowsTheWindowFromWhereControlsAreAndViewsGoWithTheList)
{
    CZM_ControlStaticText label;
    ASSERT_TRUE(label.Create(window, FourCharCode("sLab"), {10, 300, 110, 320}, "x"));
    auto* view = new QWidget(window.GetWindowRef());
    view->setGeometry(0, 0, 200, 100);
    {
        CZM_ControlAnchorList anchors;
        // MoveBy is given window sizes and works from the difference to the size before, so the
        // starting size must be known first.
        anchors.SetSize(500, 400);
        anchors.AddControl(label, false, true, true, false);
        anchors.AddView(view, false, false, true, true);
        // The window goes from 500 x 400 to 520 x 410, which is 20 wider and 10 higher; the next
        // call adds 10 to the width and takes the 10 in height back. In all the width grows by 30
        // and the height by 0.
        anchors.MoveBy(520, 410);
        anchors.MoveBy(530, 400);
        EXPECT_EQ(view->geometry(), QRect(0, 0, 230, 100));
    }
    ZM_RECT frame;
    label.GetFrame(frame);
    // The label moved down 10 and up 10 again, while its right edge went from 110 to 140.
    EXPECT_EQ(frame, (ZM_RECT {10, 300, 140, 320}));
    EXPECT_FALSE(label.IsUnbound()) << "the list never deletes the controls it is given";
}

TEST_F(LayoutKindsTest, TabsShowTheirPaneFireOnceAndKeepClicksFromTheDialog)
{
    CZM_ControlTab tab;
    std::vector<CZM_Dialog> panes(3);
    AddTabs(tab, panes);
    EXPECT_EQ(tabs->tabText(1), "First");
    EXPECT_EQ(tab.GetSelectedTab(), 0);
    int fired = 0;
    tab.TabEvent().Subscribe([&](CZM_ControlTab&) { ++fired; });
    EXPECT_TRUE(tab.SelectTab(1, false));
    // A switch made by the program fires the event too, and only once, although the tab widget
    // changes its page as well.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(tab.GetSelectedTab(), 1);
    EXPECT_TRUE(panes[1].GetPaneView()->isVisible());
    EXPECT_FALSE(panes[0].GetPaneView()->isVisible());

    // Sends the signal that QTabBar gives for a mouse click on the third tab.
    emit tabs->tabBar()->tabBarClicked(2);
    EXPECT_EQ(tab.GetSelectedTab(), 2);
    EXPECT_EQ(fired, 2);
    // Tab clicks are reported through TabEvent alone and do not reach OnCommand.
    EXPECT_TRUE(window.hits.empty());

    // A pane the window file already has only takes the view.
    CZM_Dialog extra;
    ASSERT_TRUE(extra.CreatePaneDetached("IDD_TEST_PANE", FourCharCode("pane"), 901));
    // The id 11 already belongs to the second pane from AddTabs, so the count rises to 4 while the
    // widget keeps its three tabs.
    EXPECT_EQ(tab.AddTab(extra, 11, StringId {4}), 4);
    EXPECT_EQ(tabs->count(), 3);
}

TEST_F(LayoutKindsTest, KeyboardTabSwitchesFireTheEventAndAMissingPaneShowsNoPage)
{
    std::vector<int> heard;  // outlives the control, which may still report as the window goes
    CZM_ControlTab tab;
    std::vector<CZM_Dialog> panes(2);
    AddTabs(tab, panes);
    tab.TabEvent().Subscribe([&](CZM_ControlTab& t) { heard.push_back(t.GetSelectedTab()); });
    // Ctrl+Tab is QTabWidget's own shortcut to the next tab, so this switch starts in the widget
    // and not in a call to SelectTab.
    QKeyEvent next(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(tabs, &next);
    EXPECT_EQ(heard, std::vector<int> {1});
    // A plain key last: the program's modifier state follows the key events it was sent.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(tabs->tabBar(), &left);
    EXPECT_EQ(heard, (std::vector<int> {1, 0}));
    EXPECT_TRUE(panes[0].GetPaneView()->isVisible());

    // A third tab whose pane is not there: the earlier page does not stay on show.
    tab.AddPaneId(99);
    // Selecting a tab without a pane still succeeds and still fires the event, which makes the
    // third entry.
    EXPECT_TRUE(tab.SelectTab(2, false));
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_FALSE(panes[0].GetPaneView()->isVisible());
    EXPECT_FALSE(panes[1].GetPaneView()->isVisible());
    EXPECT_TRUE(tab.SelectTab(0, false));
    EXPECT_TRUE(panes[0].GetPaneView()->isVisible());
}

TEST_F(LayoutKindsTest, SegmentsPairTheFirstTwoAndReportHits)
{
    auto* view = new QWidget(window.GetWindowRef());
    view->setProperty("sig", "gSeg");
    view->setProperty("dialogNumber", 0);
    for (int i = 0; i < 3; ++i) {
        // The view owns its buttons, and the order in which they are made is the order of the
        // segments: the second one is clicked below and becomes segment 1.
        auto* segment = new QToolButton(view);
        segment->setGeometry(i * 30, 0, 30, 24);
    }
    view->show();
    CZM_ControlSegmentedView segments;
    ASSERT_TRUE(window.AttachControl(FourCharCode("gSeg"), segments));
    segments.SelectSegment(0);
    EXPECT_EQ(segments.GetSelectedSegment(), 0);
    view->findChildren<QToolButton*>()[1]->click();
    EXPECT_EQ(segments.GetSelectedSegment(), 1);
    // Only the click is in the record; SelectSegment changed the selection without a hit.
    EXPECT_EQ(window.hits, (std::vector<std::string> {"gSeg"}));
    EXPECT_TRUE(segments.SetSegmentIcon(2, "tool.icns", 0));
    EXPECT_FALSE(segments.SetSegmentIcon(2, "no_such_icon.icns", 0));
}

TEST_F(LayoutKindsTest, MeasuredFieldsConvertWhatIsTypedIntoTheirUnit)
{
    CZM_ControlEditBoxMeasure field;
    ASSERT_TRUE(field.CreateField(window, FourCharCode("eSiz"), {10, 10, 150, 30}, ""));
    struct Case {
        int unit;
        double held;
        const char* typed;
        double value;
    };
    // Lengths are converted into the field's unit: 1 ft is 30.48 cm, and 72 pt are one inch, so
    // 25.4 mm. A percentage is taken of the value held before, so 50% of 2 gives 1, with or
    // without a space. An unknown unit such as xyz is ignored and the number stands as typed.
    const Case cases[] = {
        {MeasureUnit::Inch, 0, "25.4 mm", 1.0},      {MeasureUnit::Inch, 2, "50%", 1.0},
        {MeasureUnit::Inch, 2, "50 %", 1.0},         {MeasureUnit::Centimetre, 0, "1 ft", 30.48},
        {MeasureUnit::Millimetre, 0, "72 pt", 25.4}, {MeasureUnit::Millimetre, 0, "1 m", 1000},
        {MeasureUnit::Inch, 0, "5 inches", 5},       {MeasureUnit::Millimetre, 0, "5 xyz", 5},
        {MeasureUnit::Foot, 0, "3 in", 3},
    };
    for (const Case& c : cases) {
        field.SetUnit(c.unit, false);
        // The held value has to be in place before the text is set, because a percentage is worked
        // out from it.
        field.SetDouble(c.held, 0, 3, false);
        field.SetText(c.typed, true);
        EXPECT_NEAR(field.GetValue(), c.value, 1e-9) << c.typed;
    }
    field.SetUnit(MeasureUnit::Inch, false);
    field.SetDouble(0, 0, 3, false);
    field.SetText("25.4 mm", true);
    // The three decimals come from the SetDouble call before; the typed text does not change the
    // format.
    EXPECT_EQ(field.GetFullText(), "1.000 in");

    field.SetDouble(1, 0, 0, false);
    // Here the value is converted with the unit: 1 in becomes 25.4 mm, with six decimals because
    // width and precision were last set to 0.
    field.SetUnit(MeasureUnit::Millimetre, true);
    EXPECT_EQ(field.GetFullText(), "25.400000 mm");

    field.SetUnit(MeasureUnit::Percent, false);
    field.SetInt(5, true);
    EXPECT_EQ(field.GetFullText(), "5 %");
    // The qualified call goes past the measured field's own SetText and puts the raw text in, so
    // the reader meets a length in a percent field and must refuse it.
    field.CZM_ControlEditBox::SetText("3 in", false);
    double value = -1;
    EXPECT_FALSE(field.GetDoubleChecked(value));
    field.CZM_ControlEditBox::SetText("", false);
    // An empty measured field is refused as well, whereas a plain edit box accepts empty text.
    EXPECT_FALSE(field.GetDoubleChecked(value));
}

TEST_F(LayoutKindsTest, AMeasuredFieldClickedIntoSelectsItsWholeValue)
{
    CZM_ControlEditBoxMeasure field;
    ASSERT_TRUE(field.CreateField(window, FourCharCode("eSiz"), {10, 10, 150, 30}, ""));
    field.SetDouble(2.5, 0, 3, false);
    auto* line = static_cast<QLineEdit*>(field.GetWidget());
    // A click into the field: the focus arrives, then the press places the cursor.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    // QLineEdit drops the selection when a press places the cursor, so selecting on focus alone
    // would not last. The events are sent in the order of a real click to check that the selection
    // survives it.
    QApplication::sendEvent(line, &focus);
    const QPointF at(20, line->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, line->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(line, &press);
    // The buttons argument names what is still held after the event, so it is empty for the
    // release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, line->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(line, &release);
    QApplication::processEvents();
    EXPECT_EQ(line->selectedText().toStdString(), field.GetFullText()) << "typing replaces the value";
}

}  // namespace
