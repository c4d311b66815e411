// CZM_TalvoObjectHiliteBox: the cell of one glyph, a closed four-corner outline that the glyph owns
// and transforms with its own outline. Text editing reads its edges to place the caret and to
// highlight selected glyphs, so the caret follows rotated, skewed or arched text.
#pragma once

#include "objects/object.h"

struct CZM_TalvoPathNode;

class CZM_TalvoObjectHiliteBox : public CZM_TalvoObject {
public:
    /// Glyph outlines come in font units: 1024 to the em at 96 units per inch.
    static constexpr double kGlyphSourceScale = 96.0 / 1024.0;

    CZM_TalvoObjectHiliteBox();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// KeepId shares the id; Geometry copies the paths, binds the corners and stores the matrix.
    /// The boxes are always copied.
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    void ResetSourceScale() override { sourceScale_ = kGlyphSourceScale; }
    /// in × the box's fourth work matrix.
    void MapLocalFrame(const CZM_Matrix& in, CZM_Matrix& out) const override;
    /// Emptying the outline unsets the corners, which were its nodes.
    void Clear() override;
    void ClearPaths() override;

    /// Replaces the outline by the closed cell (0, 0), (w, 0), (w, h), (0, h), internal units.
    bool SetRect(double w, double h);
    /// Takes the corners from the first four nodes of the outline's last path that has them
    /// (holes skipped under a blackout style); corners stay as they were when no path has four.
    void BindCornerNodes();
    /// Whether the corners were set; edges of a box without them read as zero.
    bool HasCorners() const { return topLeft_ != nullptr; }

    /// Current points, internal units: top-left to bottom-left.
    void GetLeftEdge(double& x1, double& y1, double& x2, double& y2) const;
    /// Top-right to bottom-right.
    void GetRightEdge(double& x1, double& y1, double& x2, double& y2) const;
    /// Top-left to top-right.
    void GetTopEdge(double& x1, double& y1, double& x2, double& y2) const;
    /// Bottom-left to bottom-right.
    void GetBottomEdge(double& x1, double& y1, double& x2, double& y2) const;

private:
    void UnsetCorners();
    /// Binds from `list`, skipping holes when `skipHoles`.
    void BindCornersFrom(const CZM_TalvoPathList& list, bool skipHoles);
    static void ReadEdge(const CZM_TalvoPathNode* a, const CZM_TalvoPathNode* b, double& x1, double& y1,
                         double& x2, double& y2);

    // Nodes of the box's own outline, not owned; null until set.
    CZM_TalvoPathNode* topLeft_ = nullptr;
    CZM_TalvoPathNode* topRight_ = nullptr;
    CZM_TalvoPathNode* bottomLeft_ = nullptr;
    CZM_TalvoPathNode* bottomRight_ = nullptr;
};
