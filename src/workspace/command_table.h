// CZM_CommandTable: the main window's commands, one handler per four-character code. Each command
// family (edit, arrange, pages, cutting, ...) registers its handlers from its own file, binding
// the collaborators it works on, so a new family never edits another's; the window dispatches
// every menu, toolbar and key command through the table and asks it how to show each menu item.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

/// How a menu item of a command looks right now.
struct CZM_CommandState {
    bool enabled = true;
    bool checked = false;
};

class CZM_CommandTable {
public:
    using Handler = std::function<void()>;
    using StateQuery = std::function<CZM_CommandState()>;

    /// Adds the command. A code that is already taken, or an empty handler, is refused, so two
    /// families can never both own one code.
    [[nodiscard]] bool Register(std::uint32_t code, Handler run, StateQuery state = {});

    /// Runs the handler of the code; false when no family registered it.
    bool Dispatch(std::uint32_t code) const;
    /// The item state of the code: its family's answer, enabled and unchecked when the family
    /// gave no query, nothing for an unknown code.
    std::optional<CZM_CommandState> StateOf(std::uint32_t code) const;

    bool Contains(std::uint32_t code) const { return commands_.contains(code); }
    /// Every registered code, in ascending order.
    std::vector<std::uint32_t> Codes() const;

private:
    struct Entry {
        Handler run;
        StateQuery state;
    };
    std::unordered_map<std::uint32_t, Entry> commands_;
};
