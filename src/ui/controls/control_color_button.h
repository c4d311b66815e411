// CZM_ControlColorButton: a small button whose face is a swatch of one colour. A click opens the
// colour picker unless the owner handles colours itself; the hit then reaches the dialog, which
// reads GetColor.
#pragma once

#include "ui/controls/control.h"

#include <string_view>

class CZM_ControlColorButton : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool OnAttach() override;

    /// Packed colour 0xAABBGGRR, red in the low byte; the top byte is kept but not shown.
    void SetColor(std::uint32_t color, bool redraw);
    std::uint32_t GetColor() const { return color_; }
    /// With the picker suppressed the owner answers the click itself.
    void SuppressPicker(bool suppressed) { pickerSuppressed_ = suppressed; }

private:
    void Clicked();

    std::uint32_t color_ = 0;
    bool pickerEnabled_ = true;
    bool pickerSuppressed_ = false;
};
