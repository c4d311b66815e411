// CZM_PageViewButtons: the home, back and forward buttons above a page view. Back and forward walk
// the view's own history; what home opens is the section's choice.
#pragma once

#include "ui/base/four_char_code.h"
#include "ui/controls/control_button.h"

#include <cstdint>

class CZM_Dialog;
class CZM_TalvoControlPageView;

class CZM_PageViewButtons {
public:
    static constexpr std::uint32_t kHome = FourCharCode("bHom");
    static constexpr std::uint32_t kBack = FourCharCode("bBak");
    static constexpr std::uint32_t kForward = FourCharCode("bFor");

    /// Binds the pane's three buttons and gives them their tool tips; false when one is missing.
    bool Attach(CZM_Dialog& pane);
    void SetIcons();
    /// Back or forward in the view's history; false for any other command.
    static bool GoInHistory(std::uint32_t command, CZM_TalvoControlPageView& view);

private:
    CZM_ControlButton home_;
    CZM_ControlButton back_;
    CZM_ControlButton forward_;
};
