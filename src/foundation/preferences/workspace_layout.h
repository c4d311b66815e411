// CZM_WorkspaceLayout: one saved workspace, the arrangement of the main window, the shapes window,
// the mat and the properties side bar under a name. The preferences keep a list of them; the main
// window fills one when the user saves a workspace and applies one on request.
#pragma once

#include "foundation/preferences/preference_enums.h"
#include "foundation/strings/string.h"

#include <cstdint>
#include <vector>

/// A window frame in screen pixels.
struct CZM_WindowFrame {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const CZM_WindowFrame&, const CZM_WindowFrame&) = default;
};

class CZM_WorkspaceLayout {
public:
    /// A 12 x 12 inch vertical mat, default window frames, the default workspace name.
    CZM_WorkspaceLayout();

    /// Copies every field of the source, lists and name included; returns the source's
    /// saved-by-the-user flag, false for a null source (nothing copied).
    bool CopyFrom(const CZM_WorkspaceLayout* source);

    MatUnits matUnits = MatUnits::Inch;
    MatOrientation matOrientation = MatOrientation::Vertical;
    std::int32_t matWidth = 1200;  // hundredths of an inch
    std::int32_t matHeight = 1200;
    CZM_WindowFrame shapesFrame {150, 100, 400, 300};
    CZM_WindowFrame mainFrame {50, 50, 400, 400};
    bool shapesVisible = false;
    bool mainMaximised = false;
    CZM_String name;
    /// Set when the user made the entry with the save-workspace dialog.
    bool savedByUser = false;
    /// The properties side bar's sections in order, and the height of each in pixels.
    std::vector<std::int32_t> sectionIds;
    std::vector<std::int32_t> sectionHeights;

    friend bool operator==(const CZM_WorkspaceLayout&, const CZM_WorkspaceLayout&) = default;
};

/// Hundredths to a real: 1234 gives 12.34 as exactly as a double allows (whole part and
/// remainder are converted apart).
double HundredthsToDouble(std::int32_t hundredths);
/// A real times 100, truncated toward zero: 12.345 gives 1234, -1.239 gives -123. Values beyond
/// the 32-bit range give its nearest end, NaN gives 0.
std::int32_t DoubleTimes100(double value);
