// Bringing files into the current document: the Import command, files opened by type (dropped,
// given on the command line, chosen in a chooser), SVG drawings with their registration marks,
// projects whose pages join the current document, and pictures traced into cut outlines.
#pragma once

#include "app/workspace/commands/document_command_context.h"

#include <filesystem>
#include <memory>
#include <optional>

class CZM_CommandTable;
class CZM_DocumentWindowServices;
class CZM_TalvoObject;

class CZM_FileImport {
public:
    /// Placement of imported drawings: at the canvas's new-object position, keeping what they are.
    static constexpr double kTraceLevel = 120;  // alpha threshold of the traced mask

    CZM_FileImport(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window);

    /// The Import command: asks for a file and imports it by its extension. `chosen`, when given,
    /// receives the path instead and nothing is imported. False when cancelled or the import
    /// failed.
    bool Import(std::filesystem::path* chosen = nullptr);
    /// Imports by extension as the Import command does; an extension nothing reads is not an
    /// error (true, nothing placed).
    bool ImportByType(const std::filesystem::path& path);
    /// Opens a file by its extension: projects join the current document, drawings are placed,
    /// pictures traced. False for a type nothing opens.
    bool OpenProjectFile(const std::filesystem::path& path);
    /// A file the desktop asked the program to open: SVG drawings are placed (true); anything else
    /// opens as a project after the save-changes prompt (false).
    bool OnOpenFile(const std::filesystem::path& path);

    bool ImportSvgFile(const std::filesystem::path& path);
    /// Reads the project's pages into the current document; `keepPagesApart` makes each page of
    /// the file a page of its own.
    bool ImportProject(const std::filesystem::path& path, bool keepPagesApart);
    /// Traces the picture into one black outline placed at the new-object position.
    bool TraceImageFile(const std::filesystem::path& path);

private:
    bool Place(std::unique_ptr<CZM_TalvoObject> object);

    const CZM_DocumentCommandContext& context_;
    CZM_DocumentWindowServices& window_;
};

/// Registers 'mImp'. `import` (not owned) outlives the table.
void RegisterImportCommands(CZM_CommandTable& table, CZM_FileImport& import);
