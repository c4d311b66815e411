/*
 * Builds three dialog controls on Qt widgets: a radio button, a checkable tool button with an
 * optional registered icon, and a picture pane. Each widget-making Create runs the base Create
 * first, then hands a widget of the given bounds to BindCreated; the picture pane goes on to
 * OnAttach, which prepares its surface and puts an event filter on the widget. SetImage fills that
 * surface and works out source_ and destination_, and Paint later scales the one into the other.
 * The filter routes paints to Paint and mouse presses to Clicked.
 */
#include "ui/controls/control_radio_button.h"

#include "foundation/images/image.h"
#include "ui/base/localized_text.h"
#include "ui/resources/icon.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

namespace {

QString FromUtf8(std::string_view text)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

bool CZM_ControlRadioButton::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                    std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* radio = new QRadioButton(FromUtf8(title));
    // Qt's default would uncheck the sibling radio buttons under the same parent, overriding the
    // values the dialog sets.
    radio->setAutoExclusive(false);
    radio->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, radio);
}

CZM_ControlButtonSticky::~CZM_ControlButtonSticky()
{
    // Id 0 means that no icon was registered, so there is nothing to give back.
    if (iconId_ != 0) {
        UnregisterIcon(iconId_, icon_);
    }
}

bool CZM_ControlButtonSticky::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                     std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* button = new QToolButton;
    button->setCheckable(true);
    button->setText(FromUtf8(title));
    button->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, button);
}

bool CZM_ControlButtonSticky::CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature,
                                                const ZM_RECT& bounds, StringId stringId)
{
    return Create(dialog, signature, bounds, UiText(stringId));
}

bool CZM_ControlButtonSticky::SetIcon(std::string_view fileName, std::uint32_t id)
{
    QIcon icon;
    if (!RegisterIconFile(fileName, id, icon)) {
        return false;
    }
    // The new icon is registered before the old one is given up, so a failed load leaves the
    // button as it was. This must run before the assignments below, since it needs the old id and
    // the old icon. Setting the same id again skips it, or the entry just registered would be
    // removed.
    if (iconId_ != 0 && iconId_ != id) {
        UnregisterIcon(iconId_, icon_);
    }
    iconId_ = id;
    icon_ = icon;
    auto* button = WidgetAs<QAbstractButton>();
    // Without a button the result is false, yet the id is already stored, so the destructor still
    // unregisters the icon.
    if (button == nullptr) {
        return false;
    }
    button->setIcon(icon_);
    return true;
}

void CZM_ControlButtonSticky::SetDown(bool down, bool refresh)
{
    SetControlValue(down ? 1 : 0);
    if (refresh) {
        Refresh();
    }
}

/// Paints the picture and reports clicks.
class ImageFilter final : public QObject {
public:
    explicit ImageFilter(CZM_ControlImage& image)
        : image_(image)
    { }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            image_.Paint();
            // Returning true keeps the widget's own paint handler from running after ours.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            image_.Clicked(at.x(), at.y());
            return true;
        }
        return false;
    }

private:
    CZM_ControlImage& image_;
};

CZM_ControlImage::CZM_ControlImage() = default;

CZM_ControlImage::~CZM_ControlImage()
{
    // The filter holds a reference to this control, so it comes off the widget while the control's
    // members still exist.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_ControlImage::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                              std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* pane = new QWidget;
    pane->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    if (!BindCreated(dialog, signature, pane)) {
        return false;
    }
    return OnAttach();
}

bool CZM_ControlImage::Destroy()
{
    // The filter is removed before the base call, while GetWidget still gives the widget. The
    // object itself stays in filter_, and OnAttach reuses it for a later widget.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
    return CZM_Control::Destroy();
}

// Starts from an empty surface the size of the control, with both rectangles covering all of it
// until SetImage sets others. Running it again discards the picture shown so far.
bool CZM_ControlImage::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // A widget with no width or height yet still gets a surface of at least one pixel each way.
    const int width = std::max(widget->width(), 1);
    const int height = std::max(widget->height(), 1);
    surface_.Create(width, height, 32);
    surface_.Clear(0);
    source_ = destination_ = {0, 0, width, height};
    if (!filter_) {
        filter_ = std::make_unique<ImageFilter>(*this);
    }
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    widget->update();
    return true;
}

// Works in two steps: width first, then height if the result is still too tall. A 400 x 200
// picture in a 100 x 100 control becomes 100 x 50 and lands at {0, 25, 100, 75}. A smaller picture
// keeps its size unless kFitWidth is set.
ZM_RECT CZM_ControlImage::FitRect(int w, int h, int W, int H, std::uint32_t flags)
{
    if (w <= 0 || h <= 0) {
        return {};
    }
    const int d = int(double(h) * W / w + 0.5);
    int a = w;
    int b = h;
    if ((flags & kFitWidth) != 0 || w > W) {
        a = W;
        b = d;
    }
    // Scaling from the current a and b keeps the proportions whether or not the width step ran:
    // 100 x 400 in 200 x 100 gives 25 x 100.
    if (b > H) {
        a = int(double(H) * a / b + 0.5);
        b = H;
    }
    const int left = W / 2 - a / 2;
    const int top = H / 2 - b / 2;
    return {left, top, left + a, top + b};
}

bool CZM_ControlImage::SetImage(const CZM_Image& image, std::uint32_t flags)
{
    flags_ = flags;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const int bytes = image.GetBytesPerPixel();
    if (w <= 0 || h <= 0 || bytes < 3) {
        return false;
    }
    int W = 0;
    int H = 0;
    GetSize(W, H);
    source_ = {0, 0, w, h};
    // The fit uses the control's size at this call; Paint only reuses the result. The surface
    // takes the picture's own size, so scaling waits until painting.
    destination_ = FitRect(w, h, W, H, flags);
    if (!surface_.Create(w, h, 32)) {
        return false;
    }
    QImage pixels = surface_.Image();
    const std::span<const std::uint8_t> from = image.GetPixels();
    const std::size_t rowBytes = std::size_t(image.GetRowBytes());
    for (int y = 0; y < h; ++y) {
        // With kBottomUp the rows are mirrored: for h = 3, input rows 0, 1, 2 go to 2, 1, 0.
        const int row = (flags & kBottomUp) != 0 ? h - 1 - y : y;
        // Rows are found by the image's row size, not w * bytes, so padding at a row's end is
        // skipped.
        const std::uint8_t* in = from.data() + std::size_t(y) * rowBytes;
        auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(row));
        for (int x = 0; x < w; ++x, in += bytes) {
            // Only the first three bytes of a pixel are used; a fourth is stepped over and the
            // result is opaque.
            out[x] = qRgb(in[0], in[1], in[2]);
        }
    }
    Invalidate();
    return true;
}

void CZM_ControlImage::FillBackground(std::uint32_t color)
{
    // Replaces the whole surface, picture included, but unlike Clear asks for no repaint, so the
    // colour shows at the next one.
    surface_.Clear(color);
}

void CZM_ControlImage::Clear()
{
    surface_.Clear(0);
    Invalidate();
}

void CZM_ControlImage::SetClickHandler(ClickHandler handler, std::intptr_t userValue)
{
    clickHandler_ = handler;
    userValue_ = userValue;
}

void CZM_ControlImage::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    QPainter painter(widget);
    // Black goes down first because the picture may cover only part of the control.
    painter.fillRect(widget->rect(), Qt::black);
    if (surface_.IsValid()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(
            QRect(destination_.left, destination_.top, destination_.Width(), destination_.Height()),
            surface_.Image(), QRect(source_.left, source_.top, source_.Width(), source_.Height()));
    }
}

void CZM_ControlImage::Clicked(int x, int y)
{
    if (clickHandler_ != nullptr) {
        clickHandler_(x, y, userValue_);
    }
}
