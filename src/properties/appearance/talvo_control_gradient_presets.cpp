/*
 * Draws the preset rows into an off-screen surface and shows that surface on the widget when Qt
 * asks for a paint. An event filter on the widget feeds it: a paint shows the surface, a resize
 * draws it again and has the scroll view read the sizes again, a left press selects a row. Drawing
 * and hit testing both count from FirstRow, so the scroll origin has to be in rows, not pixels.
 * OnAttach installs the filter, so no event reaches this code before it has run.
 */
#include "properties/appearance/talvo_control_gradient_presets.h"

#include "foundation/images/image.h"
#include "objects/styles/gradient.h"
#include "properties/appearance/talvo_gradient_preset_list.h"
#include "ui/controls/screen_surface.h"

#include <QEvent>
#include <QFontDatabase>
#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kSelected = 0xFFD5B5;  // red 181, green 213, blue 255
constexpr std::uint32_t kRowFrame = 0xCCCCCC;
constexpr std::uint32_t kBlack = 0x000000;

}  // namespace

// Stands outside the unnamed namespace because the header's friend declaration names a global
// class; inside it, this would be a different type without access to Paint.
class PresetsFilter final : public QObject {
public:
    explicit PresetsFilter(CZM_TalvoControlGradientPresets& control)
        : control_(control)
    { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            control_.Paint();
            // Ends the event here, so the widget's own painting does not run after the surface is
            // shown.
            return true;
        case QEvent::Resize:
            control_.Refresh(true);
            // False lets the widget handle its resize as well.
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPoint at = mouse->position().toPoint();
                control_.SelectAtPointer(at.x(), at.y());
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    CZM_TalvoControlGradientPresets& control_;
};

CZM_TalvoControlGradientPresets::CZM_TalvoControlGradientPresets(
    CZM_TalvoGradientPresetList& presets, std::function<void(CZM_TalvoGradient*)> onPick)
    : presets_(presets)
    , onPick_(std::move(onPick))
{ }

CZM_TalvoControlGradientPresets::~CZM_TalvoControlGradientPresets()
{
    // The filter holds a reference to this control, so it comes off the widget before the control
    // goes.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlGradientPresets::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    if (!filter_) {
        filter_ = std::make_unique<PresetsFilter>(*this);
    }
    // The filter object is made once and serves later attaches too. Removing a filter that is not
    // installed does nothing in Qt, so the first attach passes through here as well.
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    if (CZM_ControlScrollView* view = GetScrollView()) {
        // One scroll line is one row, which is why GetContentSize gives its height as a count of
        // presets.
        view->SetLineHeight(kRowHeight);
    }
    Refresh(true);
    return true;
}

int CZM_TalvoControlGradientPresets::VisibleRows(int height)
{
    const int rows = height / kRowHeight;
    return height % kRowHeight != 0 ? rows - 1 : rows;
}

void CZM_TalvoControlGradientPresets::GetContentSize(int& width, int& height) const
{
    const QWidget* widget = GetWidget();
    width = widget != nullptr ? std::max(widget->width(), 1) : 1;
    height = presets_.GetCount();
}

int CZM_TalvoControlGradientPresets::FirstRow() const
{
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    return std::max(y, 0);
}

void CZM_TalvoControlGradientPresets::OnScrollChanged(bool)
{
    // UpdateScrollInfo is left out: scrolling moves the origin but not the content size.
    Render();
    Invalidate();
}

void CZM_TalvoControlGradientPresets::Render()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    const int width = std::max(widget->width(), 1);
    const int height = std::max(widget->height(), 1);
    if (!surface_.Create(width, height, CZM_SurfaceKind::Rgb24Screen,
                         std::max(widget->devicePixelRatioF(), 1.0))) {
        return;
    }
    surface_.PaintColor(kWhite);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    surface_.SetFont(font.family().toStdString(), 12);
    int y = 0;
    // A row cut off at the bottom is drawn too: at height 100 rows start at 0, 32, 64 and 96, and
    // the last shows 4 pixels.
    for (int row = FirstRow(); row < presets_.GetCount() && y < height; ++row, y += kRowHeight) {
        CZM_TalvoGradient* preset = presets_.GetAt(row);
        const ZM_ImageRect band {0, y, width, y + kRowHeight};
        // Presets are matched by serial, not by address. The selected preset is read on every
        // draw, so it must still exist for as long as it is selected.
        if (selected_ != nullptr && preset->GetSerial() == selected_->GetSerial()) {
            surface_.FillRect(band, kSelected);
        }
        surface_.StrokeRect(band, kRowFrame);
        const ZM_ImageRect swatch {4, y + 4, 28, y + 28};
        // DrawSwatch gets a local copy, so drawing leaves the preset in the list as it is.
        CZM_TalvoGradient shown(*preset);
        shown.DrawSwatch(surface_, swatch, true);
        surface_.StrokeRect(swatch, kBlack);
        surface_.SetColor(kBlack);
        surface_.ShowText(std::string_view(preset->GetName()), 40, y + 21);
    }
    surface_.Flush();
}

void CZM_TalvoControlGradientPresets::Paint()
{
    PaintSurfaceOnWidget(GetWidget(), surface_, [this] { Render(); });
}

void CZM_TalvoControlGradientPresets::Refresh(bool notify)
{
    Render();
    if (notify) {
        if (CZM_ControlScrollView* view = GetScrollView()) {
            view->UpdateScrollInfo();
        }
    }
    Invalidate();
}

void CZM_TalvoControlGradientPresets::Select(const CZM_TalvoGradient* preset)
{
    selected_ = preset;
    Refresh(true);
}

bool CZM_TalvoControlGradientPresets::SelectAtPointer(int, int y)
{
    // Integer division rounds toward zero, so without this test y = -10 would pick the first
    // visible row.
    if (y < 0) {
        return false;
    }
    // With FirstRow at 3, y = 70 gives 70 / 32 + 3 = row 5.
    CZM_TalvoGradient* preset = presets_.GetAt(y / kRowHeight + FirstRow());
    if (preset == nullptr) {
        return false;
    }
    selected_ = preset;
    Render();
    Invalidate();
    // Called last, when the new selection is stored and drawn, so the callback already finds it
    // through GetSelected.
    if (onPick_) {
        onPick_(preset);
    }
    return true;
}
