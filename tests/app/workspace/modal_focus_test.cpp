// The keyboard comes back to the window that opened a modal window when it closes, as a window
// manager would give it back, so that the opener's shortcuts work again.
#include "app/workspace/modal_focus.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

void ActivateAndWait(QWidget& window)
{
    window.show();
    window.activateWindow();
    Settle();
}

/// Runs the modal window and closes it from inside its own loop, as a user's OK would.
void RunAndClose(QDialog& dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] {
        ActivateAndWait(dialog);
        EXPECT_EQ(QApplication::activeWindow(), &dialog);
        dialog.accept();
    });
    (void)dialog.exec();
    Settle();
}

TEST(ModalFocusKeeper, TheWindowThatOpenedAModalWindowGetsTheKeyboardBack)
{
    QWidget main;
    CZM_ModalFocusKeeper keeper(&main);
    ActivateAndWait(main);
    ASSERT_EQ(QApplication::activeWindow(), &main);

    QDialog dialog(&main);
    RunAndClose(dialog);
    EXPECT_EQ(QApplication::activeWindow(), &main);

    // A message box opened over a dialog returns the keyboard to the dialog, not past it.
    QDialog outer(&main);
    QTimer::singleShot(0, &outer, [&outer] {
        ActivateAndWait(outer);
        QDialog inner(&outer);
        RunAndClose(inner);
        EXPECT_EQ(QApplication::activeWindow(), &outer);
        outer.reject();
    });
    (void)outer.exec();
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), &main);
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
    ActivateAndWait(main);
    canvas->setFocus();
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), canvas);

    QDialog dialog(&main);
    dialog.setFocusPolicy(Qt::StrongFocus);
    RunAndClose(dialog);
    EXPECT_EQ(QApplication::activeWindow(), &main);
    EXPECT_EQ(QApplication::focusWidget(), canvas);

    // A chooser closes and an options window opens at once, before the keyboard is back.
    QDialog chooser(&main);
    QDialog options(&main);
    QTimer::singleShot(0, &chooser, [&] {
        ActivateAndWait(chooser);
        chooser.accept();
        RunAndClose(options);
    });
    (void)chooser.exec();
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), &main);
    EXPECT_EQ(QApplication::focusWidget(), canvas);
}

TEST(ModalFocusKeeper, AModalWindowWithoutAParentGivesTheKeyboardToTheMainWindow)
{
    QWidget main;
    CZM_ModalFocusKeeper keeper(&main);
    ActivateAndWait(main);
    QDialog orphan;
    RunAndClose(orphan);
    EXPECT_EQ(QApplication::activeWindow(), &main);

    // A window that is not modal is left alone.
    QWidget other;
    ActivateAndWait(other);
    other.hide();
    Settle();
    EXPECT_NE(QApplication::activeWindow(), &main);
}

}  // namespace
