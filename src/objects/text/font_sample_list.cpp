/*
 * Draws font names as small pictures for menu rows and keeps them for reuse. GetSample is the way
 * in: when an entry has no picture for the asked height and scale, it tries DrawOutlines and, if
 * that fails, DrawName. DrawOutlines has SetInFont place and measure the glyphs, sizes a surface
 * from the bounds and traces the paths through Emit. Both drawing functions hand their picture to
 * the entry only once it is finished, so a failure leaves the entry without one.
 */
#include "objects/text/font_sample_list.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"
#include "objects/text/object_glyph.h"

#include <algorithm>
#include <cmath>

namespace {

/// The glyphs of the text in the font, placed one after another along a baseline, in 1/96 inch
/// with the first glyph's origin at 0.
struct SetText {
    // Runs parallel to offsets: a character that cannot be built adds to neither, so one index
    // serves both.
    std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> glyphs;
    std::vector<double> offsets;  // x of each glyph, 1/96 inch
    // Union of the tight bounds of the glyphs that have paths; holds nothing of use while any is
    // false.
    CZM_Bounds bounds;
    bool any = false;
};

SetText SetInFont(const CZM_TalvoFont& font, std::string_view text, CZM_TalvoFontContext* context)
{
    SetText out;
    double x = 0.0;
    for (const unsigned char c : text) {
        CZM_TalvoGlyphRequest request;
        // The text is read byte by byte, so a two-byte UTF-8 letter shows as two question marks.
        request.code = c < 0x80 ? c : '?';
        request.font = &font;
        request.size = 1.0;
        request.fontContext = context;
        request.ownGlyphsOnly = true;  // the sample shows the font, not the fonts that stand in
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        if (!glyph->BuildFromFont(request)) {
            x += 0.3 * CZM_TalvoObject::kUnitsPerInch;  // a gap where the letter is missing
            continue;
        }
        const CZM_TalvoPathList& paths = glyph->GetPathList();
        // A glyph without paths, as a space may be, still gets its entry and advance but must not
        // stretch the bounds.
        if (paths.GetPathCount() > 0) {
            const CZM_Bounds& b = paths.GetTightBounds();
            const CZM_Bounds moved {b.left + x, b.top, b.right + x, b.bottom};
            if (!out.any) {
                out.bounds = moved;
            } else {
                out.bounds
                    = {std::min(out.bounds.left, moved.left), std::min(out.bounds.top, moved.top),
                       std::max(out.bounds.right, moved.right), std::max(out.bounds.bottom, moved.bottom)};
            }
            out.any = true;
        }
        out.offsets.push_back(x);
        x += glyph->GetAdvanceWidth() * CZM_TalvoObject::kUnitsPerInch;
        out.glyphs.push_back(std::move(glyph));
    }
    return out;
}

/// Adds the path's points to the context path: anchors as lines, a control point and the two
/// nodes after it as one cubic.
void Emit(CZM_DrawContext& context, const CZM_TalvoPath& path)
{
    const auto& nodes = path.Nodes();
    std::size_t i = 0;
    // A curve needs a current point to start from, so control points ahead of the first anchor are
    // passed over.
    while (i < nodes.size() && nodes[i]->IsControlPoint()) {
        ++i;
    }
    if (i == nodes.size()) {
        return;
    }
    context.MoveTo(nodes[i]->x, nodes[i]->y);
    for (++i; i < nodes.size();) {
        if (nodes[i]->IsAnchor()) {
            context.LineTo(nodes[i]->x, nodes[i]->y);
            ++i;
        } else if (i + 2 < nodes.size()) {
            context.CurveTo(nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                            nodes[i + 2]->y);
            i += 3;
        } else {
            break;
        }
    }
    if (path.IsClosed()) {
        context.ClosePath();
    }
}

bool DrawOutlines(CZM_TalvoFontSampleList::Entry& entry, int height, double deviceScale,
                  CZM_TalvoFontContext* context)
{
    const SetText set = SetInFont(*entry.font, entry.font->GetName().GetText(), context);
    // The negated comparison also catches NaN bounds. A set without width, such as a lone upright
    // stroke, falls back to the plain name as well.
    if (!set.any || !(set.bounds.right > set.bounds.left)) {
        return false;
    }
    // Every font at the same em, so that samples compare as the fonts would on the mat: the em
    // is kEmShare of the row, its top (the glyphs' y = 0) kTopShare below the row's top.
    constexpr double kEmShare = 0.62;
    constexpr double kTopShare = 0.14;
    // With 96 units to the inch, a row of 32 gives 32 * 0.62 / 96, about 0.207 pixels per unit.
    const double scale = height * kEmShare / CZM_TalvoObject::kUnitsPerInch;
    // Measured from the origin, or from the leftmost ink if that lies before it, plus a pixel on
    // either side. At scale 0.207, bounds from -3 to 200 give 203 * 0.207 + 2, so 44 pixels after
    // rounding up.
    const double width = (set.bounds.right - std::min(0.0, set.bounds.left)) * scale + 2.0;
    if (!std::isfinite(scale) || !std::isfinite(width)) {
        return false;
    }
    auto sample = std::make_unique<CZM_DrawContext>();
    const int pixels = std::clamp(static_cast<int>(std::ceil(width)), 1, 2000);
    if (!sample->Create(pixels, height, CZM_SurfaceKind::Argb32Screen, deviceScale)) {
        return false;
    }
    sample->ClearAll();
    sample->SetColor(CZM_TalvoFontSampleList::kInk);
    sample->Save();
    // Shifts ink left of the origin back inside: with a left bound of -3 at scale 0.207 the origin
    // lands at 1.62 and the ink starts at 1.
    sample->Translate(1.0 - std::min(0.0, set.bounds.left) * scale, height * kTopShare);
    sample->Scale(scale, scale);
    for (std::size_t i = 0; i < set.glyphs.size(); ++i) {
        // Saved and restored around each glyph because offsets count from the start of the text
        // and must not add up.
        sample->Save();
        sample->Translate(set.offsets[i], 0.0);
        for (const CZM_TalvoPath* path : set.glyphs[i]->GetPathList().Paths()) {
            Emit(*sample, *path);
        }
        if (entry.font->IsOutlineOnly()) {
            // The width is scaled along with the outline, so dividing by scale leaves a line one
            // pixel wide at any row height.
            sample->SetLineWidth(1.0 / scale);
            sample->Stroke();
        } else {
            sample->Fill();
        }
        sample->Restore();
    }
    sample->Restore();
    sample->Flush();
    entry.sample = std::move(sample);
    entry.drawnWithOutlines = true;
    return true;
}

void DrawName(CZM_TalvoFontSampleList::Entry& entry, int height, double deviceScale)
{
    auto sample = std::make_unique<CZM_DrawContext>();
    const std::string_view name = entry.font->GetName().GetText();
    // The width is a guess of half the height per byte, made without measuring: 10 bytes in a row
    // of 32 give 164 pixels.
    const int width = std::clamp(static_cast<int>(name.size()) * height / 2 + 4, 1, 2000);
    if (!sample->Create(width, height, CZM_SurfaceKind::Argb32Screen, deviceScale)) {
        return;
    }
    sample->ClearAll();
    sample->SetColor(CZM_TalvoFontSampleList::kInk);
    sample->SetFont("Sans", height * 0.6);
    sample->ShowText(name, 1, static_cast<int>(height * 0.78));
    sample->Flush();
    entry.sample = std::move(sample);
    entry.drawnWithOutlines = false;
}

}  // namespace

// Destroys the old pictures, so pointers obtained earlier from GetAt or GetSample must not be used
// afterwards.
void CZM_TalvoFontSampleList::SetFonts(const CZM_TalvoFontList& fonts)
{
    entries_.clear();
    entries_.resize(fonts.size());
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        entries_[i].font = fonts[i].get();
    }
}

CZM_TalvoFontSampleList::Entry* CZM_TalvoFontSampleList::GetAt(int index)
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(index)];
}

CZM_DrawContext* CZM_TalvoFontSampleList::GetSample(int index, int height, double deviceScale,
                                                    CZM_TalvoFontContext* context)
{
    Entry* entry = GetAt(index);
    if (entry == nullptr || entry->font == nullptr || height < 4 || height > 512) {
        return nullptr;
    }
    // The context is not part of the match: passing another one does not redraw a sample that
    // exists.
    if (entry->sample == nullptr || entry->height != height || entry->deviceScale != deviceScale) {
        // Dropped before drawing so that a failure yields null, not a picture of the old size; the
        // next call then tries again. Pointers to the former sample end here.
        entry->sample.reset();
        entry->height = height;
        entry->deviceScale = deviceScale;
        if (!DrawOutlines(*entry, height, deviceScale, context)) {
            DrawName(*entry, height, deviceScale);
        }
    }
    return entry->sample.get();
}
