// A table of menu commands that each run one function of the workspace and are enabled while
// something is selected, so a command family lists its codes and registers them in one call.
#pragma once

#include <cstdint>
#include <span>

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// One command: its four-character code and what it runs on the workspace.
struct CZM_SelectionCommandEntry {
    std::uint32_t code;
    void (*run)(CZM_TalvoWorkspaceUI&);
};

/// Registers every entry, enabled while something is selected; false when a code was taken
/// (the others are still registered).
[[nodiscard]] bool RegisterSelectionCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                                             std::span<const CZM_SelectionCommandEntry> entries);
