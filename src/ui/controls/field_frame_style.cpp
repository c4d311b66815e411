#include "ui/controls/field_frame_style.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

/// The style whose frame pictures the tests compare with its own drawing.
constexpr char kKnownStyle[] = "fusion";

/// What a frame's pixels depend on: its size, the option's state and frame, every colour of the
/// palette's current group.
struct FrameKey {
    QSize size;
    QStyle::State state;
    std::array<int, 3> frame {};  // line width, middle line width, shape
    QStyleOptionFrame::FrameFeatures features;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::array<QRgb, QPalette::NColorRoles> colours {};

    bool operator==(const FrameKey&) const = default;
};

FrameKey KeyOf(const QStyleOptionFrame& frame)
{
    FrameKey key {
        frame.rect.size(), frame.state,     {frame.lineWidth, frame.midLineWidth, int(frame.frameShape)},
        frame.features,    frame.direction, {}};
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        key.colours[std::size_t(role)] = frame.palette.color(QPalette::ColorRole(role)).rgba();
    }
    return key;
}

/// Whether the colours are the whole palette: a gradient or a pattern is more than its colour.
bool IsPlainPalette(const QPalette& palette)
{
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role != QPalette::NoRole
            && palette.brush(QPalette::ColorRole(role)).style() != Qt::SolidPattern) {
            return false;
        }
    }
    return true;
}

bool IsWhole(qreal value)
{
    return value == std::floor(value);
}

/// The 32-bit raster image this painter draws on one unit to one pixel at a whole offset,
/// blending plainly and clipped only to the widget's own region; null for any other painter.
const QImage* PlainTarget(const QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || painter.hasClipping()
        || painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.brushOrigin() != QPointF()) {
        return nullptr;
    }
    const QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return nullptr;
    }
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) {
        return nullptr;
    }
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || !IsWhole(transform.dx()) || !IsWhole(transform.dy())) {
        return nullptr;
    }
    return image;
}

/// Whether the painter repaints the whole of `area`. A partial repaint (a text cursor's blink)
/// finds the last frame beside it rather than the ground, and a picture over that would serve
/// no later paint: it draws as the style does.
bool Repaints(const QPainter& painter, const QRect& area)
{
    const QRegion clip = painter.paintEngine()->systemClip();
    return clip.isEmpty() || clip.intersected(area) == QRegion(area);
}

/// Whether the pixels of `area` in `image` are those of `ground`, which has its size.
bool SameGround(const QImage& image, const QRect& area, const QImage& ground)
{
    if (image.format() != ground.format()) {
        return false;
    }
    const std::size_t bytes = std::size_t(area.width()) * sizeof(QRgb);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* line = image.constScanLine(area.top() + y) + std::size_t(area.left()) * sizeof(QRgb);
        if (std::memcmp(line, ground.constScanLine(y), bytes) != 0) {
            return false;
        }
    }
    return true;
}

bool IsOpaque(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32) {
        return true;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; })) {
            return false;
        }
    }
    return true;
}

/// A frame as the style drew it over one ground: the ground it lay on and what it left there.
struct KeptFrame {
    FrameKey key;
    QImage ground;
    QImage picture;
    bool opaque = true;
};

class FieldFrameProxy final : public QProxyStyle {
public:
    FieldFrameProxy()
        : QProxyStyle(QString::fromLatin1(kKnownStyle))
    { }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        const QImage* target = element == PE_PanelLineEdit && frame != nullptr && painter != nullptr
                && !frame->rect.isEmpty() && frame->rect.width() <= kWidest
                && frame->rect.height() <= kTallest && IsPlainPalette(frame->palette)
            ? PlainTarget(*painter)
            : nullptr;
        const QRect area = target != nullptr ? painter->deviceTransform().mapRect(frame->rect) : QRect();
        if (target == nullptr || !target->rect().contains(area) || !Repaints(*painter, area)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const KeptFrame& kept = Kept(*frame, *target, area, widget);
        if (kept.opaque) {
            painter->drawImage(frame->rect.topLeft(), kept.picture);
            return;
        }
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(frame->rect.topLeft(), kept.picture);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    std::size_t KeptCount() const { return frames_.size(); }

private:
    /// The frame kept for this option over the ground `area` of `target` holds, drawn there by
    /// the style on a copy of that ground when none is kept.
    const KeptFrame& Kept(const QStyleOptionFrame& frame, const QImage& target, const QRect& area,
                          const QWidget* widget) const
    {
        const FrameKey key = KeyOf(frame);
        for (const KeptFrame& kept : frames_) {
            if (kept.key == key && SameGround(target, area, kept.ground)) {
                return kept;
            }
        }
        // A few sizes, states and grounds at a time; a window of many kinds starts the list again.
        if (frames_.size() >= kKept) {
            frames_.clear();
        }
        KeptFrame made {key, target.copy(area), {}, true};
        made.picture = made.ground;
        {
            // Drawn at its place in the painter's units, the picture's corner on the frame's.
            QPainter painter(&made.picture);
            painter.translate(-frame.rect.topLeft());
            QProxyStyle::drawPrimitive(PE_PanelLineEdit, &frame, &painter, widget);
        }
        made.opaque = IsOpaque(made.picture);
        frames_.push_back(std::move(made));
        return frames_.back();
    }

    static constexpr std::size_t kKept = 32;
    static constexpr int kWidest = 4096;
    static constexpr int kTallest = 512;
    mutable std::vector<KeptFrame> frames_;
};

}  // namespace

QStyle* FieldFrameStyle()
{
    static QPointer<QStyle> style;
    if (style) {
        return style;
    }
    QStyle* application = QApplication::style();
    if (application == nullptr
        || application->name().compare(QString::fromLatin1(kKnownStyle), Qt::CaseInsensitive) != 0) {
        return nullptr;
    }
    auto* made = new FieldFrameProxy;
    made->setParent(qApp);
    style = made;
    return style;
}

void UseFieldFrameStyle(QWidget& field)
{
    if (QStyle* style = FieldFrameStyle(); style != nullptr && field.style() != style) {
        field.setStyle(style);
    }
}

std::size_t GetKeptFieldFrameCount()
{
    const auto* style = dynamic_cast<const FieldFrameProxy*>(FieldFrameStyle());
    return style != nullptr ? style->KeptCount() : 0;
}
