#include "cutsetup/tiling/talvo_control_cut_tile_preview.h"

#include "document/tiling_data.h"
#include "objects/draw/draw_flags.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {
// Stroked, filled, the containers' contents, without decorations or node markers.
constexpr auto kDesignFlags = static_cast<CZM_DrawFlags>(0x20007);
constexpr double kMargin = 0.05;  // of the width, on every side
}  // namespace

/// Hands the preview widget's paint, resize and clicks to the preview.
class TilePreviewFilter final : public QObject {
public:
    explicit TilePreviewFilter(CZM_TalvoControlCutTilePreview& preview)
        : preview_(preview)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != preview_.GetWidget()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Paint:
            preview_.PaintToScreen();
            return true;
        case QEvent::Resize:
            preview_.Layout();
            return false;
        case QEvent::MouseButtonPress: {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            if (mouse.button() == Qt::LeftButton && preview_.IsEnabled()) {
                const QPoint at = mouse.position().toPoint();
                (void)preview_.ToggleTileAt(at.x(), at.y());
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    CZM_TalvoControlCutTilePreview& preview_;
};

CZM_TalvoControlCutTilePreview::CZM_TalvoControlCutTilePreview() = default;

CZM_TalvoControlCutTilePreview::~CZM_TalvoControlCutTilePreview()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlCutTilePreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<TilePreviewFilter>(*this);
    widget->installEventFilter(filter_.get());
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    Layout();
    return true;
}

bool CZM_TalvoControlCutTilePreview::Enable(bool enabled)
{
    enabled_ = enabled;
    return true;
}

void CZM_TalvoControlCutTilePreview::SetContent(const CZM_ObjectList* objects, CZM_TalvoTilingData* tiling)
{
    objects_ = objects;
    tiling_ = tiling;
    view_.ClearObjects();
    if (objects_ != nullptr) {
        view_.AddObjectList(*objects_, false);
    }
    ReadTiles();
    view_.SetTiling(tiling_ != nullptr ? &scene_ : nullptr);
    Layout();
}

void CZM_TalvoControlCutTilePreview::ReadTiles()
{
    scene_ = {};
    if (tiling_ == nullptr) {
        return;
    }
    const auto toScene = [](const CZM_TalvoTilingData_Tile& tile) {
        return CZM_PreviewTiling::Tile {double(tile.rect.left), double(tile.rect.top),
                                        double(tile.rect.right), double(tile.rect.bottom), tile.active};
    };
    for (int i = 0; i < tiling_->GetTileCount(); ++i) {
        scene_.tiles.push_back(toScene(*tiling_->GetTile(i)));
    }
    if (const CZM_TalvoTilingData_Tile* highlighted = tiling_->GetHighlightedTile()) {
        scene_.hasHighlight = true;
        scene_.highlight = toScene(*highlighted);
    }
    scene_.columnOverlapOn = tiling_->GetColumnOverlapOn();
    scene_.columnOverlap = tiling_->GetColumnOverlap();
    scene_.rowOverlapOn = tiling_->GetRowOverlapOn();
    scene_.rowOverlap = tiling_->GetRowOverlap();
}

void CZM_TalvoControlCutTilePreview::Layout()
{
    ZM_RECT client;
    GetClientRect(client);
    const int w = std::max(client.Width(), 1);
    const int h = std::max(client.Height(), 1);
    const QWidget* widget = GetWidget();
    const double scale = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
    if (!surface_.Create(w, h, CZM_SurfaceKind::Rgb24Screen, scale)
        || !designImage_.Create(w, h, CZM_SurfaceKind::Rgb24Screen, scale)) {
        return;
    }
    ReadTiles();
    designImage_.PaintColor(0xffffff);
    if (!view_.Objects().empty() || !scene_.tiles.empty()) {
        const int inset = static_cast<int>(kMargin * w);
        view_.Draw(designImage_, {inset, inset, w - inset, h - inset}, kDesignFlags, 0, 0);
        ++designDraws_;
    }
    Repaint();
}

void CZM_TalvoControlCutTilePreview::Repaint()
{
    if (!surface_.IsValid()) {
        return;
    }
    ReadTiles();
    designImage_.Flush();
    designImage_.PaintOnto(0, 0, surface_);
    if (tiling_ != nullptr) {
        view_.DrawTiles(surface_);
    }
    surface_.Flush();
    Invalidate();
}

bool CZM_TalvoControlCutTilePreview::ToggleTileAt(int x, int y)
{
    if (tiling_ == nullptr) {
        return false;
    }
    double dx = 0.0;
    double dy = 0.0;
    view_.PixelToDocument(x, y, dx, dy);
    CZM_TalvoTilingData_Tile* tile = tiling_->FindTileAt(dx, dy);
    if (tile != nullptr) {
        tile->active = !tile->active;
        Repaint();
    }
    tileEvent_.Fire(tile);
    return tile != nullptr;
}

void CZM_TalvoControlCutTilePreview::PaintToScreen()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr || !surface_.IsValid()) {
        return;
    }
    const std::span<std::uint8_t> pixels = surface_.GetPixels();
    QImage picture(pixels.data(), surface_.GetPixelWidth(), surface_.GetPixelHeight(), surface_.GetStride(),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(surface_.GetDeviceScale());
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture);
}
