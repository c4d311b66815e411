// The small picture of a page that project files, shared projects and exports carry: the page's
// objects fitted into a square surface, on a coloured background.
#pragma once

#include <cstdint>

class CZM_DrawContext;
class CZM_TalvoDocument;

struct CZM_TalvoThumbnailStyle {
    /// Framed: the background shows as a 10-pixel frame around a white card, and the objects sit
    /// 8 pixels inside the card. Plain: the background fills the surface and the objects sit
    /// 4 pixels inside it.
    bool framed = false;
    std::uint32_t background = 0xFFFFFFFF;  // ARGB

    /// The style of project previews.
    static CZM_TalvoThumbnailStyle Framed() { return {true, 0xFFDBF8FF}; }
    static CZM_TalvoThumbnailStyle Plain() { return {false, 0xFFFFFFFF}; }
};

/// Draws the page at the index into the whole surface; false without such a page or a surface.
[[nodiscard]] bool RenderPageThumbnail(const CZM_TalvoThumbnailStyle& style,
                                       const CZM_TalvoDocument& document, int pageIndex,
                                       CZM_DrawContext& surface);
