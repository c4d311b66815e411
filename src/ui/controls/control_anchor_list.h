// CZM_ControlAnchorList: lays out the controls of a resizable dialog or panel whose controls are
// placed in pixels. Each recorded control keeps its geometry from when it was added and follows the
// window's growth by moving, growing, or a share of either.
#pragma once

#include "ui/controls/control.h"

#include <memory>
#include <vector>

class CZM_ControlAnchorList {
public:
    struct Entry {
        CZM_Control* control = nullptr;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool moveX = false;
        bool moveY = false;
        bool growWidth = false;
        bool growHeight = false;
        bool proportional = false;
        double xFactor = 1.0;
        double yFactor = 1.0;
        std::unique_ptr<CZM_Control> owned;  // the wrapper of a bare view
    };

    CZM_ControlAnchorList() = default;
    CZM_ControlAnchorList(const CZM_ControlAnchorList&) = delete;
    CZM_ControlAnchorList& operator=(const CZM_ControlAnchorList&) = delete;

    /// Records the control as it is now. The list never owns it.
    Entry& AddControl(CZM_Control& control, bool moveX, bool moveY, bool growWidth, bool growHeight);
    Entry& AddControlProportional(CZM_Control& control, bool moveX, bool moveY, bool growWidth,
                                  bool growHeight, double xFactor, double yFactor);
    /// Records a bare widget (a pane's view) through a wrapper that the list owns.
    Entry& AddView(QWidget* view, bool moveX, bool moveY, bool growWidth, bool growHeight);
    bool SetSize(int width, int height);
    /// Places every control from its recorded geometry for a window grown by (dw, dh).
    void Relayout(int dw, int dh);
    /// Moves every control on from where it is now, for a window now (width, height).
    void MoveBy(int width, int height);
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }

private:
    Entry& Record(CZM_Control& control, bool moveX, bool moveY, bool growWidth, bool growHeight);

    std::vector<std::unique_ptr<Entry>> entries_;
    int width_ = 0;
    int height_ = 0;
};
