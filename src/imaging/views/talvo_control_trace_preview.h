// CZM_TalvoControlTracePreview: the fixed preview of the older trace dialog. It fits the traced
// result into the control with a 5 % border, optionally over a faded copy of the picture, with or
// without node marks. It has no scrolling, zoom, crop or mouse handling.
//
// Units: objects in internal units (1/96 inch); the control in view pixels, 96 per inch.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control.h"

#include <cstdint>
#include <memory>

class CZM_Image;
class CZM_TalvoObject;
class CZM_TalvoObjectImage;
class QObject;

class CZM_TalvoControlTracePreview : public CZM_Control {
public:
    /// Display flags of SetResult and SetFlags.
    static constexpr std::uint32_t kColorLayers = 0x1;  // the result is filled colour layers
    static constexpr std::uint32_t kShowNodes = 0x2;
    static constexpr std::uint32_t kShowImage = 0x4;  // the faded picture behind the result
    /// Alpha of the faded picture.
    static constexpr double kImageOpacity = 0.6;

    CZM_TalvoControlTracePreview();
    ~CZM_TalvoControlTracePreview() override;

    bool OnAttach() override;
    bool HasSurface() const { return surface_.IsValid(); }
    /// A new white surface of that size.
    bool CreateSurface(int width, int height);
    /// Asks the platform to repaint the control.
    bool Invalidate() override;

    /// Takes the result (null for none) with its display flags, renders and repaints.
    bool SetResult(std::unique_ptr<CZM_TalvoObject> result, std::uint32_t flags);
    /// New display flags; renders and repaints.
    void SetFlags(std::uint32_t flags);
    std::uint32_t GetFlags() const { return flags_; }
    /// A faded copy of the image becomes the background (null for none).
    bool SetBackgroundImage(const CZM_Image* image);
    const CZM_TalvoObject* GetResult() const { return result_.get(); }
    const CZM_TalvoObjectImage* GetBackground() const { return background_.get(); }

    /// The rendered surface, for tests and the gallery.
    CZM_DrawContext& GetSurface() { return surface_; }

private:
    void Render();
    void Paint();

    CZM_DrawContext surface_;
    std::unique_ptr<CZM_TalvoObject> result_;
    std::unique_ptr<CZM_TalvoObjectImage> background_;
    std::uint32_t flags_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<QObject> filter_;
};
