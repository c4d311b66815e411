/*
 * Turns one character code into an outline, a cell box and metrics, then keeps the three in step
 * as font, size, width, tracking, offset or rotation change. BuildFromFont picks a face, builds
 * the outline in em units, shifts it so that its baseline lies one ascent below y 0, scales it
 * through the matrix and only then converts the metrics to inches. Later setters work by
 * difference or ratio against the stored value, so a stored value and the geometry it describes
 * must change together. Glyphs on a path go back to initialTransform_ and take width and baseline
 * offset from a frame matrix instead. The highlight box holds matrices of its own, so Translate,
 * Scale, the rotations and the path methods repeat their step on it.
 */
#include "objects/text/object_glyph.h"

#include "objects/text/text_bidi.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_flags.h"
#include "objects/text/font_manager.h"
#include "objects/text/system_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

constexpr CZM_TransformFlags kMatrixStore = CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::Store;

// The character as UTF-8, for the glyph's name.
std::string CodeAsText(std::uint16_t code)
{
    // Code 0 gives an empty name, not a string holding a zero byte.
    std::string text;
    if (code == 0)
        return text;
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        // Two bytes carry 5 and 6 bits: U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code >= 0xD800 && code < 0xE000) {
        text = "\xEF\xBF\xBD";  // a lone surrogate half names no character
    } else {
        // Three bytes are enough for any 16-bit code: U+20AC gives 0xE2, 0x82, 0xAC. The surrogate
        // halves must be sorted out before this branch, since UTF-8 has no valid form for them.
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return text;
}

/// Whether the character is one of those that only steer how their neighbours join, break or run
/// (joiners, direction marks, variation selectors, the byte order mark). They are never seen,
/// though many fonts give them a visible glyph, which would be cut.
bool IsInvisible(std::uint16_t code)
{
    // Both ends of a range belong to it, so a single character is written as a pair of equal
    // values.
    constexpr std::pair<std::uint16_t, std::uint16_t> kRanges[] = {
        {0x034F, 0x034F}, {0x061C, 0x061C}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F},
        {0x202A, 0x202E}, {0x2060, 0x206F}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFF8},
    };
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [code](const auto& range) { return code >= range.first && code <= range.second; });
}

/// Whether the face has no glyph of its own for the character. Control characters have no outline
/// in any font.
bool Lacks(FT_FaceRec_* face, std::uint16_t code)
{
    return code >= 0x20 && FT_Get_Char_Index(face, code) == 0;
}

/// The family fontconfig ranks stand-ins for: the face's own, or the system's sans serif for a
/// face that names none.
std::string FamilyOf(FT_FaceRec_* face)
{
    return face->family_name != nullptr && *face->family_name != '\0' ? face->family_name : "sans-serif";
}

/// The installed face the system draws a character with where the font has no glyph for it, as
/// other programs show it; null when no installed font holds the character. Called under the
/// FreeType lock.
const CZM_SystemFontFace* FallbackFace(const std::string& family, std::uint16_t code,
                                       const CZM_TalvoFont& font)
{
    const std::string name = CZM_SystemFontFace::FallbackFor(family, code);
    if (name.empty())
        return nullptr;
    // The few faces that stand in are kept open: a face opened again for each letter would read
    // its whole character set again, a long wait for each letter of a large font.
    using Key = std::tuple<std::string, bool, bool>;
    // One map serves all glyphs for the life of the program. It has no lock of its own and relies
    // on the FreeType lock the caller holds. Bold and italic are part of the key because each
    // style is opened as a face of its own.
    static std::map<Key, std::shared_ptr<const CZM_SystemFontFace>> kept;
    // For a new key the map inserts an empty pointer, which the next step fills. A face that fails
    // to open leaves the pointer empty, so the next request for it tries again.
    std::shared_ptr<const CZM_SystemFontFace>& fallback = kept[Key {name, font.IsBold(), font.IsItalic()}];
    if (!fallback)
        fallback = CZM_SystemFontFace::Open(name, font.IsBold(), font.IsItalic());
    // The opened face is asked for the character itself, so one without it gives null and not a
    // blank box. The raw pointer stays valid because the map owns the face and entries are never
    // removed.
    return fallback != nullptr && fallback->HasCharacter(code) ? fallback.get() : nullptr;
}

// The product applies a first and b second, so the order of the arguments matters: a scale on the
// left works in the glyph's own frame, a translation on the right moves the finished result.
CZM_Matrix Times(const CZM_Matrix& a, const CZM_Matrix& b)
{
    CZM_Matrix out;
    CZM_Matrix::Multiply(a, b, out);
    return out;
}

}  // namespace

CZM_TalvoObjectGlyph::CZM_TalvoObjectGlyph()
    : box_(std::make_unique<CZM_TalvoObjectHiliteBox>())
{
    SetKind(CZM_ObjectKind::Glyph);
    // One em of outline units times this scale is one inch, so multiplying further by the font
    // size gives the height in internal units: at size 0.5 the 96 units of the em become half an
    // inch.
    SetSourceScale(CZM_TalvoObject::kUnitsPerInch / kEm);
}

CZM_TalvoObjectGlyph::~CZM_TalvoObjectGlyph() = default;

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGlyph::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectGlyph>();
}

void CZM_TalvoObjectGlyph::SetFillType(CZM_FillType type)
{
    // The flag decides, not the caller, so outlineOnly_ has to be up to date before a fill is set.
    CZM_TalvoObject::SetFillType(outlineOnly_ ? CZM_FillType::None : type);
}

void CZM_TalvoObjectGlyph::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags /*flags*/)
{
    // Only the glyph's own matrix changes here; the highlight box is not moved along and the flags
    // have no effect. Translate, Scale and Transform are the calls that keep the two together.
    matrix_ = Times(matrix_, t);
}

void CZM_TalvoObjectGlyph::Translate(double dx, double dy, CZM_TransformFlags flags)
{
    TranslateInLocalFrame(dx, dy, flags);
    box_->TranslateInLocalFrame(dx, dy, flags);
    // The base class setter is called by name on purpose: this class's own SetRotationCenter would
    // reset the centre of the highlight box as well.
    CZM_TalvoObject::SetRotationCenter(0.0, 0.0);
}

void CZM_TalvoObjectGlyph::Scale(double sx, double sy, CZM_TransformFlags flags)
{
    // Store is added whatever the caller passes, for the outline and the cell alike.
    ScaleInLocalFrame(sx, sy, flags | CZM_TransformFlags::Store);
    box_->ScaleInLocalFrame(sx, sy, flags | CZM_TransformFlags::Store);
    CZM_TalvoObject::SetRotationCenter(0.0, 0.0);
}

void CZM_TalvoObjectGlyph::Transform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    TransformInLocalFrame(t, flags);
    box_->TransformInLocalFrame(t, flags);
}

// Gives the point a rotation turns about, in the glyph's unscaled frame. A glyph on an arc counts
// as standing on a path for the baseline turn only; its own rotation goes about the middle of the
// em box. A size of 0 also falls through to that middle, which avoids the division by size.
CZM_PointD CZM_TalvoObjectGlyph::Pivot(bool baseline) const
{
    const bool onPath = type_ == CZM_GlyphType::OnPath || (baseline && type_ == CZM_GlyphType::OnArc);
    if (baseline && onPath && size_ != 0.0) {
        // The point of the baseline that the layout put on the path: the em box's left edge,
        // which the layout measures in box units, taken into the glyph's frame.
        return {emBox_.left * CZM_TalvoObjectHiliteBox::kSourceScale, ascent_ * kEm / size_};
    }
    // PlaceInLine moves the outline but leaves emBox_ as it was, so the glyph's own pivot has to
    // add the justification shift to stay on the letter. The baseline turn leaves it out.
    const double shift = baseline ? 0.0 : justifyOffset_.x;
    if (onPath && size_ != 0.0)
        return {emBox_.left + shift, ascent_ * kEm / size_};
    return {(emBox_.left + emBox_.right) / 2.0 + shift, (emBox_.top + emBox_.bottom) / 2.0};
}

void CZM_TalvoObjectGlyph::RotateAboutCenter(double degreesX, double degreesY, CZM_TransformFlags /*flags*/)
{
    // The matrix is built afresh from the angles and replaces the last one, so repeated calls do
    // not add up. The cell gets the same matrix and not one from its own pivot, or it would drift
    // away from the letter.
    const CZM_Matrix rotation = RotationAbout(degreesX, degreesY, Pivot(false));
    EditSeldom().work2 = rotation;
    box_->SetRotationFrame(rotation);
}

void CZM_TalvoObjectGlyph::RotateAboutBaseline(double degreesX, double degreesY)
{
    // Kept apart from the glyph's own rotation in work2, so either turn can be replaced without
    // undoing the other.
    const CZM_Matrix rotation = RotationAbout(degreesX, degreesY, Pivot(true));
    EditSeldom().work3 = rotation;
    box_->SetBaselineFrame(rotation);
}

void CZM_TalvoObjectGlyph::CommitTransform()
{
    CZM_Matrix ancestors;
    GetAncestorTransform(ancestors);
    Transform(ancestors, CZM_TransformFlags::MatrixOnly);
    ResetMatrices();
}

void CZM_TalvoObjectGlyph::MapLocalFrame(const CZM_Matrix& in, CZM_Matrix& out) const
{
    // The turn along the path is applied after the incoming matrix.
    CZM_Matrix::Multiply(in, Seldom().work3, out);
}

double CZM_TalvoObjectGlyph::GetShadowSizeInternal() const
{
    // The shadow is grown on the unscaled outline: divide out the glyph's own scale.
    const double outlineWidth = outlineBounds_.right - outlineBounds_.left;
    const double outlineHeight = outlineBounds_.bottom - outlineBounds_.top;
    // An outline without extent, such as a space, counts as unscaled on that axis, which keeps the
    // division defined.
    const double rx = outlineWidth != 0.0 ? tightBox_.Width() / outlineWidth : 1.0;
    const double ry = outlineHeight != 0.0 ? tightBox_.Height() / outlineHeight : 1.0;
    // The axis that grew more decides: a width ratio of 2 and a height ratio of 1 halve the shadow
    // size. A ratio of 0, from a box without extent, is replaced by 1 below.
    const double ratio = std::max(rx, ry);
    return shadowSize_ * kUnitsPerInch / (ratio != 0.0 ? ratio : 1.0);
}

void CZM_TalvoObjectGlyph::CommitTransformParts(const CZM_Matrix& p, CZM_TransformFlags flags)
{
    CZM_TalvoObject::CommitTransformParts(p, flags);
    box_->CommitTransformParts(p, flags);
}

void CZM_TalvoObjectGlyph::SetRotationCenter(double x, double y)
{
    // Glyph and cell take the same centre here, unlike the calls to the base class setter
    // elsewhere, which leave the cell's centre alone.
    CZM_TalvoObject::SetRotationCenter(x, y);
    box_->SetRotationCenter(x, y);
}

void CZM_TalvoObjectGlyph::DrawHighlightBox(CZM_DrawContext& context)
{
    // A dark byte anywhere in the glyph's colour: a light box; else a darker one.
    const std::uint32_t fill = fillColor_;
    // The top byte is ignored and the other three are treated alike. Pure yellow counts as dark
    // because one of its bytes is 0; only a colour with all three bytes at 171 or more gets the
    // darker box.
    const bool dark = (fill & 0xFF) <= 170 || ((fill >> 8) & 0xFF) <= 170 || ((fill >> 16) & 0xFF) <= 170;
    const std::uint32_t color = dark ? 0xFFFFD5B5 : 0xFFFF8932;
    box_->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::GivenFillColor | CZM_DrawFlags::Faded, color, 0);
}

void CZM_TalvoObjectGlyph::CollectFonts(CZM_TalvoFontManager& manager) const
{
    manager.AddToList2(&font_);
}

bool CZM_TalvoObjectGlyph::BuildOutline(CZM_TalvoFontContext* context, bool& fromFace)
{
    const auto locked = LockFreeType();
    CZM_GlyphOutline outline;
    FT_FaceRec_* file = font_.IsFileFont() ? font_.GetFace(context) : nullptr;
    // The installed font is asked for only when there is no face from a font file, which includes
    // a file font whose face came back null. With neither, no outline is built and the default
    // values of the local outline are taken over.
    const CZM_SystemFontFace* system = file == nullptr ? font_.GetSystemFace() : nullptr;
    FT_FaceRec_* own = file != nullptr ? file : system != nullptr ? system->GetFace() : nullptr;
    // A character the font has no glyph for is drawn, and cut, in the font the system draws it
    // with. One that no installed font holds keeps the advance of the font's blank box, but not
    // the box itself, which would be cut.
    const bool lacks = own != nullptr && !ownGlyphsOnly_ && !IsInvisible(code_) && Lacks(own, code_);
    const CZM_SystemFontFace* fallback = lacks ? FallbackFace(FamilyOf(own), code_, font_) : nullptr;
    inNoFont_ = lacks && fallback == nullptr;
    fromFace = file != nullptr;
    if (file != nullptr && fallback == nullptr) {
        // This is the only failure that is reported. The result of the system font build is
        // dropped, so a glyph from an installed font is accepted even without an outline.
        if (!CZM_GlyphOutlineBuilder::BuildFromFace(file, code_, outlineOnly_, paths_, outline))
            return false;
        unitsPerEm_ = outline.unitsPerEm;
    } else if (fallback != nullptr || system != nullptr) {
        static_cast<void>(CZM_GlyphOutlineBuilder::BuildFromSystemFont(
            fallback != nullptr ? *fallback : *system, code_, outlinePointScale_, paths_, outline));
        if (file != nullptr) {
            // Onto the font file's baseline, a font file's outline being flipped about its em.
            paths_.TranslateAll(0.0, kEm);
            // The glyph still belongs to the font file, so it keeps that file's units per em
            // although another font supplied the outline.
            unitsPerEm_ = file->units_per_EM;
        }
    }
    // The two cases part over the advance: an invisible character takes no room at all, while one
    // that no font holds keeps its place in the line. Clearing the signature makes such blank
    // glyphs compare as the same outline.
    if (IsInvisible(code_) || (lacks && fallback == nullptr)) {
        paths_.Clear();
        outline.signature = {};
        if (IsInvisible(code_))
            outline.advanceWidth = outline.leftBearing = 0.0;
    }
    advanceWidth_ = outline.advanceWidth;
    leftBearing_ = outline.leftBearing;
    rightBearing_ = 0.0;
    signature_ = outline.signature;
    if (outlineOnly_)
        CZM_TalvoObject::SetFillType(CZM_FillType::None);
    return true;
}

// Reads ascent, descent and leading in em units, because font_ has been assigned at the size of
// the em. Call it before the outline is shifted, which needs these values, and before
// ScaleMetricsToSize.
void CZM_TalvoObjectGlyph::ReadMetrics()
{
    static_cast<void>(font_.GetMetrics(ascent_, descent_, leading_, nullptr));
    // Kept as a positive distance, since the line height adds it and the shift of a font file's
    // outline subtracts it.
    descent_ = std::abs(descent_);
    SetLibraryName(font_.GetName());
}

void CZM_TalvoObjectGlyph::ScaleMetricsToSize()
{
    // Converts em units to inches in place, so it must run exactly once after each build; a second
    // run would shrink the values again. An advance of 48 at size 0.5 becomes 48 * 0.5 / 96 = 0.25
    // inch.
    const double k = size_ / kEm;
    for (double* value : {&ascent_, &descent_, &leading_, &leftBearing_, &rightBearing_, &advanceWidth_})
        *value *= k;
}

bool CZM_TalvoObjectGlyph::BuildFromFont(const CZM_TalvoGlyphRequest& request)
{
    if (request.font == nullptr)
        return false;
    // Has to be set before BuildOutline, which passes it to the outline builder and takes the fill
    // away by it.
    outlineOnly_ = request.font->IsOutlineOnly();
    ClearPaths();
    type_ = request.type;
    signature_ = {};
    // The font is always held at the size of the em. The requested size enters only through the
    // matrix and the metrics, so a size change later needs no new outline.
    font_.AssignWithSize(*request.font, static_cast<int>(kEm));
    code_ = request.code;
    ownGlyphsOnly_ = request.ownGlyphsOnly;
    bool fromFace = false;
    if (!BuildOutline(request.fontContext, fromFace))
        return false;
    size_ = request.size;
    ReadMetrics();
    SetName(CodeAsText(code_));
    // A font file's outline arrives with its baseline at one em, an installed font's with its
    // baseline at 0. With an ascent of 76 and a descent of 20, both end at 76: 96 - 20 for the
    // file, 0 + 76 for the other.
    paths_.TranslateAll(0.0, fromFace ? -descent_ : ascent_);

    // Taken after the shift and before the scaling, so the box is in em units measured from the
    // top of the line. A character without paths gets its advance by its ascent, which still gives
    // Pivot a middle to turn about.
    if (paths_.GetPathCount() > 0) {
        const CZM_Bounds& tight = paths_.GetTightBounds();
        emBox_ = {tight.left, tight.top, tight.right, tight.bottom};
    } else {
        emBox_ = {0.0, 0.0, advanceWidth_, ascent_};
    }
    SetStoredSourceOrigin({advanceWidth_ / kEm, GetStoredSourceOrigin().y});
    // The advance and the two heights are still in em units here. Scale then enlarges the cell
    // together with the outline, so this must come before both Scale and ScaleMetricsToSize.
    box_->SetRect(advanceWidth_, ascent_ + descent_);

    const double scale = request.size * GetSourceScale();
    Scale(scale, scale, CZM_TransformFlags::None);
    outlineBounds_ = tightBox_;
    ScaleMetricsToSize();
    bottomOffset_ = tightBox_.bottom / kEm * size_ - ascent_;
    // In a column the advance runs downwards, so the cell height takes its place. This comes after
    // the conversion to inches and before tracking, which then stretches the column step.
    if (type_ == CZM_GlyphType::Vertical)
        advanceWidth_ = GetCellHeight();
    // Recorded before offset, width and rotation are applied. ResetForPath starts from this matrix
    // and adds width and offset itself; were they in here already, they would count twice.
    initialTransform_ = matrix_;

    // The settings start neutral because the setters below compare with the stored value and do
    // nothing when it is equal. Without the reset, a glyph built a second time would keep its old
    // numbers over fresh geometry.
    tracking_ = 1.0;
    baselineOffset_ = 0.0;
    width_ = 1.0;
    rotation_ = 0.0;
    skew_ = 0.0;
    rotateType_ = request.rotateType;

    if (request.baselineOffset != 0.0) {
        SetModified();
        baselineOffset_ = request.baselineOffset;
        const double v = request.baselineOffset;
        // The y axis points down, so a positive offset raises the letter with a negative move. In
        // a column it pushes the letter to the right instead.
        if (type_ == CZM_GlyphType::Horizontal)
            Translate(0.0, -v, kMatrixStore);
        else if (type_ == CZM_GlyphType::Vertical)
            Translate(v, 0.0, CZM_TransformFlags::None);
        else
            Translate(0.0, -v, CZM_TransformFlags::None);
    }
    if (request.tracking != 1.0) {
        SetModified();
        advanceWidth_ *= request.tracking;
        tracking_ = request.tracking;
    }
    SetWidthScale(request.width, true);
    if (request.rotation != rotation_ || request.rotation != skew_)
        SetRotation(request.rotation);
    // Skew comes after rotation because SetRotation overwrites skew_ unless the rotate type is
    // Skew.
    if (request.skew != rotation_ || request.skew != skew_)
        SetSkew(request.skew);
    return true;
}

bool CZM_TalvoObjectGlyph::ChangeFont(const CZM_TalvoFont* font, CZM_TalvoFontContext* context)
{
    if (font == nullptr)
        return false;
    if (HasFont(*font))
        return true;
    SetModified();
    outlineOnly_ = font->IsOutlineOnly();
    if (outlineOnly_)
        CZM_TalvoObject::SetFillType(CZM_FillType::None);
    else if (fillType_ == CZM_FillType::None)
        CZM_TalvoObject::SetFillType(CZM_FillType::Color);
    ClearPaths();
    // Still in inches for the old font; ReadMetrics overwrites ascent_ below, and the baseline
    // correction needs both values.
    const double oldAscent = ascent_;

    font_.AssignWithSize(*font, static_cast<int>(kEm));
    bool fromFace = false;
    if (!BuildOutline(context, fromFace))
        return false;
    ReadMetrics();
    paths_.TranslateAll(0.0, fromFace ? -descent_ : ascent_);
    const CZM_Bounds& tight = paths_.GetTightBounds();
    emBox_ = {tight.left, tight.top, tight.right, tight.bottom};
    SetStoredSourceOrigin({advanceWidth_ / kEm, GetStoredSourceOrigin().y});

    box_->SetRect(advanceWidth_, kEm);
    // The new outline starts in em units, and the matrix the glyph already had brings back its
    // size, place and width, so none of them is applied again.
    box_->SetTransform(matrix_, CZM_TransformFlags::Store);
    SetTransform(matrix_, CZM_TransformFlags::None);
    ScaleMetricsToSize();
    // The baseline lies one ascent below the top, so a font with another ascent would move it.
    // From 0.8 to 0.75 inch the glyph goes down by 0.05. This must follow ScaleMetricsToSize,
    // since both ascents have to be in inches.
    Translate(0.0, oldAscent - ascent_, kMatrixStore);
    if (type_ == CZM_GlyphType::Vertical)
        advanceWidth_ = GetCellHeight();
    // The advance was read anew from the font and has lost the tracking factor, while tracking_
    // itself was kept.
    advanceWidth_ *= tracking_;
    return true;
}

bool CZM_TalvoObjectGlyph::ApplyFontSubstitutions(const CZM_FontSubstitutions& table)
{
    // Keyed by the font's name, as the project's list of fonts in use names it.
    const auto found = table.find(std::string_view(font_.GetName()));
    if (found == table.end() || found->second == nullptr || HasFont(*found->second))
        return false;
    if (!ChangeFont(found->second, nullptr))
        return false;
    UpdateBounds();
    return true;
}

double CZM_TalvoObjectGlyph::GetCellHeight() const
{
    return text_bidi::IsMark(code_) ? 0.0 : size_;
}

bool CZM_TalvoObjectGlyph::HasFont(const CZM_TalvoFont& font) const
{
    return !font_.Differs(font) && font_.IsBold() == font.IsBold() && font_.IsItalic() == font.IsItalic();
}

bool CZM_TalvoObjectGlyph::SetFontSize(double size, bool force)
{
    if (!force && size == size_)
        return true;
    // The old size is a divisor below, so both sizes have to be positive.
    if (size <= 0.0 || size_ <= 0.0)
        return false;
    SetModified();
    const double k = size / size_;
    const double oldAscent = ascent_;
    // The advance already contains the tracking factor, and scaling it by the ratio keeps that
    // factor intact.
    for (double* value : {&ascent_, &descent_, &leading_, &advanceWidth_, &bottomOffset_})
        *value *= k;
    size_ = size;

    // Grow from the top-left corner, then move up so that the baseline stays put.
    const CZM_Matrix s = CZM_Matrix::Scaling(k, k);
    // Going from size 1 to 2 with an ascent of 0.8 makes it 1.6, so the glyph moves up by 0.8 inch
    // and the baseline stays where it was.
    const CZM_Matrix t = CZM_Matrix::Translation(0.0, -(ascent_ - oldAscent) * kUnitsPerInch);
    const CZM_Matrix next = Times(Times(s, matrix_), t);
    // Scaled as well, so that ResetForPath returns to the glyph at its new size.
    initialTransform_ = Times(s, initialTransform_);
    // The new matrix is the glyph's own from now on: a text showing its matrix again must not
    // bring back the old size.
    SetTransform(next, CZM_TransformFlags::Store);
    box_->SetTransform(Times(Times(box_->GetMatrix(), s), t), CZM_TransformFlags::Store);
    return true;
}

void CZM_TalvoObjectGlyph::SetSizeMode(int mode)
{
    if (mode == sizeMode_)
        return;
    // The two modes differ only while SetFontSize runs; afterwards both hold the new one. The call
    // is forced because the size itself has not changed.
    previousSizeMode_ = sizeMode_;
    sizeMode_ = mode;
    SetFontSize(size_, true);
    previousSizeMode_ = sizeMode_;
}

bool CZM_TalvoObjectGlyph::SetWidthScale(double width, bool keepPlace)
{
    if (width == width_)
        return true;
    if (width <= 0.0 || width_ <= 0.0)
        return false;
    SetModified();
    const CZM_PointD position = GetPosition();
    // The outline already carries the old width, so only the ratio is applied: from 1.2 to 1.5 it
    // is stretched by 1.25.
    const double k = width / width_;
    width_ = width;
    // Without keepPlace only the number is recorded, and the outline stays as it is. For glyphs on
    // a path, ResetForPath and KeepPlaceOnPath later turn the number into a frame matrix.
    if (!keepPlace)
        return true;
    const CZM_TransformFlags flags
        = type_ == CZM_GlyphType::Horizontal ? kMatrixStore : CZM_TransformFlags::None;
    const double left = type_ == CZM_GlyphType::Vertical ? position.x : GetLeft();
    // The glyph is moved to x 0, stretched and moved back, so its left edge stays put; stretched
    // in place it would also shift in proportion to its distance from 0.
    Translate(-left, 0.0, flags);
    Scale(k, 1.0, flags);
    Translate(left, 0.0, flags);
    return true;
}

void CZM_TalvoObjectGlyph::SetTracking(double tracking)
{
    // A factor of 0 would lose the advance for good.
    if (tracking == tracking_ || tracking <= 0.0)
        return;
    SetModified();
    // The old factor is divided out first: an advance of 0.6 at tracking 1.2 becomes 0.75 at 1.5.
    // The outline does not move; the next layout picks up the new advance.
    advanceWidth_ = advanceWidth_ * tracking / tracking_;
    tracking_ = tracking;
}

bool CZM_TalvoObjectGlyph::SetBaselineOffset(double offset, bool movePathGlyphs)
{
    if (offset == baselineOffset_)
        return true;
    SetModified();
    // The outline already stands at the old offset, so only the difference is moved: from 0.1 to
    // 0.25 raises a horizontal glyph by 0.15 inch.
    const double change = offset - baselineOffset_;
    switch (type_) {
    case CZM_GlyphType::Horizontal:
        baselineOffset_ = offset;
        Translate(0.0, -change, kMatrixStore);
        break;
    case CZM_GlyphType::Vertical:
        baselineOffset_ = offset;
        Translate(change, 0.0, CZM_TransformFlags::None);
        break;
    case CZM_GlyphType::OnPath:
    case CZM_GlyphType::OnArc:
        baselineOffset_ = offset;
        // Callers that lay the path out again pass false, since ResetForPath puts the offset into
        // the path frame from baselineOffset_.
        if (movePathGlyphs)
            Translate(0.0, -change, CZM_TransformFlags::None);
        break;
    }
    return true;
}

void CZM_TalvoObjectGlyph::RotateToSettings()
{
    const CZM_PointD centre = GetRotationCenter();
    // SetRotation sets the centre through the base class only, so the cell gets its copy here
    // before both are turned.
    box_->SetRotationCenter(centre.x, centre.y);
    RotateAboutCenter(rotation_, skew_, kMatrixStore);
}

void CZM_TalvoObjectGlyph::SetRotation(double degrees)
{
    // Both angles are compared: a glyph whose skew differs from its rotation still has to be
    // worked out again when the rotation is set to the value it has.
    if (degrees == rotation_ && degrees == skew_)
        return;
    SetModified();
    rotation_ = degrees;
    if (rotateType_ != CZM_RotateType::Skew)
        skew_ = degrees;
    const CZM_PointD centre = GetRotationCenter();
    CZM_TalvoObject::SetRotationCenter(centre.x - justifyOffset_.x / kUnitsPerInch, centre.y);
    RotateToSettings();
}

void CZM_TalvoObjectGlyph::SetSkew(double degrees)
{
    if (degrees == rotation_ && degrees == skew_)
        return;
    SetModified();
    // The rotation is left as it is, so from here on the two axes can hold different angles.
    skew_ = degrees;
    RotateToSettings();
}

void CZM_TalvoObjectGlyph::SetRotateType(CZM_RotateType type)
{
    if (type != rotateType_)
        AddToChangeCount(1);
    rotateType_ = type;
    // Going to Rotate gives up a separate skew; going to Skew keeps the present angles until one
    // of them is set.
    if (type == CZM_RotateType::Rotate)
        skew_ = rotation_;
    RotateAboutCenter(rotation_, skew_, kMatrixStore);
}

void CZM_TalvoObjectGlyph::SetPathAngle(double degrees)
{
    // Only a new angle counts as a change, but the turn below is rebuilt every time, since its
    // pivot depends on the ascent, size and em box, which may have changed since.
    if (degrees != pathAngle_)
        SetModified();
    pathAngle_ = degrees;
    // The glyph turns about the start of its baseline; its cell turns with it. A path's angle
    // runs clockwise on the page, whose y axis points down, while a rotation by a positive angle
    // runs counter-clockwise: the glyph takes the negated angle, so it reads along the path.
    CZM_TalvoObject::SetRotationCenter(0.0, ascent_ * kUnitsPerInch);
    box_->SetRotationCenter(GetLeft(), GetTop() + ascent_);
    RotateAboutBaseline(-degrees, -degrees);
}

void CZM_TalvoObjectGlyph::ResetForPath()
{
    // Drops any earlier place on the path, so laying the text out again does not build on the last
    // result. The glyph's own rotation in work2 is kept.
    matrix_ = initialTransform_;
    SeldomPart& frames = EditSeldom();
    frames.work3.SetIdentity();
    frames.work4.SetIdentity();
    // The frame works in em units, so the offset is converted from inches: 0.1 inch at size 0.5
    // gives -0.1 * 96 / 0.5 = -19.2, which is upwards.
    const double lift = size_ != 0.0 ? -baselineOffset_ * kEm / size_ : 0.0;
    frames.work1 = Times(CZM_Matrix::Scaling(width_, 1.0), CZM_Matrix::Translation(0.0, lift));
    box_->StoreMatrix(matrix_);
    box_->SetPathFrame(frames.work1);
    box_->SetFrameMatrices(frames.work2, frames.work3, frames.work4);
    SetTransform(matrix_, CZM_TransformFlags::Store);
}

void CZM_TalvoObjectGlyph::KeepPlaceOnPath()
{
    const double lift = size_ != 0.0 ? -baselineOffset_ * kEm / size_ : 0.0;
    SeldomPart& frames = EditSeldom();
    // Unlike ResetForPath, this leaves matrix_ and work3 as they were read, because they hold the
    // place and the turn; only the frames derived from the settings are rebuilt.
    frames.work1 = Times(CZM_Matrix::Scaling(width_, 1.0), CZM_Matrix::Translation(0.0, lift));
    box_->SetPathFrame(frames.work1);
    RotateAboutCenter(rotation_, skew_, CZM_TransformFlags::None);
    box_->SetFrameMatrices(frames.work2, frames.work3, frames.work4);
    // The turn is a rotation by the negated direction (SetPathAngle).
    constexpr double kDegreesPerRadian = 57.29577951308232;
    // An entry m[0][0] of 0.866 with m[1][0] of -0.5 gives about 30 degrees. The result lies
    // between -180 and 180, and SideOfPoint brings a negative angle into range itself.
    pathAngle_ = std::atan2(-frames.work3.m[1][0], frames.work3.m[0][0]) * kDegreesPerRadian;
}

int CZM_TalvoObjectGlyph::SideOfPoint(double x, double y)
{
    if (!box_->HitTestOutline(x, y, CZM_HitTest::Plain))
        return 0;
    const bool beforeMiddleX = x < box_->GetLeft() + box_->GetWidth() / 2.0;
    switch (type_) {
    case CZM_GlyphType::Horizontal:
        // The left half comes first when reading left to right and last when reading right to
        // left, so the comparison swaps the sides for the latter.
        return beforeMiddleX != rightToLeft_ ? -1 : 1;
    case CZM_GlyphType::Vertical:
        return y < box_->GetTop() + box_->GetHeight() / 2.0 ? -1 : 1;
    case CZM_GlyphType::OnPath:
    case CZM_GlyphType::OnArc: {
        // Brought into the range from 0 up to 360, so that -30 is seen as 330.
        double angle = std::fmod(pathAngle_, 360.0);
        if (angle < 0.0)
            angle += 360.0;
        const int side = beforeMiddleX ? -1 : 1;
        // On a glyph that runs leftwards the halves trade places: at 180 degrees a point in the
        // left half lies after the middle and gives 1. At 330 degrees the sides stay as they are.
        return angle < 90.0 || angle > 270.0 ? side : -side;
    }
    }
    return 0;
}

void CZM_TalvoObjectGlyph::ApplySpacingOffset(double x, double y)
{
    const CZM_PointD target {x * kUnitsPerInch / size_, y * kUnitsPerInch};
    const double dx = target.x - spacingOffset_.x;
    const double dy = target.y - spacingOffset_.y;
    // The stored value is the total, so asking twice for the same offset moves nothing the second
    // time.
    spacingOffset_ = target;
    ShiftOutline(dx, dy);
}

bool CZM_TalvoObjectGlyph::PlaceInLine(double x, double y)
{
    const CZM_PointD target {x * kUnitsPerInch / size_, y * kUnitsPerInch};
    // Both earlier shifts are taken out together: with 10 from justification and 4 from spacing, a
    // new target of 12 moves the outline by -2. This has to be worked out before the two offsets
    // are overwritten below.
    const double dx = target.x - justifyOffset_.x - spacingOffset_.x;
    const double dy = target.y - justifyOffset_.y - spacingOffset_.y;
    spacingOffset_ = {0.0, 0.0};
    justifyOffset_ = target;
    ShiftOutline(dx, dy);
    return dx != 0.0 || dy != 0.0;
}

namespace {

void ShiftList(CZM_TalvoPathList& list, double dx, double dy)
{
    // An outline without nodes (a line break, a space) has no box to move: moved, its empty box
    // would become a point that the text's box takes in, far from the letters.
    if (list.GetNodeCount() == 0)
        return;
    list.TranslateQuietly(dx, dy);
}

}  // namespace

void CZM_TalvoObjectGlyph::ShiftOutline(double dx, double dy)
{
    // A pass of justification shifts every glyph of a text and the text shows its matrix once
    // afterwards: telling the text about each glyph would unite its boxes once per glyph.
    if (dx == 0.0 && dy == 0.0)
        return;
    ShiftList(paths_, dx, dy);
    ShiftList(box_->GetPathList(), dx, dy);
}

bool CZM_TalvoObjectGlyph::IsSameOutline(const CZM_TalvoObjectGlyph* other) const
{
    return other != nullptr && other->signature_ == signature_;
}

void CZM_TalvoObjectGlyph::GetCaretEdge(double& x1, double& y1, double& x2, double& y2, bool leading) const
{
    // Without corners the four results are left untouched, so the caller should give them starting
    // values.
    if (!box_->HasCorners())
        return;
    switch (type_) {
    case CZM_GlyphType::Vertical: {
        if (leading)
            box_->GetTopEdge(x1, y1, x2, y2);
        else
            box_->GetBottomEdge(x1, y1, x2, y2);
        const double extent = size_ * kUnitsPerInch;
        // The caret in a column is made one em wide and centred on the cell's edge, so it does not
        // shrink with a narrow letter. The y values stay those of the edge.
        x1 = (x1 + x2) / 2.0 - extent / 2.0;
        x2 = x1 + extent;
        break;
    }
    case CZM_GlyphType::Horizontal:
    case CZM_GlyphType::OnPath:
    case CZM_GlyphType::OnArc:
        // The leading edge is the left one when reading left to right; the comparison picks the
        // right one for a glyph that reads right to left.
        if (leading != rightToLeft_)
            box_->GetLeftEdge(x1, y1, x2, y2);
        else
            box_->GetRightEdge(x1, y1, x2, y2);
        break;
    }
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGlyph::Clone(CZM_CloneFlags what,
                                                             CZM_PropertyFlags properties) const
{
    auto clone = std::make_unique<CZM_TalvoObjectGlyph>();
    if (Has(what, CZM_CloneFlags::KeepId))
        ShareId(*this, *clone);
    // The fields are copied directly and not through the setters, which would move or stretch an
    // outline that already carries these settings.
    clone->type_ = type_;
    clone->font_.Assign(font_);
    if (Has(what, CZM_CloneFlags::Geometry))
        clone->paths_.AppendCopies(&paths_, CZM_PathCopy::Plain);

    clone->code_ = code_;
    clone->ascent_ = ascent_;
    clone->descent_ = descent_;
    clone->leading_ = leading_;
    clone->leftBearing_ = leftBearing_;
    clone->rightBearing_ = rightBearing_;
    clone->advanceWidth_ = advanceWidth_;
    clone->size_ = size_;
    clone->tracking_ = tracking_;
    clone->baselineOffset_ = baselineOffset_;
    clone->rotation_ = rotation_;
    clone->skew_ = skew_;
    clone->width_ = width_;
    clone->bottomOffset_ = bottomOffset_;
    clone->emBox_ = emBox_;
    clone->outlineBounds_ = outlineBounds_;
    const CZM_PointD centre = GetRotationCenter();
    // Goes to the base class because the clone's present box is about to be replaced by a copy of
    // the source's box.
    clone->CZM_TalvoObject::SetRotationCenter(centre.x, centre.y);
    clone->SetStoredSourceOrigin(GetStoredSourceOrigin());
    clone->SetSourceScale(GetSourceScale());
    clone->rotateType_ = rotateType_;
    clone->SetLibraryName(GetLibraryName());
    clone->SetName(GetName());
    // A copy must lay out as its source does: a pasted text keeps its lines, its justified
    // places and its single-stroke look at the next edit.
    clone->line_ = line_;
    clone->justifyOffset_ = justifyOffset_;
    clone->spacingOffset_ = spacingOffset_;
    clone->rightToLeft_ = rightToLeft_;
    clone->outlineOnly_ = outlineOnly_;
    clone->signature_ = signature_;
    clone->unitsPerEm_ = unitsPerEm_;
    clone->sizeMode_ = sizeMode_;
    clone->previousSizeMode_ = previousSizeMode_;
    clone->pathAngle_ = pathAngle_;

    auto box = box_->Clone(what, properties);
    // Ownership passes from the general pointer to the typed one. The cast relies on a highlight
    // box cloning itself as a highlight box.
    clone->box_.reset(static_cast<CZM_TalvoObjectHiliteBox*>(box.release()));
    clone->hullBox_ = hullBox_;
    clone->tightBox_ = tightBox_;
    // A copy without geometry gets neither outline nor place, so the matrices are left out
    // together with the paths copied above.
    if (Has(what, CZM_CloneFlags::Geometry)) {
        clone->matrix_ = matrix_;
        const SeldomPart& frames = Seldom();
        SeldomPart& cloneFrames = clone->EditSeldom();
        cloneFrames.work2 = frames.work2;
        cloneFrames.work3 = frames.work3;
        cloneFrames.work4 = frames.work4;
        clone->box_->SetFrameMatrices(frames.work2, frames.work3, frames.work4);
        clone->initialTransform_ = initialTransform_;
    }
    CopyPropertiesTo(*clone, properties);
    return clone;
}

void CZM_TalvoObjectGlyph::PlaceOnArc(const CZM_Matrix& pathRotation, double pathAngle)
{
    // A matrix keeps its translation in the third row, so this clears the x place and leaves the y
    // place alone. The cell needs the same, or it would stay behind the letter.
    matrix_.m[2][0] = 0.0;
    CZM_Matrix boxMatrix = box_->GetMatrix();
    boxMatrix.m[2][0] = 0.0;
    box_->StoreMatrix(boxMatrix);
    SetPathRotation(pathRotation);
    if (pathAngle != pathAngle_)
        SetModified();
    pathAngle_ = pathAngle;
}

void CZM_TalvoObjectGlyph::SetPathRotation(const CZM_Matrix& m)
{
    // Glyph and cell must share this matrix; set on one alone, the caret edges would no longer
    // follow the letter.
    EditSeldom().work3 = m;
    box_->SetBaselineFrame(m);
}

CZM_TalvoObjectGlyph::StoredMetrics CZM_TalvoObjectGlyph::GetStoredMetrics() const
{
    // The fields match those SetStoredMetrics takes back. A new one has to be added in both
    // places, or it is lost between saving and loading.
    StoredMetrics stored;
    stored.code = code_;
    stored.ascent = ascent_;
    stored.descent = descent_;
    stored.leading = leading_;
    stored.leftBearing = leftBearing_;
    stored.rightBearing = rightBearing_;
    stored.advanceWidth = advanceWidth_;
    stored.size = size_;
    stored.tracking = tracking_;
    stored.baselineOffset = baselineOffset_;
    stored.width = width_;
    stored.rotation = rotation_;
    stored.skew = skew_;
    stored.unitsPerEm = unitsPerEm_;
    stored.emBox = emBox_;
    stored.justifyOffset = justifyOffset_;
    stored.type = type_;
    return stored;
}

void CZM_TalvoObjectGlyph::SetStoredMetrics(const StoredMetrics& stored)
{
    // Assigned without the setters, because the outline and matrices that go with these values are
    // read separately and already contain their effect.
    code_ = stored.code;
    ascent_ = stored.ascent;
    descent_ = stored.descent;
    leading_ = stored.leading;
    leftBearing_ = stored.leftBearing;
    rightBearing_ = stored.rightBearing;
    advanceWidth_ = stored.advanceWidth;
    size_ = stored.size;
    tracking_ = stored.tracking;
    baselineOffset_ = stored.baselineOffset;
    width_ = stored.width;
    rotation_ = stored.rotation;
    skew_ = stored.skew;
    unitsPerEm_ = stored.unitsPerEm;
    emBox_ = stored.emBox;
    justifyOffset_ = stored.justifyOffset;
    type_ = stored.type;
    // Taken from the font, so the font has to be read into the glyph before this is called.
    outlineOnly_ = font_.IsOutlineOnly();
    // What building from the font derives from the same values.
    outlineBounds_ = {emBox_.left * size_, emBox_.top * size_, emBox_.right * size_, emBox_.bottom * size_};
    bottomOffset_ = emBox_.bottom / kEm * size_ - ascent_;
    SetStoredSourceOrigin({size_ != 0.0 ? advanceWidth_ / size_ : 0.0, GetStoredSourceOrigin().y});
    // The same scale that BuildFromFont applies, without any place. A reader that has a stored
    // original transform must set it after this call, or it is overwritten here.
    initialTransform_ = CZM_Matrix::Scaling(size_ * GetSourceScale(), size_ * GetSourceScale());
}
