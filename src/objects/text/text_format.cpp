/*
 * Holds the working copy of a text's settings, filled one value at a time by the setters or all at
 * once from a list of glyphs. Each value has a flag telling whether the glyphs disagreed on it. An
 * accepted setter call stores the value and clears its flag, since one value now stands for all.
 * Deriving goes the other way: it resets the flags, copies the first glyph and raises a flag for
 * each difference found in the rest. Nothing here writes back to the glyphs.
 */
#include "objects/text/text_format.h"

#include "objects/text/object_glyph.h"

namespace {

// Justification and line spacing belong to the text, not the glyph, so they are read through the
// parent. Null when the glyph has no parent, the parent is of another kind, or it does not carry
// the layout settings; callers then skip both values.
const CZM_TalvoTextLayoutSettings* TextOf(const CZM_TalvoObjectGlyph& glyph)
{
    const CZM_TalvoObject* parent = glyph.GetParent();
    if (parent == nullptr || parent->GetKind() != CZM_ObjectKind::Text)
        return nullptr;
    return dynamic_cast<const CZM_TalvoTextLayoutSettings*>(parent);
}

}  // namespace

CZM_TalvoTextFormat::CZM_TalvoTextFormat()
{
    SetDefault();
}

// Fields are copied by hand: one added to the class must be added here too, or copies keep their
// old value.
void CZM_TalvoTextFormat::CopyFrom(const CZM_TalvoTextFormat& other)
{
    if (this == &other)
        return;
    Assign(other);
    size_ = other.size_;
    tracking_ = other.tracking_;
    lineSpacing_ = other.lineSpacing_;
    baselineOffset_ = other.baselineOffset_;
    width_ = other.width_;
    rotation_ = other.rotation_;
    skew_ = other.skew_;
    rotateType_ = other.rotateType_;
    justification_ = other.justification_;
    sizeMode_ = other.sizeMode_;
    mixed_ = other.mixed_;
}

bool CZM_TalvoTextFormat::SetFont(const CZM_TalvoFont& font)
{
    Assign(font);
    SetMixed(CZM_TextFormatValue::Font, false);
    return true;
}

bool CZM_TalvoTextFormat::SetSize(double size)
{
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(size > 0.0))
        return false;
    size_ = size;
    SetMixed(CZM_TextFormatValue::Size, false);
    return true;
}

bool CZM_TalvoTextFormat::SetWidth(double width)
{
    if (!(width > 0.0))
        return false;
    width_ = width;
    SetMixed(CZM_TextFormatValue::Width, false);
    return true;
}

// Has no range check, so zero and negative values are stored and the result is always true; the
// four setters below work alike.
bool CZM_TalvoTextFormat::SetTracking(double tracking)
{
    tracking_ = tracking;
    SetMixed(CZM_TextFormatValue::Tracking, false);
    return true;
}

bool CZM_TalvoTextFormat::SetLineSpacing(double spacing)
{
    lineSpacing_ = spacing;
    SetMixed(CZM_TextFormatValue::LineSpacing, false);
    return true;
}

bool CZM_TalvoTextFormat::SetBaselineOffset(double offset)
{
    baselineOffset_ = offset;
    SetMixed(CZM_TextFormatValue::BaselineOffset, false);
    return true;
}

bool CZM_TalvoTextFormat::SetRotation(double degrees)
{
    rotation_ = degrees;
    SetMixed(CZM_TextFormatValue::Rotation, false);
    return true;
}

bool CZM_TalvoTextFormat::SetSkew(double degrees)
{
    skew_ = degrees;
    SetMixed(CZM_TextFormatValue::Skew, false);
    return true;
}

void CZM_TalvoTextFormat::SetJustification(CZM_TextJustification justification)
{
    justification_ = justification;
    SetMixed(CZM_TextFormatValue::Justification, false);
}

void CZM_TalvoTextFormat::DeriveFromGlyphs()
{
    mixed_.fill(false);
    // A null first entry counts as no glyph, even when others follow.
    if (glyphs_.empty() || glyphs_.front() == nullptr)
        return;
    const CZM_TalvoObjectGlyph& first = *glyphs_.front();
    // Must come before the loop, which compares each glyph's font with this object.
    Assign(first.GetFont());
    size_ = first.GetSize();
    tracking_ = first.GetTracking();
    baselineOffset_ = first.GetBaselineOffset();
    width_ = first.GetWidthScale();
    rotation_ = first.GetRotation();
    skew_ = first.GetSkew();
    rotateType_ = first.GetRotateType();
    sizeMode_ = first.GetSizeMode();
    if (const CZM_TalvoTextLayoutSettings* text = TextOf(first)) {
        justification_ = text->GetJustification();
        lineSpacing_ = text->GetLineSpacing();
    }

    // Doubles compare exactly: a value typed into one glyph is the value shown for all.
    const auto mark = [this](CZM_TextFormatValue value, bool differs) {
        // Only ever raises a flag, so a later glyph that agrees cannot undo an earlier difference:
        // sizes 0.5, 0.75, 0.5 give size 0.5, mixed.
        if (differs)
            SetMixed(value, true);
    };
    for (std::size_t i = 1; i < glyphs_.size(); ++i) {
        const CZM_TalvoObjectGlyph* glyph = glyphs_[i];
        if (glyph == nullptr)
            continue;
        if (const CZM_TalvoTextLayoutSettings* text = TextOf(*glyph)) {
            mark(CZM_TextFormatValue::Justification, text->GetJustification() != justification_);
            mark(CZM_TextFormatValue::LineSpacing, text->GetLineSpacing() != lineSpacing_);
        }
        mark(CZM_TextFormatValue::SizeMode, glyph->GetSizeMode() != sizeMode_);
        mark(CZM_TextFormatValue::Font, glyph->GetFont().Differs(*this));
        mark(CZM_TextFormatValue::Size, glyph->GetSize() != size_);
        mark(CZM_TextFormatValue::Tracking, glyph->GetTracking() != tracking_);
        mark(CZM_TextFormatValue::BaselineOffset, glyph->GetBaselineOffset() != baselineOffset_);
        mark(CZM_TextFormatValue::Width, glyph->GetWidthScale() != width_);
        mark(CZM_TextFormatValue::RotateType, glyph->GetRotateType() != rotateType_);
        mark(CZM_TextFormatValue::Rotation, glyph->GetRotation() != rotation_);
        mark(CZM_TextFormatValue::Skew, glyph->GetSkew() != skew_);
    }
}
