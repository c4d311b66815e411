// CZM_Icon: an icon shown in lists, menus and buttons. It holds either a registered icon (an SVG or
// PNG of resources/icons made into a QIcon, known program-wide by its id) or a bitmap image.
#pragma once

#include "foundation/strings/string.h"

#include <QIcon>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_Icon {
public:
    /// Size index 0 to 6: 8, 16, 24, 32, 64, 96 or 128 pixels square; larger indexes give 128.
    explicit CZM_Icon(int sizeIndex);
    ~CZM_Icon() { Release(); }
    CZM_Icon(const CZM_Icon&) = delete;
    CZM_Icon& operator=(const CZM_Icon&) = delete;

    /// Forgets the image and the icon and unregisters the id.
    void Release();
    bool SetIconRef(const QIcon& icon);
    /// Loads an icon file of resources/icons by its file name. A ".png" becomes the bitmap image;
    /// any other name is registered as an icon under the id (a fresh one when 0), found by its base
    /// name as an SVG or PNG.
    bool LoadFromFile(std::string_view fileName, std::uint32_t id);
    /// Registers the icon of a numbered resource (resources/icons/NUMBER.svg or .png) under the id.
    bool LoadFromBundle(int resourceId, std::uint32_t id);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t Id() const { return id_; }
    const QIcon& IconRef() const { return icon_; }
    const QImage& Image() const { return image_; }
    bool HasIconRef() const { return !icon_.isNull(); }
    bool HasImage() const { return !image_.isNull(); }

private:
    int width_;
    int height_;
    std::uint32_t id_ = 0;
    QIcon icon_;
    QImage image_;
};

/// A fresh program-wide icon id, different from every id handed out before.
std::uint32_t NewIconId();
/// Registers an icon file (by name, as CZM_Icon::LoadFromFile) under the id, or a fresh id when 0;
/// the id used is stored back.
bool RegisterIconFile(std::string_view fileName, std::uint32_t& id, QIcon& icon);
bool RegisterIconResource(int resourceId, std::uint32_t& id, QIcon& icon);
void UnregisterIcon(std::uint32_t id, QIcon& icon);
/// The icon registered under an id, or a null icon.
QIcon RegisteredIcon(std::uint32_t id);

/// A square swatch of one packed colour 0x00BBGGRR, for colour menus (the program uses size 16).
std::unique_ptr<CZM_Icon> CreateColorSwatchIcon(std::uint32_t color, int size);
