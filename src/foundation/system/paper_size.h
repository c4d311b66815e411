// The paper the system names as its default, as the Linux paper settings give it: the PAPERSIZE
// variable, else the file the PAPERCONF variable names, else the user's papersize file in the XDG
// configuration folder, then /etc/papersize. Each file names its paper on its first line that is
// not a comment ("a4", "letter"). Letter where none of them names a paper that is known.
#pragma once

#include <optional>
#include <string_view>

/// A sheet's size in points (1/72 inch), portrait.
struct CZM_PaperSize {
    double width = 612.0;
    double height = 792.0;
};

/// The size a paper name stands for, upper or lower case ("A4", "letter", "legal"); nothing for a
/// name that is not known.
std::optional<CZM_PaperSize> FindPaperSize(std::string_view name);

/// The system's default paper, read afresh on each call.
CZM_PaperSize SystemDefaultPaper();
