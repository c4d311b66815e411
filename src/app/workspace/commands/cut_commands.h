// The Cutter menu's commands: cut the current page, the cutter-settings step alone, the test
// cut and the cutter manager. They decide nothing about cutting: each takes the current cutter
// of the user's cutter list (the checked item of the cutter menu) and hands over to the cut flow
// or the test cut window; with no cutter chosen they open the cutter manager first, so a first
// cut begins with adding the cutter and goes on with it.
#pragma once

#include <functional>

class CZM_CommandTable;
class CZM_TalvoCutUI;
class CZM_TalvoCutter;
class CZM_TalvoWorkspaceUI;

/// What the cut commands act through; every member is the window's.
struct CZM_CutCommandContext {
    CZM_TalvoCutUI* flow = nullptr;
    /// Runs the cutter manager (modally).
    std::function<void()> manageCutters;
    /// The window the test cut opens over, with the document whose material it shows; none:
    /// no test cut command.
    CZM_TalvoWorkspaceUI* workspace = nullptr;
};

/// The current cutter of the user's cutter list, or null when none is chosen.
CZM_TalvoCutter* CurrentCutter();

void RegisterCutCommands(CZM_CommandTable& table, CZM_CutCommandContext context);
