// CZM_CanvasOverlayAdapter: the canvas's overlay lists as the object dialogs see them, so that a
// dialog's preview lives on the canvas and leaves with it.
#pragma once

#include "canvas/view/control_mat_ui.h"
#include "objects/object.h"
#include "properties/dialogs/canvas_overlay.h"

#include <memory>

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
