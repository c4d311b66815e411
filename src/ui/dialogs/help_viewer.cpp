#include "ui/dialogs/help_viewer.h"

#include "ui/base/four_char_code.h"

#include <QFile>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace {

constexpr std::uint32_t kHome = FourCharCode("bHom");
constexpr std::uint32_t kBack = FourCharCode("bBak");
constexpr std::uint32_t kForward = FourCharCode("bFor");
constexpr std::uint32_t kBrowser = FourCharCode("uHlp");

// Instructions are pages, pictures and style sheets of a few hundred kilobytes.
constexpr qint64 kMostResourceBytes = qint64 {32} << 20;

QTextBrowser* Browser(const CZM_Control& control)
{
    return qobject_cast<QTextBrowser*>(control.GetWidget());
}

/// The regular file the address names, when it lies in the folder or below it once every link
/// is followed; empty otherwise.
std::filesystem::path FileInFolder(const QUrl& url, const std::filesystem::path& folder)
{
    if (!url.isLocalFile() || folder.empty()) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path real
        = std::filesystem::canonical(std::filesystem::path(url.toLocalFile().toStdString()), error);
    if (error || !std::filesystem::is_regular_file(real, error)) {
        return {};
    }
    const auto [inFolder, inReal] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    return inFolder == folder.end() ? real : std::filesystem::path();
}

/// The browser's document, asked for every picture and style sheet its pages name.
class GuardedDocument final : public QTextDocument {
public:
    GuardedDocument(QObject* parent, std::function<QVariant(int, const QUrl&)> load)
        : QTextDocument(parent)
        , load_(std::move(load))
    { }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QVariant loaded = load_(type, name);
        return loaded.isValid() ? loaded : QTextDocument::loadResource(type, name);
    }

private:
    std::function<QVariant(int, const QUrl&)> load_;
};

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
    if (QTextBrowser* browser = Browser(browser_)) {
        browser->setOpenLinks(false);
        QObject::connect(browser, &QTextBrowser::anchorClicked, browser,
                         [this](const QUrl& link) { FollowLink(link); });
        browser->setDocument(new GuardedDocument(
            browser, [this](int type, const QUrl& url) { return PageResource(type, url); }));
    }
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
    std::error_code error;
    folder_ = std::filesystem::canonical(file.GetFsPath(), error).parent_path();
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

/// What a page may load: files beside the home page or below its folder, of a bounded size. An
/// instructions page comes from someone else's design, and anything else it names (a private
/// picture, a pipe, a device that never ends) is never opened. A picture always comes back as
/// one, an empty one in place of what is refused or damaged: given none, the page would read the
/// file its tag names itself. Data addresses are left to the document (no answer).
QVariant CZM_TalvoPublishHelpDialog::PageResource(int type, const QUrl& url) const
{
    if (url.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0) {
        return {};
    }
    QByteArray bytes;
    const std::filesystem::path file = FileInFolder(url, folder_);
    QFile read(QString::fromStdString(file.string()));
    if (!file.empty() && read.size() <= kMostResourceBytes && read.open(QIODevice::ReadOnly)) {
        bytes = read.read(kMostResourceBytes);
    }
    if (type != QTextDocument::ImageResource) {
        return bytes;
    }
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        picture = QImage(1, 1, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
    }
    return picture;
}

/// A link is followed to a page of the instructions only; others lead nowhere.
void CZM_TalvoPublishHelpDialog::FollowLink(const QUrl& link)
{
    QTextBrowser* browser = Browser(browser_);
    if (browser == nullptr) {
        return;
    }
    const QUrl target = browser->source().resolved(link);
    if (!FileInFolder(target, folder_).empty()) {
        browser->setSource(target);
    }
}
