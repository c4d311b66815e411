/*
 * Draws the content and its mask on two canvases over the same area, then scales each content
 * pixel by the strength its mask pixel gives. The strength comes from the mask's brightness or its
 * alpha, passed through the optional transfer as a table of 256 entries. The content canvas is
 * changed in place and becomes the resulting picture.
 */
#include "exchange/mask_picture.h"

#include "exchange/printed_picture.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

/// The strength (0..255) each of the mask's 256 values gives once through the transfer.
std::array<std::uint8_t, 256> StrengthTable(const CZM_MaskSpec& spec)
{
    // Tabulated so that the transfer runs 256 times, not once per pixel. A transfer of 1 - v turns
    // entry 64 into 191.
    std::array<std::uint8_t, 256> table {};
    for (int i = 0; i < 256; ++i) {
        double v = i / 255.0;
        if (spec.transfer) {
            v = spec.transfer(v);
            // Clamping would let a NaN through to the rounding, so any result that is not finite
            // counts as 0.
            if (!std::isfinite(v))
                v = 0.0;
        }
        table[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
    return table;
}

}  // namespace

// A result of {true, nullptr} means that there is nothing to paint, which is not a failure.
CZM_MaskedPicture NewMaskedPicture(CZM_TalvoObject& content, CZM_TalvoObject& mask, const CZM_MaskSpec& spec)
{
    // DrawnBounds below measures the content, so bounds are brought up to date first.
    content.UpdateBoundsFromChildren();
    mask.UpdateBoundsFromChildren();
    const std::optional<CZM_Bounds> drawn = DrawnBounds(content);
    if (!drawn)
        return {true, nullptr};  // nothing to show
    // Outside its region the mask shows nothing.
    const CZM_Bounds box = spec.region.empty() ? *drawn : BoxOfPoints(spec.region);
    const CZM_Bounds area {std::max(drawn->left, box.left), std::max(drawn->top, box.top),
                           std::min(drawn->right, box.right), std::min(drawn->bottom, box.bottom)};
    if (!(area.right > area.left && area.bottom > area.top))
        return {true, nullptr};  // the content lies outside the mask's region
    auto canvas = CZM_PrintedCanvas::Over(area);
    auto strength = CZM_PrintedCanvas::Over(area);
    if (!canvas || !strength)
        return {};
    canvas->Draw(content);
    CZM_DrawContext& m = strength->Context();
    const bool luminance = spec.kind == CZM_MaskKind::Luminance;
    strength->BeginPageUnits();
    if (!spec.region.empty()) {
        // Outside the region the mask is nothing, whatever its backdrop.
        m.MoveTo(spec.region[0].x, spec.region[0].y);
        for (std::size_t i = 1; i < spec.region.size(); ++i)
            m.LineTo(spec.region[i].x, spec.region[i].y);
        m.ClosePath();
        m.Clip();
    }
    // Painted after the clip, to stay within the region, and before the mask, to lie under it. An
    // alpha mask gets none, since a backdrop would add to its alpha.
    if (luminance)
        m.PaintColor(spec.backdrop);
    mask.Draw(m,
              CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents | CZM_DrawFlags::Output,
              0, 0);
    strength->Restore();
    // Pending drawing must reach both surfaces before their bytes are read directly.
    canvas->Context().Flush();
    m.Flush();
    const std::array<std::uint8_t, 256> table = StrengthTable(spec);
    const std::span<std::uint8_t> pixels = canvas->Context().GetPixels();
    const std::span<std::uint8_t> masks = m.GetPixels();
    const int stride = canvas->Context().GetStride();
    const int maskStride = m.GetStride();
    bool shows = false;
    for (int y = 0; y < canvas->Height(); ++y) {
        std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* q = masks.data() + static_cast<std::size_t>(y) * maskStride;
        for (int x = 0; x < canvas->Width(); ++x, p += 4, q += 4) {
            // Premultiplied B, G, R, A: over an opaque backdrop the colour is the brightness.
            const int value = luminance
                ? static_cast<int>(std::lround(0.0722 * q[0] + 0.7152 * q[1] + 0.2126 * q[2]))
                : q[3];
            // Scaling all four bytes alike keeps the pixel premultiplied, and 127 rounds to
            // nearest: 200 at strength 128 gives 25727 / 255 = 100. Strength 255 changes nothing.
            const int s = table[std::clamp(value, 0, 255)];
            for (int c = 0; c < 4; ++c)
                p[c] = static_cast<std::uint8_t>((p[c] * s + 127) / 255);
            shows = shows || p[3] != 0;
        }
    }
    // The surface must be told that its bytes were changed behind its back before it is used
    // again.
    canvas->Context().MarkDirty();
    if (!shows)
        return {true, nullptr};
    auto picture = canvas->TakePicture();
    if (!picture)
        return {};
    return {true, std::move(picture)};
}
