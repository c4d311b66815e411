// CZM_TalvoControlPageView: a read-only view of the program's own HTML pages, put where a window
// file marks a placeholder. Links between the pages open in the view with their own history; links
// that leave the pages folder are not followed, so showing a page never reaches the network.
#pragma once

#include "ui/controls/control.h"

#include <filesystem>

class QTextBrowser;

class CZM_TalvoControlPageView : public CZM_Control {
public:
    /// Puts the view into the placeholder; it fills the placeholder from then on.
    bool OnAttach() override;

    /// The folder the pages and their pictures come from.
    void SetFolder(const std::filesystem::path& folder) { folder_ = folder; }
    const std::filesystem::path& GetFolder() const { return folder_; }
    /// Shows the page of that name in the folder; false, the page kept, when there is no such file.
    [[nodiscard]] bool LoadFile(const std::string& fileName);
    bool GoBack();
    bool GoForward();
    /// The file shown last, empty before the first.
    std::string GetShownFile() const;

private:
    QTextBrowser* Browser() const;

    std::filesystem::path folder_;
};
