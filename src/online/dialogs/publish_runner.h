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
#include "online/publish/publish_selection.h"
#include "online/publish_run.h"

#include <memory>
#include <thread>

class CZM_TalvoOnlineAccount;
class CZM_TalvoPublishProgressDialog;
class CZM_TalvoPublishSet;
class CZM_TalvoWorkspaceUI;
class QWidget;

/// What the publish editor lends its runs; the editor implements it.
class CZM_PublishRunHost {
public:
    virtual ~CZM_PublishRunHost() = default;

    /// The editor's window, parent of the runs' alerts; may be null.
    virtual QWidget* GetRunWindow() const = 0;
    /// The panes' edits into the set; false ends the command.
    virtual bool CommitPanesForRun() = 0;
    /// The items selected in the list; null: none.
    virtual const CZM_TalvoPublishSelection* GetSelectedItems() const = 0;
    /// The editor steps aside while an upload runs (false) and comes back after it (true).
    virtual void ShowEditorWindow(bool visible) = 0;
    /// A sign-in of the editor's changed the user name.
    virtual void OnGreetingChanged() = 0;
    /// Asks for the export folder; false when the user cancelled.
    virtual bool ChooseExportFolder(CZM_FilePath& folder) = 0;
    /// The main window, whose library views reload after a sign-in; null: none.
    virtual CZM_TalvoWorkspaceUI* GetSignInWorkspace() const = 0;
    /// A test publish wrote the folder: the library shows it; a host without a library does nothing.
    virtual void ShowLibraryFolder(const CZM_FilePath& /*folder*/) { }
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

    /// `host` outlives the runner.
    CZM_TalvoPublishRunner(CZM_TalvoPublishSet& set, CZM_TalvoOnlineAccount& account,
                           CZM_PublishRunHost& host);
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
    /// A new run record of the upload list, written into the folder.
    void NewRun(unsigned mode, const CZM_FilePath& folder);
    /// Runs the record with a new progress window; returns after the window closed.
    void RunWithProgress();
    /// Runs a record that writes files only: a failed write is shown; true when the run got through.
    bool RunOffline();
    void FinishUpload();
    void ShowReplaceDialog();
    void ShowSignInDialog();
    void OnSignInFinished(int code);

    CZM_TalvoPublishSet& set_;
    CZM_TalvoOnlineAccount& account_;
    CZM_PublishRunHost& host_;
    CZM_TalvoPublishSelection uploadList_;
    CZM_TalvoPublishRun run_;
    std::unique_ptr<CZM_TalvoPublishProgressDialog> progress_;
    std::thread worker_;
    bool uploadPending_ = false;
    bool selectedOnly_ = false;
};
