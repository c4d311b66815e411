// RandomUser: works the real main window as an impatient stranger would, from a seed. Each step
// is one of: a command from the window's command table that is enabled right now, a tool chosen
// from the tools panel's set, a drag with the current tool between random points of the canvas,
// or a key (arrows, Delete, Return, Escape, a letter). Steps are logged in words, so that a failure
// can be read, and the seed replays them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class CZM_TalvoWorkspaceDialog;
class QWidget;

namespace marlo::test {

class RandomUser {
public:
    RandomUser(CZM_TalvoWorkspaceDialog& window, std::uint64_t seed);

    /// Takes one step and lets the window's events run after it.
    void Step();
    /// Ends what the current tool is in the middle of (a pen path, a rubber band), as every edit
    /// command does before it starts: what undo may be asked to give back is then settled.
    void SettleTools();
    enum class UndoRedo { NothingToUndo, NoRedoAfterUndo, Done };
    /// Undoes the last step and redoes it, as Ctrl+Z then Ctrl+Shift+Z would.
    UndoRedo UndoThenRedo();

    /// Appends a line to the log (the modal answerer's notes go here too).
    void Note(std::string line) { log_.push_back(std::move(line)); }
    const std::vector<std::string>& Log() const { return log_; }
    /// The commands a step may choose from: every registered one but those that leave the test
    /// (quit, a browser, a printer, a network port, a driver installer).
    const std::vector<std::uint32_t>& Commands() const { return commands_; }

private:
    void RunCommand();
    void ChooseTool();
    void Drag();
    void PressKey();
    void LetEventsRun();
    int Below(int bound);
    bool Chance(double probability);
    QWidget* CanvasViewport() const;

    CZM_TalvoWorkspaceDialog& window_;
    std::mt19937_64 random_;
    std::vector<std::uint32_t> commands_;
    std::vector<std::string> log_;
    int step_ = 0;
};

}  // namespace marlo::test
