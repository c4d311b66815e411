// CZM_ControlLittleArrows: the up and down stepper beside an edit field; each click steps the
// field's value once.
#pragma once

#include "ui/controls/control.h"

class CZM_ControlEditBox;

class CZM_ControlLittleArrows : public CZM_Control {
public:
    static constexpr int kUpPart = 20;
    static constexpr int kDownPart = 21;

    explicit CZM_ControlLittleArrows(CZM_ControlEditBox& field)
        : field_(field)
    { }

    /// Makes the arrows 6 pixels right of the field, 13 x 21 pixels, in the field's parent.
    bool CreateBeside();
    bool OnAttach() override;
    /// What a click on a part does: the up part steps the field up, the down part down.
    void Hit(int part);

private:
    CZM_ControlEditBox& field_;
};
