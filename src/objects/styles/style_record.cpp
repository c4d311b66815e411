/*
 * Holds one fill and stroke style by value and puts it onto objects. Gradient, pattern and pen are
 * the record's own copies, so a caller keeps ownership of whatever it passes to a setter. The
 * gradient object is made once by the constructors and from then on only refilled, while pattern
 * and pen are replaced and may be null. ApplyTo runs ApplyStrokeTo first and then adds the fill;
 * the cut type takes no part in either.
 */
#include "objects/styles/style_record.h"

#include "objects/object.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

void MakeDefaultGradient(CZM_TalvoGradient& gradient)
{
    CZM_TalvoGradient fresh;
    fresh.SetTwoStops(CZM_TalvoStyleRecord::kBlack, 1.0f, kWhite, 1.0f);
    gradient.CopyFrom(fresh);
}

}  // namespace

CZM_TalvoStyleRecord::CZM_TalvoStyleRecord()
    : gradient_(std::make_unique<CZM_TalvoGradient>())
{
    // Reset writes through gradient_ without a null test, so the initialiser has to make the
    // gradient first. The copy constructor allocates one before assigning for the same reason.
    Reset();
}

CZM_TalvoStyleRecord::CZM_TalvoStyleRecord(const CZM_TalvoStyleRecord& other)
    : gradient_(std::make_unique<CZM_TalvoGradient>())
{
    *this = other;
}

CZM_TalvoStyleRecord& CZM_TalvoStyleRecord::operator=(const CZM_TalvoStyleRecord& other)
{
    if (this == &other)
        return *this;
    cutType_ = other.cutType_;
    fillType_ = other.fillType_;
    fillColor_ = other.fillColor_;
    fillAlpha_ = other.fillAlpha_;
    // Copied directly, not through SetPatternFill, which would drop a pattern whose picture file
    // has gone; a copied record thus keeps it.
    pattern_ = other.pattern_ ? std::make_unique<CZM_TalvoPatternFill>(*other.pattern_) : nullptr;
    gradient_->CopyFrom(*other.gradient_);
    strokeType_ = other.strokeType_;
    strokeColor_ = other.strokeColor_;
    strokeAlpha_ = other.strokeAlpha_;
    SetPen(other.pen_.get());
    strokeWidth_ = other.strokeWidth_;
    strokeCap_ = other.strokeCap_;
    strokeJoin_ = other.strokeJoin_;
    strokeMiter_ = other.strokeMiter_;
    return *this;
}

CZM_TalvoStyleRecord::~CZM_TalvoStyleRecord() = default;

void CZM_TalvoStyleRecord::Reset()
{
    cutType_ = CZM_CutDrawType::Cut;
    fillType_ = CZM_FillType::Color;
    fillColor_ = kBlack;
    fillAlpha_ = 1.0;
    pattern_.reset();
    MakeDefaultGradient(*gradient_);
    strokeType_ = CZM_StrokeType::Color;
    strokeColor_ = kBlack;
    strokeAlpha_ = 1.0;
    pen_.reset();
    strokeWidth_ = 1.0;
    strokeCap_ = CZM_LineCap::Butt;
    strokeJoin_ = CZM_LineJoin::Miter;
    strokeMiter_ = 10.0;
}

void CZM_TalvoStyleRecord::SetGradient(const CZM_TalvoGradient* gradient)
{
    if (gradient != nullptr && gradient != gradient_.get())
        gradient_->CopyFrom(*gradient);
}

void CZM_TalvoStyleRecord::SetPatternFill(const CZM_TalvoPatternFill* pattern)
{
    // Handing back the record's own pattern, as GetPatternFill returns it, ends here, so it is
    // kept without looking for its picture again.
    if (pattern == pattern_.get())
        return;
    // A pattern whose picture is gone could only paint nothing on the next shape.
    if (pattern != nullptr && pattern->GetSourcePath().Exists())
        pattern_ = std::make_unique<CZM_TalvoPatternFill>(*pattern);
    else
        pattern_.reset();
}

void CZM_TalvoStyleRecord::SetPen(const CZM_TalvoPenColor* pen)
{
    if (pen == pen_.get())
        return;
    pen_ = pen != nullptr ? std::make_unique<CZM_TalvoPenColor>(*pen) : nullptr;
}

void CZM_TalvoStyleRecord::ApplyStrokeTo(CZM_TalvoObject& object) const
{
    object.SetStrokeColor(strokeColor_);
    object.SetStrokeType(strokeType_);
    (void)object.SetStrokeAlpha(strokeAlpha_);
    (void)object.SetStrokeWidth(strokeWidth_);
    object.SetStrokeCap(strokeCap_);
    object.SetStrokeJoin(strokeJoin_);
    (void)object.SetStrokeMiter(strokeMiter_);
    if (strokeType_ == CZM_StrokeType::Pen && pen_ != nullptr)
        object.SetStrokePen(pen_.get());
}

void CZM_TalvoStyleRecord::ApplyTo(CZM_TalvoObject& object) const
{
    ApplyStrokeTo(object);
    object.SetFillColor(fillColor_);
    object.SetFillType(fillType_);
    (void)object.SetFillAlpha(fillAlpha_);
    // Laid over the new outline: the record's own points belong to whatever it was taken from.
    if (fillType_ == CZM_FillType::Gradient)
        (void)object.SetFillGradient(gradient_.get(), &object.GetTightBox());
    else if (fillType_ == CZM_FillType::Pattern && pattern_ != nullptr)
        (void)object.SetPatternFill(pattern_.get());
}

CZM_TalvoStyleRecord& CurrentStyleRecord()
{
    // One instance serves all callers: a change made through the reference shows in the next
    // ApplyTo. Copy the record to keep a snapshot.
    static CZM_TalvoStyleRecord record;
    return record;
}
