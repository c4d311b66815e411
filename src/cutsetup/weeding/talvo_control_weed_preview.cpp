/*
 * Draws the objects and the weed box as one list and turns presses into edits of the box's lines.
 * A press takes out the line under the pointer, a drag only moves the guide line, and the release
 * adds a line of the owner's current kind. Between press and release a picked up line is therefore
 * in no list.
 */
#include "cutsetup/weeding/talvo_control_weed_preview.h"

#include "cutsetup/weeding/talvo_weed_dialog.h"
#include "cutting/weeding/weed_box.h"

namespace {
// Stroked, grey outlines for unstroked objects, and the containers' contents.
constexpr auto kDrawFlags = static_cast<CZM_DrawFlags>(0x4015);
}  // namespace

CZM_TalvoControlWeedPreview::CZM_TalvoControlWeedPreview(CZM_TalvoWeedDialog& owner)
    : CZM_TalvoControlDesignPreview(kDrawFlags, true)
    , owner_(owner)
{ }

CZM_TalvoControlWeedPreview::~CZM_TalvoControlWeedPreview() = default;

void CZM_TalvoControlWeedPreview::SetContent(const CZM_ObjectList* objects, CZM_TalvoObjectWeedBox* box)
{
    box_ = box;
    scene_.clear();
    if (objects != nullptr) {
        scene_ = *objects;
        if (box_ != nullptr) {
            // The box goes last so that it lies over the objects.
            scene_.push_back(box_);
        }
    }
    SetDesign(objects != nullptr ? &scene_ : nullptr);
}

void CZM_TalvoControlWeedPreview::ResetLines()
{
    if (box_ == nullptr) {
        return;
    }
    box_->ClearLines();
    Refresh();
}

void CZM_TalvoControlWeedPreview::DrawOverlay(CZM_DrawContext& surface)
{
    if (dragging_) {
        DrawGuideLine(surface, pointerX_, pointerY_, owner_.IsHorizontalMode());
    }
}

void CZM_TalvoControlWeedPreview::OnPress(int x, int y)
{
    pointerX_ = x;
    pointerY_ = y;
    double inchX = 0;
    double inchY = 0;
    PixelToInches(x, y, inchX, inchY);
    // A line under the pointer is picked up: it comes back where the button goes up.
    if (box_ != nullptr) {
        if (const ZM_WEED_LINE* line = box_->FindLineAt(inchX, inchY)) {
            box_->RemoveLine(line);
        }
    }
    dragging_ = true;
    Refresh();
}

void CZM_TalvoControlWeedPreview::OnDrag(int x, int y)
{
    if (!dragging_) {
        return;
    }
    pointerX_ = x;
    pointerY_ = y;
    // Only the guide line moved, and DrawOverlay draws that, so the scene need not be laid out
    // again as Refresh does.
    Repaint();
}

void CZM_TalvoControlWeedPreview::OnRelease(int x, int y)
{
    if (!dragging_) {
        return;
    }
    // Cleared before the refresh, or the guide line would still be drawn beside the new line.
    dragging_ = false;
    double inchX = 0;
    double inchY = 0;
    PixelToInches(x, y, inchX, inchY);
    if (box_ != nullptr) {
        // A release outside the box adds nothing.
        const CZM_WeedLineType type = owner_.GetLineType();
        (void)(owner_.IsHorizontalMode() ? box_->AddHorizontalLine(inchX, inchY, type)
                                         : box_->AddVerticalLine(inchX, inchY, type));
    }
    Refresh();
}
