// CZM_BrushStamps: the tip prints of a brush or eraser stroke. Each stroke point stamps a square
// of the tip's size centred on it, with extra stamps along fast moves so that the stroke stays
// continuous; the stroke paints the stamps it has not painted yet on the canvas overlay as it
// goes, and on release all of them become one outline: the tip itself for a single stamp,
// otherwise a coverage bitmap of the stamps traced into outlines.
//
// Units: 1/96 inch throughout, except SetTip, which takes inches. The shapes made belong to the
// caller.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <memory>
#include <optional>
#include <vector>

class CZM_DrawContext;
class CZM_TalvoObjectShape;
class CZM_TalvoPath;

/// The stored tip codes of the brush and eraser settings.
enum class CZM_BrushTip : int { Round = 0, Square = 1 };

class CZM_BrushStamps {
public:
    /// Margin of the coverage bitmap around the stamps, pixels of 1/96 inch.
    static constexpr int kBitmapMargin = 10;
    /// The round tip's outline is made of lines about this long.
    static constexpr double kRoundTipStep = 5.0;

    CZM_BrushStamps();
    ~CZM_BrushStamps();
    CZM_BrushStamps(const CZM_BrushStamps&) = delete;
    CZM_BrushStamps& operator=(const CZM_BrushStamps&) = delete;

    /// Tip code (0 round, anything else square) and size in inches; a change builds the tip
    /// outline again. A size that is not positive is refused (nothing changes).
    void SetTip(int tip, double sizeInches);
    /// The tip's side, 1/96 inch.
    double GetSize() const { return size_; }
    /// Distance between the stamps of one move: 1/20 of the tip, at least half a unit.
    double Step() const;

    /// Stamps the point; `previous` is the stroke's point before it, if any.
    void AddPoint(CZM_PointD point, std::optional<CZM_PointD> previous);
    /// Adds the stamps not painted yet to the context's path (no fill) and counts them as painted.
    void AddNewStampsToPath(CZM_DrawContext& context);
    /// AddNewStampsToPath, then one fill.
    void PaintNewStamps(CZM_DrawContext& context);

    /// Every stamp, painted or not, as left, top, right, bottom rectangles.
    std::vector<CZM_Bounds> AllStamps() const;
    std::size_t GetStampCount() const { return newStamps_.size() + paintedStamps_.size(); }
    /// Union of all stamps; empty before the first.
    const CZM_Bounds& GetStampBounds() const { return bounds_; }

    /// The stamped area as a new closed outline: the tip itself for one stamp, the traced coverage
    /// of all stamps for more. Null without stamps, when the coverage bitmap would be too large to
    /// make, or when the trace finds nothing.
    std::unique_ptr<CZM_TalvoObjectShape> ToShape() const;

private:
    void Stamp(CZM_PointD centre);
    void AddStampToPath(const CZM_Bounds& stamp, CZM_DrawContext& context) const;
    std::unique_ptr<CZM_TalvoObjectShape> TraceStamps() const;

    std::unique_ptr<CZM_TalvoPath> tipPath_;  // the tip outline with its corner at the origin
    std::vector<CZM_Bounds> newStamps_;
    std::vector<CZM_Bounds> paintedStamps_;
    CZM_Bounds bounds_;
    bool hasBounds_ = false;
    double size_ = 0.0;
    CZM_BrushTip tip_ = CZM_BrushTip::Round;
};

/// The tip outline of the code and side (1/96 inch) with its corner at the origin: the closed square,
/// or the inscribed circle as lines about kRoundTipStep long.
std::unique_ptr<CZM_TalvoPath> MakeBrushTipPath(CZM_BrushTip tip, double size);
