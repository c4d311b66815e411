#include "foundation/clipboard/clipboard.h"

#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <random>
#include <unistd.h>

namespace {

// The type under which PutData leaves this process's token beside the data: the data count as
// ours only while the token matches, so a second running copy never takes them for its own.
constexpr char kOwnerType[] = "application/x-marlo-clipboard-owner";

const QByteArray& ProcessToken()
{
    static const QByteArray token = [] {
        std::random_device random;
        QByteArray bytes = QByteArray::number(static_cast<qint64>(getpid())) + ':';
        for (int i = 0; i < 4; ++i)
            bytes += QByteArray::number(random(), 16);
        return bytes;
    }();
    return token;
}

/// Lends the markup it reads nothing it names. Pasted markup comes from a web page or another
/// program, and a style sheet or picture in it could name any file, a pipe that holds the
/// reading until something writes to it, or a device that never ends.
class LendsNothing final : public QTextDocument {
protected:
    QVariant loadResource(int /*type*/, const QUrl& /*name*/) override { return QByteArray(); }
};

QClipboard* SystemClipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

/// Plain text, or the rich form (HTML) that some programs copy without a plain one.
bool IsTextType(const QString& type)
{
    return type == QLatin1String("text/plain") || type.startsWith(QLatin1String("text/plain;"))
        || type == QLatin1String("text/html");
}

bool IsImageType(const QString& type)
{
    return type.startsWith(QLatin1String("image/")) || type == QLatin1String("application/x-qt-image");
}

std::atomic<int> pastedPictures {0};

}  // namespace

bool CZM_Clipboard::RegisterFormat(std::string name, int formatId)
{
    formats_[std::move(name)] = formatId;
    return true;
}

bool CZM_Clipboard::PutData(std::string_view name, std::span<const std::uint8_t> bytes)
{
    if (formats_.find(std::string(name)) == formats_.end())
        return false;
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    data->setData(QLatin1String(kOwnerType), ProcessToken());
    clipboard->setMimeData(data.release());  // the clipboard owns it from here
    return true;
}

bool CZM_Clipboard::SetText(std::string_view text)
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

bool CZM_Clipboard::GetText(CZM_String& text) const
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return false;
    // The rich form's words only: its styles have nowhere to go in a text of one font.
    QString words;
    if (data->hasText()) {
        words = data->text();
    } else if (data->hasHtml()) {
        const LendsNothing resources;
        words = QTextDocumentFragment::fromHtml(data->html(), &resources).toPlainText();
    } else {
        return false;
    }
    const QByteArray bytes = words.toUtf8();
    return text.Assign(bytes.constData());
}

std::optional<std::filesystem::path> CZM_Clipboard::GetImageFile()
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage())
        return std::nullopt;
    CZM_Image picture;
    if (!picture.AssignFromQImage(qvariant_cast<QImage>(data->imageData())))
        return std::nullopt;
    // A working file: the paste reads it into the picture's own copies and nothing reads it after.
    CZM_FilePath path;
    const std::vector<std::uint8_t> png = picture.EncodePng();
    if (png.empty() || !path.SetToTempFile("cb" + std::to_string(++pastedPictures) + ".png", true)
        || !CZM_SafeFileWriter::WriteWholeFile(path, png, FileSync::Skip))
        return std::nullopt;
    return path.GetFsPath();
}

ZM_ClipboardKind CZM_Clipboard::GetAvailableFormat(ZM_ClipboardRequest requested, int* formatId) const
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return ZM_ClipboardKind::Nothing;
    const auto wants = [requested](ZM_ClipboardRequest kind) {
        return (static_cast<unsigned>(requested) & static_cast<unsigned>(kind)) != 0;
    };
    bool ownerChecked = false;
    bool ours = false;
    for (const QString& type : data->formats()) {
        if (IsTextType(type)) {
            if (wants(ZM_ClipboardRequest::Text))
                return ZM_ClipboardKind::Text;
            continue;
        }
        if (IsImageType(type)) {
            if (wants(ZM_ClipboardRequest::Image))
                return ZM_ClipboardKind::Image;
            continue;
        }
        if (!wants(ZM_ClipboardRequest::Registered))
            continue;
        const auto found = formats_.find(type.toStdString());
        if (found == formats_.end())
            continue;
        if (!ownerChecked) {
            ours = data->data(QLatin1String(kOwnerType)) == ProcessToken();
            ownerChecked = true;
        }
        if (ours) {
            if (formatId)
                *formatId = found->second;
            return ZM_ClipboardKind::Registered;
        }
    }
    return ZM_ClipboardKind::Nothing;
}
