/*
 * Keeps a program-wide table of icons by id, and fills CZM_Icon objects from it, from bitmaps or
 * from plain colours. Registration finds the picture first, then settles the id and stores the
 * icon under a lock that lookup and removal share. A CZM_Icon takes its id out of the table when
 * it is released or destroyed, so the id cannot be looked up after that.
 */
#include "ui/resources/icon.h"

#include "ui/resources/interface_file.h"

#include <QFileInfo>
#include <QPixmap>

#include <atomic>
#include <map>
#include <mutex>

namespace {

// A local static is built on first use, so icons can be registered even while other static objects
// are being set up.
std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::uint32_t, QIcon>& Registry()
{
    static std::map<std::uint32_t, QIcon> icons;
    return icons;
}

int PixelsOfSizeIndex(int index)
{
    static constexpr int kPixels[] = {8, 16, 24, 32, 64, 96, 128};
    // Indexes are clamped at both ends: -1 gives 8, 3 gives 32 and 9 gives 128.
    return index < 0 ? kPixels[0] : index > 6 ? kPixels[6] : kPixels[index];
}

bool RegisterNamed(std::string_view baseName, std::uint32_t& id, QIcon& icon)
{
    // Looked up before anything is changed, so on failure the caller's id and icon stay as they
    // were.
    QIcon found = LoadNamedIcon(baseName);
    if (found.isNull()) {
        return false;
    }
    if (id == 0) {
        id = NewIconId();
    }
    icon = found;
    const std::lock_guard lock(RegistryMutex());
    // An id already in the table gets the new icon in place of the old one.
    Registry()[id] = found;
    return true;
}

}  // namespace

std::uint32_t NewIconId()
{
    static std::atomic<std::uint32_t> last {0x1000};
    // The atomic increment gives each caller its own number, starting at 0x1001. Ids chosen by
    // callers are not compared with it.
    return ++last;
}

bool RegisterIconFile(std::string_view fileName, std::uint32_t& id, QIcon& icon)
{
    const QString name = QString::fromUtf8(fileName.data(), qsizetype(fileName.size()));
    // Folder and last suffix are dropped, so "a/b.c.svg" is looked up as "b.c".
    return RegisterNamed(QFileInfo(name).completeBaseName().toStdString(), id, icon);
}

bool RegisterIconResource(int resourceId, std::uint32_t& id, QIcon& icon)
{
    return RegisterNamed(std::to_string(resourceId), id, icon);
}

void UnregisterIcon(std::uint32_t id, QIcon& icon)
{
    icon = QIcon();
    const std::lock_guard lock(RegistryMutex());
    Registry().erase(id);
}

QIcon RegisteredIcon(std::uint32_t id)
{
    const std::lock_guard lock(RegistryMutex());
    const auto found = Registry().find(id);
    return found == Registry().end() ? QIcon() : found->second;
}

CZM_Icon::CZM_Icon(int sizeIndex)
    : width_(PixelsOfSizeIndex(sizeIndex))
    , height_(width_)
{ }

void CZM_Icon::Release()
{
    image_ = QImage();
    if (id_ != 0) {
        UnregisterIcon(id_, icon_);
        id_ = 0;
    }
    icon_ = QIcon();
}

bool CZM_Icon::SetIconRef(const QIcon& icon)
{
    icon_ = icon;
    return true;
}

bool CZM_Icon::LoadFromFile(std::string_view fileName, std::uint32_t id)
{
    const QString name = QString::fromUtf8(fileName.data(), qsizetype(fileName.size()));
    const QFileInfo info(name);
    if (info.suffix() == "png") {  // case-sensitive, as the file names are
        QImage image(FindIconFile(info.fileName().toStdString()));
        if (image.isNull()) {
            LoadNamedIcon(info.fileName().toStdString());  // remembered as missing
            return false;
        }
        image_ = std::move(image);
        return true;
    }
    id_ = id;
    return RegisterIconFile(fileName, id_, icon_);
}

bool CZM_Icon::LoadFromBundle(int resourceId, std::uint32_t id)
{
    id_ = id;
    return RegisterIconResource(resourceId, id_, icon_);
}

std::unique_ptr<CZM_Icon> CreateColorSwatchIcon(std::uint32_t color, int size)
{
    // A size of 0 or less means 16. The icon's nominal size is only 16 or 32: a swatch of 24
    // pixels reports 16, one of 48 reports 32.
    const int pixels = size > 0 ? size : 16;
    auto icon = std::make_unique<CZM_Icon>(pixels >= 32 ? 3 : 1);
    QPixmap swatch(pixels, pixels);
    swatch.fill(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
    icon->SetIconRef(QIcon(swatch));
    return icon;
}
