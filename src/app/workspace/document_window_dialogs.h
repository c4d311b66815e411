// CZM_DocumentWindowDialogs: the document session's prompts as the main window shows them: the
// save-changes question as a sheet of the window, error boxes over it and the project choosers.
// What only the window itself knows (its title, quitting, storing the recent files, the busy
// cursor) it hands to the window through the hooks it is given.
#pragma once

#include "app/workspace/document_session.h"
#include "foundation/files/file_path.h"

#include <functional>

class QWidget;

class CZM_DocumentWindowDialogs final : public CZM_DocumentWindowServices {
public:
    struct Hooks {
        std::function<void(std::string_view)> setTitle;
        std::function<void()> quit;
        std::function<void(const CZM_RecentFileList&)> recentFilesChanged;
        std::function<void()> refreshLibraryWindow;
        /// A written project, and a written export.
        std::function<void(const std::filesystem::path&)> addFileToLibrary;
        std::function<void(const std::filesystem::path&)> addFileToLibraryAlt;
        std::function<void()> fileImported;
        /// The folder the save chooser starts in; empty: CZM_FileChoosers::ProjectsFolder.
        std::function<CZM_FilePath()> projectsFolder;
        /// Runs the missing-font dialog for the name; the chosen font's name, or nothing.
        std::function<std::optional<std::string>(std::string_view)> chooseFontReplacement;
    };

    /// `window` is the main window the boxes and choosers open over (not owned).
    CZM_DocumentWindowDialogs(QWidget* window, Hooks hooks);

    CZM_SaveChangesAnswer AskToSaveChanges() override;
    std::optional<std::string> ChooseFontReplacement(std::string_view missingName) override;
    void ShowError(StringId title, StringId message,
                   std::initializer_list<std::string_view> arguments) override;
    bool AskToTurnObjectsWithMat() override;
    bool AskToDeletePage(std::string_view pageName) override;
    bool AskToRecoverWork() override;
    void ShowNote(StringId title, StringId message,
                  std::initializer_list<std::string_view> arguments) override;
    void ShowErrorText(StringId title, std::string_view message) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(const CZM_FileDialogOptions& options) override;
    std::optional<std::filesystem::path> ChooseExportFile(const std::filesystem::path& startFolder,
                                                          std::string_view proposedName) override;
    std::optional<std::filesystem::path> ChooseProjectToOpen() override;
    std::optional<std::filesystem::path> ChooseProjectSavePath(std::string_view proposedName) override;
    void SetWindowTitle(std::string_view title) override;
    void Quit() override;
    void RecentFilesChanged(const CZM_RecentFileList& files) override;
    void SetBusy(bool busy) override;
    void RefreshLibraryWindow() override;
    void AddFileToLibrary(const std::filesystem::path& path) override;
    void AddFileToLibraryAlt(const std::filesystem::path& path) override;
    void FileImported() override;

    /// The main window to the front and active, as before a question asked as its sheet.
    void BringToFrontForPrompt();

private:
    bool AskYesNo(StringId title, StringId message, std::initializer_list<std::string_view> arguments,
                  bool sheet);

    QWidget* window_;
    Hooks hooks_;
};
