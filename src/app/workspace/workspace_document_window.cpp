/*
 * Carries requests made through the document window interface to the main window, which holds the
 * state they act on. Most overrides forward straight to it and drop its result. The font prompt
 * instead runs its own dialog and returns the answer, and the recent files list goes into the
 * preferences before the menu is rebuilt.
 */
#include "app/dialogs/talvo_font_missing_dialog.h"
#include "app/panels/properties_panel_place.h"
#include "app/workspace/document_window_dialogs.h"
#include "app/workspace/workspace_dialog.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"

class CZM_TalvoWorkspaceDialog::DocumentWindow final : public CZM_DocumentWindowDialogs {
public:
    explicit DocumentWindow(CZM_TalvoWorkspaceDialog& main)
        : CZM_DocumentWindowDialogs(main.GetWindowRef())
        , main_(main)
    { }

    std::optional<std::string> ChooseFontReplacement(std::string_view missingName) override
    {
        BringToFrontForPrompt();
        CZM_TalvoFontMissingDialog dialog(main_, main_.GetFontLists().Manager(), missingName);
        if (dialog.Run() != DialogResult::Ok) {
            return std::nullopt;
        }
        // Copied into an owned string because the dialog is destroyed on return. Any result but Ok
        // gives nullopt, so a caller can tell a cancelled prompt from a chosen name.
        return std::string(std::string_view(dialog.GetReplacementName()));
    }

    void SetWindowTitle(std::string_view title) override
    {
        // Qt puts the window-modified mark where "[*]" stands: "*Untitled - Marlo".
        main_.SetTitle("[*]" + std::string(title));
        main_.ShowModifiedMark();
    }

    void Quit() override { (void)main_.StoreSettingsAndQuit(true); }

    void RecentFilesChanged(const CZM_RecentFileList& files) override
    {
        main_.preferences_.recentProjects = files;
        main_.RebuildRecentMenu();
    }

    void RefreshLibraryWindow() override { main_.RefreshLibraryWindow(); }
    void AddFileToLibrary(const std::filesystem::path& path) override { (void)main_.AddFileToLibrary(path); }
    void AddFileToLibraryAlt(const std::filesystem::path& path) override
    {
        (void)main_.AddFileToLibraryAlt(path);
    }

    void FileImported() override
    {
        // Without a properties panel the import passes with no hint.
        if (main_.properties_) {
            main_.properties_->ShowImportHint();
        }
    }

private:
    // Not owned: the main window must outlive this object.
    CZM_TalvoWorkspaceDialog& main_;
};

std::unique_ptr<CZM_DocumentWindowDialogs> CZM_TalvoWorkspaceDialog::MakeDocumentWindow()
{
    return std::make_unique<DocumentWindow>(*this);
}
