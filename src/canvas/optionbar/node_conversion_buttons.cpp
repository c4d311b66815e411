/*
 * Matches signatures, buttons and icon files by array index, so the order of the icon table
 * decides which picture each button gets.
 */
#include "canvas/optionbar/node_conversion_buttons.h"

#include "ui/dialogs/dialog.h"

bool AttachNodeConversionButtons(CZM_Dialog& section, const std::array<std::uint32_t, 4>& signatures,
                                 std::array<CZM_ControlButton, 4>& buttons)
{
    static constexpr std::array<const char*, 4> kIcons
        = {"nodeconvert_corner.icns", "nodeconvert_cusp.icns", "nodeconvert_smooth.icns",
           "nodeconvert_symmetric.icns"};
    bool bound = true;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (section.AttachControl(signatures[i], buttons[i])) {
            (void)buttons[i].SetIcon(kIcons[i], 0);
        } else {
            // The loop carries on, so one missing control does not leave the later buttons
            // unbound.
            bound = false;
        }
    }
    return bound;
}
