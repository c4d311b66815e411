// CZM_WebBrowserControl: a web view in the place a window file marks with a placeholder. It loads
// pages, goes back and forward, and, once given a folder, saves the files a page offers for
// download there and reports them to hooks that subclasses fill (the design store does). Pages that
// ask for a new window ("_blank") open in the user's browser instead.
//
// The web engine is loaded with the first view (see web_view_module.h); where its module is
// missing, the placeholder says so and the loading calls return false.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "ui/controls/control.h"
#include "ui/views/web_view_module.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class CZM_WebBrowserControl : public CZM_Control {
public:
    using DownloadHandle = const CZM_WebDownload*;

    CZM_WebBrowserControl();
    ~CZM_WebBrowserControl() override;

    /// Puts a new web view into the placeholder; it follows the placeholder's size from then on.
    /// Without the web view module, the placeholder shows why instead; the control stays attached.
    bool OnAttach() override;
    bool Show(bool visible) override;

    /// Loads the URL, characters not allowed in a URL escaped. False when there is no view.
    bool LoadURL(const CZM_String& url);
    /// Loads a local file; false, the page kept, when the file does not exist or there is no view.
    bool LoadFile(const CZM_FilePath& file);
    bool GoBack();
    bool GoForward();
    bool Reload();
    bool ClearHistory();
    /// Files that pages offer for download go into the folder and reach the hooks below.
    bool EnableDownloads(const CZM_FilePath& folder);

    virtual void OnDownloadFinished(DownloadHandle) { }
    virtual void OnDownloadFailed(DownloadHandle) { }
    /// `expected` is negative when the server did not say.
    virtual void OnDownloadProgress(DownloadHandle, std::uint32_t /*received*/, std::int32_t /*expected*/) { }
    virtual void OnDownloadBegin(DownloadHandle, const std::filesystem::path& /*destination*/) { }
    /// Opens a page that asked for a new window in the user's browser.
    virtual void OpenExternally(const std::string& url);

    /// The engine's view widget; null before OnAttach or without the module.
    QWidget* WebView() const;

private:
    class Client;

    void Download(CZM_WebDownload& download);

    std::unique_ptr<Client> client_;
    std::unique_ptr<CZM_WebView> view_;
    std::filesystem::path downloadFolder_;
    bool downloads_ = false;
};
