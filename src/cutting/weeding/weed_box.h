// CZM_TalvoObjectWeedBox: the model behind the weeding dialog. It holds a rectangle around the
// objects to weed (their bounds grown by a margin) and straight weed lines across it that stop where
// they meet the design, so that the waste vinyl can be peeled off in strips. The objects are read,
// never modified; BuildWeedShape turns the box into the plain shape that is placed on the page.
#pragma once

#include "objects/object.h"
#include "objects/object_shape.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

/// What a weed line does at the design, stored in the low byte of the line's flags.
enum class CZM_WeedLineType : std::uint32_t {
    Normal = 0,  // box edge to the design, between objects, design to the other edge
    Invert = 1,  // only inside the objects
    Short = 2,  // only the stretch around the point where it was placed
    Detail = 3,  // like normal, and also through the holes inside an object
};

/// One weed line. Positions are in inches; the stretches along the line in 1/96 inch.
struct ZM_WEED_LINE {
    static constexpr std::uint32_t kTypeMask = 0xff;
    static constexpr std::uint32_t kHorizontal = 0x1000;
    static constexpr std::uint32_t kVertical = 0x2000;

    double x = 0.0;  // a vertical line's position, or where a horizontal line was placed
    double y = 0.0;  // a horizontal line's position, or where a vertical line was placed
    std::uint32_t flags = 0;
    /// Ascending break positions along the line, read in pairs: each pair is one stretch that is
    /// drawn and cut. Stretches never enter the inside of a design object.
    std::vector<double> breaks;

    CZM_WeedLineType Type() const { return static_cast<CZM_WeedLineType>(flags & kTypeMask); }
};

class CZM_TalvoObjectWeedBox : public CZM_TalvoObject {
public:
    CZM_TalvoObjectWeedBox();
    ~CZM_TalvoObjectWeedBox() override;

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// The box outline in the object's stroke colour, then the line stretches in red.
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;

    /// Remembers the objects (not owned; they must outlive the box) and sets the box to their union
    /// bounds grown by the margins (inches). False, with the box unchanged, when they have no bounds.
    /// Existing lines are not recomputed.
    [[nodiscard]] bool SetObjects(std::span<CZM_TalvoObject* const> objects, double marginX, double marginY);
    /// Grows the box around the same objects by new margins and recomputes every line.
    [[nodiscard]] bool SetMargin(double marginX, double marginY);

    /// Adds a line at y (inches) placed at x; false when y lies outside the box.
    [[nodiscard]] bool AddHorizontalLine(double x, double y, CZM_WeedLineType type);
    /// Adds a line at x (inches) placed at y; false when x lies outside the box.
    [[nodiscard]] bool AddVerticalLine(double x, double y, CZM_WeedLineType type);
    /// The first horizontal line within 3/96 inch of y, else the first vertical one near x, else null.
    ZM_WEED_LINE* FindLineAt(double x, double y);
    /// Deletes a line of this box; anything else, null included, is ignored.
    void RemoveLine(const ZM_WEED_LINE* line);
    void ClearLines();
    static bool IsHorizontal(const ZM_WEED_LINE& line)
    {
        return (line.flags & ZM_WEED_LINE::kHorizontal) != 0;
    }

    /// The box in inches; all zero until objects with bounds were set.
    const CZM_Bounds& GetBox() const { return box_; }
    bool HasBox() const { return hasBox_; }
    bool GetIncludeOutline() const { return includeOutline_; }
    const std::vector<std::unique_ptr<ZM_WEED_LINE>>& HorizontalLines() const { return horizontal_; }
    const std::vector<std::unique_ptr<ZM_WEED_LINE>>& VerticalLines() const { return vertical_; }

    /// Recomputes the stretches of one line against the objects and the box.
    void ComputeLineBreaks(ZM_WEED_LINE& line) const;

private:
    void SetBoxAround(double marginX, double marginY);

    CZM_Bounds box_;
    bool hasBox_ = false;
    std::vector<std::unique_ptr<ZM_WEED_LINE>> vertical_;
    std::vector<std::unique_ptr<ZM_WEED_LINE>> horizontal_;
    std::vector<CZM_TalvoObject*> objects_;
    bool objectsSet_ = false;
    bool includeOutline_ = true;
};

/// The shape to place on the page: the box rectangle and one open path per line holding its
/// stretches, unfilled, stroked grey, named as the box. Null when the box was never set around
/// objects (no selection) or nothing would be cut.
std::unique_ptr<CZM_TalvoObjectShape> BuildWeedShape(const CZM_TalvoObjectWeedBox& box);
