// CZM_TalvoPublishRunner: the publish editor's runs. It prepares a test publish, an export or an
// upload of the set, opens the progress window that starts the run's worker, and afterwards shows
// how the run ended: the library's view of the test folder, the store's answer, the replace pass
// for titles the store already has, or the sign-in window when the upload needs a sign-in (and
// the same upload again once it succeeded).
//
// Everything here happens on the main thread. The run's threads tell it of their outcome only
// through the run record, read after the progress window closed.
#pragma once

#include "online/dialogs/account_error_handler.h"
#include "online/dialogs/account_window_hooks.h"
#include "online/publish/publish_selection.h"
#include "online/publish_run.h"

#include <functional>
#include <memory>
#include <thread>

class CZM_TalvoOnlineAccount;
class CZM_TalvoPublishProgressDialog;
class CZM_TalvoPublishSet;
class QWidget;

/// What the publish editor lends its runs; every function may be empty.
struct CZM_PublishRunHost {
    std::function<QWidget*()> window;  // the editor's window, parent of its alerts
    std::function<bool()> commitPanes;  // the panes' edits into the set; false ends the command
    std::function<const CZM_TalvoPublishSelection*()> selection;  // the items selected in the list
    std::function<void(bool visible)> showEditor;
    std::function<void(const CZM_FilePath& folder)> showLibraryFolder;
    std::function<void()> greetingChanged;  // a sign-in of the editor's changed the user name
    /// Asks for the export folder; false when the user cancelled. Without it, the folder
    /// chooser opens at the Desktop.
    std::function<bool(CZM_FilePath& folder)> chooseExportFolder;
    /// What the sign-in window the runs open may do to the main window.
    CZM_AccountWindowHooks accountWindow;
};

class CZM_TalvoPublishRunner : public CZM_TalvoOnlineAccountErrorHandler {
public:
    /// The artist of exported designs.
    static constexpr std::string_view kExportPublisherName = "Marlo";
    static constexpr std::uint32_t kSignInKind = 0x506c736c;  // "Plsl"
    static constexpr std::uint32_t kErrorKind = 0x506c4572;  // "PlEr"
    static constexpr std::uint32_t kRunErrorKind = 0x506c6532;  // "Ple2": value, the failure kind
    static constexpr std::uint32_t kUploadResultKind = 0x506c6533;  // "Ple3": value, the store's code
    static constexpr std::uint32_t kReplaceKind = 0x506c6475;  // "Pldu"
    static constexpr std::uint32_t kGreetingKind = 0x506c7569;  // "Plui"
    static constexpr std::uint32_t kRestartKind = 0x506c7273;  // "Plrs": the pending upload again

    CZM_TalvoPublishRunner(CZM_TalvoPublishSet& set, CZM_TalvoOnlineAccount& account,
                           CZM_PublishRunHost host);
    ~CZM_TalvoPublishRunner() override;
    CZM_TalvoPublishRunner(const CZM_TalvoPublishRunner&) = delete;
    CZM_TalvoPublishRunner& operator=(const CZM_TalvoPublishRunner&) = delete;

    void TestPublish();
    void Export();
    void UploadAll();
    void UploadSelected();
    /// An upload of the prepared list: `replace` skips the title check and replaces the store's
    /// designs of the included items; `selected` records the choice for a retry.
    void StartUpload(bool replace, bool selected);
    /// The editor's sign-in link: forgets a waiting upload, then asks for a sign-in.
    void OnSignInLinkClicked();

    bool IsUploadPending() const { return uploadPending_; }
    const CZM_TalvoPublishRun& GetLastRun() const { return run_; }
    const CZM_TalvoPublishSelection& GetUploadList() const { return uploadList_; }
    /// The folder "dtest" of the program's temporary folder.
    static CZM_FilePath TestFolder();

protected:
    QWidget* GetAlertWindow() const override;
    void OnSignInRequired() override;
    bool OnAccountEvent(std::uint32_t kind, std::uint32_t value) override;

private:
    bool PrepareRun(bool selectedOnly);
    bool ChooseExportFolder(CZM_FilePath& folder) const;
    /// Runs the record with a new progress window; returns after the window closed.
    void RunWithProgress();
    void FinishUpload();
    void ShowReplaceDialog();
    void ShowSignInDialog();
    void OnSignInFinished(int code);

    CZM_TalvoPublishSet& set_;
    CZM_TalvoOnlineAccount& account_;
    CZM_PublishRunHost host_;
    CZM_TalvoPublishSelection uploadList_;
    CZM_TalvoPublishRun run_;
    std::unique_ptr<CZM_TalvoPublishProgressDialog> progress_;
    std::thread worker_;
    bool uploadPending_ = false;
    bool selectedOnly_ = false;
};
