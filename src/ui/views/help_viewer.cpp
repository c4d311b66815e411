/*
 * Shows a help page in a modeless window with home, back and forward buttons around a browser
 * control. ShowPage builds the window on first use, loads the file and remembers it as the home
 * page; button presses then arrive in OnCommand. Closing only hides the window, so the next page
 * reuses it.
 */
#include "ui/views/help_viewer.h"

#include "ui/base/four_char_code.h"

#include <QWebEngineView>

namespace {

constexpr std::uint32_t kHome = FourCharCode("bHom");
constexpr std::uint32_t kBack = FourCharCode("bBak");
constexpr std::uint32_t kForward = FourCharCode("bFor");
constexpr std::uint32_t kBrowser = FourCharCode("uHlp");

}  // namespace

CZM_TalvoPublishHelpDialog::CZM_TalvoPublishHelpDialog() = default;

CZM_TalvoPublishHelpDialog::~CZM_TalvoPublishHelpDialog() = default;

bool CZM_TalvoPublishHelpDialog::Create(QWidget* parent)
{
    // A failed creation leaves the flag false, so the next call tries again.
    if (!built_)
        built_ = CreateModeless(kWindowName, parent, kDialogNumber);
    return built_;
}

bool CZM_TalvoPublishHelpDialog::OnInitDialog()
{
    // The chain stops at the first control that cannot be attached, leaving the later ones
    // unattached.
    const bool bound = AttachControl(kHome, homeButton_) && AttachControl(kBack, back_)
        && AttachControl(kForward, forward_) && AttachControl(kBrowser, browser_);
    (void)homeButton_.SetIcon("browser_home", 0);
    (void)back_.SetIcon("browser_back", 0);
    (void)forward_.SetIcon("browser_forward", 0);
    return bound;
}

bool CZM_TalvoPublishHelpDialog::Close()
{
    Hide();
    return true;
}

bool CZM_TalvoPublishHelpDialog::ShowPage(const CZM_FilePath& file, QWidget* parent)
{
    // The order matters: a missing file builds no window, and the browser control is attached only
    // while the window is created.
    if (!file.Exists() || !Create(parent) || !browser_.LoadFile(file))
        return false;
    // Reached only after a successful load, so a failed call keeps the earlier home page.
    home_ = file;
    (void)browser_.ClearHistory();
    Show(true);
    BringToFront();
    return true;
}

bool CZM_TalvoPublishHelpDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kBack:
        (void)browser_.GoBack();
        break;
    case kForward:
        (void)browser_.GoForward();
        break;
    case kHome:
        if (home_.Exists())
            (void)browser_.LoadFile(home_);
        break;
    case CommonCommand::Cancel:
        Hide();
        return true;
    default:
        break;
    }
    // The buttons' presses also reach the window around, as the browser's own clicks do.
    return false;
}
