// CZM_TalvoTextFormat: one set of text settings, a font with the per-character values of a glyph
// and the line spacing and justification of a text.
//
// The shell keeps the current settings in one, the text tools set new text from it and the
// properties panel shows it. Derived from a list of glyphs, it records for each value whether
// the glyphs disagree, so the panel can show a mixed state.
#pragma once

#include "objects/object_codes.h"
#include "objects/text/font.h"
#include "objects/text/text_layout_settings.h"

#include <array>
#include <cstddef>
#include <vector>

class CZM_TalvoObjectGlyph;

/// The values a text format can report mixed, in their stored order.
enum class CZM_TextFormatValue : int {
    Font = 0,
    Size,
    Tracking,
    LineSpacing,
    BaselineOffset,
    Width,
    RotateType,
    Rotation,
    Skew,
    Justification,
    SizeMode,
};

class CZM_TalvoTextFormat : public CZM_TalvoFont {
public:
    static constexpr std::size_t kValueCount = 11;

    /// The default font at size 1.0, tracking and width 1.0, nothing mixed.
    CZM_TalvoTextFormat();

    /// Font, values and mixed flags; not the glyph list.
    void CopyFrom(const CZM_TalvoTextFormat& other);
    bool SetFont(const CZM_TalvoFont& font);
    /// Sizes and widths must be above 0; false keeps the old value.
    bool SetSize(double size);
    bool SetWidth(double width);
    bool SetTracking(double tracking);
    bool SetLineSpacing(double spacing);
    bool SetBaselineOffset(double offset);
    bool SetRotation(double degrees);
    bool SetSkew(double degrees);
    void SetJustification(CZM_TextJustification justification);

    /// The glyphs DeriveFromGlyphs reads; not owned.
    void ClearGlyphs() { glyphs_.clear(); }
    void AddGlyph(CZM_TalvoObjectGlyph* glyph) { glyphs_.push_back(glyph); }
    /// Takes the values from the first glyph (and its text) and marks every value another glyph
    /// disagrees on. With no glyph only the mixed flags are cleared.
    void DeriveFromGlyphs();

    bool IsMixed(CZM_TextFormatValue value) const { return mixed_[static_cast<std::size_t>(value)]; }
    double GetSize() const { return size_; }
    double GetTracking() const { return tracking_; }
    double GetLineSpacing() const { return lineSpacing_; }
    double GetBaselineOffset() const { return baselineOffset_; }
    double GetWidth() const { return width_; }
    double GetRotation() const { return rotation_; }
    double GetSkew() const { return skew_; }
    CZM_RotateType GetRotateType() const { return rotateType_; }
    CZM_TextJustification GetJustification() const { return justification_; }
    int GetSizeMode() const { return sizeMode_; }

private:
    void SetMixed(CZM_TextFormatValue value, bool mixed) { mixed_[static_cast<std::size_t>(value)] = mixed; }

    double size_ = 1.0;  // em height, inches
    double tracking_ = 1.0;
    double lineSpacing_ = 0.0;
    double baselineOffset_ = 0.0;
    double width_ = 1.0;
    double rotation_ = 0.0;
    double skew_ = 0.0;
    CZM_RotateType rotateType_ = CZM_RotateType::Rotate;
    CZM_TextJustification justification_ = CZM_TextJustification::Left;
    int sizeMode_ = 0;
    std::array<bool, kValueCount> mixed_ {};
    std::vector<CZM_TalvoObjectGlyph*> glyphs_;
};
