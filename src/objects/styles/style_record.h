// CZM_TalvoStyleRecord: a fill and stroke style that can be put onto objects. The program keeps
// one for its whole run, the current style (CurrentStyleRecord): the drawing tools give it to every
// object they create, and the appearance and style sections of the properties panel show and edit
// it while nothing is selected. It is never saved, so every start begins with the reset values:
// a black colour fill and a black stroke of width 1.
//
// Setters store their value unchecked and touch no object; the object setters that ApplyTo calls
// refuse what objects cannot hold (a width of 0 or less, the mixed codes).
#pragma once

#include "objects/object_codes.h"
#include "objects/pens/pen_color.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"

#include <cstdint>
#include <memory>

class CZM_TalvoObject;

class CZM_TalvoStyleRecord {
public:
    static constexpr std::uint32_t kBlack = 0xFF000000;  // packed 0xAABBGGRR

    /// A black-to-white linear gradient, no pen, then Reset.
    CZM_TalvoStyleRecord();
    CZM_TalvoStyleRecord(const CZM_TalvoStyleRecord& other);
    CZM_TalvoStyleRecord& operator=(const CZM_TalvoStyleRecord& other);
    ~CZM_TalvoStyleRecord();

    /// Back to the start values; drops the pen and the pattern and makes the gradient black to
    /// white again.
    void Reset();

    // Values; a setter stores its value as given.
    CZM_CutDrawType GetCutType() const { return cutType_; }
    void SetCutType(CZM_CutDrawType type) { cutType_ = type; }
    CZM_FillType GetFillType() const { return fillType_; }
    void SetFillType(CZM_FillType type) { fillType_ = type; }
    std::uint32_t GetFillColor() const { return fillColor_; }
    void SetFillColor(std::uint32_t color) { fillColor_ = color; }
    double GetFillAlpha() const { return fillAlpha_; }
    void SetFillAlpha(double alpha) { fillAlpha_ = alpha; }
    CZM_StrokeType GetStrokeType() const { return strokeType_; }
    void SetStrokeType(CZM_StrokeType type) { strokeType_ = type; }
    std::uint32_t GetStrokeColor() const { return strokeColor_; }
    void SetStrokeColor(std::uint32_t color) { strokeColor_ = color; }
    double GetStrokeAlpha() const { return strokeAlpha_; }
    void SetStrokeAlpha(double alpha) { strokeAlpha_ = alpha; }
    double GetStrokeWidth() const { return strokeWidth_; }
    void SetStrokeWidth(double width) { strokeWidth_ = width; }
    CZM_LineCap GetStrokeCap() const { return strokeCap_; }
    void SetStrokeCap(CZM_LineCap cap) { strokeCap_ = cap; }
    CZM_LineJoin GetStrokeJoin() const { return strokeJoin_; }
    void SetStrokeJoin(CZM_LineJoin join) { strokeJoin_ = join; }
    double GetStrokeMiter() const { return strokeMiter_; }
    void SetStrokeMiter(double miter) { strokeMiter_ = miter; }

    /// The record's own gradient, always present.
    const CZM_TalvoGradient& GetGradient() const { return *gradient_; }
    /// Copies the gradient into the record's own; null changes nothing.
    void SetGradient(const CZM_TalvoGradient* gradient);
    /// The pattern a pattern fill paints with, or null.
    const CZM_TalvoPatternFill* GetPatternFill() const { return pattern_.get(); }
    /// Keeps a copy of the pattern when its picture file is there; otherwise, or for null, the
    /// record has no pattern.
    void SetPatternFill(const CZM_TalvoPatternFill* pattern);
    /// The pen a pen stroke draws with, or null.
    const CZM_TalvoPenColor* GetPen() const { return pen_.get(); }
    /// Keeps a copy of the pen; null drops the record's pen.
    void SetPen(const CZM_TalvoPenColor* pen);

    /// Gives the object the stroke: colour, type, alpha, width, cap, join and miter limit, in that
    /// order, then the pen when the stroke type is a pen and the record has one (else the object
    /// keeps its own pen).
    void ApplyStrokeTo(CZM_TalvoObject& object) const;
    /// ApplyStrokeTo, then the fill colour, type and alpha, and for a gradient fill the gradient,
    /// laid over the object's outline, or for a pattern fill the pattern when the record has one.
    void ApplyTo(CZM_TalvoObject& object) const;

private:
    CZM_CutDrawType cutType_ = CZM_CutDrawType::Cut;
    CZM_FillType fillType_ = CZM_FillType::Color;
    std::uint32_t fillColor_ = kBlack;
    double fillAlpha_ = 1.0;
    std::unique_ptr<CZM_TalvoPatternFill> pattern_;
    std::unique_ptr<CZM_TalvoGradient> gradient_;
    CZM_StrokeType strokeType_ = CZM_StrokeType::Color;
    std::uint32_t strokeColor_ = kBlack;
    double strokeAlpha_ = 1.0;
    std::unique_ptr<CZM_TalvoPenColor> pen_;
    double strokeWidth_ = 1.0;
    CZM_LineCap strokeCap_ = CZM_LineCap::Butt;
    CZM_LineJoin strokeJoin_ = CZM_LineJoin::Miter;
    double strokeMiter_ = 10.0;
};

/// The current style of the run, made on first use (main thread only).
CZM_TalvoStyleRecord& CurrentStyleRecord();
