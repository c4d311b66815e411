// The keyboard comes back to the window that opened a modal window when it closes, as a window
// manager would give it back, so that the opener's shortcuts work again.
#include "app/workspace/modal_focus.h"

#include "support/shown_window.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using marlo::test::ShowActive;
using marlo::test::WaitActive;

/// Runs the modal window and closes it from inside its own loop, as a user's OK would.
void RunAndClose(QDialog& dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_TRUE(ShowActive(dialog));
        dialog.accept();
    });
    (void)dialog.exec();
}

TEST(ModalFocusKeeper, TheWindowThatOpenedAModalWindowGetsTheKeyboardBack)
{
    QWidget main;
    CZM_ModalFocusKeeper keeper(&main);
    ASSERT_TRUE(ShowActive(main));

    QDialog dialog(&main);
    RunAndClose(dialog);
    EXPECT_TRUE(WaitActive(&main));

    // A message box opened over a dialog returns the keyboard to the dialog, not past it.
    QDialog outer(&main);
    QTimer::singleShot(0, &outer, [&outer] {
        EXPECT_TRUE(ShowActive(outer));
        QDialog inner(&outer);
        RunAndClose(inner);
        EXPECT_TRUE(WaitActive(&outer));
        outer.reject();
    });
    (void)outer.exec();
    EXPECT_TRUE(WaitActive(&main));
}

TEST(ModalFocusKeeper, TheControlThatHadTheKeyboardGetsItBackNotTheFirstField)
{
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    auto* field = new QLineEdit(&main);  // first in the tab order, as the zoom box is
    auto* canvas = new QWidget(&main);
    canvas->setFocusPolicy(Qt::NoFocus);  // the canvas takes the keys only when given them
    layout->addWidget(field);
    layout->addWidget(canvas);
    CZM_ModalFocusKeeper keeper(&main);
    ASSERT_TRUE(ShowActive(main));
    canvas->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), canvas);

    QDialog dialog(&main);
    dialog.setFocusPolicy(Qt::StrongFocus);
    RunAndClose(dialog);
    EXPECT_TRUE(WaitActive(&main));
    EXPECT_EQ(QApplication::focusWidget(), canvas);

    // A chooser closes and an options window opens at once, before the keyboard is back.
    QDialog chooser(&main);
    QDialog options(&main);
    QTimer::singleShot(0, &chooser, [&] {
        EXPECT_TRUE(ShowActive(chooser));
        chooser.accept();
        RunAndClose(options);
    });
    (void)chooser.exec();
    EXPECT_TRUE(WaitActive(&main));
    EXPECT_EQ(QApplication::focusWidget(), canvas);
}

TEST(ModalFocusKeeper, AModalWindowWithoutAParentGivesTheKeyboardToTheMainWindow)
{
    QWidget main;
    CZM_ModalFocusKeeper keeper(&main);
    ASSERT_TRUE(ShowActive(main));
    QDialog orphan;
    RunAndClose(orphan);
    EXPECT_TRUE(WaitActive(&main));

    // A window that is not modal is left alone: the keyboard goes where the window manager gives
    // it, to the window active before it (none without one), not to the main window.
    QWidget before;
    ASSERT_TRUE(ShowActive(before));
    QWidget other;
    ASSERT_TRUE(ShowActive(other));
    other.hide();
    EXPECT_FALSE(WaitForWindowManager([&main] { return QApplication::activeWindow() == &main; }, 200));
}

}  // namespace
