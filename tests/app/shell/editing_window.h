// The real main window worked through real input: the pointer and the keys reach the canvas's
// widget at document points, as a user's do, and key combinations go through the window's
// shortcuts, so the menus answer them as they answer a keyboard.
#pragma once

#include "app/shell/main_window_fixture.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "document/tool_data.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace marlo::test {

struct EditingWindow : WindowFixture {
    EditingWindow()
    {
        (void)CZM_TalvoObjectOperations::Install();
        (void)CZM_TalvoTextObjectHooks::Install();
        Show();  // keys reach the canvas only once the window is the active one
        CanvasView()->setFocus(Qt::OtherFocusReason);
        // Laid out at the size it shows at, as a user first sees it: the fit of the mat follows.
        QApplication::processEvents();
    }
    ~EditingWindow() { CZM_TalvoPage::SetOperationHooks(nullptr); }
    EditingWindow(const EditingWindow&) = delete;
    EditingWindow& operator=(const EditingWindow&) = delete;

    CZM_TalvoDocument& Document() { return *window.GetDocument(); }
    CZM_TalvoPage& Page() { return *window.GetCurrentPage(); }
    CZM_TalvoControlMatUI& Canvas() { return *window.GetMatControl(); }
    QWidget* CanvasView() { return Canvas().GetViewRef(); }
    int UndoPosition() { return window.GetUndoManager()->GetPosition(); }
    /// The project as Save writes it, the draws that vary from save to save held still.
    std::string SavedForm()
    {
        const std::filesystem::path path = temp / "form.drelm4";
        CZM_TalvoDrelmV4 codec;
        codec.SeedDraws(1);
        EXPECT_TRUE(codec.Save(path, Document(), static_cast<std::uint32_t>(CZM_DrelmSaveFlags::NoPreview)));
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    /// The canvas's view point of a document point (inches).
    QPoint At(double x, double y)
    {
        double vx = 0;
        double vy = 0;
        Canvas().DocumentToView(x, y, vx, vy);
        return {int(vx), int(vy)};
    }
    void Click(double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(CanvasView(), Qt::LeftButton, modifiers, At(x, y));
    }
    void DoubleClick(double x, double y)
    {
        QTest::mouseDClick(CanvasView(), Qt::LeftButton, Qt::NoModifier, At(x, y));
    }
    /// Press at one point, move in steps to the other, release there.
    void Drag(double x0, double y0, double x1, double y1, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(CanvasView(), Qt::LeftButton, modifiers, At(x0, y0));
        constexpr int kSteps = 4;
        for (int step = 1; step <= kSteps; ++step) {
            const double t = double(step) / kSteps;
            QTest::mouseMove(CanvasView(), At(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t));
        }
        QTest::mouseRelease(CanvasView(), Qt::LeftButton, modifiers, At(x1, y1));
    }
    /// One notch of the wheel (120) per step at a document point.
    void Wheel(double x, double y, int notches, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at = At(x, y);
        QWheelEvent wheel(at, CanvasView()->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(CanvasView(), &wheel);
    }
    /// Keys as the keyboard sends them: to the widget with the focus, through the shortcuts.
    void Keys(const QKeySequence& keys)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus != nullptr ? focus : window.GetWindowRef(), keys);
    }
    /// Chooses the menu bar's item with the command as a click does, once the menus caught up
    /// with the document; false when it is missing, hidden or disabled.
    bool Choose(std::uint32_t command)
    {
        window.UpdateMenus();
        QAction* item = MenuItem(command);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            return false;
        }
        item->trigger();
        return true;
    }
    QAction* MenuItem(std::uint32_t command) { return MenuBarItem(*window.GetWindowRef(), command); }
    /// The page's object with the name; a failure and the page's root without one.
    CZM_TalvoObject& Find(const char* name)
    {
        CZM_ObjectList stack {&Page().GetRoot()};
        while (!stack.empty()) {
            CZM_TalvoObject* object = stack.back();
            stack.pop_back();
            if (std::string_view(object->GetName()) == name)
                return *object;
            for (const auto& child : object->Children())
                stack.push_back(child.get());
        }
        ADD_FAILURE() << "no object " << name;
        return Page().GetRoot();
    }
    /// Selects the named objects in that order, as the window learns of a selection.
    void Select(std::initializer_list<const char*> names)
    {
        Page().GetSelection().Clear();
        for (const char* name : names)
            Page().GetSelection().Add(&Find(name), false, false);
        (void)window.OnSelectionChanged(&Page().GetSelection(), 0);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window.GetWindowRef(), key, modifiers);
    }
    /// Types `letters` with the text tool at (x, y) inches, then chooses the arrow tool.
    void TypeText(double x, double y, const char* letters)
    {
        window.SelectToolById(CZM_ToolKind::Text);
        Click(x, y);
        QTest::keyClicks(CanvasView(), letters);
        window.SelectToolById(CZM_ToolKind::Arrow);
    }
    /// Shows the workspace, types `letters` with the text tool at (2, 2) inches and selects the
    /// text alone with the arrow tool and Select All.
    void TypeTextAndSelectIt(const char* letters)
    {
        window.ShowWorkspace();
        TypeText(2, 2, letters);
        CanvasView()->setFocus(Qt::OtherFocusReason);
        Keys(QKeySequence::SelectAll);
        EXPECT_EQ(Page().GetSelection().GetCount(), 1);
    }
};

/// The object, given the name.
inline std::unique_ptr<CZM_TalvoObject> Named(std::unique_ptr<CZM_TalvoObject> object, const char* name)
{
    object->SetName(name);
    return object;
}

/// The first line where the two saved forms part, with the line of each.
inline std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string left;
    std::string right;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, left));
        const bool moreActual = static_cast<bool>(std::getline(b, right));
        if (!more && !moreActual) {
            return "none";
        }
        if (left != right || more != moreActual) {
            return "line " + std::to_string(line) + "\n  expected: " + left + "\n  actual:   " + right;
        }
    }
}

}  // namespace marlo::test

#define EXPECT_SAME_FORM(expected, actual, what)                                                             \
    EXPECT_TRUE((expected) == (actual))                                                                      \
        << (what) << ": " << marlo::test::FirstDifference((expected), (actual))
