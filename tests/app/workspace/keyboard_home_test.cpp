// The canvas gets the keyboard back from a control of its window that hides, goes grey or is
// destroyed while it has it; a control the user moves to with Tab or a click keeps it.
#include "app/workspace/keyboard_home.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

/// A window whose tab order runs field, zoom, canvas: the zoom box follows the field, as in the
/// main window, and takes the keyboard when the field goes unless the canvas does.
struct Window {
    Window()
    {
        auto* layout = new QHBoxLayout(&main);
        field = new QLineEdit(&main);
        zoom = new QLineEdit(&main);
        canvas = new QWidget(&main);
        canvas->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(field);
        layout->addWidget(zoom);
        layout->addWidget(canvas);
        home = std::make_unique<CZM_KeyboardHome>(main, *canvas);
        main.show();
        main.activateWindow();
        QApplication::setActiveWindow(&main);
        Settle();
        field->setFocus(Qt::MouseFocusReason);
        Settle();
    }
    QWidget main;
    QLineEdit* field = nullptr;
    QLineEdit* zoom = nullptr;
    QWidget* canvas = nullptr;
    std::unique_ptr<CZM_KeyboardHome> home;
};

TEST(KeyboardHome, TheCanvasTakesTheKeysFromAFieldThatGoesAway)
{
    struct Case {
        const char* name;
        std::function<void(Window&)> away;
    };
    const Case cases[] = {
        {"hidden", [](Window& w) { w.field->hide(); }},
        {"greyed", [](Window& w) { w.field->setEnabled(false); }},
        {"destroyed", [](Window& w) { delete w.field; }},
        {"hidden while another window is active",
         [](Window& w) {
             QWidget other;
             other.show();
             other.activateWindow();
             QApplication::setActiveWindow(&other);
             Settle();
             w.field->hide();
             other.hide();
             w.main.activateWindow();
             QApplication::setActiveWindow(&w.main);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        ASSERT_EQ(QApplication::focusWidget(), w.field);
        c.away(w);
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), w.canvas);
    }
}

TEST(KeyboardHome, TabAndClicksStillMoveTheKeyboard)
{
    Window w;
    QTest::keyClick(w.field, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), w.zoom);
    w.field->setFocus(Qt::MouseFocusReason);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), w.field);
    // A field that goes away after the keyboard has left it takes nothing from where it went.
    QTest::keyClick(w.field, Qt::Key_Tab);
    w.field->hide();
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), w.zoom);
}

}  // namespace
