#include "ui/dialogs/help_viewer.h"

#include "ui/base/four_char_code.h"

#include <QTextBrowser>
#include <QUrl>

namespace {

constexpr std::uint32_t kHome = FourCharCode("bHom");
constexpr std::uint32_t kBack = FourCharCode("bBak");
constexpr std::uint32_t kForward = FourCharCode("bFor");
constexpr std::uint32_t kBrowser = FourCharCode("uHlp");

QTextBrowser* Browser(const CZM_Control& control)
{
    return qobject_cast<QTextBrowser*>(control.GetWidget());
}

}  // namespace

CZM_TalvoPublishHelpDialog::CZM_TalvoPublishHelpDialog() = default;

CZM_TalvoPublishHelpDialog::~CZM_TalvoPublishHelpDialog() = default;

bool CZM_TalvoPublishHelpDialog::Create(QWidget* parent)
{
    if (!built_)
        built_ = CreateModeless(kWindowName, parent, kDialogNumber);
    return built_;
}

bool CZM_TalvoPublishHelpDialog::OnInitDialog()
{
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
    if (!file.Exists() || !Create(parent))
        return false;
    QTextBrowser* browser = Browser(browser_);
    if (browser == nullptr)
        return false;
    home_ = file;
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(file.GetFsPath().string())));
    browser->clearHistory();
    Show(true);
    BringToFront();
    return true;
}

bool CZM_TalvoPublishHelpDialog::OnCommand(std::uint32_t command)
{
    QTextBrowser* browser = Browser(browser_);
    if (command == CommonCommand::Cancel) {
        Hide();
        return true;
    }
    if (browser == nullptr)
        return false;
    if (command == kBack)
        browser->backward();
    else if (command == kForward)
        browser->forward();
    else if (command == kHome && home_.Exists())
        browser->setSource(QUrl::fromLocalFile(QString::fromStdString(home_.GetFsPath().string())));
    // The buttons' presses still reach the window around.
    return false;
}

CZM_FilePath CZM_TalvoPublishHelpDialog::GetShownFile() const
{
    const QTextBrowser* browser = Browser(browser_);
    if (browser == nullptr || browser->source().isEmpty())
        return {};
    return CZM_FilePath(browser->source().toLocalFile().toStdString());
}
