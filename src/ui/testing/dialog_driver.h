// CZM_DialogDriver: works a window as a user would, for tests and the window gallery. It finds
// controls by signature, clicks, types and chooses through real input events, so a dialog's
// handlers run exactly as they do for a person.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CZM_Dialog;
class QMenu;

class CZM_DialogDriver {
public:
    explicit CZM_DialogDriver(QWidget* window);
    explicit CZM_DialogDriver(const CZM_Dialog& dialog);

    /// Runs the script on the next modal window once it shows (polling the event loop, for at most
    /// `timeoutMs`) and what its showing left to do is done; the caller then opens the window.
    /// Returns at once. Should the window still show after the script clicked its OK or Cancel,
    /// that button is pressed again while the window is the modal one; a window still open ten
    /// seconds after its script is named on the error stream, noted for TakeWindowsLeftOpen and
    /// closed with its close box, so that a run goes on rather than waits for ever.
    static void WhenModalOpens(std::function<void(CZM_DialogDriver&)> script, int timeoutMs = 5000);
    /// From now on, any modal window left showing `limitMs` is named on the error stream, noted
    /// and closed with its close box, as WhenModalOpens does with its own: for runs that nobody
    /// watches. A limit of 0 ends the watch.
    static void CloseWindowsLeftOpen(int limitMs);
    /// What was closed so since the last call: one line naming each window and its title.
    static std::vector<std::string> TakeWindowsLeftOpen();

    /// Runs the script on the next pop-up menu once it shows.
    static void WhenMenuOpens(std::function<void(QMenu&)> script, int timeoutMs = 5000);
    /// Drops every script of WhenModalOpens and WhenMenuOpens still waiting for its window and
    /// says how many there were. A waiting script times out only while no window shows, so one
    /// left by a test would take the first window of a later test, with the finished test's
    /// locals: test programs call this as each test ends.
    static int DropWaitingScripts();
    /// Chooses the item with the command in an open menu, as the keyboard would; false without one.
    static bool ChooseMenuItem(QMenu& menu, std::uint32_t command);

    QWidget* Window() const { return window_.data(); }
    /// The widget with the signature in this window, panes included, or null; of several, the one
    /// a user would reach first: one that shows, then one on another tab, then a hidden one.
    QWidget* Find(std::uint32_t signature) const;

    /// Clicks a button (press and release of the left button at its centre).
    bool Click(std::uint32_t signature);
    /// Replaces a field's text by typing it, one key event per character.
    bool Type(std::uint32_t signature, std::string_view text);
    /// Chooses an item of a drop list as a user would (the choice is announced).
    bool Choose(std::uint32_t signature, int index);
    /// Sends a key to the focused widget of the window (or the window itself).
    bool PressKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Clicks the window's close box.
    bool CloseBox();

    std::string Text(std::uint32_t signature) const;
    bool IsChecked(std::uint32_t signature) const;
    bool IsEnabled(std::uint32_t signature) const;

private:
    QPointer<QWidget> window_;
    std::uint32_t closing_ = 0;  // the OK or Cancel clicked last, 0 before either
};
