// CZM_TalvoObjectUtilsKnife: splits outlines along a straight line. Every path of every crossed
// shape is cut where it crosses the line; the pieces on one side go into one new shape and those
// on the other side into a second, and a new layer folder holding the two takes the shape's
// place. The pieces stay open: the knife adds no edge along the line. Texts crossed by the line
// become folders of glyph shapes first, and a plain group with a cut member becomes a layer
// folder. Invisible and locked objects, and everything inside them, are left alone.
//
// Units: the knife's ends arrive in inches; outlines are 1/96 inch. The operation never opens or
// commits undo steps: the tool around it does, and commits only when Cut reports a cut.
#pragma once

#include "geometry/math/point.h"
#include "objects/operations/object_utils_base.h"

#include <memory>
#include <vector>

class CZM_TalvoObjectShape;
class CZM_TalvoPath;

/// One segment of an outline cut at the knife: a line or a cubic from the end of the segment
/// before it, and whether the knife crosses the outline at its end.
struct CZM_KnifeSegment {
    bool cubic = false;
    CZM_PointD control1;
    CZM_PointD control2;
    CZM_PointD end;
    bool crossingAtEnd = false;
};

/// An outline with its crossings with the knife marked.
struct CZM_KnifeSplitPath {
    CZM_PointD start;
    std::vector<CZM_KnifeSegment> segments;
    bool closed = false;

    int CrossingCount() const;
};

class CZM_TalvoObjectUtilsKnife : public CZM_TalvoObjectUtilsBase {
public:
    CZM_TalvoObjectUtilsKnife();
    ~CZM_TalvoObjectUtilsKnife() override;

    /// Cuts the input objects along the segment from start to end (inches); the number of paths
    /// cut, 0 when nothing changed.
    int Cut(CZM_PointD start, CZM_PointD end);

    /// The path with a crossing marked wherever it crosses the segment P-Q (1/96 inch); cubics
    /// crossed are split at their crossings.
    static CZM_KnifeSplitPath SplitPathAtLine(const CZM_TalvoPath& path, CZM_PointD p, CZM_PointD q);
    /// The pieces of a cubic (start, c1, c2, end) split at its crossings with P-Q, in order; empty
    /// for no crossing, or more than three.
    static std::vector<CZM_TalvoBezierSegment> SplitCubicAtLine(const CZM_TalvoBezierSegment& cubic,
                                                                CZM_PointD p, CZM_PointD q);

private:
    int CutObject(CZM_TalvoObject& object, bool testOnly);
    int CutContainer(CZM_TalvoObject& container, bool testOnly);
    int CutText(CZM_TalvoObject& text, bool testOnly);
    int CutLeaf(CZM_TalvoObject& leaf, bool testOnly);
    void BuildSideRegion(const CZM_Bounds& box);
    bool InSecondHalf(CZM_PointD point) const;
    /// Emits the pieces of the split path into the two halves; true when the path was cut.
    bool DistributePieces(const CZM_KnifeSplitPath& split);

    CZM_PointD p_;  // knife ends, 1/96 inch
    CZM_PointD q_;
    std::vector<CZM_PointD> region_;
    std::unique_ptr<CZM_TalvoObjectShape> firstHalf_;
    std::unique_ptr<CZM_TalvoObjectShape> secondHalf_;
    int total_ = 0;
};
