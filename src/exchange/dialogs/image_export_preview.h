// CZM_TalvoControlPreview: shows a rendered export picture on a grey, gridded ground, shrunk to
// fit the control (never enlarged) and centred. It keeps its own copy of the picture's pixels at
// the control's size, so painting only copies them; when the control changes size it redraws the
// ground and asks its owner, through its event, for a fresh picture.
#pragma once

#include "foundation/events/event.h"
#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"
#include "ui/controls/control.h"

#include <memory>

class QObject;

class CZM_TalvoControlPreview : public CZM_Control {
public:
    static constexpr std::uint32_t kGround = 0xFFEEEEEE;
    static constexpr std::uint32_t kGridLine = 0xFFAAAAAA;
    static constexpr int kGridStep = 16;

    CZM_TalvoControlPreview();
    ~CZM_TalvoControlPreview() override;

    bool OnAttach() override;

    /// Shows the picture of `image` (its surface is read now; the context is not kept).
    void SetImage(CZM_DrawContext& image);
    /// Plain white, as before the first picture.
    void Clear();

    /// Where a picture of image width × height lands in a view of view width × height: shrunk to
    /// fit, keeping its aspect, never enlarged, centred on whole pixels.
    static ZM_ImageRect FitRect(int imageWidth, int imageHeight, int viewWidth, int viewHeight);

    /// Fired after the control changed size and redrew its ground; carries the control.
    TZM_Event<CZM_TalvoControlPreview*>& ResizedEvent() { return resized_; }

    /// What the control shows, for tests.
    const CZM_DrawContext& Picture() const { return surface_; }
    void GetOrigin(int& x, int& y) const { x = y = 0; }

private:
    /// Makes the surface the control's size; true when it had to change.
    bool ResizeSurface();
    void UpdateIfResized();
    void PaintGround();
    void DrawGrid();
    /// Copies the surface into the view at its top left.
    void BlitToView();
    bool Invalidate() override;

    CZM_DrawContext surface_;
    std::unique_ptr<QObject> filter_;
    TZM_Event<CZM_TalvoControlPreview*> resized_;
};
