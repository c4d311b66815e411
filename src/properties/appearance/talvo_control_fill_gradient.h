// CZM_TalvoControlFillGradient: a gradient drawn into a sunken frame. The gradient editor has two:
// its main preview, in the gradient's real kind, and the bar of the settings pane, always drawn
// as a horizontal ramp, which also knows the stop being edited and the controls that show it (the
// stop slider, the colour button and the position field) and passes every refresh on to the main
// preview first.
#pragma once

#include "properties/appearance/talvo_surface_control.h"

class CZM_ControlColorButton;
class CZM_ControlEditBox;
class CZM_TalvoControlFillGradientSlider;
class CZM_TalvoGradient;

class CZM_TalvoControlFillGradient : public CZM_TalvoSurfaceControl {
public:
    /// Nothing is owned; every pointer but the gradient may be null.
    CZM_TalvoControlFillGradient(CZM_TalvoGradient& gradient, CZM_TalvoControlFillGradientSlider* slider,
                                 CZM_ControlColorButton* colorButton, CZM_ControlEditBox* position,
                                 CZM_TalvoControlFillGradient* linked);

    /// No current stop; the colour button and position field start disabled.
    bool OnAttach() override;
    void Render() override;
    /// Renders this preview and repaints the slider.
    void Refresh() override;
    /// The linked preview first, then this one and its slider.
    void RefreshChain();
    /// The stop being edited, as an index into the gradient's stops (-1 for none); the colour
    /// button shows its colour and the position field its offset in percent, both enabled only
    /// while there is one.
    void SetCurrentStop(int index);
    int GetCurrentStop() const { return currentStop_; }
    void SetDrawAsLinear(bool linear) { drawAsLinear_ = linear; }

    CZM_TalvoGradient& Gradient() { return gradient_; }
    CZM_ControlEditBox* PositionField() const { return position_; }

private:
    CZM_TalvoGradient& gradient_;
    CZM_TalvoControlFillGradientSlider* slider_;
    CZM_ControlColorButton* colorButton_;
    CZM_ControlEditBox* position_;
    CZM_TalvoControlFillGradient* linked_;
    int currentStop_ = -1;
    bool drawAsLinear_ = false;
};
