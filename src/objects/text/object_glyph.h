// CZM_TalvoObjectGlyph: one character of a text, its outline taken from a font.
//
// The glyph builds its outline in an em of 96 internal units and scales it by its font size, so a
// glyph of size 1.0 is one inch high. It keeps the character's metrics in inches and the settings
// text layout changes per character (size, tracking, width, baseline offset, rotation, skew). Its
// highlight box is the character's cell, transformed with the outline, from which text editing
// takes caret edges.
//
// The work matrices of the local frame: the second holds width scale and baseline offset of path
// glyphs, the third the rotation about the glyph's own pivot, the fourth the turn about the
// baseline of glyphs on a path.
#pragma once

#include "objects/object.h"
#include "objects/text/font.h"
#include "objects/text/font_substitutions.h"
#include "objects/text/glyph_outline.h"
#include "objects/text/hilite_box.h"

#include <cstdint>
#include <memory>

class CZM_TalvoFontContext;
class CZM_TalvoFontManager;

/// How a glyph sits in its text.
enum class CZM_GlyphType : int {
    Horizontal = 0,
    Vertical = 1,
    OnPath = 2,
    OnArc = 3,
};

/// What the caller of BuildFromFont asks for. The font is not owned.
struct CZM_TalvoGlyphRequest {
    std::uint16_t code = 0;
    const CZM_TalvoFont* font = nullptr;
    double size = 1.0;  // em height, inches
    CZM_GlyphType type = CZM_GlyphType::Horizontal;
    double width = 1.0;
    double tracking = 1.0;
    double baselineOffset = 0.0;  // inches
    double rotation = 0.0;  // degrees
    double skew = 0.0;  // degrees
    CZM_RotateType rotateType = CZM_RotateType::Rotate;
    CZM_TalvoFontContext* fontContext = nullptr;  // for fonts inside design files
    /// The font's own glyphs only, as a view of the font shows them: a character it lacks is its
    /// blank box, not the letter of the font the system draws it with.
    bool ownGlyphsOnly = false;
};

class CZM_TalvoObjectGlyph : public CZM_TalvoObject {
public:
    static constexpr double kEm = CZM_GlyphOutlineBuilder::kEm;
    static constexpr std::uint16_t kLineFeed = 10;

    CZM_TalvoObjectGlyph();
    ~CZM_TalvoObjectGlyph() override;

    // ---- Object behaviour
    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    /// Single-stroke glyphs are never filled.
    void SetFillType(CZM_FillType type) override;
    void ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void Translate(double dx, double dy, CZM_TransformFlags flags) override;
    void Scale(double sx, double sy, CZM_TransformFlags flags) override;
    void Transform(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    /// Turns about the glyph's own pivot (the centre of its em box, or its baseline start on a
    /// path) into the third work matrix.
    void RotateAboutCenter(double degreesX, double degreesY, CZM_TransformFlags flags) override;
    void CommitTransform() override;
    void MapLocalFrame(const CZM_Matrix& in, CZM_Matrix& out) const override;
    double GetShadowSizeInternal() const override;
    void CommitTransformParts(const CZM_Matrix& p, CZM_TransformFlags flags) override;
    /// The rotation centre of the glyph and of its cell (inches).
    void SetRotationCenter(double x, double y);
    /// Paints the cell behind the glyph: light blue behind dark glyphs, darker behind light ones.
    void DrawHighlightBox(CZM_DrawContext& context);

    /// Turns about the baseline into the fourth work matrix (glyphs on a path or an arc).
    void RotateAboutBaseline(double degreesX, double degreesY);
    /// Counts the glyph's font among the fonts in use.
    void CollectFonts(CZM_TalvoFontManager& manager) const;

    // ---- Building
    /// Builds the outline and metrics of the request's character. False without a font, or when
    /// a font file's outline cannot be loaded.
    [[nodiscard]] bool BuildFromFont(const CZM_TalvoGlyphRequest& request);
    /// Rebuilds the same character from another font, keeping the baseline where it was; a glyph
    /// that already has the font keeps its outline and counts no change.
    [[nodiscard]] bool ChangeFont(const CZM_TalvoFont* font, CZM_TalvoFontContext* context);
    /// The same font (file or family) in the same style.
    bool HasFont(const CZM_TalvoFont& font) const;
    /// A glyph outside a text rebuilt in the font the table names as its font's stand-in, boxes
    /// up to its ancestors brought up to date; true when it changed. (A text changes its glyphs
    /// itself, run by run.)
    bool ApplyFontSubstitutions(const CZM_FontSubstitutions& table);

    // ---- Per-character settings
    bool SetFontSize(double size, bool force);
    void SetSizeMode(int mode);
    bool SetWidthScale(double width, bool keepPlace);
    void SetTracking(double tracking);
    bool SetBaselineOffset(double offset, bool movePathGlyphs);
    void SetRotation(double degrees);
    void SetSkew(double degrees);
    /// Rotate keeps the skew equal to the rotation; Skew turns the two axes apart.
    void SetRotateType(CZM_RotateType type);
    /// The direction of a glyph placed on a path (degrees), turned about its baseline.
    void SetPathAngle(double degrees);
    /// Back to the glyph as built, with its width and baseline offset, ready to be laid on a path.
    void ResetForPath();
    /// A glyph read where it stood on a path, its place and its turn along the path (the path
    /// rotation) as the file gave them, takes back its width, baseline offset and own rotation
    /// about that place, and the path's direction from the turn.
    void KeepPlaceOnPath();
    /// Both offsets move the outline and the cell, not the place; the text shows its matrix
    /// afterwards, which brings the boxes up to date.
    /// Translates the outline by (x, y) inches in total since the last PlaceInLine.
    void ApplySpacingOffset(double x, double y);
    /// Places the glyph at (x, y) inches of its line; the spacing offset starts again. True
    /// when the outline moved.
    bool PlaceInLine(double x, double y);
    /// Whether the glyph reads right to left where it stands (in a run of Hebrew or Arabic): its
    /// leading edge is then its right one. Set by the line's layout.
    void SetRightToLeft(bool rightToLeft) { rightToLeft_ = rightToLeft; }
    void SetLine(int line) { line_ = line; }
    /// Places a glyph of an arc text: its x place (and its cell's) goes back to 0 and the
    /// baseline turn becomes the given matrix, the path angle its angle in degrees.
    void PlaceOnArc(const CZM_Matrix& pathRotation, double pathAngle);
    /// The turn about the baseline (glyphs on a path or an arc); stored in project files.
    const CZM_Matrix& GetPathRotation() const { return Seldom().work3; }
    void SetPathRotation(const CZM_Matrix& m);

    /// What a project file stores of a glyph, in inches as the glyph keeps it, and read back so.
    struct StoredMetrics {
        std::uint16_t code = 0;
        double ascent = 0.0;
        double descent = 0.0;
        double leading = 0.0;
        double leftBearing = 0.0;
        double rightBearing = 0.0;
        double advanceWidth = 0.0;
        double size = 1.0;
        double tracking = 1.0;
        double baselineOffset = 0.0;
        double width = 1.0;
        double rotation = 0.0;
        double skew = 0.0;
        double unitsPerEm = 0.0;
        CZM_Bounds emBox;  // left = x min, right = x max, top = y min, bottom = y max
        CZM_PointD justifyOffset {0.0, 0.0};
        CZM_GlyphType type = CZM_GlyphType::Horizontal;
    };
    StoredMetrics GetStoredMetrics() const;
    /// Takes the stored values over as they are; the outline and the matrices are read apart.
    void SetStoredMetrics(const StoredMetrics& stored);
    /// The glyph's font, for readers that fill it in place.
    CZM_TalvoFont& GetFontForReading() { return font_; }
    /// The original transform (size scale and place), as a project file stores it.
    void SetInitialTransform(const CZM_Matrix& m) { initialTransform_ = m; }
    CZM_TalvoObjectHiliteBox& GetHiliteBoxForReading() { return *box_; }

    // ---- Queries
    bool IsLineBreak() const { return code_ == kLineFeed; }
    /// Equal outline signatures: same outline, whatever the character.
    bool IsSameOutline(const CZM_TalvoObjectGlyph* other) const;
    /// Which half of the cell the point (inches) lies in, along the text: -1 before the middle,
    /// 1 after it, 0 outside the cell.
    int SideOfPoint(double x, double y);
    /// The caret edge before (leading) or after the character, in internal units.
    void GetCaretEdge(double& x1, double& y1, double& x2, double& y2, bool leading) const;

    const CZM_TalvoFont& GetFont() const { return font_; }
    std::uint16_t GetCode() const { return code_; }
    /// Whether the latest build found the character in neither the glyph's font nor any
    /// installed font: the glyph keeps the character and its advance, but has no outline.
    bool IsInNoInstalledFont() const { return inNoFont_; }
    /// The height of the glyph's cell in a column of vertical text, inches: its size, but none
    /// for a mark, which stands in the cell of the letter before it.
    double GetCellHeight() const;
    CZM_GlyphType GetGlyphType() const { return type_; }
    int GetLine() const { return line_; }
    int GetSizeMode() const { return sizeMode_; }
    /// Inches.
    double GetAscent() const { return ascent_; }
    double GetDescent() const { return descent_; }
    double GetLeading() const { return leading_; }
    double GetLineHeight() const { return ascent_ + descent_ + leading_; }
    double GetAdvanceWidth() const { return advanceWidth_; }
    double GetLeftBearing() const { return leftBearing_; }
    double GetRightBearing() const { return rightBearing_; }
    double GetSize() const { return size_; }
    double GetTracking() const { return tracking_; }
    double GetBaselineOffset() const { return baselineOffset_; }
    double GetRotation() const { return rotation_; }
    double GetSkew() const { return skew_; }
    double GetWidthScale() const { return width_; }
    double GetPathAngle() const { return pathAngle_; }
    bool IsOutlineOnly() const { return outlineOnly_; }
    /// Outline extent in em units: x minimum, x maximum, y minimum, y maximum.
    const CZM_Bounds& GetEmBox() const { return emBox_; }
    const CZM_Matrix& GetInitialTransform() const { return initialTransform_; }
    const CZM_TalvoObjectHiliteBox& GetHiliteBox() const { return *box_; }
    CZM_PointD GetJustifyOffset() const { return justifyOffset_; }
    CZM_PointD GetSpacingOffset() const { return spacingOffset_; }

private:
    /// The outline of the character from the glyph's font: through its face for a font file,
    /// else from the installed font. Sets advance and bearing in em units.
    bool BuildOutline(CZM_TalvoFontContext* context, bool& fromFace);
    void ReadMetrics();
    /// Translates the outline and the cell's original and current points, boxes included,
    /// without telling the text.
    void ShiftOutline(double dx, double dy);
    void ScaleMetricsToSize();
    void RotateToSettings();
    CZM_PointD Pivot(bool baseline) const;

    CZM_TalvoFont font_;
    double ascent_ = 0.0;
    double descent_ = 0.0;
    double leading_ = 0.0;
    double leftBearing_ = 0.0;
    double rightBearing_ = 0.0;
    double advanceWidth_ = 0.0;
    CZM_Bounds outlineBounds_;
    double size_ = 1.0;
    double tracking_ = 1.0;
    double baselineOffset_ = 0.0;
    double rotation_ = 0.0;
    double skew_ = 0.0;
    double width_ = 1.0;
    std::uint16_t code_ = 0;
    int line_ = 1;
    double unitsPerEm_ = 0.0;
    std::unique_ptr<CZM_TalvoObjectHiliteBox> box_;
    CZM_GlyphType type_ = CZM_GlyphType::Horizontal;
    double pathAngle_ = 0.0;
    int sizeMode_ = 0;
    int previousSizeMode_ = 0;
    CZM_GlyphOutlineSignature signature_;
    CZM_Bounds emBox_;  // left = x min, right = x max, top = y min, bottom = y max
    double outlinePointScale_ = 1.0;
    CZM_Matrix initialTransform_;
    bool outlineOnly_ = false;
    bool ownGlyphsOnly_ = false;  // see CZM_TalvoGlyphRequest
    bool inNoFont_ = false;  // see IsInNoInstalledFont
    bool rightToLeft_ = false;
    CZM_PointD justifyOffset_ {0.0, 0.0};
    CZM_PointD spacingOffset_ {0.0, 0.0};
    double bottomOffset_ = 0.0;
};
