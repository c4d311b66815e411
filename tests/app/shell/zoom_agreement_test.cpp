// Every way of zooming the main window, used as a user does, leaves the canvas, the document (the
// zoom that is saved), the status bar's zoom box and the zoom tool's option bar on one value.
// Zoom to fit shows the whole mat with its margins and no scroll bar.
#include "app/shell/editing_window.h"
#include "command_codes.h"
#include "ui/base/four_char_code.h"
#include "ui/system/work_area.h"
#include "ui/testing/dialog_driver.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace {

using marlo::test::EditingWindow;

struct ZoomWindow : EditingWindow {
    std::string StatusBarZoom()
    {
        auto* box = qobject_cast<QComboBox*>(Driver().Find(FourCharCode("mZmm")));
        return box != nullptr ? box->lineEdit()->text().toStdString() : "no zoom box";
    }
    std::string OptionBarZoom() { return Driver().Text(FourCharCode("eZmm")); }
    CZM_DialogDriver Driver() { return CZM_DialogDriver(window.GetWindowRef()); }
    /// The window at a new size as it keeps it: a window grown past the screen's work area is
    /// fitted back into it by the window's own check once it is framed, some events later, at a
    /// time a test does not choose; here it is fitted at once, as that check would fit it.
    void ResizeWindow(int width, int height)
    {
        QWidget* top = window.GetWindowRef();
        top->resize(width, height);
        FitWindowToWorkArea(*top);
    }
};

TEST(ZoomAgreementTest, EveryWayOfZoomingLeavesTheCanvasTheDocumentAndBothFieldsAgreeing)
{
    struct Case {
        const char* name;
        CZM_ToolKind tool;
        std::function<void(ZoomWindow&)> act;
        double zoom;  // expected afterwards, from 100 %
    };
    const Case cases[] = {
        {"zoom tool click", CZM_ToolKind::Zoom, [](ZoomWindow& w) { w.Click(3, 3); }, 1.2},
        {"zoom tool Alt+click", CZM_ToolKind::Zoom, [](ZoomWindow& w) { w.Click(3, 3, Qt::AltModifier); },
         0.8},
        // A band two inches wide on a canvas many inches wide zooms in by far more than a click.
        {"zoom tool band", CZM_ToolKind::Zoom, [](ZoomWindow& w) { w.Drag(2, 2, 4, 3); }, -1},
        {"zoom out tool click", CZM_ToolKind::ZoomOut, [](ZoomWindow& w) { w.Click(3, 3); }, 0.8},
        {"Ctrl+wheel", CZM_ToolKind::Arrow, [](ZoomWindow& w) { w.Wheel(3, 3, 1, Qt::ControlModifier); },
         1.2},
        {"Ctrl++", CZM_ToolKind::Arrow, [](ZoomWindow& w) { w.Keys(QKeySequence::ZoomIn); }, 1.2},
        {"Ctrl+-", CZM_ToolKind::Arrow, [](ZoomWindow& w) { w.Keys(QKeySequence::ZoomOut); }, 1 / 1.2},
        {"option bar +", CZM_ToolKind::Zoom,
         [](ZoomWindow& w) { ASSERT_TRUE(w.Driver().Click(FourCharCode("bFZi"))); }, 1.2},
        {"option bar field", CZM_ToolKind::Zoom,
         [](ZoomWindow& w) {
             ASSERT_TRUE(w.Driver().Type(FourCharCode("eZmm"), "250"));
             w.Key(Qt::Key_Return);
         },
         2.5},
        {"option bar slider", CZM_ToolKind::Zoom,
         [](ZoomWindow& w) {
             QWidget* slider = w.Driver().Find(FourCharCode("slZm"));
             ASSERT_NE(slider, nullptr);
             slider->setFocus(Qt::OtherFocusReason);
             const int before = qobject_cast<QSlider*>(slider)->value();
             QTest::keyClick(slider, Qt::Key_PageUp);
             ASSERT_EQ(qobject_cast<QSlider*>(slider)->value(), before + 10);
         },
         1.1},
        {"status bar list", CZM_ToolKind::Zoom,
         [](ZoomWindow& w) { ASSERT_TRUE(w.Driver().Choose(FourCharCode("mZmm"), 1)); }, 5.0},
        {"status bar typed", CZM_ToolKind::Zoom,
         [](ZoomWindow& w) {
             ASSERT_TRUE(w.Driver().Type(FourCharCode("mZmm"), "300"));
             w.Key(Qt::Key_Return);
         },
         3.0},
    };
    for (const Case& c : cases) {
        ZoomWindow w;
        ASSERT_TRUE(w.Document().SetZoom(1.0));
        w.window.SetZoomAt(1.0, 3, 3);
        w.window.SelectToolById(c.tool);
        w.CanvasView()->setFocus(Qt::OtherFocusReason);
        c.act(w);
        const double zoom = w.Document().GetZoom();
        if (c.zoom > 0) {
            EXPECT_NEAR(zoom, c.zoom, 1e-6) << c.name;
        } else {
            EXPECT_GT(zoom, 1.3) << c.name;
        }
        EXPECT_DOUBLE_EQ(w.Canvas().GetZoom(), zoom) << c.name;
        EXPECT_EQ(w.StatusBarZoom(), std::to_string(int(zoom * 100)) + "%") << c.name;
        // The zoom tool's option bar shows the document's zoom, and its + goes on from there.
        w.window.SelectToolById(CZM_ToolKind::Zoom);
        EXPECT_EQ(w.OptionBarZoom(), std::to_string(int(zoom * 100)) + " %") << c.name;
        ASSERT_TRUE(w.Driver().Click(FourCharCode("bFZi"))) << c.name;
        EXPECT_NEAR(w.Document().GetZoom(), zoom * 1.2, 1e-6) << c.name;
        EXPECT_DOUBLE_EQ(w.Canvas().GetZoom(), w.Document().GetZoom()) << c.name;
    }
}

TEST(ZoomAgreementTest, AZoomTheDocumentRefusesLeavesEveryFieldOnTheCurrentZoom)
{
    ZoomWindow w;
    ASSERT_TRUE(w.Document().SetZoom(2.0));
    w.window.SetZoomAt(2.0, 3, 3);
    w.window.SetZoomAt(100.0, 3, 3);  // the document keeps zooms strictly below 100
    EXPECT_DOUBLE_EQ(w.Document().GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(w.Canvas().GetZoom(), 2.0);
    EXPECT_EQ(w.StatusBarZoom(), "200%");
}

// Zoom to fit gives one view of the mat, whatever zoom and scroll it starts from: the scroll
// bars that the view before it showed take no part in the fit.
TEST(ZoomAgreementTest, ZoomToFitGivesTheSameViewFromAnyZoomAndScroll)
{
    struct View {
        double zoom = 0;
        int scrollX = 0;
        int scrollY = 0;
        int originY = 0;
        bool horizontalBar = false;
        bool verticalBar = false;
    };
    struct Case {
        const char* name;
        std::function<void(ZoomWindow&)> before;
    };
    const auto scrollToEnd = [](ZoomWindow& w) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w.CanvasView()->parentWidget());
        ASSERT_NE(area, nullptr);
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    };
    const Case cases[] = {
        {"the starting view", [](ZoomWindow&) {}},
        {"zoom to fit", [](ZoomWindow& w) { ASSERT_TRUE(w.Choose(cmd::ZoomFit)); }},
        {"actual size", [](ZoomWindow& w) { ASSERT_TRUE(w.Choose(cmd::ZoomActual)); }},
        {"actual size scrolled to the end",
         [&scrollToEnd](ZoomWindow& w) {
             ASSERT_TRUE(w.Choose(cmd::ZoomActual));
             scrollToEnd(w);
         }},
        {"zoomed in far and scrolled",
         [&scrollToEnd](ZoomWindow& w) {
             for (int i = 0; i < 6; ++i)
                 w.Keys(QKeySequence::ZoomIn);
             scrollToEnd(w);
         }},
        {"zoomed out far",
         [](ZoomWindow& w) {
             for (int i = 0; i < 4; ++i)
                 w.Keys(QKeySequence::ZoomOut);
         }},
    };
    std::optional<View> fitted;
    for (const Case& c : cases) {
        ZoomWindow w;
        w.ResizeWindow(1366, 740);
        QApplication::processEvents();
        c.before(w);
        QApplication::processEvents();
        w.Key(Qt::Key_0, Qt::ControlModifier);
        QApplication::processEvents();
        auto* area = qobject_cast<QAbstractScrollArea*>(w.CanvasView()->parentWidget());
        ASSERT_NE(area, nullptr);
        const View view {w.Canvas().GetZoom(),
                         w.Canvas().GetScrollX(),
                         w.Canvas().GetScrollY(),
                         w.Canvas().GetOriginY(),
                         area->horizontalScrollBar()->isVisible(),
                         area->verticalScrollBar()->isVisible()};
        EXPECT_DOUBLE_EQ(w.Document().GetZoom(), view.zoom) << c.name;
        if (!fitted) {
            fitted = view;
            continue;
        }
        EXPECT_DOUBLE_EQ(view.zoom, fitted->zoom) << c.name;
        EXPECT_EQ(view.scrollX, fitted->scrollX) << c.name;
        EXPECT_EQ(view.scrollY, fitted->scrollY) << c.name;
        EXPECT_EQ(view.originY, fitted->originY) << c.name;
        EXPECT_EQ(view.horizontalBar, fitted->horizontalBar) << c.name;
        EXPECT_EQ(view.verticalBar, fitted->verticalBar) << c.name;
    }
}

// A fitted mat leaves nothing to scroll, whichever zoom the fit came from: from one whose view
// showed scroll bars, the fit is measured without them.
TEST(ZoomAgreementTest, AFittedMatNeedsNoScrollBarAndTheWheelLeavesItWhereItIs)
{
    for (const double zoom : {0.2, 1.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "from zoom " << zoom);
        ZoomWindow w;
        w.window.SetZoomAt(zoom, 3, 3);
        QApplication::processEvents();
        ASSERT_TRUE(w.Choose(cmd::ZoomFit));
        QApplication::processEvents();
        auto* area = qobject_cast<QAbstractScrollArea*>(w.CanvasView()->parentWidget());
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        w.Wheel(6, 6, -1, Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(w.Canvas().GetScrollX(), 0);
        EXPECT_EQ(w.Canvas().GetScrollY(), 0);
    }
}

}  // namespace

namespace {

/// What a user reads off the canvas: its zoom, where the mat lies and whether it shows scroll bars.
struct CanvasView {
    double zoom = 0;
    int scrollX = 0;
    int scrollY = 0;
    bool horizontalBar = false;
    bool verticalBar = false;
    bool operator==(const CanvasView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CanvasView& view)
{
    return out << "zoom " << view.zoom << " scrolled " << view.scrollX << "," << view.scrollY
               << (view.horizontalBar ? " with" : " without") << " a horizontal bar"
               << (view.verticalBar ? " with" : " without") << " a vertical bar";
}

CanvasView ViewOf(ZoomWindow& w)
{
    QApplication::processEvents();
    auto* area = qobject_cast<QAbstractScrollArea*>(w.CanvasView()->parentWidget());
    if (area == nullptr) {
        ADD_FAILURE() << "the canvas has no scroll view";
        return {};
    }
    return {w.Canvas().GetZoom(), w.Canvas().GetScrollX(), w.Canvas().GetScrollY(),
            area->horizontalScrollBar()->isVisible(), area->verticalScrollBar()->isVisible()};
}

/// The window at a size whose canvas is a little wider than high: the canvas's height sets the
/// mat's fit, and a panel 50 pixels wider its width.
void SizeForFits(ZoomWindow& w)
{
    w.window.GetWindowRef()->showNormal();
    w.ResizeWindow(796, 520);
    QApplication::processEvents();
}

/// The window's content 19 pixels lower, as the window manager's title bar leaves it.
void TakeTitleBar(ZoomWindow& w)
{
    const QWidget* window = w.window.GetWindowRef();
    w.ResizeWindow(window->width(), window->height() - 19);
}

}  // namespace

// The first fit comes before the window has its size: the window manager frames it later (its
// title bar takes the top of the screen's height), a panel beside the canvas is laid out late.
// However such a change follows the fit, the view shows what a fit taken after it gives, with
// the zoom the document keeps and the status bar shows, and no scroll bar.
TEST(ZoomAgreementTest, AFitTakenBeforeTheWindowHasItsSizeIsTheFitOfTheSizeItComesTo)
{
    struct Case {
        const char* name;
        std::function<void(ZoomWindow&)> fit;
        std::function<void(ZoomWindow&)> change;
    };
    const auto showWindow = [](ZoomWindow& w) { w.window.ShowWorkspace(); };
    const auto chooseFit = [](ZoomWindow& w) { ASSERT_TRUE(w.Choose(cmd::ZoomFit)); };
    const auto newDocument = [](ZoomWindow& w) { ASSERT_TRUE(w.Choose(cmd::New)); };
    const auto statusBarFit = [](ZoomWindow& w) { ASSERT_TRUE(w.Driver().Choose(FourCharCode("mZmm"), 0)); };
    const auto largerWindow = [](ZoomWindow& w) {
        const QWidget* window = w.window.GetWindowRef();
        w.ResizeWindow(window->width(), window->height() + 120);
    };
    const auto widerPanel = [](ZoomWindow& w) {
        QWidget* panel = w.Driver().Find(FourCharCode("vhPr"));
        ASSERT_NE(panel, nullptr);
        panel->setFixedWidth(panel->width() + 50);
    };
    const Case cases[] = {
        {"the start's fit, then the title bar", showWindow, TakeTitleBar},
        {"the start's fit, then a larger window", showWindow, largerWindow},
        {"the start's fit, then a wider panel", showWindow, widerPanel},
        {"zoom to fit, then the title bar", chooseFit, TakeTitleBar},
        {"the status bar's fit, then a larger window", statusBarFit, largerWindow},
        {"a new document's fit, then a wider panel", newDocument, widerPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomWindow w;
        SizeForFits(w);
        w.window.SetZoomAt(1.0, 3, 3);
        c.fit(w);
        const double fitted = ViewOf(w).zoom;
        c.change(w);
        QApplication::processEvents();
        const CanvasView first = ViewOf(w);
        EXPECT_DOUBLE_EQ(w.Document().GetZoom(), first.zoom);
        EXPECT_EQ(w.StatusBarZoom(), std::to_string(int(first.zoom * 100)) + "%");
        w.Key(Qt::Key_0, Qt::ControlModifier);
        const CanvasView later = ViewOf(w);
        ASSERT_NE(later.zoom, fitted) << "a change of size that the fit does not see";
        EXPECT_EQ(first, later);
        EXPECT_FALSE(first.horizontalBar || first.verticalBar) << first;
    }
}

// The view the user zoomed after the fit is theirs: a change of the window's size keeps it.
TEST(ZoomAgreementTest, AViewZoomedAfterTheFitKeepsItsZoomThroughAResize)
{
    ZoomWindow w;
    SizeForFits(w);
    w.window.ShowWorkspace();
    w.Keys(QKeySequence::ZoomIn);
    const CanvasView zoomed = ViewOf(w);
    TakeTitleBar(w);
    EXPECT_EQ(ViewOf(w), zoomed);
    EXPECT_DOUBLE_EQ(w.Document().GetZoom(), zoomed.zoom);
}
