// The file types that the open and save dialogs offer: for a mask such as "*.jpg", the
// description shown to the user and the extensions that the filter accepts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Drops one leading "*" and then one leading "."; starred puts "*." in front of the rest.
std::string NormalizeExtensionMask(std::string_view mask, bool starred);
/// The ";"-separated extensions that the mask stands for ("*.jpg" gives "jpg;jpeg"), each with
/// "*." in front when starred. Masks compare without regard to ASCII case.
std::string ExpandExtensionMask(std::string_view mask, bool starred);
/// The description of the mask ("PNG (*.png)"), compared case-sensitively; nothing for a mask
/// the table does not hold.
std::optional<std::string> GetFileTypeDescription(std::string_view mask);
