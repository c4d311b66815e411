// CZM_TalvoObjectStencilBox: the model behind the bridge line window. A rectangle around some
// objects (their union box widened by a margin) and straight bridge lines across it, horizontal
// and vertical, each broken where it meets the objects' closed outlines by the rule of its kind.
// The box reads the objects and never changes them; it belongs to nobody's page.
//
// Units: the rectangle and the points where lines were placed are inches; the segments along a
// line, like the outlines, are internal units of 1/96 inch.
//
// Ownership: the box owns its lines. The object list is the caller's and must outlive the box (or
// the next Build).
#pragma once

#include "objects/object.h"

#include <cstdint>
#include <memory>
#include <vector>

/// How a bridge line meets the objects it crosses; the stored values are the low byte of a line's
/// flags.
enum class CZM_StencilLineKind : int {
    Normal = 0,  // from the box edges to the objects and between them, never through an object
    Invert = 1,  // only inside the crossed outlines
    Short = 2,  // only the one piece under the point where the line was placed
};

/// One bridge line of the box.
struct CZM_TalvoStencilLine {
    static constexpr int kKindMask = 0xFF;
    static constexpr int kHorizontal = 0x1000;
    static constexpr int kVertical = 0x2000;

    double x = 0.0;  // inches: a vertical line's position, or where a horizontal one was placed
    double y = 0.0;  // inches: a horizontal line's position, or where a vertical one was placed
    int flags = 0;  // kind | kHorizontal or kVertical
    /// Ascending coordinates along the line, internal units, read in pairs: (s0, s1), (s2, s3)...
    /// are the drawn pieces.
    std::vector<double> segments;

    CZM_StencilLineKind Kind() const { return static_cast<CZM_StencilLineKind>(flags & kKindMask); }
    bool IsHorizontal() const { return (flags & kHorizontal) != 0; }
};

class CZM_TalvoObjectStencilBox : public CZM_TalvoObject {
public:
    static constexpr std::uint32_t kColor = 0xFF0000FF;  // opaque red, 0x00BBGGRR
    /// How near (internal units) a point must be to a line for FindLine.
    static constexpr double kFindDistance = 3.0;

    CZM_TalvoObjectStencilBox();
    ~CZM_TalvoObjectStencilBox() override;

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// The rectangle as an unfilled outline in red, then every line's pieces in red one unit wide,
    /// vertical lines first. The colour arguments are not used.
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;

    /// Builds the box around the objects (not owned, kept by address): their union box widened by
    /// the margins (inches) on each side. The outline becomes that rectangle, unfilled. False, with
    /// nothing changed, for an empty list. Existing lines are not recomputed.
    [[nodiscard]] bool Build(const CZM_ObjectList& objects, double marginX, double marginY);

    /// A horizontal line at y placed at x (inches); false when y lies outside the box.
    [[nodiscard]] bool AddHorizontalLine(double x, double y, CZM_StencilLineKind kind);
    /// A vertical line at x placed at y (inches); false when x lies outside the box.
    [[nodiscard]] bool AddVerticalLine(double x, double y, CZM_StencilLineKind kind);
    /// The first horizontal line within kFindDistance of y, else the first vertical one near x,
    /// else null.
    CZM_TalvoStencilLine* FindLine(double x, double y);
    /// Deletes a line of this box; anything else, null included, is ignored.
    void RemoveLine(const CZM_TalvoStencilLine* line);
    void ClearLines();

    /// The rectangle, inches; all zero until a Build succeeded.
    double GetX1() const { return x1_; }
    double GetY1() const { return y1_; }
    double GetX2() const { return x2_; }
    double GetY2() const { return y2_; }
    const std::vector<std::unique_ptr<CZM_TalvoStencilLine>>& HorizontalLines() const { return horizontal_; }
    const std::vector<std::unique_ptr<CZM_TalvoStencilLine>>& VerticalLines() const { return vertical_; }
    /// The objects the box was built around; null before.
    const CZM_ObjectList* GetObjects() const { return objects_; }

private:
    /// The line's pieces against the box edges and the objects' closed outlines.
    void ComputeLineSegments(CZM_TalvoStencilLine& line) const;
    bool AddLine(double x, double y, CZM_StencilLineKind kind, int direction);

    double x1_ = 0.0;
    double y1_ = 0.0;
    double x2_ = 0.0;
    double y2_ = 0.0;
    std::vector<std::unique_ptr<CZM_TalvoStencilLine>> vertical_;
    std::vector<std::unique_ptr<CZM_TalvoStencilLine>> horizontal_;
    const CZM_ObjectList* objects_ = nullptr;
};
