// Reading the effect dialogs' fields: an empty field is skipped, a typed value is a finite number.
#pragma once

#include "ui/controls/control_edit_box.h"

#include <optional>

/// The number in the field; none for an empty field or text that is no finite number.
std::optional<double> ReadNumber(const CZM_ControlEditBox& field);
/// The number cut to a whole one towards zero; none as above or outside the int range.
std::optional<int> ReadWhole(const CZM_ControlEditBox& field);
