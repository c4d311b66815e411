// CZM_DocumentWindowDialogs: the document session's prompts as the main window shows them: the
// save-changes question as a sheet of the window, error boxes over it, the project choosers and
// the busy cursor. What only the window itself knows (its title, quitting, storing the recent
// files, the library, the missing-font dialog) the main window implements in a subclass.
#pragma once

#include "app/workspace/document_session.h"

class QWidget;

class CZM_DocumentWindowDialogs : public CZM_DocumentWindowServices {
public:
    /// `window` is the main window the boxes and choosers open over (not owned).
    explicit CZM_DocumentWindowDialogs(QWidget* window);

    CZM_SaveChangesAnswer AskToSaveChanges() override;
    CZM_ChangedFileAnswer AskToReplaceChangedFile(std::string_view fileName) override;
    bool AskToRetrySaveBusyElsewhere(std::string_view fileName) override;
    void ShowError(StringId title, StringId message,
                   std::initializer_list<std::string_view> arguments) override;
    bool AskToTurnObjectsWithMat() override;
    bool AskToDeletePage(std::string_view pageName) override;
    bool AskToRecoverWork() override;
    bool AskToForgetMissingRecent(std::string_view fileName) override;
    void ShowNote(StringId title, StringId message,
                  std::initializer_list<std::string_view> arguments) override;
    void ShowErrorText(StringId title, std::string_view message) override;
    void ShowWarningText(StringId title, std::string_view message) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(const CZM_FileDialogOptions& options) override;
    std::optional<std::filesystem::path> ChooseExportFile(const std::filesystem::path& startFolder,
                                                          std::string_view proposedName) override;
    std::optional<std::filesystem::path> ChooseProjectToOpen() override;
    std::optional<std::filesystem::path>
    ChooseProjectSavePath(std::string_view proposedName, const std::filesystem::path& startFolder) override;
    void SetBusy(bool busy) override;

    /// The main window to the front and active, as before a question asked as its sheet.
    void BringToFrontForPrompt();

private:
    /// Shows a box with the buttons and icon of `flags` over the window; the button the user
    /// pressed, or `unanswered` when the box closed without an answer.
    std::int32_t Ask(std::uint32_t flags, StringId title, StringId message,
                     std::initializer_list<std::string_view> arguments, std::int32_t unanswered);

    QWidget* window_;
};
