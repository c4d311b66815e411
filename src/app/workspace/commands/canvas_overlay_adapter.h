// CZM_CanvasOverlayAdapter: the canvas's overlay lists as the object dialogs see them, so that a
// dialog's preview lives on the canvas and leaves with it.
#pragma once

#include "canvas/view/control_mat_ui.h"
#include "objects/object.h"
#include "properties/dialogs/canvas_overlay.h"
#include "workspace/workspace_ui.h"

#include <memory>
#include <optional>

class CZM_CanvasOverlayAdapter final : public CZM_CanvasOverlay {
public:
    explicit CZM_CanvasOverlayAdapter(CZM_TalvoControlMatUI& canvas)
        : canvas_(canvas)
    { }
    void Add(std::unique_ptr<CZM_TalvoObject> object, List list) override
    {
        canvas_.AddOverlayObject(std::move(object), static_cast<CZM_OverlayList>(list));
    }
    void Clear() override { canvas_.ClearOverlayObjects(); }

private:
    CZM_TalvoControlMatUI& canvas_;
};

/// Opens a dialog that previews over the canvas: nothing without a document and a current page;
/// otherwise a tool in the middle of its work finishes first, and `open` gets the canvas's
/// overlay (null without a canvas), which lives while `open` runs.
template <typename Open> void WithCanvasOverlay(CZM_TalvoWorkspaceUI& workspace, Open open)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    std::optional<CZM_CanvasOverlayAdapter> overlay;
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        canvas->ReleaseCurrentTools();
        overlay.emplace(*canvas);
    }
    open(overlay ? &*overlay : nullptr);
}
