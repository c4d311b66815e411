// The grip pictures the canvas keeps for its tools' frames.
#include "canvas/tools/tool_box.h"

#include "ui/resources/icon.h"

#include <cmath>

namespace {

constexpr int kGripPicture = 32;  // view pixels along each side of a grip's picture

}  // namespace

const QImage& CZM_ToolBox::GripPicture(const CZM_Icon& icon, double deviceScale)
{
    auto found = gripPictures_.find(&icon);
    if (found == gripPictures_.end() || found->second.devicePixelRatio() != deviceScale) {
        // Rendered at the screen's density, so the grips are as sharp as what they frame.
        const int side = static_cast<int>(std::ceil(kGripPicture * deviceScale));
        QImage picture = icon.IconRef().pixmap(QSize(kGripPicture, kGripPicture), deviceScale).toImage();
        if (!picture.isNull()) {
            picture = picture.scaled(side, side).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(deviceScale);
        }
        found = gripPictures_.insert_or_assign(&icon, std::move(picture)).first;
    }
    return found->second;
}
