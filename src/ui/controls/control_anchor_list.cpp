/*
 * Keeps controls in place as their window changes size, in one of two ways. Relayout computes from
 * the geometry captured when a control was added, so repeated calls do not add up. MoveBy shifts
 * each control from its present frame by the difference from the stored width_ and height_, then
 * stores the new size. SetSize only sets that baseline and moves nothing, so it must hold the real
 * size before the first MoveBy.
 */
#include "ui/controls/control_anchor_list.h"

// Each entry has its own heap allocation, so the returned reference stays valid while the vector
// grows and ends with Clear or the list. The entry stores the control's address, so the control
// must outlive its use here.
CZM_ControlAnchorList::Entry& CZM_ControlAnchorList::Record(CZM_Control& control, bool moveX, bool moveY,
                                                            bool growWidth, bool growHeight)
{
    auto entry = std::make_unique<Entry>();
    entry->control = &control;
    control.GetPosition(entry->x, entry->y);
    control.GetSize(entry->width, entry->height);
    entry->moveX = moveX;
    entry->moveY = moveY;
    entry->growWidth = growWidth;
    entry->growHeight = growHeight;
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

CZM_ControlAnchorList::Entry& CZM_ControlAnchorList::AddControl(CZM_Control& control, bool moveX, bool moveY,
                                                                bool growWidth, bool growHeight)
{
    return Record(control, moveX, moveY, growWidth, growHeight);
}

CZM_ControlAnchorList::Entry& CZM_ControlAnchorList::AddControlProportional(CZM_Control& control, bool moveX,
                                                                            bool moveY, bool growWidth,
                                                                            bool growHeight, double xFactor,
                                                                            double yFactor)
{
    Entry& entry = Record(control, moveX, moveY, growWidth, growHeight);
    entry.proportional = true;
    entry.xFactor = xFactor;
    entry.yFactor = yFactor;
    return entry;
}

CZM_ControlAnchorList::Entry& CZM_ControlAnchorList::AddView(QWidget* view, bool moveX, bool moveY,
                                                             bool growWidth, bool growHeight)
{
    auto wrapper = std::make_unique<CZM_Control>();
    wrapper->SetControlRef(view);
    Entry& entry = Record(*wrapper, moveX, moveY, growWidth, growHeight);
    // Handing over the wrapper moves only the owning pointer; the address in entry.control stays
    // the same.
    entry.owned = std::move(wrapper);
    return entry;
}

bool CZM_ControlAnchorList::SetSize(int width, int height)
{
    width_ = width;
    height_ = height;
    return true;
}

// Here dw and dh are the whole growth since recording, not the latest step. With x 10, width 100,
// both horizontal flags, factor 0.5 and dw 20, the share is 10, so left becomes 20 and right 130.
// Fractions are cut off: a share of 2.5 moves a control by 2.
void CZM_ControlAnchorList::Relayout(int dw, int dh)
{
    for (const auto& entry : entries_) {
        const double shareX = entry->proportional ? entry->xFactor * dw : dw;
        const double shareY = entry->proportional ? entry->yFactor * dh : dh;
        int left = entry->x;
        int top = entry->y;
        int right = left + entry->width;
        int bottom = top + entry->height;
        if (entry->moveX) {
            left = entry->x + int(shareX);
            right = left + entry->width;
        }
        if (entry->moveY) {
            top = entry->y + int(shareY);
            bottom = top + entry->height;
        }
        if (entry->growWidth) {
            right = int(left + entry->width + shareX);
        }
        if (entry->growHeight) {
            bottom = int(top + entry->height + shareY);
        }
        entry->control->SetBounds({left, top, right, bottom});
        entry->control->Invalidate();
    }
}

// Takes the new window size, not a growth. From a stored width of 400, a call with 450 gives dw
// 50: a moving control at 10 to 110 goes to 60 to 160, and to 210 on the right if it also grows.
// Proportional factors play no part.
void CZM_ControlAnchorList::MoveBy(int width, int height)
{
    const int dw = width - width_;
    const int dh = height - height_;
    for (const auto& entry : entries_) {
        ZM_RECT frame;
        entry->control->GetFrame(frame);
        if (entry->moveX) {
            frame.left += dw;
            frame.right += dw;
        }
        if (entry->moveY) {
            frame.top += dh;
            frame.bottom += dh;
        }
        if (entry->growWidth) {
            frame.right += dw;
        }
        if (entry->growHeight) {
            frame.bottom += dh;
        }
        entry->control->SetBounds(frame);
    }
    // The next call measures from this size, so repeating the same size moves nothing.
    width_ = width;
    height_ = height;
}
