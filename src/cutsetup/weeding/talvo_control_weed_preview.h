// CZM_TalvoControlWeedPreview: the weeding dialog's picture of the objects to weed with the weed
// box and its lines over them, drawn from the same box that becomes the shape on the page, so what
// it shows is what is cut. A click places a line of the dialog's kind where the button goes up; a
// click on an existing line picks it up, and its release puts it down again as the current kind
// (outside the box the line is gone). While the button is held a guide line follows the pointer.
//
// Ownership: the objects and the box are the dialog's; the preview only reads and edits them.
#pragma once

#include "cutsetup/preview/talvo_control_design_preview.h"
#include "objects/object.h"

class CZM_TalvoObjectWeedBox;
class CZM_TalvoWeedDialog;

class CZM_TalvoControlWeedPreview : public CZM_TalvoControlDesignPreview {
public:
    explicit CZM_TalvoControlWeedPreview(CZM_TalvoWeedDialog& owner);
    ~CZM_TalvoControlWeedPreview() override;

    /// Shows the objects (not owned; null for none) and the box over them.
    void SetContent(const CZM_ObjectList* objects, CZM_TalvoObjectWeedBox* box);
    /// Draws everything again, after the box or its lines changed.
    void Refresh() override { LayoutSurface(); }
    /// Removes every line; the box stays.
    void ResetLines();

    void OnPress(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnRelease(int x, int y) override;
    bool IsDragging() const { return dragging_; }

protected:
    /// The guide line while a line is held.
    void DrawOverlay(CZM_DrawContext& surface) override;

private:
    CZM_TalvoWeedDialog& owner_;
    CZM_TalvoObjectWeedBox* box_ = nullptr;
    CZM_ObjectList scene_;  // the objects, then the box
    int pointerX_ = 0;
    int pointerY_ = 0;
    bool dragging_ = false;
};
