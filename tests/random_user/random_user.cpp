/*
 * Turns one seeded generator into a stream of commands, tool choices, drags and key presses on the
 * main window. Step draws the kind of action, the action draws its own details, and the window's
 * pending events run before Step returns. Since all draws come from the same generator, an added,
 * removed or reordered draw changes everything a seed does after it. Log lines carry the step
 * number, by which the test finds the line of a slow step.
 */
#include "random_user/random_user.h"

#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/tool_data.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <iterator>

namespace marlo::test {
namespace {

/// Commands whose work leaves the process or the machine: they end the program, hand a link to
/// the desktop's browser, print, open a network port, or install a driver.
constexpr std::array kOutsideCommands = {
    FourCharCode("quit"), FourCharCode("help"), FourCharCode("mSup"), FourCharCode("prnt"),
    FourCharCode("mWif"), FourCharCode("mUsb"), FourCharCode("mDWM"),
};

// A draw picks by position, so changing the order or the number of entries changes what an
// existing seed does. The same holds for the keys below.
constexpr std::array kTools = {
    CZM_ToolKind::Arrow,        CZM_ToolKind::ArrowNode,     CZM_ToolKind::Text,
    CZM_ToolKind::TextVertical, CZM_ToolKind::TextPath,      CZM_ToolKind::Zoom,
    CZM_ToolKind::ZoomOut,      CZM_ToolKind::Hand,          CZM_ToolKind::DrawBezier,
    CZM_ToolKind::Distort,      CZM_ToolKind::Cut,           CZM_ToolKind::Dropper,
    CZM_ToolKind::Freehand,     CZM_ToolKind::Lasso,         CZM_ToolKind::Brush,
    CZM_ToolKind::Erase,        CZM_ToolKind::Gradient,      CZM_ToolKind::Ruler,
    CZM_ToolKind::Crop,         CZM_ToolKind::ShapeRect,     CZM_ToolKind::ShapeCircle,
    CZM_ToolKind::ShapeStar,    CZM_ToolKind::ShapeTriangle, CZM_ToolKind::ShapeRoundRect,
    CZM_ToolKind::ShapePolygon, CZM_ToolKind::Stencil,       CZM_ToolKind::TextArch,
    CZM_ToolKind::ShapeSpiral,
};

// The key code and text go to the window's key handlers; the name is only for the log.
struct Key {
    int qtKey;
    const char* text;
    const char* name;
};

constexpr std::array kKeys = {
    Key {Qt::Key_Left, "", "Left"},
    Key {Qt::Key_Right, "", "Right"},
    Key {Qt::Key_Up, "", "Up"},
    Key {Qt::Key_Down, "", "Down"},
    Key {Qt::Key_Delete, "", "Delete"},
    Key {Qt::Key_Backspace, "", "Backspace"},
    Key {Qt::Key_Return, "\r", "Return"},
    Key {Qt::Key_Escape, "", "Escape"},
    Key {Qt::Key_Space, " ", "Space"},
    Key {Qt::Key_A, "a", "a"},
    Key {Qt::Key_V, "v", "v"},
    Key {Qt::Key_P, "p", "p"},
    Key {Qt::Key_T, "t", "t"},
    Key {Qt::Key_H, "h", "h"},
    Key {Qt::Key_Z, "z", "z"},
    Key {Qt::Key_M, "M", "M"},
};

std::string CommandName(std::uint32_t code)
{
    return "'" + FourCharText(code) + "'";
}

}  // namespace

RandomUser::RandomUser(CZM_TalvoWorkspaceDialog& window, std::uint64_t seed)
    : window_(window)
    , random_(seed)
{
    // The list is filled once, from what is registered at this moment. Whether a command is
    // enabled is asked anew at each step.
    for (const std::uint32_t code : window_.Commands().Codes()) {
        if (std::find(kOutsideCommands.begin(), kOutsideCommands.end(), code) == kOutsideCommands.end()) {
            commands_.push_back(code);
        }
    }
}

// Gives 0 to bound - 1, as the distribution includes both ends; bound must be at least 1.
int RandomUser::Below(int bound)
{
    return std::uniform_int_distribution<int>(0, bound - 1)(random_);
}

bool RandomUser::Chance(double probability)
{
    return std::bernoulli_distribution(probability)(random_);
}

void RandomUser::Step()
{
    // Counted before the action, so the first step is logged as 1, in line with the test's own
    // count.
    ++step_;
    // Of 100 draws, 0 to 39 run a command, 40 to 54 choose a tool, 55 to 84 drag and 85 to 99
    // press a key: 40, 15, 30 and 15 percent.
    const int kind = Below(100);
    if (kind < 40) {
        RunCommand();
    } else if (kind < 55) {
        ChooseTool();
    } else if (kind < 85) {
        Drag();
    } else {
        PressKey();
    }
    LetEventsRun();
}

void RandomUser::RunCommand()
{
    std::vector<std::uint32_t> enabled;
    for (const std::uint32_t code : commands_) {
        const auto state = window_.Commands().StateOf(code);
        if (state && state->enabled) {
            enabled.push_back(code);
        }
    }
    // Below needs at least one entry to choose from, so an empty list ends the step here, with a
    // note in place of an action.
    if (enabled.empty()) {
        Note(std::to_string(step_) + ": no command is enabled");
        return;
    }
    const std::uint32_t code = enabled[static_cast<std::size_t>(Below(static_cast<int>(enabled.size())))];
    // Noted before the command runs, so that a crash inside it still shows its name in the replay,
    // and notes about windows it opens follow it.
    Note(std::to_string(step_) + ": command " + CommandName(code));
    (void)window_.OnCommand(code);
}

void RandomUser::ChooseTool()
{
    const CZM_ToolKind tool = kTools[static_cast<std::size_t>(Below(static_cast<int>(kTools.size())))];
    Note(std::to_string(step_) + ": tool " + std::to_string(static_cast<int>(tool)));
    window_.SelectToolById(tool);
}

QWidget* RandomUser::CanvasViewport() const
{
    // The canvas answers with the widget that takes its pointer events.
    CZM_TalvoControlMatUI* canvas = window_.GetMatControl();
    return canvas != nullptr ? canvas->GetViewRef() : nullptr;
}

void RandomUser::Drag()
{
    QPointer<QWidget> viewport = CanvasViewport();
    if (!viewport || viewport->width() <= 0 || viewport->height() <= 0) {
        Note(std::to_string(step_) + ": no canvas to drag on");
        return;
    }
    // Mostly inside the canvas, now and then a little beyond its edges, as a hurried hand goes.
    const auto point
        = [&] { return QPointF(Below(viewport->width() + 40) - 20, Below(viewport->height() + 40) - 20); };
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (Chance(0.2)) {
        modifiers |= Qt::ShiftModifier;
    }
    if (Chance(0.1)) {
        modifiers |= Qt::AltModifier;
    }
    const bool doubleClick = Chance(0.08);
    // Between 0 and 5 moves; with 0 the button is released where it was pressed, which makes a
    // plain click.
    const int moves = Below(6);
    // With a viewport 800 wide, x runs from -20 to 819, which is 20 beyond either edge. Points are
    // whole numbers, so the log loses nothing by printing them as integers.
    QPointF at = point();
    std::string line = std::to_string(step_) + (doubleClick ? ": double click" : ": drag")
        + (modifiers & Qt::ShiftModifier ? " +shift" : "") + (modifiers & Qt::AltModifier ? " +alt" : "")
        + " from " + std::to_string(int(at.x())) + "," + std::to_string(int(at.y()));
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        if (!viewport) {
            return;
        }
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, modifiers);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    // Follows the order Qt gives a real double click: press, release, double click, release. The
    // last release is the one after the moves, so the moves happen with the button held from the
    // second press.
    if (doubleClick) {
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    }
    for (int i = 0; i < moves; ++i) {
        at = point();
        line += " to " + std::to_string(int(at.x())) + "," + std::to_string(int(at.y()));
        // A move is caused by no button, while the left one is still held; that state marks it as
        // a drag and not a hover.
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    Note(std::move(line));
}

void RandomUser::PressKey()
{
    const Key& key = kKeys[static_cast<std::size_t>(Below(static_cast<int>(kKeys.size())))];
    const std::uint32_t modifiers = Chance(0.2) ? KeyModifier::Shift : 0;
    Note(std::to_string(step_) + ": key " + key.name + (modifiers != 0 ? " +shift" : ""));
    (void)window_.OnKeyDown({key.qtKey, key.text, modifiers});
    (void)window_.OnKeyUp({key.qtKey, key.text, modifiers});
}

void RandomUser::SettleTools()
{
    if (CZM_TalvoControlMatUI* canvas = window_.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    // Work posted by the release runs here, before the test takes its snapshot.
    LetEventsRun();
}

RandomUser::UndoRedo RandomUser::UndoThenRedo()
{
    // Takes the four letters as a literal, whose array has a fifth place for the closing zero. A
    // command without a state counts as not enabled.
    const auto enabled = [this](const char(&code)[5]) {
        const auto state = window_.Commands().StateOf(FourCharCode(code));
        return state && state->enabled;
    };
    if (!enabled("undV")) {
        return UndoRedo::NothingToUndo;
    }
    Note(std::to_string(step_) + ": undo, then redo");
    (void)window_.OnCommand(FourCharCode("undV"));
    // The window's events run before redo is looked up, so its state is read after the undo has
    // settled.
    LetEventsRun();
    // The undo stays in effect on this return; the test treats it as a failure.
    if (!enabled("redV")) {
        return UndoRedo::NoRedoAfterUndo;
    }
    (void)window_.OnCommand(FourCharCode("redV"));
    LetEventsRun();
    return UndoRedo::Done;
}

void RandomUser::LetEventsRun()
{
    QApplication::processEvents();
    // The test calls steps directly, without a running event loop, and processEvents alone then
    // leaves objects given to deleteLater alive. Sending their deletion here keeps them from
    // piling up over the steps.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace marlo::test
