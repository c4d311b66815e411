// CZM_TalvoObjectDash: the generated outline of a dashed stroke. Its paths are the open pieces of
// the source object's outline in use, cut by the source's dash style, so that a dashed line is
// drawn, exported and cut as short pieces. The source owns it and rebuilds it when its dash style
// or outline changes; every dash and gap starts afresh at each node of the outline.
#pragma once

#include "objects/object_shape.h"

#include <array>

class CZM_TalvoPath;
class CZM_TalvoBezierSegment;

class CZM_TalvoObjectDash : public CZM_TalvoObjectShape {
public:
    CZM_TalvoObjectDash();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// The source's selection when there is a source.
    bool IsSelected() const override;

    /// Links to the source and rebuilds the pieces from its outline in use; the source's cut/draw
    /// type and tool follow. False, the pieces as they were, for a null source, no dash style,
    /// or a style whose counted lengths are not all usable (see CZM_TalvoStrokeStyle).
    bool BuildFromObject(CZM_TalvoObject* source);
    /// Appends the pieces of one outline (current points), the pattern restarted at the style's
    /// offset into it.
    void AddDashesAlongPath(const CZM_TalvoPath& path);

    CZM_TalvoObject* GetSource() const { return source_; }

private:
    void AddLineDashes(CZM_PointD from, CZM_PointD to);
    void AddCurveDashes(CZM_PointD from, CZM_PointD control1, CZM_PointD control2, CZM_PointD to);
    /// Toggles the pen and moves to the next length of the pattern.
    void Advance();
    /// Lifts the pen to the point; the next piece starts there.
    void MovePen(CZM_PointD to);
    /// Extends the piece under way, first starting it at the lifted pen. Lone points and pieces
    /// of no length never reach the outline: a cutter would prick the material there.
    void DrawLine(CZM_PointD to);
    void DrawCurve(const CZM_TalvoBezierSegment& curve);

    CZM_TalvoObject* source_ = nullptr;  // not owned; the owner of this object
    int index_ = 0;
    int count_ = 0;  // lengths in use: even, 2 to 10
    std::array<double, 10> lengths_ {};  // dash, gap, dash, ... in internal units
    double offset_ = 0.0;  // where each outline starts in the pattern, in [0, pattern length)
    double remaining_ = 0.0;  // what is left of the current dash or gap
    bool penDown_ = true;
    CZM_PointD pen_ {0.0, 0.0};  // where the pen is
    bool lifted_ = true;  // no piece under way: the next line or curve starts one at pen_
};
