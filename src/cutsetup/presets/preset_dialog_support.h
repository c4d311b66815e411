// What both add-preset dialogs share: the question whether to replace a user preset of the same
// name, and the texts of the two preset types.
#pragma once

#include "foundation/strings/string_id.h"

#include <cstdint>
#include <string>
#include <string_view>

class CZM_ControlEditBox;
class QWidget;

namespace preset_dialogs {

/// Asks over the window whether the preset of that name is to be replaced; "ok  " for yes.
std::int32_t AskReplace(QWidget* window, std::string_view name);
/// Tells the user a preset needs a name.
void ReportMissingName(QWidget* window);
/// Tells the user the presets could not be saved in the folder.
void ReportSaveFailure(QWidget* window, std::string_view folder);
/// Names, in one message over the window, the preset files found damaged since the last call and
/// where each was kept; nothing when there were none. Each file is told once: it has moved.
void TellFilesSetAside(QWidget* window);
StringId TypeText(bool draw);
/// Gives a field's spin arrows their place in the field's layout, right of the field, so that they
/// move with it (the arrows are made beside the field's first geometry, before any layout ran).
void PlaceSpinArrows(CZM_ControlEditBox& field);
/// "%.2f mm" whatever the locale.
std::string Millimetres(double value);

}  // namespace preset_dialogs
