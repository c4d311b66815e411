// The small help pages that some dialogs show beside their fields: one installed page per topic,
// in the user's language where a translation exists, shown in the dialog's browser control.
#pragma once

#include <filesystem>
#include <string_view>

class CZM_Control;

/// Shows "<page>.html" (or the user's translation of it) from the installed Hints/<folder> in
/// the control's browser; false, with the control left as it was, when the control is no browser
/// or the page is not installed.
bool ShowHintPage(const CZM_Control& browser, std::string_view page, std::string_view folder);
/// The same from the pages of any folder.
bool ShowHintPageIn(const CZM_Control& browser, std::string_view page, const std::filesystem::path& folder);
