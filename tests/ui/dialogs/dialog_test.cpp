/*
 * Runs a test form as a modal and as a modeless window and checks what its handlers see and which
 * result comes back. For modal runs the test first registers an action with WhenModalOpens, then
 * calls DoModal, which does not return until the action has ended the window. Modeless windows are
 * driven directly with clicks or Qt events. The form records its handler calls in order, and many
 * tests compare that record as a whole. The last tests cover the mouse position and the window's
 * frame, part of which depends on the window manager.
 */
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"
#include "ui/testing/window_wait.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kFormNumber = 900;
constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kBox = FourCharCode("cBox");

/// A form that remembers what its handlers saw.
class FormDialog : public CZM_Dialog {
public:
    // Returned by OnInitDialog; false refuses the window, and DoModal then gives
    // DialogResult::None.
    bool initAnswer = true;
    // When false, OK is reported as unhandled and does not end the form here, so a modeless form
    // stays open after the click.
    bool handleOk = true;
    bool handleDoubleClick = false;
    std::vector<std::string> calls;
    // Taken inside the OK handler, since the name control is unbound once DoModal returns.
    std::string nameAtOk;
    CZM_Control name;
    // Pairs of the control that has the focus now and the one that had it before.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> focusChanges;

    bool OnInitDialog() override
    {
        calls.push_back("init");
        // The result is not looked at: a failed attach leaves name unbound and the window still
        // opens, which the wrong-number test relies on.
        AttachControl(kName, name);
        return initAnswer;
    }
    bool OnCommand(std::uint32_t command) override
    {
        calls.push_back("cmd " + FourCharText(command));
        if (command == CommonCommand::Ok && handleOk) {
            nameAtOk = static_cast<QLineEdit*>(name.GetWidget())->text().toStdString();
            EndDialog(DialogResult::Ok);
            return true;
        }
        if (command == CommonCommand::Cancel) {
            EndDialog(DialogResult::Cancel);
            return true;
        }
        return false;
    }
    bool OnDoubleClick(int, int, std::uint32_t) override
    {
        calls.push_back("double");
        // False lets the same event go on as a mouse down; true stops it here.
        return handleDoubleClick;
    }
    bool OnMouseDown(int x, int y, std::uint32_t) override
    {
        calls.push_back("down " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    bool OnRightMouseDown(int, int, std::uint32_t) override
    {
        calls.push_back("right");
        return true;
    }
    void OnDropFile(const std::filesystem::path& file, int, int) override
    {
        // Just the file name is kept, so the expected lists do not depend on the folder.
        calls.push_back("drop " + file.filename().string());
    }
    void OnFocusChange(std::uint32_t now, std::uint32_t before) override
    {
        focusChanges.emplace_back(now, before);
    }
};

class DialogTest : public ::testing::Test {
protected:
    marlo::test::ScopedTestTexts texts;
};

TEST_F(DialogTest, ModalRunReturnsTheCodeOfTheHandlerThatEndedIt)
{
    struct Case {
        const char* what;
        std::function<void(CZM_DialogDriver&)> act;
        std::int32_t result;
    };
    // Esc gives the same result as the Cancel button, while the close box gives
    // DialogResult::None.
    const std::vector<Case> cases = {
        {"OK button", [](CZM_DialogDriver& d) { d.Click(CommonCommand::Ok); }, DialogResult::Ok},
        {"Cancel button", [](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); }, DialogResult::Cancel},
        {"Esc", [](CZM_DialogDriver& d) { d.PressKey(Qt::Key_Escape); }, DialogResult::Cancel},
        {"close box", [](CZM_DialogDriver& d) { d.CloseBox(); }, DialogResult::None},
    };
    for (const Case& c : cases) {
        FormDialog form;
        // Has to be set up before DoModal, which blocks until the window ends.
        CZM_DialogDriver::WhenModalOpens(c.act);
        EXPECT_EQ(form.DoModal("IDD_TEST_FORM", nullptr, kFormNumber), c.result) << c.what;
        EXPECT_EQ(form.GetWindowRef(), nullptr) << c.what;
        EXPECT_TRUE(form.name.IsUnbound()) << c.what << ": the window went with the loop";
    }
}

TEST_F(DialogTest, ReturnCommitsTheTypedFieldBeforeAccepting)
{
    FormDialog form;
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        d.Type(kName, "Rose 12");
        d.PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(form.DoModal("IDD_TEST_FORM", nullptr, kFormNumber), DialogResult::Ok);
    EXPECT_EQ(form.nameAtOk, "Rose 12");
    // Typing is a control hit of the field, one per key.
    EXPECT_EQ(std::count(form.calls.begin(), form.calls.end(), "cmd eNam"), 7);
}

TEST_F(DialogTest, ReturnPressesTheDefaultButtonOfAWindowWithoutOk)
{
    // The window's confirming button is "Go", marked as its default; Skip is an ordinary button.
    struct ChoiceDialog : CZM_Dialog {
        std::vector<std::string> hits;
        bool OnCommand(std::uint32_t command) override
        {
            hits.push_back(FourCharText(command));
            if (command == FourCharCode("bGo ")) {
                EndDialog(DialogResult::Ok);
                return true;
            }
            return false;
        }
    };
    struct Case {
        const char* what;
        bool goEnabled;
        std::int32_t result;
        std::vector<std::string> hits;
    };
    // Return first sends "ok  ", which this window does not handle, and then presses the default
    // button if it is enabled. Enabled: "bGo " ends the window with Ok, and the Escape that
    // follows adds no hit. Disabled: Return stops after "ok  ", and Escape sends "not!", which
    // ends the window with Cancel although the handler returned false for it.
    const std::vector<Case> cases = {
        {"enabled default", true, DialogResult::Ok, {"ok  ", "bGo "}},
        {"disabled default", false, DialogResult::Cancel, {"ok  ", "not!"}},
    };
    for (const Case& c : cases) {
        ChoiceDialog choice;
        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            // The state has to be set before Return is pressed, as that is when the default button
            // is looked at.
            d.Window()->findChild<QWidget*>("go")->setEnabled(c.goEnabled);
            d.PressKey(Qt::Key_Return);
            d.PressKey(Qt::Key_Escape);
        });
        EXPECT_EQ(choice.DoModal("IDD_TEST_CHOICE", nullptr, 901), c.result) << c.what;
        EXPECT_EQ(choice.hits, c.hits) << c.what;
    }
}

TEST_F(DialogTest, RefusedOrMissingWindowsReturnMinusOneAndShowNothing)
{
    FormDialog refused;
    refused.initAnswer = false;
    EXPECT_EQ(refused.DoModal("IDD_TEST_FORM", nullptr, kFormNumber), DialogResult::None);
    // The refusal came from the init handler, and no command followed it.
    EXPECT_EQ(refused.calls, (std::vector<std::string> {"init"}));
    EXPECT_EQ(refused.GetWindowRef(), nullptr);

    FormDialog missing;
    EXPECT_EQ(missing.DoModal("IDD_NO_SUCH_WINDOW", nullptr, kFormNumber), DialogResult::None);
    // A window that cannot be found fails before the init handler runs.
    EXPECT_TRUE(missing.calls.empty());
    EXPECT_FALSE(missing.CreateModeless("IDD_NO_SUCH_WINDOW", nullptr, kFormNumber));
}

TEST_F(DialogTest, AttachFindsControlsOnlyUnderTheirOwnDialogNumber)
{
    // Taking the failures also empties the list, which is shared between dialogs, so this drops
    // whatever earlier tests left there.
    TakeAttachFailures();
    FormDialog form;
    ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
    EXPECT_FALSE(form.name.IsUnbound());
    EXPECT_TRUE(TakeAttachFailures().empty());

    CZM_Control missing;
    EXPECT_FALSE(form.AttachControl(FourCharCode("zzzz"), missing));
    EXPECT_TRUE(missing.IsUnbound());
    EXPECT_EQ(TakeAttachFailures(), (std::vector<std::string> {"IDD_TEST_FORM: no control \"zzzz\""}));

    FormDialog wrongNumber;
    // The window opens under a number that its controls do not have, so the attach in OnInitDialog
    // fails and adds exactly one failure.
    ASSERT_TRUE(wrongNumber.CreateModeless("IDD_TEST_FORM", nullptr, 901));
    EXPECT_TRUE(wrongNumber.name.IsUnbound());
    EXPECT_EQ(TakeAttachFailures().size(), 1u);
}

TEST_F(DialogTest, EndDialogOutsideAModalLoopFailsWithMinusOneButClosesTheWindow)
{
    FormDialog form;
    ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
    form.Show();
    // There is no modal loop to hand the code to, so the call fails and the result stays None, but
    // the window is gone afterwards.
    EXPECT_FALSE(form.EndDialog(DialogResult::Ok));
    EXPECT_EQ(form.GetResult(), DialogResult::None);
    EXPECT_EQ(form.GetWindowRef(), nullptr);
}

TEST_F(DialogTest, MouseButtonsDoubleClicksAndControlClicksReachTheirHandlers)
{
    FormDialog form;
    ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
    form.Show();
    QWidget* window = form.GetWindowRef();
    const auto send = [window](QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, QPointF(5, 6), window->mapToGlobal(QPointF(5, 6)), button, button, modifiers);
        QApplication::sendEvent(window, &event);
    };
    // OnMouseDown gets global coordinates, so the expected text is built from the mapped point and
    // not from (5, 6).
    const QPoint global = window->mapToGlobal(QPoint(5, 6));
    const std::string down = "down " + std::to_string(global.x()) + "," + std::to_string(global.y());

    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::NoModifier);
    // The double click was not handled, so it is followed by a mouse down at the same place.
    EXPECT_EQ(form.calls, (std::vector<std::string> {"init", "double", down}));

    form.calls.clear();
    form.handleDoubleClick = true;
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::NoModifier);
    // A left press with the Meta modifier, which is the Control key on macOS, counts as a right
    // click.
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::MetaModifier);
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier);
    // The handled double click adds no "down" this time.
    EXPECT_EQ(form.calls, (std::vector<std::string> {"double", "right", "right"}));
}

TEST_F(DialogTest, DroppedFilesArriveSortedByNameIgnoringCase)
{
    FormDialog form;
    ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
    form.EnableDragAndDrop(true);
    form.Show();
    // The drag and drop events only point to this data and do not own it, so it must outlive both.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/b.svg"), QUrl::fromLocalFile("/tmp/A.svg"),
                  QUrl::fromLocalFile("/tmp/c.svg")});
    // The drop is preceded by a drag enter at the same point, as in a real drag.
    QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.GetWindowRef(), &enter);
    QDropEvent drop(QPointF(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.GetWindowRef(), &drop);
    EXPECT_EQ(form.calls, (std::vector<std::string> {"init", "drop A.svg", "drop b.svg", "drop c.svg"}));
}

TEST_F(DialogTest, HitsMoveTheFocusControlAndReportTheChangeOnce)
{
    FormDialog form;
    // Keeps the form open through the OK click, so that the last focus change can be read from a
    // live window.
    form.handleOk = false;
    ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
    form.Show();
    CZM_DialogDriver driver(form);
    driver.Click(kBox);
    // A second hit on the same control is no change and must add no pair.
    driver.Click(kBox);
    driver.Click(CommonCommand::Ok);
    // The first change comes from 0, as no control had been hit before; the second names the box
    // as the one left.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected
        = {{kBox, 0}, {CommonCommand::Ok, kBox}};
    EXPECT_EQ(form.focusChanges, expected);
}

}  // namespace

TEST_F(DialogTest, TheMouseLocationIsGivenInTheWindowsContentCoordinates)
{
    FormDialog form;
    int x = -1;
    int y = -1;
    EXPECT_FALSE(form.GetMouseLocation(x, y)) << "no window yet";
    ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
    form.Show();
    QWidget* window = form.GetWindowRef();
    // The real cursor is moved, in global coordinates; GetMouseLocation has to map it back to (17,
    // 23) in the window.
    QCursor::setPos(window->screen(), window->mapToGlobal(QPoint(17, 23)));
    ASSERT_TRUE(form.GetMouseLocation(x, y));
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 23);
}

TEST_F(DialogTest, AWindowStandsAtItsPlacedFrameUntilItIsMovedOrSized)
{
    FormDialog form;
    ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
    // The rectangle holds edges: a frame 400 wide and 300 high at (40, 50).
    ASSERT_TRUE(form.SetStructureRect({40, 50, 40 + 400, 50 + 300}));
    EXPECT_FALSE(form.StandsAtStructureRect()) << "a hidden window stands nowhere";
    form.Show();
    // Without a window manager the frame never comes: the window waits to be framed there.
    EXPECT_TRUE(form.StandsAtStructureRect());
    QWidget* window = form.GetWindowRef();
    // A shift of 5 pixels is enough to leave the placed frame. Setting the rectangle again
    // restores it, so the size change below is tested by itself.
    window->move(window->pos() + QPoint(5, 0));
    EXPECT_FALSE(form.StandsAtStructureRect());
    ASSERT_TRUE(form.SetStructureRect({40, 50, 40 + 400, 50 + 300}));
    EXPECT_TRUE(form.StandsAtStructureRect());
    window->resize(window->size() + QSize(0, 10));
    EXPECT_FALSE(form.StandsAtStructureRect());
}

TEST_F(DialogTest, AWindowPlacedAsItShowsLandsAtItsFrameAndIsPutBackThereWhereItWasRead)
{
    // On a desktop the frame comes a moment after the window shows, and the first news of it may
    // still give the size the window showed at: the frame put meanwhile is where it lands. A
    // frame read off the window and put again, as a saved layout is restored, puts it back there.
    FormDialog form;
    ASSERT_TRUE(form.CreateModeless("IDD_TEST_FORM", nullptr, kFormNumber));
    form.Show();
    const ZM_RECT placed {40, 50, 40 + 500, 50 + 400};
    ASSERT_TRUE(form.SetStructureRect(placed));
    const auto frame = [&form] {
        ZM_RECT rect;
        EXPECT_TRUE(form.GetStructureRect(rect));
        return rect;
    };
    // Until the window manager frames the window, its frame is its content's rectangle.
    const QWidget& window = *form.GetWindowRef();
    // The two geometries differ once the window manager has added its frame. Without that first
    // test the bare content rectangle could match too early.
    const auto framedThere = [&] { return window.frameGeometry() != window.geometry() && frame() == placed; };
    EXPECT_TRUE(WaitForWindowManager(framedThere));
    EXPECT_EQ(frame(), placed);
    // The first round puts the frame back on a visible window, the second on a hidden one that is
    // then shown.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        // What is read must be usable as it stands. If reading and setting measured differently,
        // say by the height of the title bar, the window would shift with each round and no longer
        // match placed.
        const ZM_RECT read = frame();
        if (hidden) {
            form.Hide();
        }
        ASSERT_TRUE(form.SetStructureRect(read));
        form.Show();
        EXPECT_TRUE(WaitForWindowManager(framedThere));
        EXPECT_EQ(frame(), placed);
    }
}
