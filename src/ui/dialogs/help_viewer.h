// CZM_TalvoPublishHelpDialog: a small browser window with home, back and forward buttons that
// shows the instructions of a design: the publish editor's preview of help content, and the
// instructions of designs opened from the canvas or the library. Closing it only hides it; the
// next ShowPage shows the same window with a fresh history. Pages, pictures and links reach only
// the files in the home page's folder.
#pragma once

#include "foundation/files/file_path.h"
#include "ui/controls/control.h"
#include "ui/controls/control_button.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

class QUrl;
class QVariant;

class CZM_TalvoPublishHelpDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PUBLISH_HELP";
    static constexpr std::int32_t kDialogNumber = 2171;

    CZM_TalvoPublishHelpDialog();
    ~CZM_TalvoPublishHelpDialog() override;

    /// Builds the window over the parent on the first call; false when it cannot be built.
    bool Create(QWidget* parent);
    bool OnInitDialog() override;
    /// Hides the window; it stays ready for the next page.
    bool Close() override;
    bool OnCommand(std::uint32_t command) override;

    /// The file becomes the home page and is shown with an empty history; false, nothing
    /// changed, when the file does not exist or the window cannot be built.
    bool ShowPage(const CZM_FilePath& file, QWidget* parent);
    const CZM_FilePath& GetHomeFile() const { return home_; }
    /// The page shown now; empty before the first.
    CZM_FilePath GetShownFile() const;

private:
    QVariant PageResource(int type, const QUrl& url) const;
    void FollowLink(const QUrl& link);

    CZM_ControlButton homeButton_;
    CZM_ControlButton back_;
    CZM_ControlButton forward_;
    CZM_Control browser_;  // a text browser: instructions are plain pages, pictures and style sheets
    CZM_FilePath home_;
    std::filesystem::path folder_;  // the home page's, links followed: pages load only from it
    bool built_ = false;
};
