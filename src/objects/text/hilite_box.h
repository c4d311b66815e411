// CZM_TalvoObjectHiliteBox: the cell of one glyph, a closed four-corner outline.
//
// The glyph owns its box and transforms it together with its outline, so the corners follow
// rotated, skewed or arched text. Text editing reads the box's edges to place the caret between
// glyphs and to highlight selected ones.
#pragma once

#include "objects/object.h"

struct CZM_TalvoPathNode;

class CZM_TalvoObjectHiliteBox : public CZM_TalvoObject {
public:
    /// Source scale of boxes: 96 internal units to 1024 box units.
    static constexpr double kSourceScale = 96.0 / 1024.0;

    CZM_TalvoObjectHiliteBox();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    void MapLocalFrame(const CZM_Matrix& in, CZM_Matrix& out) const override;
    void ResetSourceScale() override { SetSourceScale(kSourceScale); }
    /// Both forget the corners first: they would point at deleted nodes.
    void Clear() override;
    void ClearPaths() override;

    /// Empties the box and builds the closed cell (0, 0), (w, 0), (w, h), (0, h) in internal units.
    bool SetRect(double width, double height);
    /// Takes the corners from the first four nodes of the outline in use (the last path with four
    /// or more nodes wins; holes are skipped under a blackout style). Used after reading a box.
    void BindCornerNodes();
    bool HasCorners() const { return topLeft_ != nullptr; }

    /// Current points of an edge as (x1, y1) to (x2, y2). Only boxes with corners have edges.
    void GetLeftEdge(double& x1, double& y1, double& x2, double& y2) const;
    void GetRightEdge(double& x1, double& y1, double& x2, double& y2) const;
    void GetTopEdge(double& x1, double& y1, double& x2, double& y2) const;
    void GetBottomEdge(double& x1, double& y1, double& x2, double& y2) const;

    /// The box's fourth work matrix, which glyphs on a path turn about their baseline.
    void SetBaselineFrame(const CZM_Matrix& m) { EditSeldom().work3 = m; }
    /// The box's third work matrix: the glyph's rotation about its own centre.
    void SetRotationFrame(const CZM_Matrix& m) { EditSeldom().work2 = m; }
    /// The second work matrix: width scale and baseline offset of glyphs on a path.
    void SetPathFrame(const CZM_Matrix& m) { EditSeldom().work1 = m; }
    /// The third to fifth work matrices at once, as a glyph's clone takes them.
    void SetFrameMatrices(const CZM_Matrix& third, const CZM_Matrix& fourth, const CZM_Matrix& fifth)
    {
        SeldomPart& frames = EditSeldom();
        frames.work2 = third;
        frames.work3 = fourth;
        frames.work4 = fifth;
    }

private:
    void UnsetCorners();
    void BindCornersFrom(const CZM_TalvoPathList& paths, CZM_ObjectStyle style);

    // Nodes of the box's own path list, not owned.
    CZM_TalvoPathNode* topLeft_ = nullptr;
    CZM_TalvoPathNode* topRight_ = nullptr;
    CZM_TalvoPathNode* bottomRight_ = nullptr;
    CZM_TalvoPathNode* bottomLeft_ = nullptr;
};
