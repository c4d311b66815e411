// The real main window over two red one-inch squares side by side, at (1, 1) and (3, 1) inches,
// the left one selected.
#pragma once

#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"

#include <cstdint>

namespace marlo::test {

constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0xFFFF0000;

struct TwoSquaresWindow : EditingWindow {
    TwoSquaresWindow()
    {
        window.ShowWorkspace();
        left = Add(1, 1, kRed);
        right = Add(3, 1, kRed);
        Select(left);
    }
    CZM_TalvoObject* Add(double x, double y, std::uint32_t fill)
    {
        auto square = RectInches(x, y, x + 1, y + 1);
        square->SetFillColor(fill);
        CZM_TalvoObject* added = square.get();
        EXPECT_TRUE(Page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
        return added;
    }
    /// The object alone selected, as a click on it selects it; null selects nothing.
    void Select(CZM_TalvoObject* object)
    {
        Page().GetSelection().Clear();
        if (object != nullptr) {
            Page().GetSelection().Add(object, false, false);
        }
        (void)window.OnSelectionChanged(&Page().GetSelection(), 0);
    }

    CZM_TalvoObject* left = nullptr;
    CZM_TalvoObject* right = nullptr;
};

}  // namespace marlo::test
