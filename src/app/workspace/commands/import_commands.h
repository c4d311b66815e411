// CZM_FileImport: the one door through which files come into the window. File > Open, the Import
// command, files dropped on the window, files the desktop or the command line asks to open, the
// recent-files menu and pasted pictures all come here. The door finds the file's entry in the
// format registry, reads it on a worker under the import progress window, and places what it
// read as the entry says: a drawing at the new-object position (with its registration marks, or
// a page picked from several), a picture as it is, traced, or as a print-and-cut pair, a project
// opened or joining the current document. No caller names a reader.
#pragma once

#include "app/workspace/commands/document_command_context.h"
#include "app/workspace/document_session.h"
#include "exchange/format_registry.h"

#include <filesystem>
#include <memory>
#include <optional>

class CZM_CommandTable;
class CZM_DocumentWindowServices;
class CZM_ImportProgress;
class CZM_TalvoObject;
class CZM_TalvoObjectImage;
class CZM_TalvoObjectImporterPdf;
class QWidget;

class CZM_FileImport {
public:
    CZM_FileImport(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window);

    /// The Import command: asks for a file and imports it by its extension. `chosen`, when given,
    /// receives the path instead and nothing is imported. False when cancelled or the import
    /// failed.
    bool Import(std::filesystem::path* chosen = nullptr);
    /// File > Open: asks for a file and opens it by its extension with the save-changes prompt
    /// in front of a project (a drawing joins the open document, so the prompt waits until the
    /// choice turns out to be a project).
    void OpenChosenFile();

    /// The Import Image command: asks for a picture and places it as an image object. False when
    /// cancelled or the picture could not be read.
    bool ImportImage();
    /// Imports by extension as the Import command does; an extension nothing reads is not an
    /// error (true, nothing placed).
    bool ImportByType(const std::filesystem::path& path);
    /// True when File > Open, a drop or the desktop can bring the file in: a format the registry
    /// reads.
    static bool CanOpen(const std::filesystem::path& path);
    /// The one rule for opening a file by its extension: drawings and pictures are placed in the
    /// current document; projects, and types nothing reads, go to the project reader with
    /// `projectFlags`. False when nothing was placed or opened.
    bool OpenByType(const std::filesystem::path& path, CZM_OpenFlags projectFlags);
    /// The same, read under the caller's progress (its Cancel may come before the read); a
    /// project behind the save-changes prompt is read later, under a progress of its own.
    bool OpenByType(const std::filesystem::path& path, CZM_OpenFlags projectFlags,
                    CZM_ImportProgress& progress);
    /// A file dropped on the window: by that rule, projects after the save-changes prompt; any
    /// other type is ignored. True when something was placed or opened.
    bool OnDropFile(const std::filesystem::path& path);
    /// A file the desktop or the command line asked the program to open: by that rule, projects
    /// after the save-changes prompt (true once asked).
    bool OnOpenFile(const std::filesystem::path& path);
    /// An item of Open Recent: by that rule, projects after the save-changes prompt. A file that
    /// is missing is said to be so, and taken off the list when the user agrees.
    bool OpenRecent(const CZM_FilePath& path);

    /// Places the picture as a picture object at its true size; an unreadable file is reported
    /// and nothing is placed.
    bool ImportImageFile(const std::filesystem::path& path);
    /// Tells the user that the desktop clipboard's picture was not pasted: no copy of it could
    /// be written to this running copy's temporary folder, for the reason of the last file error.
    void ReportPictureNotKept();

private:
    /// Brings the file in as `placement` says, with the entry's reader.
    bool Bring(const std::filesystem::path& path, const CZM_ImportFormat& format,
               CZM_ImportPlacement placement, CZM_OpenFlags projectFlags, CZM_ImportProgress& progress);
    /// The same under a progress of its own.
    bool Bring(const std::filesystem::path& path, const CZM_ImportFormat& format,
               CZM_ImportPlacement placement, CZM_OpenFlags projectFlags);
    /// Brings in a file of a drawing or picture entry, whatever its extension.
    bool BringAs(const std::filesystem::path& path, CZM_ImportPlacement placement);
    /// Reads a drawing or picture on the worker and places it.
    bool BringObjects(const std::filesystem::path& path, const CZM_ImportFormat& format,
                      CZM_ImportPlacement placement, CZM_ImportProgress& progress);
    /// A drawing of several pages goes to the page chooser, which reads them through the importer
    /// that counted them and places what the user picks.
    bool PickPages(const std::filesystem::path& path, std::unique_ptr<CZM_TalvoObjectImporterPdf> importer,
                   int pages);
    /// Tells the user why nothing came in.
    void ReportFailure(const std::filesystem::path& path, CZM_ImportPlacement placement,
                       const CZM_TalvoObjectImporter& importer);
    bool Place(std::unique_ptr<CZM_TalvoObject> object);
    /// The window that progress windows and choosers open over.
    QWidget* Parent() const;

    const CZM_DocumentCommandContext& context_;
    CZM_DocumentWindowServices& window_;
};

/// Registers 'open', 'mImp' and 'mImg'. `import` (not owned) outlives the table.
void RegisterImportCommands(CZM_CommandTable& table, CZM_FileImport& import);
