// The Print command: asks for the printer and the print-and-cut choices, warns when the
// registration marks would fall outside what the printer can print, and prints the current page.
// Every failure is told to the user; a cancelled window prints nothing.
#pragma once

class CZM_Printer;
class CZM_TalvoCutter;
class CZM_TalvoWorkspaceUI;

/// Prints the workspace's current page with the cutter's marks (none without a cutter). True
/// when a page was printed.
bool PrintDocument(CZM_Printer& printer, CZM_TalvoWorkspaceUI& workspace, CZM_TalvoCutter* cutter);
