// The Export command: writes the current page, or only its selected objects, to a drawing file
// the user names. A file that could not be written is reported; the page is never changed.
#pragma once

#include "app/workspace/commands/document_command_context.h"

#include <filesystem>

class CZM_CommandTable;
class CZM_DocumentWindowServices;

class CZM_FileExport {
public:
    CZM_FileExport(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window);

    /// Asks for a file and exports to it. False when the chooser was cancelled; true otherwise,
    /// also when the export failed (the user has been told).
    bool CmdExportImage(bool selectionOnly);
    /// Writes the current page to the file; on failure an error names the file. The options come
    /// from the preferences; `selectionOnly` restricts the drawing to the selected objects.
    bool ExportTo(const std::filesystem::path& path, bool selectionOnly);
    /// Where the chooser opens: the folder last exported to, else the document's own folder,
    /// else the user's documents folder.
    std::filesystem::path StartFolder() const;

private:
    const CZM_DocumentCommandContext& context_;
    CZM_DocumentWindowServices& window_;
    std::filesystem::path lastFolder_;  // of the last export that was written; empty before one
};

/// Registers 'mExp' (the whole page, or the selection when the preferences say so).
void RegisterExportCommands(CZM_CommandTable& table, CZM_FileExport& exporter);
