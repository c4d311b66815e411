// Output to paper and pictures: Print, Page Setup and the print-outlines choice, and the options
// windows that Export shows before a picture or a drawing is written, hung on the formats of the
// format registry.
#pragma once

class CZM_CommandTable;
class CZM_FormatRegistry;
class CZM_TalvoWorkspaceUI;

/// Gives the picture formats the picture options window and SVG the short options window; both
/// read the current document and page through the workspace, which outlives the registry's use.
void AddExportOptionsWindows(CZM_FormatRegistry& registry, CZM_TalvoWorkspaceUI& workspace);

/// The export options windows, then 'prnt' (print the current page), 'page' (page setup) and
/// 'mPrO' (the print-outlines preference, shown as a check mark).
void RegisterOutputCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
