/*
 * Edits one gradient that belongs to the caller and keeps its previews up to date. The commands
 * for colour, reverse and kind change the gradient directly and then end in the bar's
 * RefreshChain, while Refresh goes the other way and shows a gradient changed elsewhere. The
 * gradient and the main preview must outlive the pane.
 */
#include "properties/appearance/talvo_gradient_settings_pane.h"

#include "objects/styles/gradient.h"
#include "ui/base/four_char_code.h"

#include "string_ids/appearance.h"

namespace {

constexpr std::uint32_t kKind = FourCharCode("mTyp");
constexpr std::uint32_t kPosition = FourCharCode("ePos");
constexpr std::uint32_t kColor = FourCharCode("bCol");
constexpr std::uint32_t kBar = FourCharCode("uGrd");
constexpr std::uint32_t kSlider = FourCharCode("uGds");
constexpr std::uint32_t kReverse = FourCharCode("bRev");

}  // namespace

// bar_ is declared before slider_, so it gets the address of a slider that is not built yet: its
// constructor may keep that pointer but must not use it.
CZM_TalvoGradientSettingsPane::CZM_TalvoGradientSettingsPane(CZM_TalvoGradient& gradient,
                                                             CZM_TalvoControlFillGradient& mainPreview)
    : gradient_(gradient)
    , bar_(gradient, &slider_, &color_, &position_, &mainPreview)
    , slider_(bar_)
{ }

bool CZM_TalvoGradientSettingsPane::InitControls()
{
    AttachControl(kKind, kind_);
    AttachControl(kPosition, position_);
    AttachControl(kColor, color_);
    AttachControl(kBar, bar_);
    AttachControl(kSlider, slider_);
    return true;
}

bool CZM_TalvoGradientSettingsPane::InitValues()
{
    kind_.RemoveAll();
    // Linear must stay at index 0 and radial at 1, as OnCommand and Refresh convert by these
    // positions.
    kind_.AddItemById(strings::GradientKindLinear);
    kind_.AddItemById(strings::GradientKindRadial);
    position_.ClearText(true);
    position_.SetInputType(EditInputType::UnsignedInteger);
    bar_.SetDrawAsLinear(true);
    return true;
}

bool CZM_TalvoGradientSettingsPane::OnInitDialog()
{
    InitControls();
    InitValues();
    return true;
}

bool CZM_TalvoGradientSettingsPane::OnCommand(std::uint32_t command)
{
    if (command == kColor) {
        // A negative index means no stop is chosen; the colour then goes nowhere.
        if (bar_.GetCurrentStop() >= 0) {
            gradient_.SetStopColor(bar_.GetCurrentStop(), color_.GetColor());
        }
    } else if (command == kReverse) {
        gradient_.Reverse();
        // The same stop, now at the mirrored place in the order.
        const int current = bar_.GetCurrentStop();
        if (current >= 0) {
            // With 4 stops, stop 1 moves to 4 - 1 - 1 = 2.
            bar_.SetCurrentStop(int(gradient_.GetStops().size()) - 1 - current);
        }
    } else if (command == kKind) {
        const int index = kind_.GetCurSel();
        // No kind chosen: handled, but nothing to refresh.
        if (index < 0) {
            return true;
        }
        gradient_.SetType(index == 1 ? CZM_GradientType::Radial : CZM_GradientType::Linear);
    } else {
        return false;
    }
    bar_.RefreshChain();
    return true;
}

void CZM_TalvoGradientSettingsPane::Refresh()
{
    bar_.RefreshChain();
    kind_.SetCurSel(gradient_.GetType() == CZM_GradientType::Radial ? 1 : 0);
}
