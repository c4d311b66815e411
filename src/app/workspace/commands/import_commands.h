// Bringing files into the current document: the Import command, files opened by type (dropped,
// given on the command line, chosen in a chooser), SVG drawings with their registration marks, PDF
// pages, projects whose pages join the current document, pictures placed as they are, and
// pictures traced into cut outlines.
#pragma once

#include "app/workspace/commands/document_command_context.h"
#include "app/workspace/document_session.h"

#include <filesystem>
#include <memory>
#include <optional>

class CZM_CommandTable;
class CZM_DocumentWindowServices;
class CZM_TalvoObject;
class QWidget;

class CZM_FileImport {
public:
    /// Placement of imported drawings: at the canvas's new-object position, keeping what they are.
    static constexpr double kTraceLevel = 120;  // alpha threshold of the traced mask

    CZM_FileImport(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window);

    /// The Import command: asks for a file and imports it by its extension. `chosen`, when given,
    /// receives the path instead and nothing is imported. False when cancelled or the import
    /// failed.
    bool Import(std::filesystem::path* chosen = nullptr);
    /// The Import Image command: asks for a picture and places it as an image object. False when
    /// cancelled or the picture could not be read.
    bool ImportImage();
    /// Imports by extension as the Import command does; an extension nothing reads is not an
    /// error (true, nothing placed).
    bool ImportByType(const std::filesystem::path& path);
    /// True when File > Open, a drop or the desktop can bring the file in: a project, or a
    /// drawing or picture of a format that is read.
    static bool CanOpen(const std::filesystem::path& path);
    /// The one rule for opening a file by its extension: drawings and pictures are placed in the
    /// current document as the Import command would; projects, and types nothing reads, go to
    /// the project reader with `projectFlags`. False when nothing was placed or opened.
    bool OpenByType(const std::filesystem::path& path, CZM_OpenFlags projectFlags);
    /// Opens a file by that rule, the project's pages joining the current document. False for a
    /// type nothing opens.
    bool OpenProjectFile(const std::filesystem::path& path);
    /// A file dropped on the window: by that rule, projects after the save-changes prompt; any
    /// other type is ignored. True when something was placed or opened.
    bool OnDropFile(const std::filesystem::path& path);
    /// A file the desktop or the command line asked the program to open: by that rule, projects
    /// after the save-changes prompt (true once asked).
    bool OnOpenFile(const std::filesystem::path& path);

    bool ImportSvgFile(const std::filesystem::path& path);
    /// Places a one-page PDF at once; for more pages the page chooser asks which. An unreadable
    /// file is reported and nothing is placed.
    bool ImportPdfFile(const std::filesystem::path& path);
    /// An Illustrator file is run as PostScript; one the interpreter cannot read (newer versions
    /// write PDF) comes in as the first page of a PDF. Reported and nothing placed when neither
    /// reads it.
    bool ImportAiFile(const std::filesystem::path& path);
    /// Imports a file of a format entered in the format registry (other than SVG, PDF and
    /// Illustrator files, which have their own steps); false when no registered format reads its
    /// extension.
    bool ImportRegisteredFile(const std::filesystem::path& path);
    /// Reads the project's pages into the current document; `keepPagesApart` makes each page of
    /// the file a page of its own.
    bool ImportProject(const std::filesystem::path& path, bool keepPagesApart);
    /// Places the picture (PNG, JPEG, TIFF, BMP, GIF) as an image object at its true size; an
    /// unreadable file is reported and nothing is placed.
    bool ImportImageFile(const std::filesystem::path& path);
    /// Traces the picture into a black outline at its true size. With `keepImage` a group named
    /// after the picture is placed instead, holding the picture ("Print") and, above it, its
    /// unfilled outline ("Cut"): a print-and-cut pair.
    bool TraceImageFile(const std::filesystem::path& path, bool keepImage);

private:
    bool Place(std::unique_ptr<CZM_TalvoObject> object);
    /// The window that progress windows and choosers open over.
    QWidget* Parent() const;

    const CZM_DocumentCommandContext& context_;
    CZM_DocumentWindowServices& window_;
};

/// Registers 'mImp' and 'mImg'. `import` (not owned) outlives the table.
void RegisterImportCommands(CZM_CommandTable& table, CZM_FileImport& import);
