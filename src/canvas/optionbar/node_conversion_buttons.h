// The four node-conversion buttons that the node and pen sections of the option bar share: corner,
// cusp, smooth and symmetric, bound in that order with their icons.
#pragma once

#include "ui/controls/control_button.h"

#include <array>
#include <cstdint>

class CZM_Dialog;

/// Binds the buttons to the signatures and gives each its icon; false when one is missing.
bool AttachNodeConversionButtons(CZM_Dialog& section, const std::array<std::uint32_t, 4>& signatures,
                                 std::array<CZM_ControlButton, 4>& buttons);
