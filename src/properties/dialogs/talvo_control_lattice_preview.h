// CZM_TalvoControlLatticePreview: the picture of the lattice dialog: the strip families of the
// settings drawn at one pixel per internal unit, centred in the control, in dark blue on white, or
// in white on dark blue when the strips are cut out of the shape.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control.h"

#include <memory>
#include <span>

class CZM_TalvoObjectShape;
class QObject;

class CZM_TalvoControlLatticePreview : public CZM_Control {
public:
    static constexpr std::uint32_t kStripColor = 0x880000;  // packed blue, green, red: dark blue
    static constexpr std::uint32_t kWhite = 0xFFFFFF;

    CZM_TalvoControlLatticePreview();
    ~CZM_TalvoControlLatticePreview() override;

    bool OnAttach() override;
    /// Shows the shapes (not owned; they must outlive the next call) and repaints.
    void SetShapes(std::span<CZM_TalvoObjectShape* const> shapes, bool invert);
    /// Forgets the shapes and paints the empty background.
    void Clear();
    /// The picture as last rendered, in the control's pixels.
    const CZM_DrawContext& Surface() const { return surface_; }
    /// Renders the shapes again at the control's present size.
    void Render();

private:
    void Paint();

    CZM_DrawContext surface_;
    std::span<CZM_TalvoObjectShape* const> shapes_;
    bool invert_ = false;
    std::unique_ptr<QObject> filter_;
};
