// Placeholders and split bars: small controls of window layouts.
#pragma once

#include "ui/controls/control.h"

#include <QImage>

#include <array>
#include <memory>

class QObject;

/// Marks the place in a window where another view is put later; draws nothing.
class CZM_ControlPlaceholder : public CZM_Control {
public:
    /// Puts the view where the placeholder is (its slot in a layout, else its frame) and takes the
    /// placeholder away. False when unbound or without a view.
    bool ReplaceWith(QWidget* view);
};

/// A placeholder painted opaque red, so that a view that was never put in shows at once.
class CZM_TalvoControlPlaceholder : public CZM_ControlPlaceholder {
public:
    bool OnAttach() override;
};

/// A thin bar the user drags to move a boundary: orientation 0 lies between bands stacked
/// vertically and moves up and down, 1 stands between areas side by side and moves sideways.
/// A drag is a press (TrackDrag), moves (OnDragged, which calls OnDragStep) and a release
/// (EndTracking).
class CZM_ControlSplitBar : public CZM_Control {
public:
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;

    explicit CZM_ControlSplitBar(int orientation);
    ~CZM_ControlSplitBar() override;

    /// Makes the bar in code in the parent view.
    virtual bool CreatePane(const ZM_RECT& bounds, QWidget* parentView);
    /// Loads the bar's pictures and handles its mouse; false when a picture is missing.
    bool OnAttach() override;
    virtual bool TrackDrag(int x, int y, std::uint32_t modifiers);
    virtual int OnDragged(int x, int y);
    virtual int EndTracking();
    virtual void OnDragStep(int /*x*/, int /*y*/) { }

    int Thickness() const { return thickness_; }
    bool IsTracking() const { return tracking_; }
    int Orientation() const { return orientation_; }
    void SetPositionLimits(int minimum, int maximum)
    {
        minimum_ = minimum;
        maximum_ = maximum;
    }
    int MinimumPosition() const { return minimum_; }
    int MaximumPosition() const { return maximum_; }

protected:
    void SetTracking(bool tracking) { tracking_ = tracking; }

private:
    friend class SplitBarFilter;
    void Paint();

    std::unique_ptr<QObject> filter_;
    std::array<QImage, 8> images_;
    int thickness_ = 7;
    bool tracking_ = false;
    int orientation_;
    int minimum_ = 0;
    int maximum_ = 0;
};
