// CZM_AccountWindowHooks: what the main window lets a sign-in window do to it.
#pragma once

#include <cstdint>
#include <functional>

/// Every member may be empty.
struct CZM_AccountWindowHooks {
    /// After a sign-in: the design library window reloads its panes.
    std::function<void()> refreshLibraryViews;
    /// When the sign-in window ends, with its end code.
    std::function<void(std::int32_t endCode)> onLoginClosed;
};
