// CZM_LibraryWindowHost: what the library window needs of the main window: the workspace (the
// current page, new objects, undo), the libraries it shows, and the few commands of the main
// window that the library offers too. The application supplies it; tests supply a fake.
#pragma once

#include <filesystem>
#include <vector>

class CZM_TalvoLibraries;
class CZM_TalvoWorkspaceUI;

class CZM_LibraryWindowHost {
public:
    virtual ~CZM_LibraryWindowHost() = default;

    virtual CZM_TalvoWorkspaceUI& GetWorkspace() = 0;
    virtual CZM_TalvoLibraries& GetLibraries() = 0;
    /// Opens a project: read into the current document (`intoCurrent`, which keeps its own path
    /// and asks nothing), or in its place after the save question. False when nothing opened.
    virtual bool OpenProject(const std::filesystem::path& path, bool intoCurrent) = 0;
    /// Asks for files to add to a library folder; empty when the user cancelled.
    virtual std::vector<std::filesystem::path> ChooseFilesToAdd() = 0;
    /// The main window's Add Fonts command.
    virtual void AddFontFiles() = 0;
    /// Ends an edit that a canvas tool still holds open (a distortion), as a step of its own,
    /// before the library changes the page; a text being typed keeps its caret. A host without
    /// a canvas has none.
    virtual void FinishCanvasTools() { }
};
