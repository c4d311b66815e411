/*
 * Keeps two surfaces of the same size: one holds the grid and objects alone, the other is what the
 * widget shows. A rebuild draws the picture and copies it to the clean surface; choosing a command
 * copies it back and draws the highlight on top, so the objects are not drawn again for each
 * choice. The filter on the widget rebuilds on a resize and shows the surface on a paint event.
 */
#include "properties/dialogs/talvo_control_object_path_preview.h"

#include "objects/draw/draw_flags.h"
#include "objects/object.h"
#include "ui/controls/screen_surface.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kOutline = 0x000000;
constexpr int kGridStep = 16;

}  // namespace

class ObjectPathPreviewFilter final : public QObject {
public:
    explicit ObjectPathPreviewFilter(CZM_TalvoControlObjectPathPreview& control)
        : control_(control)
    { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            control_.Paint();
            return true;
        }
        if (event->type() == QEvent::Resize) {
            control_.Rebuild();
        }
        return false;
    }

private:
    CZM_TalvoControlObjectPathPreview& control_;
};

CZM_TalvoControlObjectPathPreview::CZM_TalvoControlObjectPathPreview() = default;

CZM_TalvoControlObjectPathPreview::~CZM_TalvoControlObjectPathPreview()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlObjectPathPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    if (!filter_) {
        filter_ = std::make_unique<ObjectPathPreviewFilter>(*this);
    }
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    Rebuild();
    return true;
}

void CZM_TalvoControlObjectPathPreview::SetObjects(const std::vector<CZM_TalvoObject*>& objects)
{
    view_.ClearObjects();
    view_.AddObjectList(objects, true);
    // The old command goes before the rebuild, which would otherwise draw it over the new objects.
    command_ = nullptr;
    Rebuild();
    Invalidate();
}

ZM_ImageRect CZM_TalvoControlObjectPathPreview::ObjectsRect() const
{
    // Both margins come from the width, so that a tall picture keeps the sides' margin.
    const int width = surface_.GetWidth();
    const int height = surface_.GetHeight();
    // At 400 by 300 the margin is 20 and the result {20, 20, 380, 280}: the last two are edges,
    // not a size.
    const int margin = static_cast<int>(0.05 * width);
    return {margin, margin, static_cast<int>(width - 0.1 * width + margin),
            static_cast<int>(height - 0.1 * width + margin)};
}

void CZM_TalvoControlObjectPathPreview::DrawBackground()
{
    const int width = surface_.GetWidth();
    const int height = surface_.GetHeight();
    surface_.SetColor(kGridColor);
    surface_.SetLineWidth(1.0);
    // Starts one step in, so no line lies on the left border: a width of 50 gets lines at 16, 32
    // and 48. The half pixel centres each line on one column.
    for (int x = kGridStep; x < width; x += kGridStep) {
        surface_.MoveTo(x + 0.5, 0);
        surface_.LineTo(x + 0.5, height);
    }
    for (int y = kGridStep; y < height; y += kGridStep) {
        surface_.MoveTo(0, y + 0.5);
        surface_.LineTo(width, y + 0.5);
    }
    surface_.Stroke();
}

void CZM_TalvoControlObjectPathPreview::Rebuild()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    const int width = std::max(widget->width(), 1);
    const int height = std::max(widget->height(), 1);
    const double scale = std::max(widget->devicePixelRatioF(), 1.0);
    if (!surface_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, scale)
        || !clean_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, scale)) {
        return;
    }
    surface_.PaintColor(kWhite);
    DrawBackground();
    if (!view_.Objects().empty()) {
        const CZM_DrawFlags flags = CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents
            | CZM_DrawFlags::NodeMarkers | CZM_DrawFlags::SmallMarkers | CZM_DrawFlags::GlyphNodeMarkers
            | CZM_DrawFlags::Highlight | CZM_DrawFlags::NoDecorations;
        view_.Draw(surface_, ObjectsRect(), flags, kOutline, kOutline);
    }
    surface_.Flush();
    // Copied before any command is drawn, so that the clean surface never holds a highlight.
    surface_.PaintOnto(0, 0, clean_);
    clean_.Flush();
    if (command_ != nullptr) {
        ShowCommand(command_);
    }
}

void CZM_TalvoControlObjectPathPreview::ShowCommand(const CZM_TalvoPathCommand* command)
{
    // Stored even when there is no surface yet, so that the first rebuild can draw it. Later
    // rebuilds use the pointer again, so the command has to live until another command, null or
    // new objects replace it.
    command_ = command;
    if (!surface_.IsValid() || !clean_.IsValid()) {
        return;
    }
    // Covers the whole picture, which wipes the former highlight.
    clean_.PaintOnto(0, 0, surface_);
    if (command != nullptr && !view_.Objects().empty()) {
        view_.DrawCommand(surface_, ObjectsRect(), *command);
    }
    surface_.Flush();
    Invalidate();
}

void CZM_TalvoControlObjectPathPreview::Paint()
{
    PaintSurfaceOnWidget(GetWidget(), surface_, [this] { Rebuild(); });
}
