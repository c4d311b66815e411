// CZM_ToolBox: the canvas's tools as the view sees them: the tool of each kind, and the working
// state that selection drags share between the view and the arrow tool (pivot, start size, snap
// lines, the move under way, the object under the pointer) and the frames the distort and crop
// tools show. The view owns one box, made by CZM_ToolBox::Create, and knows no tool class.
#pragma once

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/moving_selection.h"
#include "canvas/tools/page_hit_test.h"
#include "canvas/tools/snap_search.h"
#include "document/tool_data.h"
#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <QImage>

#include <array>
#include <memory>
#include <unordered_map>

class CZM_Icon;
class CZM_TalvoObject;
class CZM_TalvoToolCanvas;
class CZM_TalvoToolUI;
class CZM_TalvoWorkspaceUI;
struct CZM_TalvoPathNode;

/// The distort tool's envelope as the canvas draws it: four corners (inches, clockwise from the
/// top left), the size of their handles in pixels, and the highlighted handle (0 none, 1 to 4).
struct CZM_EnvelopeFrame {
    std::array<CZM_PointD, 4> corners {};
    int handleSize = 6;
    int highlighted = 0;
};

/// How the crop tool's frame shows its eight handles: their size in pixels and the highlighted
/// one (0 none, 1 top-left, then clockwise to 8 left).
struct CZM_CropHandles {
    int handleSize = 6;
    int highlighted = 0;
};

class CZM_ToolBox {
public:
    /// Makes one tool of every class for the canvas, and the drag record.
    [[nodiscard]] static std::unique_ptr<CZM_ToolBox> Create(CZM_TalvoToolCanvas& canvas);

    virtual ~CZM_ToolBox() = default;
    CZM_ToolBox(const CZM_ToolBox&) = delete;
    CZM_ToolBox& operator=(const CZM_ToolBox&) = delete;

    /// The tool object of a kind, or null for a kind that names no tool here.
    virtual CZM_TalvoToolUI* Get(CZM_ToolKind kind) = 0;
    /// The crop tool's frame (inches) while it shows one, otherwise null.
    virtual const CZM_Bounds* GetCropFrame() const = 0;
    /// The distort tool becomes current: its envelope starts again at the selection's box.
    virtual void ResetEnvelope() = 0;

    CZM_TalvoMatDragState drag;

    // Selection drags (the canvas's transform operations and the arrow tool).
    CZM_PointD moveOffset;  // selection origin minus the pointer at drag start, inches
    CZM_PointD pivot;  // view pixels: the centre rotations turn about
    CZM_SizeD dragStartSize;  // the selection's size when the drag began, inches
    double rotationAngle = 0.0;  // degrees, of the rotation step last applied
    CZM_SelectionSnapper snapper;  // the lines a moving selection snaps to, and the last hits
    bool guidesShown = false;  // the composed view shows guides of the last step
    CZM_MovingSelection moving;  // a move under way: where it goes, and its picture

    // Frames of the distort and crop tools, set by those tools.
    CZM_EnvelopeFrame envelope;
    CZM_CropHandles cropHandles;

    /// The picture of a grip icon, 32 x 32 view pixels at the device pixel ratio, made on first use
    /// and again when the ratio changes.
    const QImage& GripPicture(const CZM_Icon& icon, double deviceScale);

    // Hover feedback, and what the picks under it learnt of the selection.
    CZM_TalvoObject* hoveredObject = nullptr;
    CZM_TalvoPathNode* hoveredNode = nullptr;
    CZM_PickMemo pickMemo;

protected:
    explicit CZM_ToolBox(CZM_TalvoWorkspaceUI* workspace)
        : drag(workspace)
    { }

private:
    std::unordered_map<const CZM_Icon*, QImage> gripPictures_;
};
